#pragma once

#include <cstdint>

// A frame buffer whose pixel bytes are shared by reference count. Copies made by
// assignment (or the copy constructor) share data and count; the last copy frees
// both. The count is changed atomically, so copies sharing one buffer may live and
// die on different threads; each image object itself is used by one thread at a time.
class VyxImage
{
public:
    // Pixel-format tags carried for information.
    static const int kFormatNone = -1;
    static const int kFormatRgb24Padded = 2;  // packed RGB, rows padded to 4 bytes
    static const int kFormatArgb32 = 5;
    static const int kFormatI420 = 6;         // Y, U, V planes, tightly packed

    VyxImage();
    VyxImage(const VyxImage &other);            // shares; opaque stays null
    explicit VyxImage(const VyxImage *source);  // clone: a new buffer with the same bytes
    ~VyxImage();
    VyxImage &operator=(const VyxImage &other); // shares; opaque is not copied

    int addRef();
    int release();  // decrements only; frees nothing

    // Allocates an owned buffer of size bytes (the previous share is let go).
    void allocate(int size);
    // Bytes per row of a frame whose rows are padded to 4 bytes.
    static int paddedStride(int width, int bytesPerPixel);

    int64_t pts = 0;
    int width = 0;
    int height = 0;
    int format = kFormatNone;
    int dataSize = 0;
    uint8_t *data = nullptr;
    int *refCount;
    void *opaque = nullptr;  // the video placeholder this frame was captured for

private:
    void letGo();
};

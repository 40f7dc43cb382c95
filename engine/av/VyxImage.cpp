#include "VyxImage.h"

#include <cstring>

namespace {
// The count is a plain int that copies point at (tests and callers read it as
// one); every change goes through these atomic read-modify-write steps.
int countUp(int *count)
{
    return __atomic_add_fetch(count, 1, __ATOMIC_ACQ_REL);
}

int countDown(int *count)
{
    return __atomic_sub_fetch(count, 1, __ATOMIC_ACQ_REL);
}
}

VyxImage::VyxImage()
    : refCount(new int(1))
{
}

VyxImage::VyxImage(const VyxImage &other)
    : pts(other.pts), width(other.width), height(other.height), format(other.format),
      dataSize(other.dataSize), data(other.data), refCount(other.refCount)
{
    countUp(refCount);
}

VyxImage::VyxImage(const VyxImage *source)
    : pts(source->pts), width(source->width), height(source->height), format(source->format),
      dataSize(source->dataSize), refCount(new int(1))
{
    if (source->data != nullptr && dataSize > 0) {
        data = new uint8_t[dataSize];
        std::memcpy(data, source->data, static_cast<size_t>(dataSize));
    } else {
        dataSize = 0;
    }
}

VyxImage::~VyxImage()
{
    letGo();
}

void VyxImage::letGo()
{
    if (countDown(refCount) <= 0) {
        delete[] data;
        delete refCount;
    }
    data = nullptr;
    refCount = nullptr;
}

VyxImage &VyxImage::operator=(const VyxImage &other)
{
    if (this == &other)
        return *this;
    // A copy of the same buffer keeps its share but still takes the other's fields:
    // each copy carries its own pts.
    if (refCount != other.refCount) {
        letGo();
        refCount = other.refCount;
        countUp(refCount);
    }
    pts = other.pts;
    width = other.width;
    height = other.height;
    format = other.format;
    dataSize = other.dataSize;
    data = other.data;
    return *this;
}

int VyxImage::addRef()
{
    return countUp(refCount);
}

int VyxImage::release()
{
    return countDown(refCount);
}

void VyxImage::allocate(int size)
{
    letGo();
    refCount = new int(1);
    dataSize = size > 0 ? size : 0;
    data = dataSize > 0 ? new uint8_t[dataSize] : nullptr;
}

int VyxImage::paddedStride(int width, int bytesPerPixel)
{
    return (width * bytesPerPixel + 3) & ~3;
}

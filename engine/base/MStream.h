#pragma once

#include "MString.h"

// A byte stream over MString: writers append big-endian integers at the end,
// readers consume from a read position. Every media payload (one FLV tag body)
// travels in an MStream.
class MStream : public MString
{
public:
    MStream() = default;

    // Writers: append the low bytes of the value, most significant first.
    void write1Bytes(int value);
    void write2Bytes(int value);
    void write3Bytes(int value);
    void write4Bytes(int value);
    void write8Bytes(int64_t value);
    void write8Bytes(uint64_t value);
    void append(const MString &bytes);
    void append(const char *bytes, int length);

    // Readers: 0 on success; -2 when too few bytes are left, -3 for a bad skip.
    // A failed read leaves both the position and the target unchanged.
    int read1Bytes(uint8_t *value);
    int read2Bytes(uint16_t *value);
    int read3Bytes(uint32_t *value);
    int read4Bytes(uint32_t *value);
    int read8Bytes(uint64_t *value);
    int readString(uint16_t length, MString *target);
    int skip(int n);

    int bytesLeft() const { return size() - m_position; }
    int position() const { return m_position; }
    bool atEnd() const { return m_position == size(); }
    void rewind() { m_position = 0; }
    void dumpHex(int n) const;  // prints at most bytesLeft() bytes

private:
    bool hasBytes(int64_t n) const;

    int m_position = 0;
};

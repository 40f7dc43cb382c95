/*
 * Encodes and decodes big-endian integers over the inherited byte string. Writers only append to
 * m_bytes and never touch m_position, so a stream is filled first and then read from its start.
 * Each reader checks hasBytes, decodes through readBigEndian, and advances the position only on
 * success, returning -2 otherwise.
 */
#include "MStream.h"

#include <cstdio>

void MStream::write1Bytes(int value)
{
    m_bytes.push_back(static_cast<char>(value & 0xFF));
}

// Only the low 16 bits count: write2Bytes(0x12345) appends 0x23 and then 0x45.
void MStream::write2Bytes(int value)
{
    m_bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
    m_bytes.push_back(static_cast<char>(value & 0xFF));
}

void MStream::write3Bytes(int value)
{
    m_bytes.push_back(static_cast<char>((value >> 16) & 0xFF));
    m_bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
    m_bytes.push_back(static_cast<char>(value & 0xFF));
}

void MStream::write4Bytes(int value)
{
    // Shifting an unsigned copy keeps negatives well defined: -1 goes out as ff ff ff ff.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        m_bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

void MStream::write8Bytes(uint64_t value)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        m_bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The two's-complement bits go out unchanged because the unsigned writer does the work.
void MStream::write8Bytes(int64_t value)
{
    write8Bytes(static_cast<uint64_t>(value));
}

void MStream::append(const MString &bytes)
{
    m_bytes.append(bytes.bytes());
}

void MStream::append(const char *bytes, int length)
{
    if (bytes != nullptr && length > 0)
        m_bytes.append(bytes, static_cast<size_t>(length));
}

bool MStream::hasBytes(int64_t n) const
{
    // 64-bit arithmetic: position + n can never overflow.
    return n >= 0 && static_cast<int64_t>(m_position) + n <= static_cast<int64_t>(size());
}

// Folds count bytes into one value with the first byte highest, so 01 02 03 gives 0x010203. Every
// caller has already checked the range with hasBytes.
static uint64_t readBigEndian(const std::string &bytes, int position, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(position + i)]);
    return value;
}

int MStream::read1Bytes(uint8_t *value)
{
    if (!hasBytes(1))
        return -2;
    *value = static_cast<uint8_t>(readBigEndian(m_bytes, m_position, 1));
    m_position += 1;
    return 0;
}

int MStream::read2Bytes(uint16_t *value)
{
    if (!hasBytes(2))
        return -2;
    *value = static_cast<uint16_t>(readBigEndian(m_bytes, m_position, 2));
    m_position += 2;
    return 0;
}

int MStream::read3Bytes(uint32_t *value)
{
    if (!hasBytes(3))
        return -2;
    *value = static_cast<uint32_t>(readBigEndian(m_bytes, m_position, 3));
    m_position += 3;
    return 0;
}

int MStream::read4Bytes(uint32_t *value)
{
    if (!hasBytes(4))
        return -2;
    *value = static_cast<uint32_t>(readBigEndian(m_bytes, m_position, 4));
    m_position += 4;
    return 0;
}

int MStream::read8Bytes(uint64_t *value)
{
    if (!hasBytes(8))
        return -2;
    *value = readBigEndian(m_bytes, m_position, 8);
    m_position += 8;
    return 0;
}

int MStream::readString(uint16_t length, MString *target)
{
    if (!hasBytes(length))
        return -2;
    // The target's old contents are replaced, not appended to. A length of 0 leaves the target
    // empty.
    target->bytes().assign(m_bytes, static_cast<size_t>(m_position), length);
    m_position += length;
    return 0;
}

// The new position must fall within 0..size()-1. With 10 bytes at position 2, skip(7) lands on 9,
// while skip(8) or skip(-3) returns -3 and leaves the position alone.
int MStream::skip(int n)
{
    const int64_t target = static_cast<int64_t>(m_position) + n;
    if (target < 0 || target >= static_cast<int64_t>(size()))
        return -3;
    m_position = static_cast<int>(target);
    return 0;
}

// Prints from the read position without moving it.
void MStream::dumpHex(int n) const
{
    const int count = n < bytesLeft() ? n : bytesLeft();
    for (int i = 0; i < count; ++i)
        printf("%02x  ", static_cast<uint8_t>(m_bytes[static_cast<size_t>(m_position + i)]));
    printf("\n");
    fflush(stdout);
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The engine's byte string: any bytes, zeros included. A thin wrapper around
// std::string so that payloads can be appended to and handed around cheaply.
class MString
{
public:
    MString() = default;
    MString(const char *text);                 // zero-terminated; null gives an empty string
    MString(const char *bytes, int length);    // null or a negative length gives an empty string
    MString(const std::string &bytes);
    virtual ~MString() = default;

    const char *data() const { return m_bytes.data(); }
    int size() const { return static_cast<int>(m_bytes.size()); }
    bool isEmpty() const { return m_bytes.empty(); }
    const std::string &bytes() const { return m_bytes; }
    std::string &bytes() { return m_bytes; }
    char operator[](int i) const { return m_bytes[static_cast<size_t>(i)]; }
    bool operator==(const MString &other) const { return m_bytes == other.m_bytes; }
    bool operator!=(const MString &other) const { return m_bytes != other.m_bytes; }

    // Text helpers.
    void chop(int n);                                   // removes n bytes from the end
    void truncate(int position);                        // keeps the bytes before position
    MString trimmed() const;                            // white space removed from both ends
    bool contains(const MString &needle) const;
    bool startsWith(const MString &prefix) const;
    bool endsWith(const MString &suffix) const;
    void replaceFirst(const MString &from, const MString &to);
    void replaceAll(const MString &from, const MString &to);
    void prepend(const MString &text);
    void appendString(const MString &text);
    void appendFormat(const char *format, ...) __attribute__((format(printf, 2, 3)));
    static MString number(int value);                   // "%d"
    static MString number(long long value);             // "%lld"
    void appendNumber(int value);
    void appendNumber(long long value);
    std::vector<MString> split(const MString &separator) const;  // empty pieces dropped

protected:
    std::string m_bytes;
};

/*
 * Implements the byte-string helpers directly on the std::string m_bytes, so zero bytes pass
 * through searching, splitting and replacing like any other byte. Null pointers and non-positive
 * lengths yield an empty string rather than a failure.
 */
#include "MString.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

MString::MString(const char *text)
{
    if (text != nullptr)
        m_bytes.assign(text);
}

MString::MString(const char *bytes, int length)
{
    if (bytes != nullptr && length > 0)
        m_bytes.assign(bytes, static_cast<size_t>(length));
}

MString::MString(const std::string &bytes)
    : m_bytes(bytes)
{
}

void MString::chop(int n)
{
    if (n <= 0)
        return;
    // Removing at least the whole length empties the string: chop(3) on "abcdef" leaves "abc", and
    // chop(9) leaves "".
    m_bytes.resize(n >= size() ? 0 : m_bytes.size() - static_cast<size_t>(n));
}

void MString::truncate(int position)
{
    // An out-of-range position leaves the string as it is.
    if (position >= 0 && position < size())
        m_bytes.resize(static_cast<size_t>(position));
}

MString MString::trimmed() const
{
    size_t begin = 0;
    size_t end = m_bytes.size();
    // The cast to unsigned char keeps bytes above 127 valid for isspace. A string of only white
    // space comes out empty.
    while (begin < end && std::isspace(static_cast<unsigned char>(m_bytes[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(m_bytes[end - 1])))
        --end;
    return MString(m_bytes.substr(begin, end - begin));
}

bool MString::contains(const MString &needle) const
{
    return m_bytes.find(needle.m_bytes) != std::string::npos;
}

bool MString::startsWith(const MString &prefix) const
{
    return m_bytes.compare(0, prefix.m_bytes.size(), prefix.m_bytes) == 0;
}

bool MString::endsWith(const MString &suffix) const
{
    return m_bytes.size() >= suffix.m_bytes.size()
        && m_bytes.compare(m_bytes.size() - suffix.m_bytes.size(), suffix.m_bytes.size(), suffix.m_bytes) == 0;
}

void MString::replaceFirst(const MString &from, const MString &to)
{
    if (from.isEmpty())
        return;
    const size_t at = m_bytes.find(from.m_bytes);
    if (at != std::string::npos)
        m_bytes.replace(at, from.m_bytes.size(), to.m_bytes);
}

void MString::replaceAll(const MString &from, const MString &to)
{
    // An empty pattern would be found again at the same place forever, so it is ignored.
    if (from.isEmpty())
        return;
    size_t at = 0;
    while ((at = m_bytes.find(from.m_bytes, at)) != std::string::npos) {
        m_bytes.replace(at, from.m_bytes.size(), to.m_bytes);
        // Searching resumes past the inserted text, so a replacement that contains the pattern is
        // not scanned again: "aa" with a→ab gives "abab".
        at += to.m_bytes.size();
    }
}

void MString::prepend(const MString &text)
{
    m_bytes.insert(0, text.m_bytes);
}

void MString::appendString(const MString &text)
{
    m_bytes.append(text.m_bytes);
}

void MString::appendFormat(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // A first pass over a copy of the argument list measures the text, since one va_list can be
    // walked only once.
    const int needed = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed > 0) {
        const size_t old = m_bytes.size();
        // One extra byte holds the zero that vsnprintf writes, and the resize after the call drops
        // that zero again.
        m_bytes.resize(old + static_cast<size_t>(needed) + 1);
        vsnprintf(&m_bytes[old], static_cast<size_t>(needed) + 1, format, args);
        m_bytes.resize(old + static_cast<size_t>(needed));
    }
    va_end(args);
}

MString MString::number(int value)
{
    MString text;
    text.appendFormat("%d", value);
    return text;
}

MString MString::number(long long value)
{
    MString text;
    text.appendFormat("%lld", value);
    return text;
}

void MString::appendNumber(int value)
{
    appendString(number(value));
}

void MString::appendNumber(long long value)
{
    appendString(number(value));
}

std::vector<MString> MString::split(const MString &separator) const
{
    std::vector<MString> pieces;
    // With no separator the whole string is the one piece, and an empty string gives none.
    if (separator.isEmpty()) {
        if (!isEmpty())
            pieces.push_back(*this);
        return pieces;
    }
    size_t begin = 0;
    while (begin <= m_bytes.size()) {
        const size_t at = m_bytes.find(separator.m_bytes, begin);
        const size_t end = at == std::string::npos ? m_bytes.size() : at;
        // Pieces between adjacent separators, or at either end, are dropped: "a,,b," split on ","
        // gives "a" and "b".
        if (end > begin)
            pieces.emplace_back(m_bytes.substr(begin, end - begin));
        if (at == std::string::npos)
            break;
        begin = at + separator.m_bytes.size();
    }
    return pieces;
}

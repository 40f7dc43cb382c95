/*
 * Writes AMF0 values and object properties onto an MStream; a property is a bare key string
 * followed by a marked value, and an object is closed by an empty key and the end marker.
 */
#include "VyxAmf0Writer.h"

#include <cstring>

namespace VyxAmf0Writer {

int writeAmfString(MStream &stream, const MString &text)
{
    // For example "width" becomes 00 05 followed by its five bytes.
    stream.write2Bytes(text.size());                 // length, big-endian
    stream.append(text.data(), text.size());         // bytes, no terminator
    return stream.size();
}

void writeStringValue(MStream &stream, const MString &text)
{
    stream.write1Bytes(kMarkerString);
    writeAmfString(stream, text);
}

void writeNumberValue(MStream &stream, double value)
{
    uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "IEEE double is 8 bytes");
    // memcpy copies the bit pattern unchanged, so 1.0 goes out as 3F F0 00 00 00 00 00 00.
    std::memcpy(&bits, &value, sizeof(bits));
    stream.write1Bytes(kMarkerNumber);
    stream.write8Bytes(bits);                        // IEEE 754 double, big-endian
}

void writeNullValue(MStream &stream)
{
    stream.write1Bytes(kMarkerNull);
}

void writeObjectStart(MStream &stream)
{
    stream.write1Bytes(kMarkerObject);
}

void writeObjectEnd(MStream &stream)
{
    // A reader takes a zero-length key followed by 0x09 as the object's end.
    stream.write2Bytes(0);                           // empty key
    stream.write1Bytes(kMarkerObjectEnd);            // object end marker
}

void writeStringProperty(MStream &stream, const MString &key, const MString &value)
{
    writeAmfString(stream, key);
    writeStringValue(stream, value);
}

void writeNumberProperty(MStream &stream, const MString &key, double value)
{
    writeAmfString(stream, key);
    writeNumberValue(stream, value);
}

void writeBooleanProperty(MStream &stream, const MString &key, bool value)
{
    writeAmfString(stream, key);
    stream.write1Bytes(kMarkerBoolean);
    // A boolean value is its marker and one byte, 1 or 0.
    stream.write1Bytes(value ? 1 : 0);
}

}  // namespace VyxAmf0Writer

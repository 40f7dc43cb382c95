#pragma once

#include "MStream.h"

// Writers of the few AMF0 values the publisher sends (onMetaData, connect).
// Strings are a 16-bit big-endian length and the bytes; numbers a marker 0x00 and
// an 8-byte big-endian IEEE double.
namespace VyxAmf0Writer {

const int kMarkerNumber = 0x00;
const int kMarkerBoolean = 0x01;
const int kMarkerString = 0x02;
const int kMarkerObject = 0x03;
const int kMarkerNull = 0x05;
const int kMarkerObjectEnd = 0x09;

// The bare string form used for object keys: length (16 bits) and bytes, no marker.
// Returns the position after it (the stream's new size).
int writeAmfString(MStream &stream, const MString &text);

void writeStringValue(MStream &stream, const MString &text);   // 0x02, string
void writeNumberValue(MStream &stream, double value);          // 0x00, double
void writeNullValue(MStream &stream);                          // 0x05
void writeObjectStart(MStream &stream);                        // 0x03
void writeObjectEnd(MStream &stream);                          // 00 00 09

// One property of an object: key string, then the value.
void writeStringProperty(MStream &stream, const MString &key, const MString &value);
void writeNumberProperty(MStream &stream, const MString &key, double value);
void writeBooleanProperty(MStream &stream, const MString &key, bool value);

}  // namespace VyxAmf0Writer

#pragma once

#include <QString>

// Reads the password line the launcher writes to the capturer's standard input: the
// bytes up to the first line feed or the end of the input, a carriage return right
// before the line feed dropped, decoded as UTF-8. Reads byte by byte so that nothing
// after the line is consumed. A closed or missing descriptor gives an empty text.
// When the descriptor is a terminal, echo is off while the line is typed.
// The text read is a secret: callers never log or show it.
QString readStandardInputLine(int fileDescriptor);

#pragma once

#include <ctime>

// The build's own date and time, in the form the compiler's date and time macros
// give ("Dec  4 2026 09:05:07": month, day with a leading blank below 10, year,
// then the clock). Generated anew whenever a source of the programs
// changed, so it never goes stale.
const char *ownBuildDateTime();

// Seconds since 1970 of such a text read as local time, or -1 when the text is
// not of that form (a missing field or a month name that is not one of the
// twelve English abbreviations).
time_t buildTime(const char *dateTime);

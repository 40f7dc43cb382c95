#include "BuildTime.h"

#include <cstdio>
#include <cstring>

namespace {

const char *const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// 0 for January, -1 when the word is none of the twelve names exactly.
int monthIndex(const char *word)
{
    for (int index = 0; index < 12; ++index) {
        if (std::strcmp(word, kMonthNames[index]) == 0)
            return index;
    }
    return -1;
}

} // namespace

time_t buildTime(const char *dateTime)
{
    if (dateTime == nullptr)
        return -1;
    // The month field is read into a bounded buffer; a fourth letter then stops
    // the reading of the day, so "Sept" and the like count as missing fields.
    char monthWord[4] = {0};
    int day = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
    const int fieldsRead = std::sscanf(dateTime, "%3s %d %d %d:%d:%d", monthWord, &day, &year, &hours,
                                       &minutes, &seconds);
    if (fieldsRead != 6)
        return -1;
    const int month = monthIndex(monthWord);
    if (month < 0)
        return -1;

    struct tm broken;
    std::memset(&broken, 0, sizeof broken);
    broken.tm_mday = day;
    broken.tm_mon = month;
    broken.tm_year = year - 1900;
    broken.tm_hour = hours;
    broken.tm_min = minutes;
    broken.tm_sec = seconds;
    broken.tm_isdst = -1;  // the C library decides whether summer time applies
    return std::mktime(&broken);
}

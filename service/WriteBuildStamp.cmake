# Writes OUTPUT: the function that returns this build's date and time in the form
# of the compiler's date and time macros ("Dec  4 2026 09:05:07", local time).
# Run whenever a source of the programs changed, so the text never goes stale
# with incremental builds and never changes without a reason.
string(TIMESTAMP stamp "%m %d %Y %H:%M:%S")
string(REGEX MATCH "^([0-9]+) ([0-9]+) ([0-9]+) (.*)$" parts "${stamp}")
set(month_number ${CMAKE_MATCH_1})
set(day ${CMAKE_MATCH_2})
set(year ${CMAKE_MATCH_3})
set(clock ${CMAKE_MATCH_4})
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR month_index "${month_number} - 1")
list(GET month_names ${month_index} month)
string(REGEX REPLACE "^0" " " day "${day}")
set(text "${month} ${day} ${year} ${clock}")
set(content "// Generated at build time by service/WriteBuildStamp.cmake.\n#include \"BuildTime.h\"\n\nconst char *ownBuildDateTime()\n{\n    return \"${text}\";\n}\n")
file(WRITE "${OUTPUT}" "${content}")

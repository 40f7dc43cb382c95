# Delivers the default setting.ini next to the programs without touching what the
# user has chosen: a setting.ini the capturer has written is the user's data, so
# only the keys it lacks are added from the delivered file. Groups and keys are
# matched without regard to case, as the capturer's settings store matches them.
#
# Used by the configure step (include() and ostro_deliver_settings(FROM TO)) and,
# for tests, as a script:
#   cmake -DFROM=delivered.ini -DTO=bin/setting.ini -P DeliverSettings.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# CMake lists split at ";" and keep "[...]" together: both are stood in for while
# lines are handled as list items, and put back when the file is written.
string(ASCII 1 OSTRO_INI_SEMICOLON)
string(ASCII 2 OSTRO_INI_OPEN)
string(ASCII 3 OSTRO_INI_CLOSE)

function(ostro_ini_lines path out)
  file(READ "${path}" text)
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE ";" "${OSTRO_INI_SEMICOLON}" text "${text}")
  string(REPLACE "[" "${OSTRO_INI_OPEN}" text "${text}")
  string(REPLACE "]" "${OSTRO_INI_CLOSE}" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The lower-case group name of a "[group]" line, empty for any other line.
function(ostro_ini_group line out)
  set(group "")
  if(line MATCHES "^[ \t]*${OSTRO_INI_OPEN}([^${OSTRO_INI_CLOSE}]*)${OSTRO_INI_CLOSE}")
    string(STRIP "${CMAKE_MATCH_1}" group)
    string(TOLOWER "${group}" group)
  endif()
  set(${out} "${group}" PARENT_SCOPE)
endfunction()

# The lower-case key of a "key=value" line, empty for any other line.
function(ostro_ini_key line out)
  set(key "")
  if(NOT line MATCHES "^[ \t]*[;#]" AND line MATCHES "^([^=]+)=")
    string(STRIP "${CMAKE_MATCH_1}" key)
    string(TOLOWER "${key}" key)
  endif()
  set(${out} "${key}" PARENT_SCOPE)
endfunction()

# Keys outside any group belong to QSettings' "General" group.
set(OSTRO_INI_TOP_GROUP general)

function(ostro_deliver_settings from to)
  if(NOT EXISTS "${to}")
    file(READ "${from}" text)
    file(WRITE "${to}" "${text}")
    return()
  endif()

  # What the user's file has: "group/key" pairs, and the groups in order with the
  # index of each group's last line, where missing keys of that group go.
  ostro_ini_lines("${to}" user_lines)
  set(present "")
  set(groups "")
  set(group "${OSTRO_INI_TOP_GROUP}")
  set(index 0)
  foreach(line IN LISTS user_lines)
    ostro_ini_group("${line}" line_group)
    if(NOT line_group STREQUAL "")
      set(group "${line_group}")
      list(APPEND groups "${group}")
    else()
      ostro_ini_key("${line}" key)
      if(NOT key STREQUAL "")
        list(APPEND present "${group}/${key}")
        set(last_line_of_${group} ${index})
      endif()
    endif()
    if(NOT DEFINED last_line_of_${group})
      set(last_line_of_${group} ${index})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()

  # The delivered lines the user's file lacks, by group.
  ostro_ini_lines("${from}" delivered_lines)
  set(group "${OSTRO_INI_TOP_GROUP}")
  set(missing_groups "")
  foreach(line IN LISTS delivered_lines)
    ostro_ini_group("${line}" line_group)
    if(NOT line_group STREQUAL "")
      set(group "${line_group}")
      set(spelling_of_${group} "${line}")
      continue()
    endif()
    ostro_ini_key("${line}" key)
    if(key STREQUAL "" OR "${group}/${key}" IN_LIST present)
      continue()
    endif()
    list(APPEND missing_of_${group} "${line}")
    if(NOT group IN_LIST missing_groups)
      list(APPEND missing_groups "${group}")
    endif()
  endforeach()
  if(NOT missing_groups)
    return()
  endif()

  # Missing keys of a group the file has go after that group's last key; whole
  # missing groups go to the end.
  set(insert_after "")
  set(appended "")
  foreach(group IN LISTS missing_groups)
    if(DEFINED last_line_of_${group})
      list(APPEND insert_after "${last_line_of_${group}}")
      set(insert_at_${last_line_of_${group}} "${missing_of_${group}}")
    else()
      list(APPEND appended "" "${spelling_of_${group}}" ${missing_of_${group}})
    endif()
  endforeach()

  set(text "")
  set(index 0)
  foreach(line IN LISTS user_lines)
    string(APPEND text "${line}\n")
    if(DEFINED insert_at_${index})
      foreach(added IN LISTS insert_at_${index})
        string(APPEND text "${added}\n")
      endforeach()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  foreach(line IN LISTS appended)
    string(APPEND text "${line}\n")
  endforeach()
  string(REPLACE "${OSTRO_INI_SEMICOLON}" ";" text "${text}")
  string(REPLACE "${OSTRO_INI_OPEN}" "[" text "${text}")
  string(REPLACE "${OSTRO_INI_CLOSE}" "]" text "${text}")
  file(WRITE "${to}" "${text}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED FROM AND DEFINED TO)
  ostro_deliver_settings("${FROM}" "${TO}")
endif()

# Writes a Debian changelog from CHANGELOG.md.
# usage: cmake -DINPUT=CHANGELOG.md -DOUTPUT=changelog.Debian -DPACKAGE=brixnel
#              -DREVISION=1 -DMAINTAINER="Name <address>" -P debian_changelog.cmake
# Every release becomes the package version VERSION-REVISION.
# CHANGELOG.md holds releases, newest first, as "## VERSION (YYYY-MM-DD)"
# headings followed by "- " items whose continuation lines are indented;
# the items above the newest release (an "## Unreleased" section) belong to
# no release yet and are left out.

# Returns the three-letter day of the week of a date (Sakamoto's method).
function(day_of_week year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR dow "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${dow} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Debian wants every entry newer than the one below it, and several releases
# may share a day: the k-th release from the oldest (counted from 0) is
# dated k minutes after midnight (cmake/release_date.cmake dates the
# packages so too).
set(heading_regex "^## ([0-9][^ ]*) \\(([0-9]+)-([0-9]+)-([0-9]+)\\)$")
file(STRINGS "${INPUT}" headings REGEX "${heading_regex}")
list(LENGTH headings minute)

set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
file(STRINGS "${INPUT}" lines)
set(text "")
set(trailer "")
foreach(line IN LISTS lines)
  if(line MATCHES "${heading_regex}")
    set(version ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_2})
    math(EXPR month "${CMAKE_MATCH_3} + 0")
    math(EXPR day "${CMAKE_MATCH_4} + 0")
    day_of_week(${year} ${month} ${day} dow)
    math(EXPR month_index "${month} - 1")
    list(GET months ${month_index} month_name)
    if(day LESS 10)
      set(day "0${day}")
    endif()
    math(EXPR minute "${minute} - 1")
    math(EXPR time_h "${minute} / 60")
    math(EXPR time_m "${minute} % 60")
    foreach(part time_h time_m)
      if(${part} LESS 10)
        set(${part} "0${${part}}")
      endif()
    endforeach()
    string(APPEND text "${trailer}${PACKAGE} (${version}-${REVISION}) unstable; urgency=medium\n\n")
    set(trailer "\n -- ${MAINTAINER}  ${dow}, ${day} ${month_name} ${year} ${time_h}:${time_m}:00 +0000\n\n")
  elseif(line MATCHES "^- (.*)$" AND NOT trailer STREQUAL "")
    # Items above the newest release (an "## Unreleased" heading's) belong
    # to no package yet.
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  +(.*)$" AND NOT trailer STREQUAL "")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(trailer STREQUAL "")
  message(FATAL_ERROR "${INPUT} holds no release heading")
endif()
string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
file(WRITE "${OUTPUT}" "${text}${trailer}")

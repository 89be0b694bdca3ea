# The release date: the date of the newest entry of CHANGELOG.md, as
# BRIXNEL_RELEASE_DATE (YYYY-MM-DD) and as seconds since 1970 at 00:00 UTC
# (BRIXNEL_RELEASE_EPOCH), plus one minute for every older release, as the
# Debian changelog dates it (cmake/debian_changelog.cmake). The packages take their time stamps from it, so
# that a build needs neither git nor SOURCE_DATE_EPOCH to be reproducible.
# A SOURCE_DATE_EPOCH set in the environment overrides the epoch.

# Sets OUT to the number of days from 1970-01-01 to the date (the civil
# calendar's day count, valid for every year from 1970 on).
function(brixnel_days_from_civil year month day out)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR yoe "${year} - ${era} * 400")
  math(EXPR doy "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md brixnel_release_heading
     REGEX "^## [0-9][^ ]* \\([0-9]+-[0-9]+-[0-9]+\\)$" LIMIT_COUNT 1)
if(NOT brixnel_release_heading MATCHES "^## ([^ ]+) \\(([0-9]+)-([0-9]+)-([0-9]+)\\)$")
  message(FATAL_ERROR "CHANGELOG.md has no '## VERSION (YYYY-MM-DD)' heading")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "the newest entry of CHANGELOG.md is ${CMAKE_MATCH_1}, "
          "the project's version ${PROJECT_VERSION}")
endif()
set(BRIXNEL_RELEASE_DATE "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
math(EXPR brixnel_month "${CMAKE_MATCH_3} + 0")
math(EXPR brixnel_day "${CMAKE_MATCH_4} + 0")
brixnel_days_from_civil(${CMAKE_MATCH_2} ${brixnel_month} ${brixnel_day} brixnel_days)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md brixnel_release_headings
     REGEX "^## [0-9][^ ]* \\([0-9]+-[0-9]+-[0-9]+\\)$")
list(LENGTH brixnel_release_headings brixnel_releases)
math(EXPR BRIXNEL_RELEASE_EPOCH "${brixnel_days} * 86400 + (${brixnel_releases} - 1) * 60")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(BRIXNEL_RELEASE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md)

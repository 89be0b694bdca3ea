# Copies a document into a package's layout, its relative links made to
# point where the package puts their targets.
# usage: cmake -DINPUT=FILE -DOUTPUT=FILE [-DAPPEND=FILE[,FILE...]]
#              [-DSOURCE=PATH -DINSTALLED=PATH -DLINKS=FROM=TO|FROM=TO...]
#              [-DCRLF=ON] -P document.cmake
#
# SOURCE is the document's path in the source tree, INSTALLED its path in
# the package, and LINKS maps paths of the source tree (files, or folders
# without a trailing slash) to their paths in the package. Each Markdown
# link "](TARGET)" or "](TARGET#ANCHOR)" whose TARGET is relative is
# resolved from SOURCE's folder; when LINKS maps the result, TARGET becomes
# the mapped path relative to INSTALLED's folder. Other links stay as they
# are (CI checks that every link resolves in each unpacked package).
# APPEND's text follows INPUT's; CRLF gives every line CR LF (for Windows).
cmake_policy(VERSION 3.20)
file(READ "${INPUT}" text)
if(DEFINED APPEND)
  string(REPLACE "," ";" appends "${APPEND}")
  foreach(file IN LISTS appends)
    file(READ "${file}" appended)
    string(APPEND text "\n${appended}")
  endforeach()
endif()

if(DEFINED LINKS AND NOT LINKS STREQUAL "")
  string(REPLACE "|" ";" links "${LINKS}")
  get_filename_component(source_dir "${SOURCE}" DIRECTORY)
  get_filename_component(installed_dir "${INSTALLED}" DIRECTORY)
  # "](" is held as a control byte meanwhile: CMake's lists treat brackets
  # specially, and the matches would hold unbalanced ones.
  string(ASCII 1 mark)
  string(REPLACE "](" "${mark}" text "${text}")
  string(REGEX MATCHALL "${mark}[^); \n]*\\)" found "${text}")
  list(REMOVE_DUPLICATES found)
  foreach(link IN LISTS found)
    string(REGEX REPLACE "^${mark}(.*)\\)$" "\\1" target "${link}")
    string(REGEX MATCH "#.*" anchor "${target}")
    string(REGEX REPLACE "#.*" "" target "${target}")
    if(target STREQUAL "" OR target MATCHES "^[a-z]+:" OR IS_ABSOLUTE "${target}")
      continue()
    endif()
    if(source_dir STREQUAL "")
      set(resolved "${target}")
    else()
      set(resolved "${source_dir}/${target}")
    endif()
    cmake_path(NORMAL_PATH resolved)
    string(REGEX REPLACE "/$" "" resolved "${resolved}")
    set(mapped "")
    foreach(pair IN LISTS links)
      string(REGEX REPLACE "=.*" "" from "${pair}")
      if(from STREQUAL resolved)
        string(REGEX REPLACE "^[^=]*=" "" mapped "${pair}")
        break()
      endif()
    endforeach()
    if(mapped STREQUAL "")
      continue()
    endif()
    if(installed_dir STREQUAL "")
      set(relative "${mapped}")
    else()
      file(RELATIVE_PATH relative "/${installed_dir}" "/${mapped}")
    endif()
    if(target MATCHES "/$")
      string(APPEND relative "/")
    endif()
    string(REPLACE "${link}" "${mark}${relative}${anchor})" text "${text}")
  endforeach()
  string(REPLACE "${mark}" "](" text "${text}")
endif()

if(CRLF)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
endif()
file(WRITE "${OUTPUT}" "${text}")

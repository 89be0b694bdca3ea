# The source packages whose code the static Linux programs carry, for the
# .deb's Built-Using field: the C library (libc.a) and the compiler's
# runtime (libstdc++.a, libgcc.a, libgcc_eh.a), each as "SOURCE (= VERSION)"
# of the Debian package that holds the archive the compiler links. A
# distribution rebuilds the package when one of those sources changes (a
# security fix of the C library, say), which it knows only from this field.
#
# Sets BRIXNEL_BUILT_USING to the field's value, empty when the programs are
# dynamic or the archives belong to no package dpkg knows (not a Debian-like
# system), which a warning says.
set(BRIXNEL_BUILT_USING "")
if(BRIXNEL_STATIC AND NOT WIN32 AND NOT brixnel_instrumented)
  find_program(BRIXNEL_DPKG_QUERY dpkg-query)
  set(brixnel_bundled)
  foreach(archive libc.a libstdc++.a libgcc.a libgcc_eh.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${archive}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path "${path}" ABSOLUTE)
    get_filename_component(real "${path}" REALPATH)
    set(source "")
    if(BRIXNEL_DPKG_QUERY AND IS_ABSOLUTE "${path}" AND EXISTS "${path}")
      foreach(candidate IN ITEMS "${path}" "${real}")
        execute_process(COMMAND ${BRIXNEL_DPKG_QUERY} -S "${candidate}"
                        OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
        if(NOT failed AND owner MATCHES "^([^:,]+)")
          execute_process(
            COMMAND ${BRIXNEL_DPKG_QUERY} -W "-f=\${source:Package} (= \${source:Version})"
                    ${CMAKE_MATCH_1}
            OUTPUT_VARIABLE source RESULT_VARIABLE failed)
          if(failed)
            set(source "")
          endif()
          break()
        endif()
      endforeach()
    endif()
    if(source STREQUAL "")
      message(WARNING "${archive} (${path}) belongs to no Debian package: the "
              ".deb will not declare what its static programs bundle (Built-Using)")
      set(brixnel_bundled)
      break()
    endif()
    list(APPEND brixnel_bundled "${source}")
  endforeach()
  list(REMOVE_DUPLICATES brixnel_bundled)
  list(JOIN brixnel_bundled ", " BRIXNEL_BUILT_USING)
endif()

# The page, where the packages ship it, holds the libraries of the
# emscripten that built it: its source version joins the field.
if(BRIXNEL_WEB_PAGE AND NOT WIN32)
  find_program(BRIXNEL_DPKG_QUERY dpkg-query)
  set(brixnel_emscripten "")
  if(BRIXNEL_DPKG_QUERY)
    execute_process(
      COMMAND ${BRIXNEL_DPKG_QUERY} -W "-f=\${source:Package} (= \${source:Version})" emscripten
      OUTPUT_VARIABLE brixnel_emscripten RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      set(brixnel_emscripten "")
    endif()
  endif()
  if(brixnel_emscripten STREQUAL "")
    message(WARNING "emscripten belongs to no Debian package here: the .deb "
            "will not declare what its page bundles (Built-Using)")
  elseif(BRIXNEL_BUILT_USING STREQUAL "")
    set(BRIXNEL_BUILT_USING "${brixnel_emscripten}")
  else()
    string(APPEND BRIXNEL_BUILT_USING ", ${brixnel_emscripten}")
  endif()
endif()

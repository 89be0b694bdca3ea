# Run by cpack for every package once its files are staged and before they
# are packed (CPACK_PRE_BUILD_SCRIPTS), in CPACK_TEMPORARY_DIRECTORY.
#
# The source tarball keeps exactly the files of the source tree that git
# tracks, when the tree is a git checkout; otherwise (a tree unpacked from
# a source tarball) every file but build trees, the directories that hold a
# CMakeCache.txt. Either way a build directory of any name beside the
# sources stays out.
#
# Then every package's modes are made the umask's no longer: directories
# and programs rwxr-xr-x, other files rw-r--r--, so that the package is the
# same file whatever umask the checkout, the build and cpack ran under.
cmake_policy(VERSION 3.20)
set(stage "${CPACK_TEMPORARY_DIRECTORY}")

if(CPACK_INSTALLED_DIRECTORIES)
  set(top "${stage}")
  set(tracked)
  find_program(brixnel_git git)
  if(brixnel_git AND EXISTS "${CPACK_BRIXNEL_SOURCE_DIR}/.git")
    execute_process(COMMAND "${brixnel_git}" -C "${CPACK_BRIXNEL_SOURCE_DIR}"
                            -c core.quotePath=false ls-files
                    OUTPUT_VARIABLE tracked RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "git ls-files failed in ${CPACK_BRIXNEL_SOURCE_DIR}")
    endif()
    string(REPLACE "\n" ";" tracked "${tracked}")
  endif()
  file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE "${top}" "${top}/*")
  if(tracked)
    foreach(file IN LISTS staged)
      if(NOT file IN_LIST tracked)
        file(REMOVE "${top}/${file}")
      endif()
    endforeach()
  else()
    foreach(file IN LISTS staged)
      if(file MATCHES "(^|/)CMakeCache\\.txt$")
        get_filename_component(tree "${top}/${file}" DIRECTORY)
        file(REMOVE_RECURSE "${tree}")
      endif()
    endforeach()
  endif()
  # Directories left empty go too (git tracks no empty directory).
  file(GLOB_RECURSE directories LIST_DIRECTORIES true "${top}/*")
  list(SORT directories ORDER DESCENDING)
  foreach(directory IN LISTS directories)
    if(IS_DIRECTORY "${directory}")
      file(GLOB entries "${directory}/*" "${directory}/.*")
      if(NOT entries)
        file(REMOVE_RECURSE "${directory}")
      endif()
    endif()
  endforeach()
endif()

if(CMAKE_HOST_WIN32)
  return()
endif()
execute_process(COMMAND find "${stage}" -type f -perm -u=x
                OUTPUT_VARIABLE programs RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "find failed in ${stage}")
endif()
string(REPLACE "\n" ";" programs "${programs}")
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${stage}/*")
list(APPEND entries "${stage}")  # the archives' top folder
foreach(entry IN LISTS entries)
  if(IS_SYMLINK "${entry}")
    continue()
  endif()
  if(IS_DIRECTORY "${entry}" OR entry IN_LIST programs)
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()

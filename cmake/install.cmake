# Installation, in the places each platform expects (GNUInstallDirs).
#
# Components: "programs" (the programs and, on Linux, their manual pages),
# "documents" (the README, the documents of doc/, the example) and
# "upstream" (the changelog and the licence as they stand) make up every
# installation. Two more are installed only into the packages that need
# them (cmake/packaging.cmake), never by a plain `cmake --install`:
# "debian" (the copyright file, the changelogs and the lintian override that
# Debian expects) and "archive-top" (the README, licence and changelog at the
# top of the tarball).
include(GNUInstallDirs)
set(BRIXNEL_MAINTAINER
    "brixnel packager (placeholder, set BRIXNEL_MAINTAINER) <packager@brixnel.invalid>"
    CACHE STRING "Maintainer of the Debian package and its changelog: Name <address>")
set(BRIXNEL_DEBIAN_REVISION 1 CACHE STRING
    "Debian revision of the package: its version is VERSION-REVISION")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(brixnel_manpages doc/brixnel.1 doc/brixdump.1)
set(brixnel_documents doc/format.md doc/messages.md doc/guarantees.md doc/brixdump.md
                       doc/check.md doc/integration.md)
set(brixnel_docs_dir ${CMAKE_CURRENT_BINARY_DIR}/docs)
set(brixnel_docs_outputs)

install(TARGETS brixnel brixdump RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT programs)
# A stripped installation (the packages, `cmake --install --strip`) drops the
# ELF programs' .comment section too: the compilers' version strings that
# every linked object, the C library's included, adds to it.
if(NOT WIN32 AND CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program brixnel brixdump)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
          RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR \"objcopy could not drop the .comment of \${program}\")
        endif()
      endforeach()
    endif()" COMPONENT programs)
endif()

if(WIN32)
  # A folder to unpack anywhere: README.txt, LICENSE.txt and CHANGELOG.txt at
  # its top, the documents and the example in doc\, all with CR LF line ends
  # for Notepad; the manual pages as HTML, since Windows has no man.
  set(brixnel_crlf_files
      README.md README.txt .
      LICENSE LICENSE.txt .
      CHANGELOG.md CHANGELOG.txt .
      examples/example.DAT example.DAT doc)
  foreach(document IN LISTS brixnel_documents)
    get_filename_component(name ${document} NAME)
    list(APPEND brixnel_crlf_files ${document} ${name} doc)
  endforeach()
  while(brixnel_crlf_files)
    list(POP_FRONT brixnel_crlf_files source name destination)
    add_custom_command(
      OUTPUT ${brixnel_docs_dir}/${destination}/${name}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/${source}
              -DOUTPUT=${brixnel_docs_dir}/${destination}/${name}
              -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/crlf.cmake
      DEPENDS ${source} cmake/crlf.cmake
      VERBATIM)
    list(APPEND brixnel_docs_outputs ${brixnel_docs_dir}/${destination}/${name})
    install(FILES ${brixnel_docs_dir}/${destination}/${name} DESTINATION ${destination}
            COMPONENT documents)
  endwhile()
  find_program(BRIXNEL_MANDOC mandoc)
  if(BRIXNEL_MANDOC)
    foreach(page IN LISTS brixnel_manpages)
      get_filename_component(name ${page} NAME_WE)
      add_custom_command(
        OUTPUT ${brixnel_docs_dir}/doc/${name}.html
        COMMAND ${CMAKE_COMMAND} -E make_directory ${brixnel_docs_dir}/doc
        COMMAND ${BRIXNEL_MANDOC} -Thtml ${CMAKE_CURRENT_SOURCE_DIR}/${page}
                > ${brixnel_docs_dir}/doc/${name}.html
        DEPENDS ${page})
      list(APPEND brixnel_docs_outputs ${brixnel_docs_dir}/doc/${name}.html)
      install(FILES ${brixnel_docs_dir}/doc/${name}.html DESTINATION doc
              COMPONENT documents)
    endforeach()
  else()
    message(WARNING "mandoc not found (Debian package mandoc): the manual "
            "pages are not installed as HTML")
  endif()
else()
  # Manual pages compressed with gzip -9n (no name or time stamp, so the
  # result depends on the page alone), as man and Debian expect.
  foreach(page IN LISTS brixnel_manpages)
    get_filename_component(name ${page} NAME)
    add_custom_command(
      OUTPUT ${brixnel_docs_dir}/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${brixnel_docs_dir}
      COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/${page} > ${brixnel_docs_dir}/${name}.gz
      DEPENDS ${page})
    list(APPEND brixnel_docs_outputs ${brixnel_docs_dir}/${name}.gz)
    install(FILES ${brixnel_docs_dir}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT programs)
  endforeach()
  install(FILES README.md examples/example.DAT DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT documents)
  install(FILES ${brixnel_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc
          COMPONENT documents)
  install(FILES CHANGELOG.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT upstream)
  install(FILES README.md LICENSE CHANGELOG.md DESTINATION .
          COMPONENT archive-top EXCLUDE_FROM_ALL)

  # Debian's rules: the licence as a machine-readable copyright file, the
  # upstream changelog as changelog.gz, the package's own in Debian's format
  # as changelog.Debian.gz (its versions carry the package revision), and a
  # lintian override that explains the one tag the package earns on purpose.
  add_custom_command(
    OUTPUT ${brixnel_docs_dir}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${brixnel_docs_dir}
    COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md > ${brixnel_docs_dir}/changelog.gz
    DEPENDS CHANGELOG.md)
  add_custom_command(
    OUTPUT ${brixnel_docs_dir}/changelog.Debian.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${brixnel_docs_dir}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md
            -DOUTPUT=${brixnel_docs_dir}/changelog.Debian -DPACKAGE=brixnel
            -DREVISION=${BRIXNEL_DEBIAN_REVISION}
            "-DMAINTAINER=${BRIXNEL_MAINTAINER}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian_changelog.cmake
    COMMAND gzip -9n -f ${brixnel_docs_dir}/changelog.Debian
    DEPENDS CHANGELOG.md cmake/debian_changelog.cmake
    VERBATIM)
  list(APPEND brixnel_docs_outputs ${brixnel_docs_dir}/changelog.gz
       ${brixnel_docs_dir}/changelog.Debian.gz)
  install(FILES packaging/copyright ${brixnel_docs_dir}/changelog.gz
                ${brixnel_docs_dir}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES packaging/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME brixnel
          COMPONENT debian EXCLUDE_FROM_ALL)
endif()
add_custom_target(brixnel_docs ALL DEPENDS ${brixnel_docs_outputs})

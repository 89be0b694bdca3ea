# Installation, in the places each platform expects (GNUInstallDirs).
#
# Components: "programs" (the programs and, on Linux, their manual pages and
# shell completions), "documents" (the README, CONTRIBUTING.md, the documents
# of doc/, the example) and "upstream" (the changelog and the licence as they
# stand) make up every installation. More are installed only into the
# packages that need them (cmake/packaging.cmake), never by a plain
# `cmake --install`: "debian" (the copyright file, the changelogs and the
# lintian override that Debian expects), "debian-documents" (the documents
# as Debian wants them, those over 4 KB compressed) and "archive-top" (the
# README, licence, copyright and changelog at the top of the tarball).
#
# Each package puts the documents in its own layout, and their relative
# links are made to point where that layout puts the targets
# (cmake/document.cmake): brixnel_links_LAYOUT maps each linked path of the
# source tree to its path under the installation prefix.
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
                       doc/check.md doc/integration.md doc/web.md)
set(brixnel_docs_dir ${CMAKE_CURRENT_BINARY_DIR}/docs)
set(brixnel_docs_outputs)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/CONTRIBUTING.md
             ${brixnel_documents})

# brixnel_document(LAYOUT SOURCE INSTALLED COMPONENT [CRLF] [GZIP] [APPEND FILE...])
# installs the file SOURCE of the source tree as INSTALLED (a path under the
# prefix) in COMPONENT, its links mapped by brixnel_links_LAYOUT; CRLF gives
# it CR LF line ends, GZIP compresses it to INSTALLED.gz (gzip -9n: no name
# or time stamp), APPEND adds the FILEs' texts after its own.
function(brixnel_document layout source installed component)
  cmake_parse_arguments(PARSE_ARGV 4 arg "CRLF;GZIP" "" "APPEND")
  set(output ${brixnel_docs_dir}/${layout}/${installed})
  list(JOIN brixnel_links_${layout} "|" links)
  set(options -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/${source} -DOUTPUT=${output}
      -DSOURCE=${source} -DINSTALLED=${installed} -DLINKS=${links} -DCRLF=${arg_CRLF})
  set(depends ${source} cmake/document.cmake)
  if(arg_APPEND)
    list(TRANSFORM arg_APPEND PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE appends)
    list(JOIN appends "," appends)
    list(APPEND options -DAPPEND=${appends})
    list(APPEND depends ${arg_APPEND})
  endif()
  set(compress)
  if(arg_GZIP)
    set(compress COMMAND gzip -9n -f ${output})
    string(APPEND output .gz)
  endif()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} ${options} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/document.cmake
    ${compress}
    DEPENDS ${depends}
    VERBATIM)
  set(brixnel_docs_outputs ${brixnel_docs_outputs} ${output} PARENT_SCOPE)
  get_filename_component(destination ${installed} DIRECTORY)
  if(destination STREQUAL "")
    set(destination .)
  endif()
  set(exclude)
  if(component MATCHES "^(debian.*|archive-top)$")
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  install(FILES ${output} DESTINATION ${destination} COMPONENT ${component} ${exclude})
endfunction()

install(TARGETS brixnel brixdump RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT programs)

# The page (doc/web.md) is built by emcmake in a build of its own; a build
# given it ships it with the programs, byte for byte: in share/brixnel on
# Linux, beside the programs on Windows, and as the release file
# brixnel-VERSION.html in the build directory.
set(BRIXNEL_WEB_PAGE "" CACHE FILEPATH
    "The brixnel.html of an emcmake build of this source, shipped in the packages")
if(BRIXNEL_WEB_PAGE)
  if(WIN32)
    set(brixnel_page_dir ${CMAKE_INSTALL_BINDIR})
  else()
    set(brixnel_page_dir ${CMAKE_INSTALL_DATADIR}/brixnel)
  endif()
  install(FILES ${BRIXNEL_WEB_PAGE} DESTINATION ${brixnel_page_dir}
          RENAME brixnel.html COMPONENT programs)
  add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/brixnel-${PROJECT_VERSION}.html
    COMMAND ${CMAKE_COMMAND} -E copy ${BRIXNEL_WEB_PAGE}
            ${CMAKE_CURRENT_BINARY_DIR}/brixnel-${PROJECT_VERSION}.html
    DEPENDS ${BRIXNEL_WEB_PAGE})
  add_custom_target(brixnel_release_page ALL
                    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/brixnel-${PROJECT_VERSION}.html)
endif()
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
  # A folder to unpack anywhere: README.txt (written for Windows users),
  # LICENSE.txt (with the libraries the programs bundle), CHANGELOG.txt and
  # CONTRIBUTING.md at its top, the documents, the example and the manual
  # pages as HTML in doc\, all with CR LF line ends for Notepad.
  set(brixnel_links_zip README.md=README.txt LICENSE=LICENSE.txt CHANGELOG.md=CHANGELOG.txt
      CONTRIBUTING.md=CONTRIBUTING.md doc=doc examples/example.DAT=doc/example.DAT)
  foreach(document IN LISTS brixnel_documents)
    list(APPEND brixnel_links_zip ${document}=${document})
  endforeach()
  brixnel_document(zip packaging/README-windows.txt README.txt documents CRLF)
  # What the programs bundle, and the page's libraries where it is inside.
  set(brixnel_zip_bundled packaging/bundled-windows.txt)
  if(BRIXNEL_WEB_PAGE)
    list(APPEND brixnel_zip_bundled packaging/bundled-web.txt)
  endif()
  brixnel_document(zip LICENSE LICENSE.txt documents CRLF APPEND ${brixnel_zip_bundled})
  brixnel_document(zip CHANGELOG.md CHANGELOG.txt documents CRLF)
  brixnel_document(zip CONTRIBUTING.md CONTRIBUTING.md documents CRLF)
  brixnel_document(zip examples/example.DAT doc/example.DAT documents CRLF)
  install(FILES doc/web.png DESTINATION doc COMPONENT documents)
  foreach(document IN LISTS brixnel_documents)
    brixnel_document(zip ${document} ${document} documents CRLF)
  endforeach()
  find_program(BRIXNEL_MANDOC mandoc)
  if(BRIXNEL_MANDOC)
    foreach(page IN LISTS brixnel_manpages)
      get_filename_component(name ${page} NAME_WE)
      set(html ${brixnel_docs_dir}/html/${name}.html)
      add_custom_command(
        OUTPUT ${brixnel_docs_dir}/zip/doc/${name}.html
        COMMAND ${CMAKE_COMMAND} -E make_directory ${brixnel_docs_dir}/html
        COMMAND ${BRIXNEL_MANDOC} -Thtml ${CMAKE_CURRENT_SOURCE_DIR}/${page} > ${html}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${html} -DOUTPUT=${brixnel_docs_dir}/zip/doc/${name}.html
                -DCRLF=ON -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/document.cmake
        DEPENDS ${page} cmake/document.cmake)
      list(APPEND brixnel_docs_outputs ${brixnel_docs_dir}/zip/doc/${name}.html)
      install(FILES ${brixnel_docs_dir}/zip/doc/${name}.html DESTINATION doc
              COMPONENT documents)
    endforeach()
  else()
    message(WARNING "mandoc not found (Debian package mandoc): the manual "
            "pages are not installed as HTML")
  endif()
else()
  set(docdir ${CMAKE_INSTALL_DOCDIR})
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
  # Completions where bash-completion looks for them, one file per command,
  # and where zsh looks for a distribution's, one file for both.
  foreach(program brixnel brixdump)
    install(FILES completions/brixnel.bash
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
            RENAME ${program} COMPONENT programs)
  endforeach()
  install(FILES completions/_brixnel
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
          COMPONENT programs)

  # The copyright file and the lintian override: the project's own, and for
  # static programs what they bundle and the tags that earns.
  foreach(file copyright lintian-overrides)
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${file} text)
    if(BRIXNEL_STATIC AND NOT brixnel_instrumented)
      file(READ ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${file}-static static_text)
      string(APPEND text "\n${static_text}")
    endif()
    # The page's libraries, where the page is inside.
    if(BRIXNEL_WEB_PAGE AND file STREQUAL "copyright")
      file(READ ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright-web web_text)
      string(APPEND text "\n${web_text}")
    endif()
    file(WRITE ${brixnel_docs_dir}/${file} "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${file}
                 ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${file}-static)
  endforeach()

  # An installation and the tarball keep the source tree's layout in the
  # doc directory; the tarball's top README links into it.
  set(brixnel_links_plain README.md=${docdir}/README.md CONTRIBUTING.md=${docdir}/CONTRIBUTING.md
      CHANGELOG.md=${docdir}/CHANGELOG.md LICENSE=${docdir}/LICENSE doc=${docdir}/doc
      examples/example.DAT=${docdir}/example.DAT)
  # The .deb: the upstream changelog is changelog.gz, the licence is in
  # copyright, and documents over 4 KB are compressed, as Debian's policy asks.
  set(brixnel_links_deb CHANGELOG.md=${docdir}/changelog.gz LICENSE=${docdir}/copyright
      doc=${docdir}/doc examples/example.DAT=${docdir}/example.DAT)
  foreach(document README.md CONTRIBUTING.md ${brixnel_documents})
    if(document MATCHES "^doc/")
      list(APPEND brixnel_links_plain ${document}=${docdir}/${document})
    endif()
    file(SIZE ${CMAKE_CURRENT_SOURCE_DIR}/${document} size)
    if(size GREATER 4096)
      set(brixnel_gzip_${document} GZIP)
      list(APPEND brixnel_links_deb ${document}=${docdir}/${document}.gz)
    else()
      list(APPEND brixnel_links_deb ${document}=${docdir}/${document})
    endif()
  endforeach()
  foreach(document README.md CONTRIBUTING.md ${brixnel_documents})
    brixnel_document(plain ${document} ${docdir}/${document} documents)
    brixnel_document(deb ${document} ${docdir}/${document} debian-documents
                     ${brixnel_gzip_${document}})
  endforeach()
  install(FILES examples/example.DAT DESTINATION ${docdir}
          COMPONENT documents)
  install(FILES examples/example.DAT DESTINATION ${docdir}
          COMPONENT debian-documents EXCLUDE_FROM_ALL)
  # doc/web.md's picture.
  install(FILES doc/web.png DESTINATION ${docdir}/doc COMPONENT documents)
  install(FILES doc/web.png DESTINATION ${docdir}/doc
          COMPONENT debian-documents EXCLUDE_FROM_ALL)
  install(FILES CHANGELOG.md LICENSE DESTINATION ${docdir}
          COMPONENT upstream)
  brixnel_document(plain README.md README.md archive-top)
  install(FILES LICENSE CHANGELOG.md ${brixnel_docs_dir}/copyright DESTINATION .
          COMPONENT archive-top EXCLUDE_FROM_ALL)

  # Debian's rules: the licence as a machine-readable copyright file, the
  # upstream changelog as changelog.gz, the package's own in Debian's format
  # as changelog.Debian.gz (its versions carry the package revision), and,
  # for static programs, a lintian override that explains the tags they earn
  # on purpose.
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
  install(FILES ${brixnel_docs_dir}/copyright ${brixnel_docs_dir}/changelog.gz
                ${brixnel_docs_dir}/changelog.Debian.gz
          DESTINATION ${docdir} COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${brixnel_docs_dir}/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME brixnel
          COMPONENT debian EXCLUDE_FROM_ALL)
endif()
add_custom_target(brixnel_docs ALL DEPENDS ${brixnel_docs_outputs})

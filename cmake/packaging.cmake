# The packages, made by `cpack` in the build directory:
#   Linux:   brixnel-VERSION-linux-ARCH.tar.gz and brixnel_VERSION-REVISION_ARCH.deb
#   Windows: brixnel-VERSION-win64.zip
# and the source tarball brixnel-VERSION.tar.gz by
# `cpack --config CPackSourceConfig.cmake` (or the target package_source).
#
# Reproducible by default: every time stamp in the packages is the date of
# the newest entry of CHANGELOG.md (cmake/release_date.cmake), or
# SOURCE_DATE_EPOCH when the environment sets it. The programs are stripped
# in every package.
include(${CMAKE_CURRENT_LIST_DIR}/release_date.cmake)

set(CPACK_PACKAGE_NAME brixnel)
set(CPACK_PACKAGE_VENDOR "the brixnel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "converter of text definitions to switch and animation tables")
set(CPACK_PACKAGE_DESCRIPTION
    "brixnel reads a hand-written plain-text definition file with the sections
[SWITCHES], [FLATS] and [TEXTURES] and writes two binary tables into the
current directory: switches.lmp (20-byte switch records) and animated.lmp
(23-byte animation records), exact to the byte on every platform. Every
error names its line.

brixdump turns a pair of such tables back into a definition file that
brixnel converts into the same tables, byte for byte.")
set(CPACK_PACKAGE_CONTACT "${BRIXNEL_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME brixnel-${PROJECT_VERSION}-win64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" brixnel_platform_name)
  set(CPACK_PACKAGE_FILE_NAME brixnel-${PROJECT_VERSION}-${brixnel_platform_name})
endif()

set(CPACK_DEBIAN_PACKAGE_RELEASE ${BRIXNEL_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The static programs declare the sources they bundle (cmake/built_using.cmake).
# CPack has no variable for the Built-Using field; it writes the Source
# field's value as given, so the field follows it on a line of its own.
include(${CMAKE_CURRENT_LIST_DIR}/built_using.cmake)
if(BRIXNEL_BUILT_USING)
  set(CPACK_DEBIAN_PACKAGE_SOURCE "brixnel\nBuilt-Using: ${BRIXNEL_BUILT_USING}")
else()
  # Dynamic programs depend on the shared libraries they load instead.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# Which components each package holds (see cmake/install.cmake), and the
# time stamps: cmake/cpack_project_config.cmake applies both per generator.
set(CPACK_BRIXNEL_COMPONENTS_DEB programs debian-documents debian)
set(CPACK_BRIXNEL_COMPONENTS_TGZ programs documents upstream archive-top)
set(CPACK_BRIXNEL_COMPONENTS_ZIP programs documents)
set(CPACK_BRIXNEL_SOURCE_DATE_EPOCH ${BRIXNEL_RELEASE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake)
# What the source tarball keeps, and modes that do not depend on the umask.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_stage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_deb_modes.cmake)
set(CPACK_BRIXNEL_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})

# The source tarball: the tree as committed, without build directories,
# tables or version-control files.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME brixnel-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES
    "/\\\\.git$" "/\\\\.git/" "/build[^/]*/" "/switches\\\\.lmp$" "/animated\\\\.lmp$"
    "/__pycache__/" "/_CPack_Packages/" "~$")
include(CPack)

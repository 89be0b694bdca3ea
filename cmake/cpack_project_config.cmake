# Run by cpack once for each generator (CPACK_PROJECT_CONFIG_FILE).

# Each package installs the components listed for it in cmake/packaging.cmake,
# among them ones that a plain `cmake --install` leaves out.
if(DEFINED CPACK_BRIXNEL_COMPONENTS_${CPACK_GENERATOR} AND CPACK_INSTALL_CMAKE_PROJECTS)
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 brixnel_build_dir)
  set(CPACK_INSTALL_CMAKE_PROJECTS)
  foreach(component IN LISTS CPACK_BRIXNEL_COMPONENTS_${CPACK_GENERATOR})
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${brixnel_build_dir} brixnel ${component} /)
  endforeach()
endif()

# Every time stamp in the package is the release date, so that two builds of
# one source give the same package wherever and whenever they run.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_BRIXNEL_SOURCE_DATE_EPOCH})
endif()

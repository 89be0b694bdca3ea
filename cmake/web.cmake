# The page: build-web/brixnel.html, one self-contained file that holds the
# programs compiled to WebAssembly, the page's HTML, CSS and JavaScript, and
# the worker that runs the programs off the page's thread.
#
# Included from CMakeLists.txt under emcmake only, after the libraries.
# emscripten's quirks are handled here rather than in a person's shell:
#  - its optimising link runs a JavaScript tool that needs Debian's
#    node modules (NODE_PATH);
#  - the module is a factory (MODULARIZE), so that its global names do not
#    replace the page's, with the WebAssembly inside the JavaScript
#    (SINGLE_FILE), so that it loads from file:// where nothing may be
#    fetched;
#  - the heap grows (a 150 MB conversion needs about 500 MiB) up to 4 GB;
#  - exceptions are compiled in at compile and link time, so that running
#    out of memory is caught and reported: WebAssembly's own exceptions
#    (every current browser has them), which cost nothing until thrown.
set(brixnel_web_exports
    _malloc _free _brixnel_web_reset _brixnel_web_input _brixnel_web_put _brixnel_web_brixnel
    _brixnel_web_brixdump _brixnel_web_has_result _brixnel_web_result_data
    _brixnel_web_result_size _brixnel_web_version)
list(JOIN brixnel_web_exports "," brixnel_web_exports)

add_executable(brixnel_web src/web/web_api.cc)
target_link_libraries(brixnel_web PRIVATE brixnel_driver brixnel_dump)
set_target_properties(brixnel_web PROPERTIES
  SUFFIX ".js"
  RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
target_link_options(brixnel_web PRIVATE
  -fwasm-exceptions
  "SHELL:-s SINGLE_FILE=1"
  "SHELL:-s MODULARIZE=1"
  "SHELL:-s EXPORT_NAME=BrixnelModule"
  "SHELL:-s ENVIRONMENT=worker"
  "SHELL:-s FILESYSTEM=0"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s MAXIMUM_MEMORY=4GB"
  "SHELL:-s EXPORTED_FUNCTIONS=[${brixnel_web_exports}]")

set(brixnel_web_page_sources
    src/web/page.html src/web/page.css src/web/page.js src/web/worker.js)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/brixnel.html
  COMMAND ${CMAKE_COMMAND}
          -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/src/web
          -DMODULE=$<TARGET_FILE:brixnel_web>
          -DVERSION=${PROJECT_VERSION}
          -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/brixnel.html
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/web_page.cmake
  DEPENDS brixnel_web ${brixnel_web_page_sources} cmake/web_page.cmake
  VERBATIM)
add_custom_target(brixnel_page ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/brixnel.html)

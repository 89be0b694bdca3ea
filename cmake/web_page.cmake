# Puts the page together: page.html with the style, the page's script, the
# worker's script and the compiled module put in at their marks. Run as
# cmake -DSOURCE=DIR -DMODULE=FILE -DVERSION=V -DOUTPUT=FILE -P web_page.cmake.
file(READ ${SOURCE}/page.html page)
file(READ ${SOURCE}/page.css style)
file(READ ${SOURCE}/page.js script)
file(READ ${SOURCE}/worker.js worker)
file(READ ${MODULE} module)
# Each part sits inside a <script> or <style> element, which the first
# "</script" or "</style" ends.
foreach(part script worker module)
  string(TOLOWER "${${part}}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the ${part} holds </script, which would end its element")
  endif()
endforeach()
# Markers are replaced one by one, the module last, so that no part's text
# is searched for the markers of another.
string(REPLACE "@BRIXNEL_STYLE@" "${style}" page "${page}")
string(REPLACE "@BRIXNEL_SCRIPT@" "${script}" page "${page}")
string(REPLACE "@BRIXNEL_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@BRIXNEL_WORKER@" "${worker}" page "${page}")
string(REPLACE "@BRIXNEL_MODULE@" "${module}" page "${page}")
file(WRITE ${OUTPUT} "${page}")

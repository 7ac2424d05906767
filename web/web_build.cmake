# The browser build's target settings, included by the top-level CMakeLists under emcmake.
# One output, app.js + app.wasm + app.data, serves both the page (web/index.html) and node
# (`node app.js --headless --autoplay`): web/pre.js tells the two apart.
set_target_properties(hairwhip PROPERTIES OUTPUT_NAME app SUFFIX .js)

set(HAIRWHIP_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${HAIRWHIP_FONT})
  message(FATAL_ERROR "The browser build packages ${HAIRWHIP_FONT} (Debian: fonts-dejavu-core)")
endif()
# Packaged under /hairwhip so that under node, where the host's folders are mounted, no
# packaged file lands in a host folder.
# SHELL: keeps each flag with its value; CMake would fold a repeated --preload-file into one.
set(HAIRWHIP_PRELOAD "SHELL:--preload-file ${HAIRWHIP_FONT}@/hairwhip/fonts/DejaVuSans-Bold.ttf")
set(HAIRWHIP_PACKAGED ${HAIRWHIP_FONT})
if(EXISTS ${CMAKE_SOURCE_DIR}/content)
  list(APPEND HAIRWHIP_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/hairwhip/content")
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  list(APPEND HAIRWHIP_PACKAGED ${content_files})
endif()

target_link_options(hairwhip PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1
  -sENVIRONMENT=web,node
  -sEXPORTED_RUNTIME_METHODS=FS
  -sUSE_GLFW=3
  -lopenal -lidbfs.js -lnodefs.js
  "SHELL:--extern-pre-js ${CMAKE_SOURCE_DIR}/web/node.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  ${HAIRWHIP_PRELOAD})
set_property(TARGET hairwhip APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js
  ${CMAKE_SOURCE_DIR}/web/node.js ${HAIRWHIP_PACKAGED})

# The page next to the build's output, so that the build folder is what gets served.
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)

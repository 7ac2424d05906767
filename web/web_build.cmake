# The browser build's target settings, included by the top-level CMakeLists under emcmake.
# One output, app.js + app.wasm + app.data, serves both the page (web/index.html) and node
# (`node app.js --headless --autoplay`): web/pre.js tells the two apart.
set_target_properties(hairwhip PROPERTIES OUTPUT_NAME app SUFFIX .js)

set(HAIRWHIP_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${HAIRWHIP_FONT})
  message(FATAL_ERROR "The browser build packages ${HAIRWHIP_FONT} (Debian: fonts-dejavu-core)")
endif()
# The font atlas holds printable ASCII and Latin-1 only: the page downloads just those glyphs
# (11 KB compressed instead of 350 KB; the baked atlas is the same, byte for byte).
find_program(HAIRWHIP_PYFTSUBSET pyftsubset)
set(HAIRWHIP_PAGE_FONT ${HAIRWHIP_FONT})
if(HAIRWHIP_PYFTSUBSET)
  set(HAIRWHIP_PAGE_FONT ${CMAKE_BINARY_DIR}/DejaVuSans-Bold-latin1.ttf)
  if(NOT EXISTS ${HAIRWHIP_PAGE_FONT} OR ${HAIRWHIP_FONT} IS_NEWER_THAN ${HAIRWHIP_PAGE_FONT})
    execute_process(COMMAND ${HAIRWHIP_PYFTSUBSET} ${HAIRWHIP_FONT} --unicodes=U+0020-007E,U+00A0-00FF
                            --no-hinting --output-file=${HAIRWHIP_PAGE_FONT}
                    RESULT_VARIABLE subset_failed ERROR_QUIET)
    if(subset_failed)
      message(FATAL_ERROR "pyftsubset could not cut ${HAIRWHIP_FONT} down to Latin-1")
    endif()
  endif()
else()
  message(STATUS "pyftsubset not found (Debian: fonttools): the page gets the whole font")
endif()
# Packaged under /hairwhip so that under node, where the host's folders are mounted, no
# packaged file lands in a host folder.
# SHELL: keeps each flag with its value; CMake would fold a repeated --preload-file into one.
set(HAIRWHIP_PRELOAD "SHELL:--preload-file ${HAIRWHIP_PAGE_FONT}@/hairwhip/fonts/DejaVuSans-Bold.ttf")
set(HAIRWHIP_PACKAGED ${HAIRWHIP_PAGE_FONT})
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

# Then what a phone installs and caches: icons, manifest, service worker, the sizes for the
# loading bar, and brotli and gzip copies of every file (web/pack.js).
find_program(HAIRWHIP_NODE node REQUIRED)
set(HAIRWHIP_PACK_INPUTS ${CMAKE_SOURCE_DIR}/web/pack.js ${CMAKE_SOURCE_DIR}/web/icons.js
  ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_BINARY_DIR}/index.html)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/build.json
  COMMAND ${HAIRWHIP_NODE} ${CMAKE_SOURCE_DIR}/web/pack.js ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/web
  DEPENDS hairwhip ${HAIRWHIP_PACK_INPUTS}
  COMMENT "Packing the web app (icons, manifest, service worker, compressed copies)"
  VERBATIM)
add_custom_target(web_app ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/build.json)

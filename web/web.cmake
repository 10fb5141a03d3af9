# The web page: botrush.js and botrush.wasm, botrush.data (the assets and the two fonts,
# preloaded into the browser's memory file system at the paths the desktop reads them from)
# and index.html beside them.
set_target_properties(botrush PROPERTIES SUFFIX ".js")
set(BR_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${BR_WEB_FONT_DIR}/${font})
    message(FATAL_ERROR "${BR_WEB_FONT_DIR}/${font} is missing (Debian's fonts-dejavu-core has it)")
  endif()
endforeach()
target_link_options(botrush PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  # SDL's sound starts the browser's audio on the first touch, click or key through this.
  # (A list in a file: a '$' would not live through the shell.)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/web/library_funcs.json
  # For the page's own checks (tools/web-check).
  "-sEXPORTED_RUNTIME_METHODS=[ccall]"
  # The browser's text box hands its text back through malloc (platform/web/web_text.cpp).
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets/scenes@/assets/scenes"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets/sprites@/assets/sprites"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets/sounds@/assets/sounds"
  "SHELL:--preload-file ${BR_WEB_FONT_DIR}/DejaVuSans.ttf@${BR_WEB_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${BR_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@${BR_WEB_FONT_DIR}/DejaVuSans-Bold.ttf")
# The data file is rebuilt when an asset changes.
file(GLOB_RECURSE BR_WEB_ASSETS CONFIGURE_DEPENDS assets/*)
set_property(TARGET botrush APPEND PROPERTY LINK_DEPENDS ${BR_WEB_ASSETS} ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js)
add_custom_command(TARGET botrush POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html
          $<TARGET_FILE_DIR:botrush>/index.html
  VERBATIM)
# EM_ASM's JavaScript names its arguments $0, $1, ...
set_source_files_properties(platform/web/web_page.cpp platform/web/web_text.cpp PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)

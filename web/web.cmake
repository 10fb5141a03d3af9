# The web page: botrush.js and botrush.wasm, botrush.data (the scenes, the sprites, the sounds
# as Ogg Vorbis and the two fonts cut to the glyphs the game needs, preloaded into the
# browser's memory file system at the paths the desktop reads them from), and beside them
# index.html, the manifest, the icons and the service worker, each with a brotli and a gzip
# copy for tools/serve-web.py (tools/web-pack.py makes them).
set_target_properties(botrush PROPERTIES SUFFIX ".js")
set(BR_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(BR_WEB_FONTS DejaVuSans.ttf DejaVuSans-Bold.ttf)
foreach(font ${BR_WEB_FONTS})
  if(NOT EXISTS ${BR_WEB_FONT_DIR}/${font})
    message(FATAL_ERROR "${BR_WEB_FONT_DIR}/${font} is missing (Debian's fonts-dejavu-core has it)")
  endif()
endforeach()
# Debian's own Python, which has fontTools and brotli from Debian's packages.
find_program(BR_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT BR_WEB_PYTHON)
  message(FATAL_ERROR "/usr/bin/python3 is missing (tools/setup-web.sh installs it)")
endif()
set(BR_WEB_PACK ${BR_WEB_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web-pack.py)
set(BR_WEB_DATA ${CMAKE_CURRENT_BINARY_DIR}/web-data)

# The sounds, as Ogg Vorbis.
file(GLOB BR_WEB_WAVS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/sounds/*.wav)
set(BR_WEB_OGGS)
foreach(wav ${BR_WEB_WAVS})
  get_filename_component(name ${wav} NAME_WE)
  list(APPEND BR_WEB_OGGS ${BR_WEB_DATA}/sounds/${name}.ogg)
  add_custom_command(OUTPUT ${BR_WEB_DATA}/sounds/${name}.ogg
    COMMAND ${BR_WEB_PACK} sounds ${BR_WEB_DATA}/sounds ${wav}
    DEPENDS ${wav} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web-pack.py VERBATIM)
endforeach()
# The fonts, cut to what the scenes and the players' names show.
file(GLOB_RECURSE BR_WEB_SCENES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/scenes/*.json)
set(BR_WEB_FONT_FILES)
set(BR_WEB_FONTS_IN)
foreach(font ${BR_WEB_FONTS})
  list(APPEND BR_WEB_FONT_FILES ${BR_WEB_DATA}/fonts/${font})
  list(APPEND BR_WEB_FONTS_IN ${BR_WEB_FONT_DIR}/${font})
endforeach()
add_custom_command(OUTPUT ${BR_WEB_FONT_FILES}
  COMMAND ${BR_WEB_PACK} fonts ${BR_WEB_DATA}/fonts ${CMAKE_CURRENT_SOURCE_DIR}/assets/scenes ${BR_WEB_FONTS_IN}
  DEPENDS ${BR_WEB_FONTS_IN} ${BR_WEB_SCENES} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web-pack.py VERBATIM)
# The icons, from the game's own.
set(BR_WEB_ICON ${CMAKE_CURRENT_SOURCE_DIR}/assets/icons/botrush.svg)
set(BR_WEB_ICONS ${CMAKE_CURRENT_BINARY_DIR}/icon-192.png ${CMAKE_CURRENT_BINARY_DIR}/icon-512.png
    ${CMAKE_CURRENT_BINARY_DIR}/icon-maskable-512.png)
add_custom_command(OUTPUT ${BR_WEB_ICONS}
  COMMAND ${BR_WEB_PACK} icons ${BR_WEB_ICON} ${CMAKE_CURRENT_BINARY_DIR}
  DEPENDS ${BR_WEB_ICON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web-pack.py VERBATIM)
add_custom_target(botrush_web_files DEPENDS ${BR_WEB_OGGS} ${BR_WEB_FONT_FILES} ${BR_WEB_ICONS})
add_dependencies(botrush botrush_web_files)

set(BR_WEB_FONT_PRELOADS)
foreach(font ${BR_WEB_FONTS})
  list(APPEND BR_WEB_FONT_PRELOADS "SHELL:--preload-file ${BR_WEB_DATA}/fonts/${font}@${BR_WEB_FONT_DIR}/${font}")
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
  "SHELL:--js-library ${CMAKE_CURRENT_SOURCE_DIR}/web/library_page.js"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets/scenes@/assets/scenes"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets/sprites@/assets/sprites"
  "SHELL:--preload-file ${BR_WEB_DATA}/sounds@/assets/sounds"
  ${BR_WEB_FONT_PRELOADS})
# The data file is rebuilt when an asset changes.
file(GLOB_RECURSE BR_WEB_ASSETS CONFIGURE_DEPENDS assets/scenes/* assets/sprites/*)
set_property(TARGET botrush APPEND PROPERTY LINK_DEPENDS ${BR_WEB_ASSETS} ${BR_WEB_OGGS} ${BR_WEB_FONT_FILES}
  ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js ${CMAKE_CURRENT_SOURCE_DIR}/web/library_page.js)
# The page around the game, made anew after every build (quick when nothing changed).
add_custom_target(botrush_page ALL
  COMMAND ${BR_WEB_PACK} page ${CMAKE_CURRENT_SOURCE_DIR}/web $<TARGET_FILE_DIR:botrush> VERBATIM)
add_dependencies(botrush_page botrush)
# EM_ASM's JavaScript names its arguments $0, $1, ...
set_source_files_properties(platform/web/web_page.cpp platform/web/web_text.cpp PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)

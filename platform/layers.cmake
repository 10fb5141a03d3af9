# The engine: one object library per folder of platform/ (object libraries, so that every
# registered component type is linked in), each linking only the folders that it may use
# (docs/architecture.md). A folder's headers are reached through an include root of its own
# in the build tree (<root>/platform/<folder>, a link to the folder), and a library gets the
# roots of the libraries it links: a source that includes a folder above its own does not
# build. A folder's headers that include a lower folder's make that one reachable too (core's
# name the stored values), so the build also checks each source's own includes against the
# folders it may use (tools/check-layers.cmake), and that the game's scripts do not include
# the program's set-up in app/.
set(BR_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)
set(BR_LAYER_MAP ${BR_LAYER_ROOTS}/map.cmake)
file(WRITE ${BR_LAYER_MAP} "# What each folder of platform/ may include, for tools/check-layers.cmake.\n")
set(BR_ENGINE)  # every folder's library: a program links them all, as objects link only where named

# br_layer(folder [USES folder...] [LIBS library...] [PRIVATE_LIBS library...] [WEB_USES folder...])
# WEB_USES: folders it uses in the web build only, under __EMSCRIPTEN__.
function(br_layer folder)
  cmake_parse_arguments(L "" "" "USES;LIBS;PRIVATE_LIBS;WEB_USES" ${ARGN})
  if(BR_WEB)
    list(APPEND L_USES ${L_WEB_USES})
  endif()
  set(root ${BR_LAYER_ROOTS}/${folder})
  file(MAKE_DIRECTORY ${root}/platform)
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/platform/${folder} ${root}/platform/${folder} SYMBOLIC)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/${folder}/*.cpp)
  add_library(br_${folder} OBJECT ${sources})
  target_include_directories(br_${folder} PUBLIC ${root})
  target_compile_options(br_${folder} PRIVATE ${BR_WARNINGS})
  foreach(use ${L_USES})
    target_link_libraries(br_${folder} PUBLIC br_${use})
  endforeach()
  target_link_libraries(br_${folder} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  add_dependencies(br_${folder} br_layers_checked)
  file(APPEND ${BR_LAYER_MAP} "set(BR_USES_${folder} ${L_USES} ${L_WEB_USES})\n")
  set(BR_ENGINE ${BR_ENGINE} br_${folder} PARENT_SCOPE)
endfunction()

# br_reach(source folder): one source that reaches a folder against the order, for a reason
# that docs/architecture.md gives.
function(br_reach source folder)
  set_property(SOURCE ${source} APPEND PROPERTY INCLUDE_DIRECTORIES ${BR_LAYER_ROOTS}/${folder})
  file(APPEND ${BR_LAYER_MAP} "list(APPEND BR_REACH_${source} ${folder})\n")
endfunction()

file(GLOB_RECURSE BR_LAYER_FILES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/*.h ${CMAKE_CURRENT_SOURCE_DIR}/platform/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hero/* ${CMAKE_CURRENT_SOURCE_DIR}/enemies/* ${CMAKE_CURRENT_SOURCE_DIR}/weapons/*
  ${CMAKE_CURRENT_SOURCE_DIR}/level/* ${CMAKE_CURRENT_SOURCE_DIR}/menus/* ${CMAKE_CURRENT_SOURCE_DIR}/ads/*)
add_custom_command(OUTPUT ${BR_LAYER_ROOTS}/checked
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DMAP=${BR_LAYER_MAP} -DWEB=${BR_WEB}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/check-layers.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${BR_LAYER_ROOTS}/checked
  DEPENDS ${BR_LAYER_FILES} ${BR_LAYER_MAP} ${CMAKE_CURRENT_SOURCE_DIR}/tools/check-layers.cmake VERBATIM)
add_custom_target(br_layers_checked DEPENDS ${BR_LAYER_ROOTS}/checked)

br_layer(common LIBS nlohmann_json::nlohmann_json)
br_layer(services USES common)
br_layer(core USES common services)
br_layer(physics USES common core PRIVATE_LIBS box2d::box2d)
br_layer(media USES common core physics)
br_layer(files USES common services core physics media)
br_layer(desktop USES common services core physics media files LIBS PkgConfig::SDL2)
if(BR_WEB)
  br_layer(web USES common services core physics media files desktop)
endif()
br_layer(program USES common services core physics media files desktop WEB_USES web)

# A scene makes its physics world with itself, steps it and has it deliver its contacts.
br_reach(platform/core/scene.cpp physics)
# In the web build (under __EMSCRIPTEN__), a text input on a phone asks the browser's own
# text box.
br_reach(platform/desktop/front_end.cpp web)

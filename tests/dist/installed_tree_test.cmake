# An install into a prefix of its own finds its assets from any working folder, writes
# nothing under the prefix, and --assets still wins over the installed place.
#   cmake -DBUILD_DIR=... -P installed_tree_test.cmake
cmake_minimum_required(VERSION 3.20)
set(prefix ${BUILD_DIR}/installed-tree-test)
set(elsewhere ${BUILD_DIR}/installed-tree-test-cwd)
file(REMOVE_RECURSE ${prefix} ${elsewhere})
file(MAKE_DIRECTORY ${elsewhere}/no-assets)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

foreach(f games/botrush share/games/botrush/scenes/0.json share/games/botrush/scenes/1.json
    share/applications/com.example.botrush.desktop share/metainfo/com.example.botrush.metainfo.xml
    share/man/man6/botrush.6 share/icons/hicolor/scalable/apps/botrush.svg
    share/icons/hicolor/16x16/apps/botrush.png share/icons/hicolor/512x512/apps/botrush.png)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "the install has no ${f}")
  endif()
endforeach()
if(EXISTS ${prefix}/games/assets OR EXISTS ${prefix}/share/games/botrush/icons)
  message(FATAL_ERROR "the install has assets beside the program or the icon folder among the assets")
endif()

file(GLOB_RECURSE before LIST_DIRECTORIES true ${prefix}/*)
# A short run of the level, from a folder that has no assets.
execute_process(COMMAND ${prefix}/games/botrush --headless --scene 1 --frames 60
  WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed program did not run the level (${rc}):\n${err}")
endif()
# --assets wins: an empty folder is refused even though the installed assets are there.
execute_process(COMMAND ${prefix}/games/botrush --headless --frames 1 --assets no-assets
  WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "no scenes in 'no-assets'")
  message(FATAL_ERROR "--assets did not win over the installed assets (${rc}):\n${err}")
endif()
file(GLOB_RECURSE after LIST_DIRECTORIES true ${prefix}/*)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "a run wrote under the install prefix:\nbefore: ${before}\nafter: ${after}")
endif()

file(REMOVE_RECURSE ${prefix} ${elsewhere})

# The install lays the game out as Debian lays out games: the program in games/ under the
# prefix, its assets in share/games/botrush (found from the program's own folder, so any
# prefix works), the menu entry, the icon at the usual hicolor sizes, the AppStream
# metainfo and the manual page. The player's data stays in the per-user data folder.
set(BR_APP_ID com.example.botrush)
set(BR_ICON_SVG ${CMAKE_CURRENT_SOURCE_DIR}/assets/icons/botrush.svg)
set(BR_ICON_SIZES 16 22 24 32 48 64 128 256 512)

# The PNG sizes are drawn from the SVG at build time.
add_executable(botrush_icon tools/icon/render_icon.cpp)
target_compile_options(botrush_icon PRIVATE ${BR_WARNINGS})
target_link_libraries(botrush_icon PRIVATE PkgConfig::SDL2)
set(BR_ICON_PNGS)
foreach(size ${BR_ICON_SIZES})
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/botrush.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
    COMMAND botrush_icon ${BR_ICON_SVG} ${size} ${png}
    DEPENDS botrush_icon ${BR_ICON_SVG}
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND BR_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(botrush_icons ALL DEPENDS ${BR_ICON_PNGS})

configure_file(dist/${BR_APP_ID}.metainfo.xml.in ${BR_APP_ID}.metainfo.xml @ONLY)
configure_file(dist/botrush.6.in botrush.6 @ONLY)

install(TARGETS botrush RUNTIME DESTINATION games)
# The icon's folder is the desktop's and the web page's, not the game's.
install(DIRECTORY assets/ DESTINATION ${BR_INSTALLED_ASSETS} PATTERN icons EXCLUDE)
install(FILES dist/${BR_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${BR_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${BR_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/botrush.6 DESTINATION share/man/man6)

# The window's icon (icon resource 107), painted by korvanel_icon beside the
# game: the platform reads icon_<id>.bmp for LoadIconA.
add_executable(korvanel_icon ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${PROJECT_SOURCE_DIR}/tools/textures/canvas.cpp)
target_include_directories(korvanel_icon PRIVATE ${PROJECT_SOURCE_DIR}/tools/textures)
find_package(Threads REQUIRED)
target_link_libraries(korvanel_icon PRIVATE PNG::PNG JPEG::JPEG Threads::Threads)
set_target_properties(korvanel_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

add_custom_command(
  OUTPUT ${KORVANEL_GAME_DIR}/icon_107.bmp ${CMAKE_BINARY_DIR}/contact/icon.png
  COMMAND korvanel_icon ${KORVANEL_GAME_DIR}/icon_107.bmp ${CMAKE_BINARY_DIR}/contact/icon.png
  DEPENDS korvanel_icon
  COMMENT "Painting the window's icon"
  VERBATIM)
korvanel_data_output(${KORVANEL_GAME_DIR}/icon_107.bmp ${CMAKE_BINARY_DIR}/contact/icon.png)

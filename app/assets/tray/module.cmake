# The tray icon "assets/tray/veltrakin.ico" in the asset folder, made at
# build time from our own artwork (veltrakin-tray.svg) by a small Qt tool.
if(NOT DEFINED VELTRAKIN_ASSET_DIR)
  set(VELTRAKIN_ASSET_DIR ${VELTRAKIN_DATA_DIR}/assets_root)
endif()
set(VELTRAKIN_TRAY_ICON ${VELTRAKIN_ASSET_DIR}/assets/tray/veltrakin.ico)

add_executable(veltrakin_make_tray_icon ${CMAKE_CURRENT_LIST_DIR}/make_tray_icon.cpp)
target_link_libraries(veltrakin_make_tray_icon PRIVATE Qt6::Gui)
veltrakin_warnings(veltrakin_make_tray_icon)

add_custom_command(OUTPUT ${VELTRAKIN_TRAY_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRAKIN_ASSET_DIR}/assets/tray
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:veltrakin_make_tray_icon> ${CMAKE_CURRENT_LIST_DIR}/veltrakin-tray.svg
          ${VELTRAKIN_TRAY_ICON}
  DEPENDS veltrakin_make_tray_icon ${CMAKE_CURRENT_LIST_DIR}/veltrakin-tray.svg
  COMMENT "Making the tray icon")
add_custom_target(veltrakin_tray_icon ALL DEPENDS ${VELTRAKIN_TRAY_ICON})

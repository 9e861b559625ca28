# The app shell's QML and its controls, compiled into the application library.
file(GLOB VELTRAKIN_UI_QML CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/*.qml ${CMAKE_CURRENT_LIST_DIR}/controls/*.qml)
qt_add_resources(veltrakin_app_logic veltrakin_ui_qml
  PREFIX /veltrakin/ui BASE ${CMAKE_CURRENT_LIST_DIR} FILES ${VELTRAKIN_UI_QML})

# The root view's QML.
file(GLOB VELTRAKIN_ROOT_QML CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.qml)
qt_add_resources(veltrakin_app_logic veltrakin_root_qml
  PREFIX /veltrakin/root BASE ${CMAKE_CURRENT_LIST_DIR} FILES ${VELTRAKIN_ROOT_QML})

# The ads shell's QML.
file(GLOB VELTRAKIN_ADS_QML CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.qml)
qt_add_resources(veltrakin_app_logic veltrakin_ads_qml
  PREFIX /veltrakin/ads BASE ${CMAKE_CURRENT_LIST_DIR} FILES ${VELTRAKIN_ADS_QML})

# crew-probe: the crew logic's test driver. Test-only: it is built into the
# build folder's tests/ and never installed or shipped. Its sources are kept
# out of the application library.
get_target_property(_crew_probe_app_sources veltrakin_app_logic SOURCES)
list(FILTER _crew_probe_app_sources EXCLUDE REGEX "/app/matchmaking/probe/")
set_target_properties(veltrakin_app_logic PROPERTIES SOURCES "${_crew_probe_app_sources}")

if(NOT VELTRAKIN_UNIT_TESTS_ONLY AND TARGET veltrakin_plugin_cloud_firestore
   AND TARGET veltrakin_plugin_url_launcher)
  add_executable(crew-probe
    ${CMAKE_CURRENT_LIST_DIR}/crew_probe_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe_json.cpp)
  veltrakin_warnings(crew-probe)
  target_link_libraries(crew-probe PRIVATE veltrakin_app_logic
    veltrakin_plugin_firebase_core veltrakin_plugin_firebase_auth veltrakin_plugin_cloud_firestore
    veltrakin_plugin_url_launcher Qt6::Gui)
  set_target_properties(crew-probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()

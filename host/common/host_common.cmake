# What the Linux and the Windows programs share: the engine project, the
# owner of the engine's view controller, and the registrant that calls the
# nine plug-ins' registration functions in their order (the programs link the
# real registrations, the tests recording ones). Each program's CMake includes this
# and adds its own flags and the engine's headers to the target.
add_library(veltrakin_host_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/engine_project.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_view_controller.cpp)
target_include_directories(veltrakin_host_common PUBLIC ${CMAKE_CURRENT_LIST_DIR})

add_library(veltrakin_host_registrant STATIC ${CMAKE_CURRENT_LIST_DIR}/plugin_registrant.cpp)
target_include_directories(veltrakin_host_registrant PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# What the Linux and the Windows programs share: the engine project and the
# owner of the engine's view controller. Each program's CMake includes this
# and adds its own flags and the engine's headers to the target.
add_library(veltrakin_host_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/engine_project.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_view_controller.cpp)
target_include_directories(veltrakin_host_common PUBLIC ${CMAKE_CURRENT_LIST_DIR})

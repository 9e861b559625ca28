# The Firebase clients' tests sit two levels down, where the application's
# test list does not look: they join from here.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/tests/CMakeLists.txt)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/platform/firebase/tests)
endif()

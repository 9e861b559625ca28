# Shared build options: warnings as errors, the sanitizer configuration, ccache,
# the linker, and the helpers every module uses to declare its targets and
# tests.

option(VELTRAKIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VELTRAKIN_UNIT_TESTS_ONLY "Only build the unit tests (used by the sanitizer configuration)" OFF)
# The program as it ships: its folder alone, without tests, benchmarks or the
# local back end (the release configuration).
option(VELTRAKIN_PROGRAM_ONLY "Only build the program folder (used by the release configuration)" OFF)
# The environment may replace the update announcement's host and key
# (VELTRAKIN_UPDATE_HOST, VELTRAKIN_UPDATE_KEY, VELTRAKIN_UPDATE_CA): for the
# builds made for development and tests only, never for the shipped program.
option(VELTRAKIN_DEV_OVERRIDES "Honour the update overrides of the environment (development and tests)" OFF)
if(VELTRAKIN_PROGRAM_ONLY AND VELTRAKIN_UNIT_TESTS_ONLY)
  message(FATAL_ERROR "VELTRAKIN_PROGRAM_ONLY and VELTRAKIN_UNIT_TESTS_ONLY exclude each other")
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# gold links the test programs in about half the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold VELTRAKIN_HAS_GOLD)
if(VELTRAKIN_HAS_GOLD)
  add_link_options(-fuse-ld=gold)
endif()

if(VELTRAKIN_SANITIZE)
  # vptr checks are off across the loaded application library: its classes are
  # seen through the engine from another shared object.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
endif()

set(VELTRAKIN_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/scripts/lsan.supp)

# Warnings on and treated as errors for our own code.
function(veltrakin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
                         -Wno-missing-field-initializers)
endfunction()


# veltrakin_flatten_qml(<file> ...)
# A module's QML files sit beside their C++ in several folders; in the module
# they share one folder, so each file finds the others by type name.
function(veltrakin_flatten_qml)
  foreach(file ${ARGN})
    get_filename_component(name ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${name})
  endforeach()
endfunction()

# veltrakin_add_test_directory(<dir>)
# A folder of tests (and of what only tests use) joins the tree, unless only
# the program is built.
macro(veltrakin_add_test_directory dir)
  if(NOT VELTRAKIN_PROGRAM_ONLY)
    add_subdirectory(${dir})
  endif()
endmacro()

# veltrakin_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENV ...] [UNIT] [OWN_MAIN])
# One CTest entry per test program. UNIT marks tests that also run under the
# sanitizer configuration; OWN_MAIN marks programs that bring their own main
# (in a source or a linked library) instead of GoogleTest's.
function(veltrakin_add_test name)
  cmake_parse_arguments(T "UNIT;OWN_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV;ARGS" ${ARGN})
  if(VELTRAKIN_PROGRAM_ONLY OR (VELTRAKIN_UNIT_TESTS_ONLY AND NOT T_UNIT))
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  veltrakin_warnings(${name})
  # A test's own code is compiled at -O1 where the build optimises: it is not
  # what is tested (the libraries it links keep the build's level), and it
  # compiles in about half the time.
  target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
  set(labels ${T_LABELS})
  if(T_UNIT)
    list(APPEND labels unit)
  endif()
  set(env QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
          VELTRAKIN_BUILD_DIR=${CMAKE_BINARY_DIR} VELTRAKIN_SOURCE_DIR=${CMAKE_SOURCE_DIR}
          LSAN_OPTIONS=suppressions=${VELTRAKIN_LSAN_SUPPRESSIONS}:print_suppressions=0
          ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
          UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
          ${T_ENV})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
endfunction()

# Sources are compiled eight to a translation unit where they read the same
# headers (Qt, nlohmann/json, cpp-httplib, gRPC, the QML engine's): most of a
# source's compile time goes to reading them.
set(VELTRAKIN_UNITY_SIZE 8)

# veltrakin_unity_groups(<target> <prefix> <source> ...)
# Puts the sources in unity groups <prefix>_0, <prefix>_1, ... of eight.
function(veltrakin_unity_groups target prefix)
  set(index 0)
  foreach(source ${ARGN})
    math(EXPR group "${index} / ${VELTRAKIN_UNITY_SIZE}")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target}
      PROPERTIES UNITY_GROUP ${prefix}_${group})
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# veltrakin_group_qml_cache(<target>)
# The C++ that the QML compiler writes for a module, one source per QML file,
# is compiled in groups (each file's code sits in a namespace of its own). The
# module's other sources are compiled one by one.
function(veltrakin_group_qml_cache target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "/\\.rcc/qmlcache/.*_qml\\.cpp$")
  veltrakin_unity_groups(${target} qml_cache ${sources})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# veltrakin_unity(<target>)
# The target's sources are compiled eight to a translation unit. On a target
# whose QML compiler output is grouped (veltrakin_group_qml_cache, called
# first) its other own sources are put in groups as well. A source that cannot
# share a unit is marked SKIP_UNITY_BUILD_INCLUSION beside its target.
function(veltrakin_unity target)
  get_target_property(mode ${target} UNITY_BUILD_MODE)
  if(mode STREQUAL "GROUP")
    get_target_property(sources ${target} SOURCES)
    set(own)
    foreach(source ${sources})
      get_source_file_property(group ${source} UNITY_GROUP)
      get_source_file_property(generated ${source} GENERATED)
      if(source MATCHES "\\.(cpp|cc)$" AND NOT group AND NOT generated)
        list(APPEND own ${source})
      endif()
    endforeach()
    veltrakin_unity_groups(${target} sources ${own})
  else()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                               UNITY_BUILD_BATCH_SIZE ${VELTRAKIN_UNITY_SIZE})
  endif()
endfunction()

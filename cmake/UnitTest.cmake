# add_unit_test(<name> SOURCES <files...> [LIBS <targets...>] [INCLUDES <dirs...>]
#               [LABELS <labels...>])
#
# A GoogleTest executable registered with CTest, one CTest entry per test case.
# Unit tests are built in every kind of build, sanitizer builds included,
# except by default in a SANITIZE_ADDONS build.

find_package(GTest REQUIRED)
include(GoogleTest)

function(add_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;INCLUDES;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(SANITIZE_ADDONS)
    # That build is for the addons; build-asan/ runs the unit tests.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  project_warnings(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${T_LIBS})
  if(T_INCLUDES)
    target_include_directories(${name} PRIVATE ${T_INCLUDES})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS unit)
  # Discovered tests take one label through PROPERTIES; a component label
  # goes on the folder, which ctest applies to every test in it.
  if(T_LABELS)
    set_property(DIRECTORY APPEND PROPERTY LABELS ${T_LABELS})
  endif()
endfunction()

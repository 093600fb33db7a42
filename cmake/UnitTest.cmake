# add_unit_test(<name> SOURCES <files...> [LIBS <targets...>] [INCLUDES <dirs...>]
#               [DEFINITIONS <name=value...>] [LABELS <labels...>])
#
# A GoogleTest executable registered with CTest, one CTest entry per test case.
# Unit tests are built in every kind of build, sanitizer builds included.
# On Apple platforms GoogleTest is optional: without it there are no unit
# test targets (the programs and addons still build). Nor are there in a
# build for several architectures: Homebrew's GoogleTest has one.

list(LENGTH CMAKE_OSX_ARCHITECTURES _architecture_count)
if(APPLE AND _architecture_count GREATER 1)
  message(STATUS "Building for ${CMAKE_OSX_ARCHITECTURES}: no unit tests in this build "
                 "(configure with one architecture, e.g. -DCMAKE_OSX_ARCHITECTURES=arm64, for them)")
  set(GTest_FOUND FALSE)
elseif(APPLE)
  find_package(GTest)
  if(NOT GTest_FOUND)
    message(STATUS "GoogleTest not found: no unit tests in this build")
  endif()
else()
  find_package(GTest REQUIRED)
endif()
if(GTest_FOUND)
  include(GoogleTest)
endif()

function(add_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;INCLUDES;DEFINITIONS;LABELS" ${ARGN})
  if(NOT GTest_FOUND)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  project_warnings(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${T_LIBS})
  if(T_INCLUDES)
    target_include_directories(${name} PRIVATE ${T_INCLUDES})
  endif()
  if(T_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${T_DEFINITIONS})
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

# add_script_tests(<folder> LABELS <labels...>)
#
# Every <folder>/*.test.js and *.test.mjs becomes one CTest entry, run by
# Node's test runner from the repository root, so that `ctest -j` spreads the
# files. Each runs against this tree: VANTORA_BUILD_DIR names it.
#
# In an AddressSanitizer tree the addons are sanitized but Node is not: the
# ASan runtime is preloaded so that it is in place before a sanitized addon
# loads (child processes the tests start inherit it). Leak detection is off
# there: LeakSanitizer does not scan V8's own heap, so whatever script
# objects alone refer to reads as leaked when a test ends its process with
# process.exit() (Node's own allocations among them), and suppressions
# cannot tell those apart from ours, since every addon call runs under the
# same Node frames. The addons' native cores are leak-checked by their unit
# tests in the same tree.
#
# A cross-build registers none: its products do not run here. Node is the
# one NodeAddon.cmake finds.

set(_script_test_environment "VANTORA_BUILD_DIR=${CMAKE_BINARY_DIR}")
if(VANTORA_SANITIZE STREQUAL "address")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
    OUTPUT_VARIABLE _asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_asan_runtime}" OR NOT EXISTS "${_asan_runtime}")
    message(FATAL_ERROR "The ASan runtime the script tests preload was not found "
      "(${CMAKE_CXX_COMPILER} -print-file-name=libasan.so gave '${_asan_runtime}')")
  endif()
  list(APPEND _script_test_environment
    "LD_PRELOAD=${_asan_runtime}"
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

function(add_script_tests folder)
  cmake_parse_arguments(S "" "" "LABELS" ${ARGN})
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  file(GLOB _files CONFIGURE_DEPENDS ${folder}/*.test.js ${folder}/*.test.mjs)
  if(NOT _files)
    message(FATAL_ERROR "add_script_tests: no *.test.js or *.test.mjs in ${folder}")
  endif()
  list(SORT _files)
  foreach(_file IN LISTS _files)
    file(RELATIVE_PATH _name ${PROJECT_SOURCE_DIR} ${_file})
    add_test(NAME ${_name}
      COMMAND ${NODE_EXECUTABLE} --test --test-reporter=spec ${_file}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${_name} PROPERTIES
      LABELS "script;${S_LABELS}"
      ENVIRONMENT "${_script_test_environment}"
      TIMEOUT 1200)
  endforeach()
endfunction()

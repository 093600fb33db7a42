# add_node_addon(<target> SOURCES <files...> [OUTPUT_DIRECTORY <dir>]
#                [EXPORTED_SYMBOLS <extra symbols...>])
#
# A Node-API addon named <target>.node, built for Node-API version 4 against
# the headers of the Node that runs here and node-addon-api from npm (both
# as SYSTEM includes). It is a shared library (Node loads it with dlopen,
# and other binaries can link it): no SONAME on ELF systems, the install
# name @rpath/<target>.node on Apple platforms.
#
# The addon exports the two registration entry points and the
# EXPORTED_SYMBOLS named, and nothing else: its own code and every static
# library linked into it are hidden (an exported-symbols list on Apple
# platforms, a version script elsewhere). In a tree without sanitizers,
# CTest entries check with `nm -D` that the built file exports exactly
# those, and that the declared Node-API version is 4 (a sanitizer build's
# addon needs its runtime preloaded to load at all; its script tests do
# that, see ScriptTest.cmake).

# Node's headers: those of the `node` found on the PATH (its installation
# prefix's include/node, whichever way Node was installed: Debian, the
# official tarball, Homebrew, nvm), else the usual system folders.
find_program(NODE_EXECUTABLE node REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(_node_include_hint)
execute_process(COMMAND ${NODE_EXECUTABLE} -p "process.execPath"
  OUTPUT_VARIABLE _node_path OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE _node_status ERROR_QUIET)
if(_node_status EQUAL 0 AND _node_path)
  file(REAL_PATH "${_node_path}" _node_path)
  get_filename_component(_node_prefix "${_node_path}" DIRECTORY)
  get_filename_component(_node_prefix "${_node_prefix}" DIRECTORY)
  set(_node_include_hint "${_node_prefix}/include/node")
endif()
find_path(NODE_API_INCLUDE_DIR node_api.h
  HINTS ${_node_include_hint}
  PATHS /usr/include/node /usr/local/include/node /opt/homebrew/include/node
  NO_CMAKE_FIND_ROOT_PATH
  DOC "Headers of the installed Node (node_api.h)")
find_path(NODE_ADDON_API_DIR napi.h
  PATHS ${CMAKE_SOURCE_DIR}/node_modules/node-addon-api
  NO_DEFAULT_PATH
  DOC "node-addon-api from npm (run npm ci)")

# A small module that reads another addon's declared Node-API version from
# inside Node, where the addon's Node-API symbols resolve as in a real load.
if(NOT TARGET api-version-probe AND NOT APPLE AND VANTORA_ADDONS AND VANTORA_SANITIZE STREQUAL "" AND NODE_API_INCLUDE_DIR)
  add_library(api-version-probe MODULE ${CMAKE_SOURCE_DIR}/scripts/api-version-probe.c)
  project_warnings(api-version-probe)
  set_target_properties(api-version-probe PROPERTIES PREFIX "" SUFFIX ".node"
    C_VISIBILITY_PRESET hidden)
  target_include_directories(api-version-probe SYSTEM PRIVATE ${NODE_API_INCLUDE_DIR})
  target_compile_definitions(api-version-probe PRIVATE NAPI_VERSION=4)
  target_link_libraries(api-version-probe PRIVATE ${CMAKE_DL_LIBS})
endif()

function(add_node_addon target)
  cmake_parse_arguments(A "" "OUTPUT_DIRECTORY" "SOURCES;EXPORTED_SYMBOLS" ${ARGN})
  if(NOT NODE_API_INCLUDE_DIR)
    message(FATAL_ERROR "node_api.h not found: install Node with its headers")
  endif()
  if(NOT NODE_ADDON_API_DIR)
    message(FATAL_ERROR "node-addon-api not found under node_modules: run npm ci")
  endif()
  add_library(${target} SHARED ${A_SOURCES})
  if(APPLE)
    set_target_properties(${target} PROPERTIES
      INSTALL_NAME_DIR "@rpath" BUILD_WITH_INSTALL_NAME_DIR ON)
  else()
    set_target_properties(${target} PROPERTIES NO_SONAME ON)
  endif()
  project_warnings(${target})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".node"
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    OBJC_VISIBILITY_PRESET hidden
    OBJCXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

  # Exactly the entry points are exported, whatever the linked libraries
  # would make visible.
  set(_exports napi_register_module_v1 node_api_module_get_api_version_v1 ${A_EXPORTED_SYMBOLS})
  if(APPLE)
    set(_exports_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.exported-symbols)
    list(TRANSFORM _exports PREPEND "_" OUTPUT_VARIABLE _apple_exports)
    list(JOIN _apple_exports "\n" _list)
    file(CONFIGURE OUTPUT ${_exports_file} CONTENT "${_list}\n" @ONLY)
    target_link_options(${target} PRIVATE "LINKER:-exported_symbols_list,${_exports_file}")
  else()
    set(_exports_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.version-script)
    list(JOIN _exports ";\n    " _list)
    file(CONFIGURE OUTPUT ${_exports_file} CONTENT "{\n  global:\n    ${_list};\n  local: *;\n};\n" @ONLY)
    target_link_options(${target} PRIVATE "LINKER:--version-script=${_exports_file}")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_exports_file})
  if(A_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIRECTORY})
  endif()
  target_include_directories(${target} SYSTEM PRIVATE ${NODE_API_INCLUDE_DIR} ${NODE_ADDON_API_DIR})
  # A failing Node-API call becomes a C++ exception that the wrapper of each
  # exported function turns into a pending script exception.
  # A script call cut short because its environment is ending (a Worker
  # terminated inside a getter the addon called) leaves V8's termination
  # marker as the pending exception. Without
  # NODE_API_SWALLOW_UNTHROWABLE_EXCEPTIONS node-addon-api ends the whole
  # process with a fatal error when it wraps that marker into a Napi::Error;
  # with it, the error is made quietly and the export's boundary drops it.
  target_compile_definitions(${target} PRIVATE NAPI_VERSION=4 NODE_ADDON_API_DISABLE_DEPRECATED
                             NAPI_CPP_EXCEPTIONS NODE_API_SWALLOW_UNTHROWABLE_EXCEPTIONS)
  if(APPLE)
    # Node-API symbols come from the process that loads the addon.
    target_link_options(${target} PRIVATE "LINKER:-undefined,dynamic_lookup")
    sign_macos_code(${target})
  elseif(VANTORA_SANITIZE STREQUAL "")
    add_test(NAME ${target}.exports
      COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-addon-exports.sh $<TARGET_FILE:${target}> ${_exports})
    set_tests_properties(${target}.exports PROPERTIES LABELS "addon")
    add_test(NAME ${target}.api-version
      COMMAND ${NODE_EXECUTABLE} -e "process.stdout.write('declared version ' + require(process.argv[1]).apiVersionOf(process.argv[2]) + ';')"
              $<TARGET_FILE:api-version-probe> $<TARGET_FILE:${target}>)
    set_tests_properties(${target}.api-version PROPERTIES
      LABELS "addon" PASS_REGULAR_EXPRESSION "declared version 4;")
  endif()
endfunction()

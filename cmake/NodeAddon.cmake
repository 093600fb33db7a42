# add_node_addon(<target> SOURCES <files...> [OUTPUT_DIRECTORY <dir>]
#                [EXPORTED_SYMBOLS <extra symbols...>])
#
# A Node-API addon: a MODULE library named <target>.node, built for Node-API
# version 4 against the installed Node's headers and node-addon-api from
# npm (both as SYSTEM includes). Only symbols marked for export are visible.
# CTest entries check with `nm -D` that the built file exports the two
# registration entry points and any EXPORTED_SYMBOLS named, and that the
# declared Node-API version is 4.

find_path(NODE_API_INCLUDE_DIR node_api.h
  PATHS /usr/include/node /usr/local/include/node
  DOC "Headers of the installed Node (node_api.h)")
find_path(NODE_ADDON_API_DIR napi.h
  PATHS ${CMAKE_SOURCE_DIR}/node_modules/node-addon-api
  NO_DEFAULT_PATH
  DOC "node-addon-api from npm (run npm ci)")

find_program(NODE_EXECUTABLE node REQUIRED)

# A small module that reads another addon's declared Node-API version from
# inside Node, where the addon's Node-API symbols resolve as in a real load.
if(NOT TARGET api-version-probe AND NOT APPLE AND NOT UNIT_TESTS_ONLY AND NODE_API_INCLUDE_DIR)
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
  add_library(${target} MODULE ${A_SOURCES})
  project_warnings(${target})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".node"
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(A_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIRECTORY})
  endif()
  target_include_directories(${target} SYSTEM PRIVATE ${NODE_API_INCLUDE_DIR} ${NODE_ADDON_API_DIR})
  # A failing Node-API call becomes a C++ exception that the wrapper of each
  # exported function turns into a pending script exception.
  target_compile_definitions(${target} PRIVATE NAPI_VERSION=4 NODE_ADDON_API_DISABLE_DEPRECATED
                             NAPI_CPP_EXCEPTIONS)
  if(APPLE)
    # Node-API symbols come from the process that loads the addon.
    target_link_options(${target} PRIVATE -undefined dynamic_lookup)
  else()
    add_test(NAME ${target}.exports
      COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-addon-exports.sh $<TARGET_FILE:${target}>
              napi_register_module_v1 node_api_module_get_api_version_v1 ${A_EXPORTED_SYMBOLS})
    set_tests_properties(${target}.exports PROPERTIES LABELS "addon")
    add_test(NAME ${target}.api-version
      COMMAND ${NODE_EXECUTABLE} -e "process.stdout.write('declared version ' + require(process.argv[1]).apiVersionOf(process.argv[2]) + ';')"
              $<TARGET_FILE:api-version-probe> $<TARGET_FILE:${target}>)
    set_tests_properties(${target}.api-version PROPERTIES
      LABELS "addon" PASS_REGULAR_EXPRESSION "declared version 4;")
  endif()
endfunction()

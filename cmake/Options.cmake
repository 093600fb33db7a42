# Every setting a build tree can be given, in one place (CMakePresets.json
# names the trees the project builds and sets these for each). The Apple
# architectures and minimum macOS keep CMake's own names (CMAKE_OSX_*, in the
# top CMakeLists.txt, since project() reads them).
#
# print_options_summary() prints the settings of this tree; the top
# CMakeLists.txt calls it last.

# What the tree holds. Unit tests are always built (where GoogleTest is);
# sanitizer trees leave out what they have no use for.
set(VANTORA_SANITIZE "" CACHE STRING
    "Sanitizer build: empty, 'address' (AddressSanitizer + UBSan) or 'thread' (ThreadSanitizer)")
set_property(CACHE VANTORA_SANITIZE PROPERTY STRINGS "" address thread)
option(VANTORA_ADDONS "Build the Node addons, with their checks and script tests" ON)
option(VANTORA_PROGRAMS
       "Build the programs (lensbridge-sim, lensbridge-setup-sim, the Apple products), the benchmarks and their tests" ON)
option(VANTORA_MACOS_CHECKS
       "Apple cross-build: register the checks of the merged products (build-macos/universal) in this tree" OFF)

# Identities. The camera extension is packaged under
# VANTORA_CAMERA_EXTENSION_BUNDLE_ID inside the container app
# VANTORA_CONTAINER_APP_BUNDLE_ID (the system wants the extension's
# identifier to start with its app's); the installer names it in its
# requests. Both share the application group
# <VANTORA_TEAM_ID>.<VANTORA_APP_GROUP_NAME>, and the camera's mach service
# lives under that group.
set(VANTORA_TEAM_ID "7VXQ4R2M3K" CACHE STRING "Apple developer team identifier")
set(VANTORA_APP_GROUP_NAME "com.vantora.studio" CACHE STRING
    "Application group shared by the camera and its installer, without the team prefix")
set(VANTORA_CONTAINER_APP_NAME "Vantora Camera" CACHE STRING
    "Name of the app that carries the camera extension and its installer (<name>.app)")
set(VANTORA_CONTAINER_APP_BUNDLE_ID "com.vantora.studio" CACHE STRING
    "Bundle identifier of the app that carries the camera extension")
set(VANTORA_CAMERA_EXTENSION_BUNDLE_ID "com.vantora.studio.lensbridge" CACHE STRING
    "Bundle identifier of the camera system extension")
set(VANTORA_CAMERA_EXTENSION_MACH_SERVICE_NAME "" CACHE STRING
    "Mach service name of the camera (empty: <team>.<app group>.lensbridge)")
# A developer who reinstalls the camera without a new release sets a build
# number and raises it for every build installed (the short version stays
# the package version).
set(VANTORA_BUNDLE_BUILD_NUMBER "" CACHE STRING
    "CFBundleVersion of the bundles (one to three period-separated integers); empty: the package version")

# Apple builds.
set(VANTORA_INSTALLER_DEPLOYMENT_TARGET "11.0" CACHE STRING
    "Minimum macOS version of lensbridge-setup and the libraries it links (Apple builds)")
option(VANTORA_MACOS_SIGN "Sign the macOS products after building them (Apple builds)" ON)
set(VANTORA_CODESIGN_IDENTITY "" CACHE STRING
    "Code-signing identity (e.g. 'Developer ID Application: ...'); empty: ad hoc (Apple builds)")
set(VANTORA_PROVISIONING_PROFILE "" CACHE FILEPATH
    "Provisioning profile of the container app (with the system-extension installation entitlement); empty: none")
option(VANTORA_PROVISIONING_PROFILE_CHECK
       "Check VANTORA_PROVISIONING_PROFILE's team, application identifier, grants, expiry and kind at configure time" ON)
if(APPLE)
  find_program(VANTORA_CODESIGN_PROGRAM NAMES codesign rcodesign DOC "codesign or rcodesign (Apple builds)")
endif()

# Dependencies.
set(VANTORA_FREETYPE_SOURCE_DIR "" CACHE PATH
    "FreeType source tree built into faceprobe on Apple platforms (empty: fetched by scripts/fetch-freetype.sh)")
set(VANTORA_LIBUIOHOOK_DIR ${CMAKE_SOURCE_DIR}/node_modules/uiohook-napi/libuiohook CACHE PATH
    "libuiohook sources (the libuiohook folder of the uiohook-napi npm package)")

if(NOT VANTORA_SANITIZE MATCHES "^(|address|thread)$")
  message(FATAL_ERROR "VANTORA_SANITIZE must be empty, 'address' or 'thread', not '${VANTORA_SANITIZE}'")
endif()

function(print_options_summary)
  set(_shown VANTORA_SANITIZE VANTORA_ADDONS VANTORA_PROGRAMS CMAKE_BUILD_TYPE
      VANTORA_TEAM_ID VANTORA_APP_GROUP_NAME VANTORA_CONTAINER_APP_NAME VANTORA_CONTAINER_APP_BUNDLE_ID
      VANTORA_CAMERA_EXTENSION_BUNDLE_ID VANTORA_CAMERA_EXTENSION_MACH_SERVICE_NAME
      VANTORA_BUNDLE_BUILD_NUMBER)
  if(APPLE)
    list(APPEND _shown CMAKE_OSX_ARCHITECTURES CMAKE_OSX_DEPLOYMENT_TARGET
         VANTORA_INSTALLER_DEPLOYMENT_TARGET VANTORA_MACOS_SIGN VANTORA_CODESIGN_IDENTITY
         VANTORA_CODESIGN_PROGRAM VANTORA_PROVISIONING_PROFILE VANTORA_PROVISIONING_PROFILE_CHECK
         VANTORA_FREETYPE_SOURCE_DIR VANTORA_MACOS_CHECKS)
  endif()
  message(STATUS "Build options (cmake/Options.cmake):")
  foreach(_name IN LISTS _shown)
    set(_value "${${_name}}")
    if(_value STREQUAL "")
      set(_value "(empty)")
    endif()
    string(LENGTH "${_name}" _length)
    math(EXPR _pad "44 - ${_length}")
    if(_pad LESS 1)
      set(_pad 1)
    endif()
    string(REPEAT " " ${_pad} _spaces)
    message(STATUS "  ${_name}${_spaces}${_value}")
  endforeach()
endfunction()

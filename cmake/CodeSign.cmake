# Code signing of the macOS products (Apple platforms only).
#
# Every Mach-O product is signed after it is built: the addons and
# libuiohook without entitlements, each when it links; the container app
# (its executable is the installer) when it is assembled, inside out: the
# copy of the camera extension in it with the extension's entitlements, then
# the app with its own (camera-installer/macos/CMakeLists.txt).
#
#   VANTORA_MACOS_SIGN        sign at all (OFF: products are left as linked)
#   VANTORA_CODESIGN_IDENTITY signing identity; signed with the hardened
#                             runtime and a secure timestamp. Empty: ad hoc
#                             signatures. The app needs a provisioning
#                             profile with an identity
#                             (VANTORA_PROVISIONING_PROFILE).
#   VANTORA_CODESIGN_PROGRAM  `codesign` (Xcode command-line tools) or
#                             `rcodesign` (ad hoc only)
# (options declared in Options.cmake)
#
# sign_macos_code(<target> [ENTITLEMENTS <file>]) signs <target>'s file, or
# its bundle for a bundle target, after each build.
# macos_sign_command(<variable> PATH <path> [ENTITLEMENTS <file>]) sets
# <variable> to a command (for add_custom_command) that signs <path>; empty
# when signing is off.

if(NOT APPLE)
  return()
endif()

if(VANTORA_MACOS_SIGN AND NOT VANTORA_CODESIGN_PROGRAM)
  message(FATAL_ERROR "No code-signing program found: install the Xcode command-line tools "
    "(xcode-select --install), point VANTORA_CODESIGN_PROGRAM to codesign or rcodesign, or configure "
    "with -DVANTORA_MACOS_SIGN=OFF to leave the products unsigned.")
endif()

function(macos_sign_command variable)
  cmake_parse_arguments(S "" "PATH;ENTITLEMENTS" "" ${ARGN})
  if(NOT VANTORA_MACOS_SIGN)
    set(${variable} "" PARENT_SCOPE)
    return()
  endif()
  set(${variable}
    ${CMAKE_COMMAND}
      -DCODESIGN_PROGRAM=${VANTORA_CODESIGN_PROGRAM}
      -DCODESIGN_IDENTITY=${VANTORA_CODESIGN_IDENTITY}
      -DENTITLEMENTS=${S_ENTITLEMENTS}
      -DSIGN_PATH=${S_PATH}
      -P ${PROJECT_SOURCE_DIR}/cmake/CodeSignStep.cmake
    PARENT_SCOPE)
endfunction()

function(sign_macos_code target)
  cmake_parse_arguments(S "" "ENTITLEMENTS" "" ${ARGN})
  get_target_property(_bundle ${target} MACOSX_BUNDLE)
  if(_bundle)
    set(_path $<TARGET_BUNDLE_DIR:${target}>)
  else()
    set(_path $<TARGET_FILE:${target}>)
  endif()
  macos_sign_command(_command PATH ${_path} ENTITLEMENTS "${S_ENTITLEMENTS}")
  if(_command)
    add_custom_command(TARGET ${target} POST_BUILD COMMAND ${_command} VERBATIM)
  endif()
endfunction()

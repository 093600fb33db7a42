# libuiohook as a shared library, built beside the addon that loads it.
# A dependency: no -Werror, its own warnings silenced, headers used as SYSTEM.
#
# The sources are compiled from a copy in the build tree with
# libuiohook-x11.patch and libuiohook-darwin.patch applied (each says what
# it changes and why); both apply on every platform, so a patch that no
# longer fits the sources fails every build.
set(_uiohook_patches
  ${CMAKE_CURRENT_LIST_DIR}/libuiohook-x11.patch
  ${CMAKE_CURRENT_LIST_DIR}/libuiohook-darwin.patch)
set(_uiohook_src ${CMAKE_CURRENT_BINARY_DIR}/libuiohook-patched/src)
file(GLOB_RECURSE _uiohook_originals RELATIVE ${VANTORA_LIBUIOHOOK_DIR}/src
  ${VANTORA_LIBUIOHOOK_DIR}/src/*.c ${VANTORA_LIBUIOHOOK_DIR}/src/*.h)
list(TRANSFORM _uiohook_originals PREPEND ${_uiohook_src}/ OUTPUT_VARIABLE _uiohook_copies)
list(TRANSFORM _uiohook_originals PREPEND ${VANTORA_LIBUIOHOOK_DIR}/src/)
find_program(PATCH_EXECUTABLE patch REQUIRED)
set(_uiohook_patch_commands)
foreach(_patch IN LISTS _uiohook_patches)
  list(APPEND _uiohook_patch_commands
    COMMAND ${PATCH_EXECUTABLE} -s -p1 -d ${_uiohook_src}/.. -i ${_patch})
endforeach()
add_custom_command(
  OUTPUT ${_uiohook_copies}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_uiohook_src}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VANTORA_LIBUIOHOOK_DIR}/src ${_uiohook_src}
  ${_uiohook_patch_commands}
  DEPENDS ${_uiohook_patches} ${_uiohook_originals}
  COMMENT "Copying and patching libuiohook's sources"
  VERBATIM)
if(APPLE)
  file(GLOB _uiohook_sources RELATIVE ${VANTORA_LIBUIOHOOK_DIR}/src ${VANTORA_LIBUIOHOOK_DIR}/src/darwin/*.c)
else()
  file(GLOB _uiohook_sources RELATIVE ${VANTORA_LIBUIOHOOK_DIR}/src ${VANTORA_LIBUIOHOOK_DIR}/src/x11/*.c)
endif()
list(TRANSFORM _uiohook_sources PREPEND ${_uiohook_src}/)
add_library(uiohook SHARED ${_uiohook_src}/logger.c ${_uiohook_sources})
target_include_directories(uiohook SYSTEM
  PUBLIC ${VANTORA_LIBUIOHOOK_DIR}/include
  PRIVATE ${_uiohook_src})
target_compile_options(uiohook PRIVATE -w)
set_target_properties(uiohook PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/keywatch
  C_VISIBILITY_PRESET default)

if(APPLE)
  target_include_directories(uiohook SYSTEM PRIVATE ${_uiohook_src}/darwin)
  # Not USE_OBJC: with the patch, system and media key events are decoded
  # on the hook thread from the event's data, never with NSEvent (which the
  # library ran on the main queue). Carbon's headers give the kVK_ key
  # codes only; nothing of it is linked.
  target_compile_definitions(uiohook PRIVATE USE_APPLICATION_SERVICES USE_IOKIT)
  target_link_libraries(uiohook PRIVATE
    "-framework ApplicationServices" "-framework IOKit" "-framework CoreFoundation")
  # Found by keywatch.node through its @loader_path run path.
  set_target_properties(uiohook PROPERTIES
    INSTALL_NAME_DIR "@rpath" BUILD_WITH_INSTALL_NAME_DIR ON
    BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "@loader_path")
  sign_macos_code(uiohook)
else()
  find_package(X11 REQUIRED)
  if(NOT X11_Xtst_FOUND)
    message(FATAL_ERROR "libXtst not found: install libxtst-dev")
  endif()
  target_include_directories(uiohook SYSTEM PRIVATE ${_uiohook_src}/x11)
  # USE_EVDEV: evdev key codes (without it every key code above 96 is wrong).
  # USE_XTEST: events are posted through XTest.
  # Not USE_XRANDR (it opens an X connection of its own at load) nor USE_XT
  # (it ends the process with status 1 when there is no display).
  target_compile_definitions(uiohook PRIVATE USE_EVDEV USE_XTEST)
  target_link_libraries(uiohook PRIVATE X11::X11 X11::Xtst Threads::Threads)
endif()

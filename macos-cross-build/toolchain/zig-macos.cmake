# Cross-build of the Apple configuration on Linux: Zig's clang and Mach-O
# linker (through the wrappers beside this file, which turn CMake's Apple flags
# into Zig's -target) over the stand-in SDK in macos-cross-build/sdk.
# One architecture per build (Zig compiles for one at a time):
#
#   cmake -S . -B build-macos/arm64 -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=macos-cross-build/toolchain/zig-macos.cmake -DVANTORA_MACOS_ARCH=arm64
#
# macos-cross-build/cross-build.sh installs Zig, builds both architectures and
# merges them with lipo.

set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_VERSION 22.0)  # macOS 13

if(NOT DEFINED VANTORA_MACOS_ARCH)
  set(VANTORA_MACOS_ARCH "$ENV{VANTORA_MACOS_ARCH}")
endif()
if(NOT VANTORA_MACOS_ARCH)
  set(VANTORA_MACOS_ARCH arm64)
endif()
if(NOT VANTORA_MACOS_ARCH MATCHES "^(arm64|x86_64)$")
  message(FATAL_ERROR "VANTORA_MACOS_ARCH must be arm64 or x86_64, not '${VANTORA_MACOS_ARCH}'")
endif()
# try_compile projects read this file again: hand them the architecture.
set(ENV{VANTORA_MACOS_ARCH} "${VANTORA_MACOS_ARCH}")
set(CMAKE_SYSTEM_PROCESSOR ${VANTORA_MACOS_ARCH})
set(CMAKE_OSX_ARCHITECTURES ${VANTORA_MACOS_ARCH} CACHE STRING "One architecture per Zig build" FORCE)

set(_zig_wrappers "${CMAKE_CURRENT_LIST_DIR}")
set(CMAKE_C_COMPILER "${_zig_wrappers}/zig-cc")
set(CMAKE_CXX_COMPILER "${_zig_wrappers}/zig-c++")
set(CMAKE_OBJC_COMPILER "${_zig_wrappers}/zig-cc")
set(CMAKE_OBJCXX_COMPILER "${_zig_wrappers}/zig-c++")
set(CMAKE_AR "${_zig_wrappers}/zig-ar" CACHE FILEPATH "" FORCE)
set(CMAKE_RANLIB "${_zig_wrappers}/zig-ranlib" CACHE FILEPATH "" FORCE)

set(CMAKE_USER_MAKE_RULES_OVERRIDE "${_zig_wrappers}/platform-rules.cmake")

# The headers and stubs come from the wrappers; no Xcode SDK is looked for.
set(CMAKE_OSX_SYSROOT "" CACHE PATH "" FORCE)

# Debian's LLVM tools stand in for Xcode's.
find_program(CMAKE_INSTALL_NAME_TOOL NAMES llvm-install-name-tool-14 llvm-install-name-tool REQUIRED)
find_program(CMAKE_OTOOL NAMES llvm-otool-14 llvm-otool REQUIRED)
find_program(CMAKE_LIPO NAMES llvm-lipo-14 llvm-lipo REQUIRED)

get_filename_component(_standin_sdk "${CMAKE_CURRENT_LIST_DIR}/../sdk" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH "${_standin_sdk}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
# Node's headers are the host's (they are the same on every platform).
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config would report the host's Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_CURRENT_LIST_DIR}/no-pkg-config")
set(ENV{PKG_CONFIG_PATH} "")

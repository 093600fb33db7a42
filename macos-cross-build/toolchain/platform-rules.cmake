# Read after CMake's Darwin platform files: what they decide from the running
# Mac's version (sw_vers), which a cross-build does not have.
foreach(_lang C CXX OBJC OBJCXX)
  set(CMAKE_SHARED_LIBRARY_RUNTIME_${_lang}_FLAG "-Wl,-rpath,")
endforeach()

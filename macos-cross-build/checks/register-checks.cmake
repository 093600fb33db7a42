# The checks of the Apple cross-build, registered in the tree the cross-build
# makes last (VANTORA_MACOS_CHECKS, set by the macos-x86_64 preset):
# macos-cross-build/cross-build.sh builds every architecture's tree beside this
# one and merges them into <cross-build>/universal, which these inspect.
#
#   macos.products          bundles, architectures, minimum macOS, install
#                           names, exports, entitlements, languages
#   macos.sdk-oracle        the stand-in SDK against Apple's machine-generated
#                           declarations
#   macos.imports           every product's imports, and those of the darwin
#                           prebuilds packed from the normal build (build/)
#                           and this cross-build, against what a Mac exports
#   macos.planted.*         faults planted to show those checks catch them

find_program(VANTORA_PYTHON3 NAMES python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH DOC "Python 3, which runs the checks")
get_filename_component(_cross_build_dir ${CMAKE_BINARY_DIR} DIRECTORY)
set(_checks ${CMAKE_CURRENT_LIST_DIR})
set(_planted ${CMAKE_CURRENT_LIST_DIR}/../test)

add_test(NAME macos.products
  COMMAND ${VANTORA_PYTHON3} ${_checks}/check-macos-products.py --build-dir ${_cross_build_dir})
add_test(NAME macos.sdk-oracle
  COMMAND ${VANTORA_PYTHON3} ${_checks}/check-sdk-against-oracle.py)
# The addons packed as a release packs them, into this cross-build's folder.
add_test(NAME macos.imports
  COMMAND bash -c [[rm -rf "$1/dist" && "$4" scripts/pack-addons.mjs --out "$1/dist" >/dev/null &&
                    "$2" "$3" --build-dir "$1" --dist "$1/dist"]]
          imports ${_cross_build_dir} ${VANTORA_PYTHON3} ${_checks}/check-macos-imports.py ${NODE_EXECUTABLE})
add_test(NAME macos.planted.cross-build-faults
  COMMAND ${VANTORA_PYTHON3} ${_planted}/cross-build-faults.py)
add_test(NAME macos.planted.load-faults
  COMMAND ${VANTORA_PYTHON3} ${_planted}/load-faults.py)

set_tests_properties(macos.products macos.sdk-oracle macos.imports
                     macos.planted.cross-build-faults macos.planted.load-faults
  PROPERTIES LABELS macos WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} TIMEOUT 1800
             ENVIRONMENT "VANTORA_BUILD_DIR=${CMAKE_SOURCE_DIR}/build")

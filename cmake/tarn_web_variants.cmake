# The web build comes in two variants, from one configure: this build tree is the SIMD one
# (every file compiled with -msimd128, the 128-bit fast paths in), and plain/ beside it,
# an external build of the same source without -msimd128, is the one for browsers that do
# not run WebAssembly SIMD. Its page program and times-only capture are copied in under
# their own names: site/tarn-plain.js and .wasm (the page loads them where its feature
# test fails) and tarn-capture-plain.js and .wasm (node, beside tarn-capture.js).
option(TARN_WASM_SIMD "Build for WebAssembly SIMD (-msimd128), with a plain build beside it" ON)
if(NOT TARN_WASM_SIMD)
  return()
endif()
add_compile_options(-msimd128)
add_link_options(-msimd128)

include(ExternalProject)
set(plain ${CMAKE_BINARY_DIR}/plain)
ExternalProject_Add(tarn_web_plain
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${plain}
  CMAKE_ARGS
    -G ${CMAKE_GENERATOR}
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DTARN_WASM_SIMD=OFF
    -DTARN_PROGRAM_SUFFIX=-plain
    -DTARN_BUILD_TESTS=OFF
    -DTARN_BUILD_BENCH=OFF
    -DTARN_LIBOPENMPT_WEB_PREFIX=${TARN_LIBOPENMPT_WEB_PREFIX}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${plain} --target tarn tarn-capture
  BUILD_ALWAYS ON
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy ${plain}/site/tarn-plain.js
    ${plain}/site/tarn-plain.wasm ${TARN_RUN_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${plain}/tarn-capture-plain.js
    ${plain}/tarn-capture-plain.wasm ${CMAKE_BINARY_DIR}
  BUILD_BYPRODUCTS ${TARN_RUN_DIR}/tarn-plain.wasm ${CMAKE_BINARY_DIR}/tarn-capture-plain.js
  USES_TERMINAL_BUILD ON)

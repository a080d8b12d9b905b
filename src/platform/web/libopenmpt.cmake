# tarn::libopenmpt for the web build, built for WebAssembly by scripts/build-libopenmpt-web.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/prebuilt_libopenmpt.cmake)
tarn_prebuilt_libopenmpt(web)

# tarn::libopenmpt for the Windows build, cross-built by scripts/build-libopenmpt-win32;
# ole32 and rpcrt4 are what libopenmpt's own pkg-config file lists for a static link.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/prebuilt_libopenmpt.cmake)
tarn_prebuilt_libopenmpt(win32 ole32 rpcrt4)

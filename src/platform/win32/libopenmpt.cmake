# tarn::libopenmpt for the Windows build: the static libopenmpt that
# scripts/build-libopenmpt-win32 cross-builds from Debian's source package. Included
# right after project() (the toolchain file arranges it), so the target exists before
# tarn_openmpt looks for it.
set(TARN_LIBOPENMPT_WIN32_PREFIX ${PROJECT_SOURCE_DIR}/build/libopenmpt-win32/prefix
    CACHE PATH "Install prefix of the cross-built static libopenmpt")
set(_tarn_openmpt_lib ${TARN_LIBOPENMPT_WIN32_PREFIX}/lib/libopenmpt.a)
if(NOT EXISTS ${_tarn_openmpt_lib})
  message(FATAL_ERROR "libopenmpt for Windows is missing: ${_tarn_openmpt_lib} does not exist. "
    "Build it first with scripts/build-libopenmpt-win32 (after scripts/setup --win32).")
endif()
add_library(tarn::libopenmpt STATIC IMPORTED GLOBAL)
set_target_properties(tarn::libopenmpt PROPERTIES
  IMPORTED_LOCATION ${_tarn_openmpt_lib}
  INTERFACE_INCLUDE_DIRECTORIES ${TARN_LIBOPENMPT_WIN32_PREFIX}/include
  # What libopenmpt's own pkg-config file lists for a static link on Windows.
  INTERFACE_LINK_LIBRARIES "ole32;rpcrt4")

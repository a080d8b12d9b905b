# tarn::libopenmpt for a cross build: the static libopenmpt that
# scripts/build-libopenmpt-<platform> builds from Debian's source package into
# build/libopenmpt-<platform>/prefix. A platform's libopenmpt.cmake calls this right after
# project() (its toolchain file arranges it), so the target exists before tarn_openmpt
# looks for it. Extra arguments are the system libraries a static link needs.
function(tarn_prebuilt_libopenmpt platform)
  string(TOUPPER ${platform} upper)
  set(TARN_LIBOPENMPT_${upper}_PREFIX ${PROJECT_SOURCE_DIR}/build/libopenmpt-${platform}/prefix
      CACHE PATH "Install prefix of the static libopenmpt for ${platform}")
  set(prefix ${TARN_LIBOPENMPT_${upper}_PREFIX})
  if(NOT EXISTS ${prefix}/lib/libopenmpt.a)
    message(FATAL_ERROR "libopenmpt for ${platform} is missing: ${prefix}/lib/libopenmpt.a "
      "does not exist. Build it first with scripts/build-libopenmpt-${platform} "
      "(after scripts/setup --${platform}).")
  endif()
  add_library(tarn::libopenmpt STATIC IMPORTED GLOBAL)
  set_target_properties(tarn::libopenmpt PROPERTIES
    IMPORTED_LOCATION ${prefix}/lib/libopenmpt.a
    INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

# Warnings are errors on our own code; third-party code never sees these flags.
function(tarn_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  endif()
endfunction()

# Floating point must round the same way on every platform: no contraction into FMA,
# SSE2 arithmetic on 32-bit x86 (the x87 unit would keep extra precision), and no
# straight-line (SLP) vectorization: GCC 12's at -O3 on x86-64 rounds some expressions
# differently from the source order (the camera basis came out one bit apart).
function(tarn_exact_float target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-tree-slp-vectorize)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -fno-slp-vectorize)
  endif()
  if(NOT MSVC)
    target_compile_options(${target} PRIVATE -ffp-contract=off)
    # Emscripten calls its target x86 with 4-byte pointers, but WebAssembly has no x87
    # (its float and double arithmetic is IEEE already) and em++ rejects -msse2.
    if((CMAKE_SYSTEM_PROCESSOR MATCHES "i.86|x86$" OR CMAKE_SIZEOF_VOID_P EQUAL 4)
       AND NOT EMSCRIPTEN)
      target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
    endif()
  endif()
endfunction()

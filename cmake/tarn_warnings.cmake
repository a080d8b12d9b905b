# Warnings are errors on our own code; third-party code never sees these flags.
function(tarn_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  endif()
endfunction()

# Floating point must round the same way on every platform: no contraction into FMA,
# SSE2 arithmetic on 32-bit x86 (the x87 unit would keep extra precision).
function(tarn_exact_float target)
  if(NOT MSVC)
    target_compile_options(${target} PRIVATE -ffp-contract=off)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "i.86|x86$" OR CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
    endif()
  endif()
endfunction()

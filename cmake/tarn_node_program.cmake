# In the web build, the command-line tools (tarn-assetgen, the times-only tarn-capture)
# are WebAssembly programs that node runs: tarn-capture.js beside tarn-capture.wasm.
# They see the real file system (NODERAWFS), return main's result as node's exit code,
# load their .wasm synchronously (node's fetch cannot load it from a path) and grow
# their memory as the demo's buffers need.
function(tarn_node_program target)
  if(NOT EMSCRIPTEN)
    return()
  endif()
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0
    -sALLOW_MEMORY_GROWTH=1)
endfunction()

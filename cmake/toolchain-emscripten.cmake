# Builds for WebAssembly with Debian's emscripten (emcc 3.1.6, package emscripten).
set(TARN_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Where emscripten is installed")
include(${TARN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# emcc runs its JavaScript optimiser under node, which needs Debian's acorn module: a node
# that is not Debian's does not look in /usr/share/nodejs. Configure-time checks inherit
# this environment; links run later, from the build tool, so they get it through a launcher.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# tarn::libopenmpt (the static library scripts/build-libopenmpt-web builds) is defined
# right after project(), before the module player's library looks for it.
set(CMAKE_PROJECT_tarn_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../src/platform/web/libopenmpt.cmake)

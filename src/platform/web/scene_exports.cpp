// What the driver says of the scenes, for the page's scripts: which scene a song time
// belongs to, where each begins, and which carry state from frame to frame (a seek into
// one of those must draw the scene's frames from its start, in order). The page reads
// these instead of keeping its own copy of the schedule.
#include <emscripten/emscripten.h>

#include "driver/schedule.h"

namespace {
bool known(int index) { return index >= 0 && index < SceneCount; }
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE int tarn_scene_count() { return SceneCount; }

// The scene at index, in song order: "title", "flash", "tunnel", "spheres", "finale"
// (empty for an index out of range).
EMSCRIPTEN_KEEPALIVE const char* tarn_scene_name(int index) {
  return known(index) ? Scenes[index].name : "";
}

// The index of the scene that draws the frame at song time t (held as a 32-bit float, as
// the demo holds it).
EMSCRIPTEN_KEEPALIVE int tarn_scene_of(double t) { return sceneIndex(static_cast<float>(t)); }

// The song time the scene at index begins at.
EMSCRIPTEN_KEEPALIVE double tarn_scene_begins(int index) {
  return known(index) ? sceneBegins(index) : 0;
}

// 1 when the scene's frames depend on the frames before it (the title, the tunnel, the
// spheres), 0 when each frame depends on its song time alone.
EMSCRIPTEN_KEEPALIVE int tarn_scene_carries_state(int index) {
  return known(index) && Scenes[index].state != SceneState::None ? 1 : 0;
}
}

// The page's view of the song map (song_map.h): built while the start screen waits, then
// the demo's length and where each scene starts, for the start screen and the timeline.
#include <emscripten/emscripten.h>

#include "song_map.h"

extern "C" {
// Builds a slice of the map: 1 while there is more to do, 0 once it is complete.
EMSCRIPTEN_KEEPALIVE int tarn_web_song_map_step() { return pageSongMap().buildSome() ? 0 : 1; }

// The frames of the demo at 60 frames a second (its length is that over 60 s); 0 when
// the module cannot be read.
EMSCRIPTEN_KEEPALIVE int tarn_web_song_frames() {
  SongMap& map = pageSongMap();
  map.buildAll();
  return static_cast<int>(map.frameCount());
}

// The first frame of Scenes[i] (tarn_scene_name names it); the frame count when it is
// never drawn.
EMSCRIPTEN_KEEPALIVE int tarn_web_scene_first_frame(int i) {
  SongMap& map = pageSongMap();
  map.buildAll();
  if (i < 0 || i >= SceneCount) return static_cast<int>(map.frameCount());
  return static_cast<int>(map.firstFrameOf(i));
}
}

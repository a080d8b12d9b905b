// The music player on Web Audio: ModuleStream renders the module at 44,100 Hz on the
// page's thread when the page asks for more (tarn_web_render_audio, a little ahead of
// what is heard), the page hands the samples to the output (an AudioWorklet, or a
// ScriptProcessorNode where there is none), and the position word is that of the sample
// the page's audio clock says is being heard.
//
// A seek (tarn_web_seek: a link, a key, the timeline) moves the sound to the sample of
// a frame of a 60 frames a second run (SongMap): the frame loop takes the frames to
// replay (takeReplay), draws them, and the next position restarts the output there.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/openmpt/module_stream.h"
#include "platform/port.h"
#include "platform/services.h"
#include "song_map.h"
#include "web_port.h"

namespace {
// The most frames one call of tarn_web_render_audio renders.
constexpr int RenderFrames = 8192;

class WebMusicPlayer;
WebMusicPlayer* activePlayer = nullptr;  // the one the page renders from
long long requestedFrame = -1;           // a seek asked for before the player exists or plays

void reportProblem(const std::string& what) {
  logLine((what + "\n").c_str());
  tarn_page_show_message("Error", what.c_str());
}

class WebMusicPlayer final : public MusicPlayer {
 public:
  WebMusicPlayer() : pcm_(2 * RenderFrames), planar_(2 * RenderFrames) { activePlayer = this; }
  ~WebMusicPlayer() override {
    tarn_page_audio_stop();
    activePlayer = nullptr;
  }

  bool init(int frequency) override {
    const bool opened = tarn_page_open_audio(frequency) != 0;
    char status[256];
    tarn_page_audio_status(status, sizeof status);
    if (!opened) {
      reportProblem(std::string("no sound: ") + status);
      return false;
    }
    logLine((std::string("audio output opened (") + status + ")...\n").c_str());
    return true;
  }

  uint32_t load(const char* fileName) override {
    fileName_ = fileName;
    const std::string problem = stream_.load(fileName);
    if (!problem.empty()) {
      reportProblem("unable to load the music: " + problem);
      return 0;
    }
    logLine((std::string("module ") + fileName + " loaded...\n").c_str());
    return 1;
  }

  void start() override {}  // the output plays silence until play

  void setPositionScaler(uint32_t, int scale) override { scale_ = scale; }

  void play(uint32_t) override {
    playing_ = true;
    tarn_page_audio_play();
  }

  bool takeReplay(std::vector<float>& times) override {
    times.clear();
    if (!playing_ || requestedFrame < 0 || !stream_.loaded()) return false;
    SongMap& map = pageSongMap();
    map.buildAll();
    if (map.frameCount() == 0) {
      requestedFrame = -1;
      return false;
    }
    const size_t frame = std::min(size_t(requestedFrame), map.frameCount() - 1);
    requestedFrame = -1;
    restartSample_ = frame * SongMap::SamplesPerFrame;
    moveStreamTo(restartSample_);
    times = map.replayBefore(frame);
    logLine(("moved to frame " + std::to_string(frame) + " (" + std::to_string(times.size()) +
             " frames replayed)...\n")
                .c_str());
    return true;
  }

  uint32_t position(uint32_t) override {
    if (restartSample_ >= 0) {
      tarn_page_audio_restart(double(restartSample_));
      restartSample_ = -1;
    }
    const double heard = playing_ ? tarn_page_heard_sample() : 0;
    const uint32_t word = stream_.positionAt(heard > 0 ? static_cast<uint64_t>(heard) : 0);
    tarn_page_position(word);
    return scalePositionWord(word, scale_);
  }

  // Renders up to frames frames as two float planes (left, then right, frames apart).
  int render(int frames) {
    if (frames > RenderFrames) frames = RenderFrames;
    const size_t got = stream_.render(pcm_.data(), size_t(frames));
    for (size_t i = 0; i < got; ++i) {
      planar_[i] = pcm_[2 * i] / 32768.0f;
      planar_[got + i] = pcm_[2 * i + 1] / 32768.0f;
    }
    return static_cast<int>(got);
  }
  const float* samples() const { return planar_.data(); }

 private:
  // The stream renders from sample on: straight on when it is ahead, from the start
  // again when it is behind (a module plays only forwards).
  void moveStreamTo(uint64_t sample) {
    if (sample < stream_.renderedSamples()) stream_.load(fileName_);
    while (stream_.renderedSamples() < sample) {
      const uint64_t left = sample - stream_.renderedSamples();
      if (stream_.render(pcm_.data(), size_t(left < RenderFrames ? left : RenderFrames)) == 0)
        break;
    }
  }

  ModuleStream stream_;
  std::string fileName_;
  long long restartSample_ = -1;
  std::vector<int16_t> pcm_;
  std::vector<float> planar_;
  bool playing_ = false;
  int scale_ = 1;
};
}  // namespace

MusicPlayer* createMusicPlayer() { return new WebMusicPlayer(); }

extern "C" {
// Renders up to frames more frames of the song for the page; 0 at its end (or with no
// player). The samples are at tarn_web_audio_samples(): frames left, then frames right.
EMSCRIPTEN_KEEPALIVE int tarn_web_render_audio(int frames) {
  return activePlayer ? activePlayer->render(frames) : 0;
}
EMSCRIPTEN_KEEPALIVE const float* tarn_web_audio_samples() {
  return activePlayer ? activePlayer->samples() : nullptr;
}
// Asks the demo to go on from frame k of a 60 frames a second run (k / 60 s into it), at
// its next frame, or at its first when it has not started playing; a negative k takes
// back a request not yet made.
EMSCRIPTEN_KEEPALIVE void tarn_web_seek(double frame) {
  requestedFrame = frame >= 0 ? static_cast<long long>(frame) : -1;
}
}

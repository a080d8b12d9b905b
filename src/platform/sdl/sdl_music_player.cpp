// The music player on SDL2 audio: libopenmpt renders the module in SDL's callback, and
// the position word is taken at the sample being heard, not the one being mixed.
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "alsa_messages.h"
#include "heard_clock.h"
#include "platform/openmpt/fade_out.h"
#include "platform/openmpt/module_stream.h"
#include "platform/port.h"
#include "platform/services.h"
#include "sdl_report.h"
#include "sdl_server_wait.h"
#include "sdl_stop_signals.h"

namespace {
// 512 frames (11.6 ms) per callback keeps the uncertainty of what is heard small.
constexpr int BufferFrames = 512;

double nowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Frames the driver holds beyond the buffer being played: none for SDL's timed dummy
// and disk drivers, two periods for ALSA's ring, one buffer for the sound servers.
int driverLatencyFrames(const char* driver, int bufferFrames) {
  const std::string name = driver ? driver : "";
  if (name == "dummy" || name == "disk") return 0;
  if (name == "alsa") return 2 * bufferFrames;
  return bufferFrames;
}

// What the audio set-up waits on, for the message when it does not answer.
std::string soundServer() {
  const char* pulse = SDL_getenv("PULSE_SERVER");
  if (pulse && *pulse) return "the sound server at " + std::string(pulse);
  const char* driver = SDL_getenv("SDL_AUDIODRIVER");
  if (driver && *driver)
    return "the sound output (SDL audio driver \"" + std::string(driver) + "\")";
  return "the sound output (PulseAudio, PipeWire or ALSA)";
}

// What the audio set-up's thread hands back.
struct OpenedDevice {
  SDL_AudioSpec have{};
  SDL_AudioDeviceID device = 0;
  bool driver = false;
  std::string error;  // SDL's errors are kept per thread
};

class SdlMusicPlayer final : public MusicPlayer {
 public:
  ~SdlMusicPlayer() override {
    if (!device_) return;
    fadeOutBeforeClosing();
    SDL_CloseAudioDevice(device_);
  }

  bool init(int frequency) override {
    quietAlsaMessages();
    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = BufferFrames;
    want.callback = &SdlMusicPlayer::callback;
    want.userdata = this;
    // Both wait on the sound server.
    auto opened = std::make_shared<OpenedDevice>();
    const std::string server = soundServer();
    switch (callServer(
        [opened, want] {
          SDL_AudioSpec asked = want;
          opened->driver = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
          if (opened->driver)  // SDL converts if it must
            opened->device = SDL_OpenAudioDevice(nullptr, 0, &asked, &opened->have, 0);
          if (!opened->device) opened->error = sdlError();
        },
        drainMessages)) {  // the window is open by now: Escape ends the wait
      case ServerAnswer::Answered:
        break;
      case ServerAnswer::Stopped:
        endIfStopped();
        return false;
      case ServerAnswer::Quit:
        delete theLog;  // as Escape at any step of start-up: the log closed, exit 0
        theLog = nullptr;
        std::exit(0);
      case ServerAnswer::Silent:
        return noDevice("no audio device", server + " does not answer in " +
                                               std::to_string(ServerAnswerSeconds) + " s");
    }
    if (!opened->driver) return noDevice("no audio driver", opened->error);
    device_ = opened->device;
    if (!device_) return noDevice("no audio device", opened->error);
    const SDL_AudioSpec have = opened->have;
    const char* driver = SDL_GetCurrentAudioDriver();
    const int latency = driverLatencyFrames(driver, have.samples);
    clock_ = std::make_unique<HeardClock>(have.freq, have.samples, latency);
    queuedFrames_ = uint64_t(have.samples) + uint64_t(latency);
    logLine(("audio device opened (" + std::string(driver ? driver : "?") + ", " +
             std::to_string(have.freq) + " Hz, " + std::to_string(have.samples) +
             "-frame buffer, " + std::to_string(latency) + " frames queued beyond it)...\n")
                .c_str());
    return true;
  }

  uint32_t load(const char* fileName) override {
    SDL_LockAudioDevice(device_);
    const std::string problem = stream_.load(fileName);
    SDL_UnlockAudioDevice(device_);
    if (!problem.empty()) {
      reportProblem("unable to load the music: " + problem);
      return 0;
    }
    logLine((std::string("module ") + fileName + " loaded...\n").c_str());
    return 1;
  }

  void start() override { SDL_PauseAudioDevice(device_, 0); }  // silence until play

  void setPositionScaler(uint32_t, int scale) override { scale_ = scale; }

  void play(uint32_t) override {
    SDL_LockAudioDevice(device_);
    playing_ = true;
    SDL_UnlockAudioDevice(device_);
  }

  uint32_t position(uint32_t) override {
    SDL_LockAudioDevice(device_);
    const uint32_t word = stream_.positionAt(playing_ ? clock_->heardAt(nowSeconds()) : 0);
    SDL_UnlockAudioDevice(device_);
    return scalePositionWord(word, scale_);
  }

 private:
  static void callback(void* self, Uint8* bytes, int length) {
    static_cast<SdlMusicPlayer*>(self)->fill(reinterpret_cast<int16_t*>(bytes),
                                             size_t(length) / (2 * sizeof(int16_t)));
  }

  // Runs on SDL's audio thread with the device locked.
  void fill(int16_t* out, size_t frames) {
    if (!playing_) {
      std::memset(out, 0, frames * 2 * sizeof(int16_t));
      return;
    }
    const double now = nowSeconds();
    const size_t got = stream_.render(out, frames);
    std::memset(out + 2 * got, 0, (frames - got) * 2 * sizeof(int16_t));  // past the end
    fade_.apply(out, frames);
    clock_->delivered(now, frames);
    std::lock_guard<std::mutex> lock(deliveredMutex_);
    delivered_ = clock_->deliveredFrames();
    deliveredChanged_.notify_all();
  }

  // The sound ramps down over 10 ms from the next frame handed to the device; the device
  // is closed once that ramp and everything queued before it has been heard. The wait
  // is bounded, so a device that stops calling back cannot hold the demo's exit.
  void fadeOutBeforeClosing() {
    SDL_LockAudioDevice(device_);
    const bool sounding = playing_ && !stream_.ended();
    if (sounding) fade_.begin(FadeOut::DefaultFrames);
    const uint64_t heardAll =
        clock_ ? clock_->deliveredFrames() + FadeOut::DefaultFrames + queuedFrames_ : 0;
    SDL_UnlockAudioDevice(device_);
    if (!sounding) return;
    std::unique_lock<std::mutex> lock(deliveredMutex_);
    deliveredChanged_.wait_for(lock, std::chrono::milliseconds(500),
                               [&] { return delivered_ >= heardAll; });
  }

  bool noDevice(const char* what, const std::string& error) {
    reportProblem(std::string("no sound: ") + what + " could be opened" +
                  (error.empty() ? "" : " (" + error + ")") + ". " + WatchAnywayHint);
    return false;
  }

  SDL_AudioDeviceID device_ = 0;
  ModuleStream stream_;
  std::unique_ptr<HeardClock> clock_;
  uint64_t queuedFrames_ = 0;  // the buffer being played plus the driver's own queue
  FadeOut fade_;
  std::mutex deliveredMutex_;  // delivered_ as the closing wait sees it
  std::condition_variable deliveredChanged_;
  uint64_t delivered_ = 0;
  bool playing_ = false;
  int scale_ = 1;
};
}  // namespace

MusicPlayer* createMusicPlayer() { return new SdlMusicPlayer(); }

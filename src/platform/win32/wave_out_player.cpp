// Music on Windows: the module rendered by ModuleStream and played through waveOut at
// 44,100 Hz, 16-bit stereo. A feeder thread keeps Buffers blocks queued (the audio
// plays on its own, as an audio library's would); position() reads the sample the
// device is playing now, so the word describes what is heard, not what was rendered.
// When the player is destroyed while the music sounds (Escape), the blocks already queued
// play out, the next one ramps down to silence over 10 ms, and only then is the device
// closed, so the sound stops without a click.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <vector>

#include "platform/openmpt/fade_out.h"
#include "platform/openmpt/module_stream.h"
#include "platform/port.h"
#include "platform/services.h"

namespace {
constexpr int Buffers = 4;
constexpr LONG FadeAndStop = 1, StopNow = 2;
constexpr size_t BufferFrames = 2048;  // 46 ms each; 186 ms queued in all

// Holds a critical section for one scope: the stream is shared by the feeder thread and
// the position query.
class Guard {
 public:
  explicit Guard(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
  ~Guard() { LeaveCriticalSection(&section_); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  CRITICAL_SECTION& section_;
};

class WaveOutPlayer : public MusicPlayer {
 public:
  WaveOutPlayer() {
    InitializeCriticalSection(&lock_);
    for (auto& samples : samples_) samples.assign(BufferFrames * 2, 0);
  }
  ~WaveOutPlayer() override;

  bool init(int frequency) override;
  uint32_t load(const char* fileName) override;
  void start() override {}
  void setPositionScaler(uint32_t, int scale) override { scale_ = scale; }
  void play(uint32_t handle) override;
  uint32_t position(uint32_t handle) override;

 private:
  static DWORD WINAPI feederMain(void* self);
  void feed();
  // Renders into block i (through the fade, once begun) and queues it; false when the
  // song has ended.
  bool queue(int i);
  bool fadedOut();

  CRITICAL_SECTION lock_;
  ModuleStream stream_;
  HWAVEOUT device_ = nullptr;
  HANDLE blockDone_ = nullptr;  // signalled by the device whenever a block has played
  HANDLE feeder_ = nullptr;
  volatile LONG stopping_ = 0;  // FadeAndStop, or StopNow when the device does not drain
  FadeOut fade_;
  WAVEHDR headers_[Buffers] = {};
  std::vector<int16_t> samples_[Buffers];
  int scale_ = 1;  // the row's multiplier in the position word, as set by the scaler
};

bool WaveOutPlayer::init(int frequency) {
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = static_cast<DWORD>(frequency);
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  if (frequency != ModuleStream::SampleRate) {
    logLine("waveOut: the module is rendered at 44100 Hz only\n");
    return false;
  }
  blockDone_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!blockDone_) return false;
  const MMRESULT opened = waveOutOpen(&device_, WAVE_MAPPER, &format,
                                      reinterpret_cast<DWORD_PTR>(blockDone_), 0, CALLBACK_EVENT);
  if (opened != MMSYSERR_NOERROR) {
    const std::string line = "waveOut: no sound output device (waveOutOpen error " +
                             std::to_string(opened) + ")\n";
    logLine(line.c_str());
    device_ = nullptr;
    return false;
  }
  return true;
}

uint32_t WaveOutPlayer::load(const char* fileName) {
  Guard guard(lock_);
  const std::string problem = stream_.load(fileName ? fileName : "");
  if (!problem.empty()) {
    logLine((problem + "\n").c_str());
    return 0;
  }
  return 1;
}

bool WaveOutPlayer::queue(int i) {
  size_t frames;
  {
    Guard guard(lock_);
    frames = stream_.render(samples_[i].data(), BufferFrames);
    fade_.apply(samples_[i].data(), frames);
  }
  if (frames == 0) return false;
  WAVEHDR& header = headers_[i];
  if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device_, &header, sizeof header);
  header = WAVEHDR{};
  header.lpData = reinterpret_cast<LPSTR>(samples_[i].data());
  header.dwBufferLength = static_cast<DWORD>(frames * 4);
  waveOutPrepareHeader(device_, &header, sizeof header);
  waveOutWrite(device_, &header, sizeof header);
  return true;
}

void WaveOutPlayer::play(uint32_t) {
  if (!device_ || feeder_ || !stream_.loaded()) return;
  for (int i = 0; i < Buffers; ++i)
    if (!queue(i)) return;
  feeder_ = CreateThread(nullptr, 0, &WaveOutPlayer::feederMain, this, 0, nullptr);
}

DWORD WINAPI WaveOutPlayer::feederMain(void* self) {
  static_cast<WaveOutPlayer*>(self)->feed();
  return 0;
}

bool WaveOutPlayer::fadedOut() {
  Guard guard(lock_);
  return fade_.silent();
}

// Refills each block as the device hands it back, until the song ends, or, once the
// player is being destroyed, until the fade has been queued and every block has played.
void WaveOutPlayer::feed() {
  for (;;) {
    WaitForSingleObject(blockDone_, INFINITE);
    const LONG stopping = stopping_;
    if (stopping == StopNow) return;
    bool sounding = false;
    for (int i = 0; i < Buffers; ++i) {
      if (!(headers_[i].dwFlags & WHDR_DONE)) {
        sounding = true;
        continue;
      }
      if (stopping == FadeAndStop && fadedOut()) continue;  // nothing more to hand out
      if (!queue(i)) {
        if (stopping != FadeAndStop) return;  // the song's end
        continue;
      }
      sounding = true;
    }
    if (stopping == FadeAndStop && !sounding) return;
  }
}

uint32_t WaveOutPlayer::position(uint32_t) {
  Guard guard(lock_);
  uint64_t heard = 0;
  if (device_ && feeder_) {
    MMTIME played = {};
    played.wType = TIME_SAMPLES;
    if (waveOutGetPosition(device_, &played, sizeof played) == MMSYSERR_NOERROR)
      heard = played.wType == TIME_SAMPLES ? played.u.sample
              : played.wType == TIME_BYTES ? played.u.cb / 4
                                           : 0;
    if (heard > stream_.renderedSamples()) heard = stream_.renderedSamples();
  }
  return scalePositionWord(stream_.positionAt(heard), scale_);
}

WaveOutPlayer::~WaveOutPlayer() {
  if (feeder_) {
    {
      Guard guard(lock_);
      fade_.begin(FadeOut::DefaultFrames);
    }
    InterlockedExchange(&stopping_, FadeAndStop);
    SetEvent(blockDone_);
    // The queued blocks take under a quarter of a second to play; a device that stops
    // handing them back must not hold the exit, so after two seconds it is stopped.
    if (WaitForSingleObject(feeder_, 2000) == WAIT_TIMEOUT) {
      InterlockedExchange(&stopping_, StopNow);
      SetEvent(blockDone_);
      WaitForSingleObject(feeder_, INFINITE);
    }
    CloseHandle(feeder_);
  }
  if (device_) {
    waveOutReset(device_);
    for (auto& header : headers_)
      if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device_, &header, sizeof header);
    waveOutClose(device_);
  }
  if (blockDone_) CloseHandle(blockDone_);
  DeleteCriticalSection(&lock_);
}
}  // namespace

MusicPlayer* createMusicPlayer() { return new WaveOutPlayer(); }

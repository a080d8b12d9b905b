/*
 * Writes a sound track as a 44-byte header followed by its samples, building both byte by byte so
 * that the file is little-endian on every host.
 */
#include "wav_file.h"

#include <cstring>

#include "song_timeline.h"

namespace {
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

bool writeWav(FILE* out, const SoundTrack& sound) {
  constexpr uint32_t Channels = 2, BytesPerSample = 2;
  const uint64_t dataBytes = sound.frames() * Channels * BytesPerSample;
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
  // data chunk's header make 36. The check comes before any output, so a sound that is too long
  // writes nothing.
  if (dataBytes > 0xFFFFFFFFull - 36) return false;
  std::vector<uint8_t> bytes;
  putTag(bytes, "RIFF");
  put32(bytes, uint32_t(36 + dataBytes));
  putTag(bytes, "WAVE");
  putTag(bytes, "fmt ");
  put32(bytes, 16);  // PCM format chunk
  put16(bytes, 1);   // integer PCM
  put16(bytes, Channels);
  put32(bytes, CaptureSampleRate);
  // Bytes per second: 44,100 * 2 * 2 = 176,400.
  put32(bytes, CaptureSampleRate * Channels * BytesPerSample);
  put16(bytes, Channels * BytesPerSample);
  put16(bytes, BytesPerSample * 8);
  putTag(bytes, "data");
  put32(bytes, uint32_t(dataBytes));
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) return false;
  std::vector<uint8_t> data;
  return sound.forEach([&](const int16_t* samples, size_t frames) {
    data.resize(frames * Channels * BytesPerSample);
    for (size_t i = 0; i < frames * Channels; ++i) {
      // The unsigned cast keeps the bit pattern: -2 is 0xFFFE and is stored as FE FF.
      data[2 * i] = uint8_t(uint16_t(samples[i]));
      data[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
    }
    return std::fwrite(data.data(), 1, data.size(), out) == data.size();
  });
}

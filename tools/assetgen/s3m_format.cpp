/*
 * Checks a song and serialises it into the bytes of an S3M module. encodeS3m first sizes the
 * header, order list, pointer tables and panning table as one zeroed block, then appends
 * instrument headers, packed patterns and sample data. Each pointer is patched into the earlier
 * block once the position of its target is known. Anything that does not fit the format throws, so
 * no partial module is returned.
 */
#include "s3m_format.h"

#include <stdexcept>

namespace assetgen {
namespace {

constexpr size_t HeaderBytes = 96;
constexpr size_t InstrumentBytes = 80;

void put8(std::vector<uint8_t>& out, size_t at, uint32_t v) { out[at] = uint8_t(v & 0xFF); }
void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  put8(out, at, v);
  put8(out, at + 1, v >> 8);
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  put16(out, at, v & 0xFFFF);
  put16(out, at + 2, v >> 16);
}
void putText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t field) {
  // Stops one byte short of the field, so zeroed output keeps a terminator. The four-letter tags
  // therefore pass 5 as their field size to be written whole.
  for (size_t i = 0; i + 1 < field && i < text.size(); ++i) out[at + i] = uint8_t(text[i]);
}

void padTo16(std::vector<uint8_t>& out) { out.resize((out.size() + 15) / 16 * 16, 0); }

// The division drops any remainder, so callers must pad to 16 bytes before taking the offset, or
// the pointer would land before its target.
uint16_t paragraph(size_t offset, const char* what) {
  if (offset / 16 > 0xFFFF) throw std::invalid_argument(std::string("S3M: ") + what + " lies beyond 1 MiB");
  return uint16_t(offset / 16);
}

std::vector<uint8_t> packPattern(const S3mPattern& pattern) {
  // Reserves two bytes for the packed length, which is filled in at the end and counts these two
  // bytes as well.
  std::vector<uint8_t> out(2, 0);
  for (int row = 0; row < RowsPerPattern; ++row) {
    for (int ch = 0; ch < pattern.channels; ++ch) {
      const S3mCell& c = pattern.at(row, ch);
      const bool hasNote = c.note != NoNote || c.instrument != 0;
      const bool hasVolume = c.volume != NoVolume;
      const bool hasCommand = c.command != CmdNone;
      // Empty cells take no space, and a reader finds the channel from the next cell's flag byte.
      // A pattern without any content packs to 66 bytes: the length and 64 row ends.
      if (!hasNote && !hasVolume && !hasCommand) continue;
      if (hasVolume && (c.volume < 0 || c.volume > 64))
        throw std::invalid_argument("S3M: volume " + std::to_string(c.volume) + " outside 0..64");
      // The low five bits hold the channel and the upper three tell which fields follow. Channel 2
      // with a note and a volume gives 2 + 32 + 64 = 98, followed by note, instrument and volume.
      out.push_back(uint8_t(ch | (hasNote ? 32 : 0) | (hasVolume ? 64 : 0) | (hasCommand ? 128 : 0)));
      if (hasNote) {
        out.push_back(c.note);
        out.push_back(c.instrument);
      }
      if (hasVolume) out.push_back(uint8_t(c.volume));
      if (hasCommand) {
        out.push_back(c.command);
        out.push_back(c.info);
      }
    }
    // A zero byte ends the row. It cannot be mistaken for a cell, since a written cell has at
    // least one flag bit set.
    out.push_back(0);
  }
  if (out.size() > 0xFFFF) throw std::invalid_argument("S3M: a packed pattern exceeds 64 KiB");
  put16(out, 0, uint32_t(out.size()));
  return out;
}

}  // namespace

uint8_t s3mNote(int midi) {
  // Accepts 12 to 119, which become octaves 0 to 8: 119 gives octave 8, semitone 11, or 0x8B.
  if (midi < 12 || midi >= 12 * 10) throw std::invalid_argument("S3M: note " + std::to_string(midi) + " out of range");
  return uint8_t(((midi / 12 - 1) << 4) | (midi % 12));
}

std::vector<uint8_t> encodeS3m(const S3mSong& song) {
  if (song.channels < 1 || song.channels > 16) throw std::invalid_argument("S3M: channel count must be 1..16");
  if (song.pan.size() != size_t(song.channels)) throw std::invalid_argument("S3M: one pan value per channel");
  if (song.samples.empty() || song.samples.size() > 99) throw std::invalid_argument("S3M: 1..99 instruments");
  if (song.patterns.empty() || song.patterns.size() > 100) throw std::invalid_argument("S3M: 1..100 patterns");
  if (song.orders.empty() || song.orders.size() > 254) throw std::invalid_argument("S3M: 1..254 orders");
  for (uint8_t order : song.orders)
    if (order >= song.patterns.size()) throw std::invalid_argument("S3M: order names a missing pattern");

  // Rounds up to an even count, so 3 orders take 4 bytes; the spare one is filled with 255, the
  // end-of-song marker.
  const size_t orderCount = (song.orders.size() + 1) / 2 * 2;
  std::vector<uint8_t> out(HeaderBytes + orderCount + 2 * song.samples.size() + 2 * song.patterns.size() + 32, 0);
  putText(out, 0, song.title, 28);
  put8(out, 28, 0x1A);
  put8(out, 29, 16);  // module type: ST3
  put16(out, 32, uint32_t(orderCount));
  put16(out, 34, uint32_t(song.samples.size()));
  put16(out, 36, uint32_t(song.patterns.size()));
  put16(out, 38, 0);       // flags
  put16(out, 40, 0x1320);  // made with tracker version 3.20
  put16(out, 42, 2);       // unsigned sample data
  putText(out, 44, "SCRM", 5);
  put8(out, 48, song.globalVolume);
  put8(out, 49, song.initialSpeed);
  put8(out, 50, song.initialTempo);
  put8(out, 51, 0x80u | (song.masterVolume & 0x7Fu));  // stereo
  put8(out, 52, 16);   // click removal channels
  put8(out, 53, 252);  // a panning table follows the parapointers
  for (int ch = 0; ch < 32; ++ch) {
    // Alternate left (0..7) and right (8..15) channel slots; the panning table sets the pan.
    uint8_t setting = 255;
    // Channels 0, 1, 2, 3 become slots 0, 8, 1, 9; with at most 16 channels neither side runs past
    // its eight slots.
    if (ch < song.channels) setting = uint8_t(ch % 2 == 0 ? ch / 2 : 8 + ch / 2);
    put8(out, size_t(64 + ch), setting);
  }
  for (size_t i = 0; i < orderCount; ++i) put8(out, HeaderBytes + i, i < song.orders.size() ? song.orders[i] : 255);
  const size_t instrumentPointers = HeaderBytes + orderCount;
  const size_t patternPointers = instrumentPointers + 2 * song.samples.size();
  const size_t panTable = patternPointers + 2 * song.patterns.size();
  for (int ch = 0; ch < 32; ++ch) {
    // Bit 0x20 marks the entry as a pan position to be used; unused channels stay 0.
    const uint8_t pan = ch < song.channels ? uint8_t(0x20 | (song.pan[size_t(ch)] & 15)) : 0;
    put8(out, panTable + size_t(ch), pan);
  }

  padTo16(out);
  std::vector<size_t> instrumentAt;
  for (size_t i = 0; i < song.samples.size(); ++i) {
    instrumentAt.push_back(out.size());
    put16(out, instrumentPointers + 2 * i, paragraph(out.size(), "an instrument header"));
    // Only reserves the header, because the sample's address is not known until the patterns are
    // written. The size is a multiple of 16, so the next header stays aligned without padding.
    out.resize(out.size() + InstrumentBytes, 0);
  }
  for (size_t p = 0; p < song.patterns.size(); ++p) {
    padTo16(out);
    put16(out, patternPointers + 2 * p, paragraph(out.size(), "a pattern"));
    const std::vector<uint8_t> packed = packPattern(song.patterns[p]);
    out.insert(out.end(), packed.begin(), packed.end());
  }
  for (size_t i = 0; i < song.samples.size(); ++i) {
    const S3mSample& s = song.samples[i];
    if (s.data.empty()) throw std::invalid_argument("S3M: sample '" + s.name + "' is empty");
    if (s.loop && (s.loopStart >= s.loopEnd || s.loopEnd > s.data.size()))
      throw std::invalid_argument("S3M: sample '" + s.name + "' has a loop outside its data");
    padTo16(out);
    const size_t dataParagraph = out.size() / 16;
    const size_t h = instrumentAt[i];
    put8(out, h, 1);  // PCM sample
    putText(out, h + 1, s.name.substr(0, 8) + ".raw", 13);
    // The sample pointer has 24 bits, high byte first and then a little-endian word, so it is not
    // bound by the limit in paragraph(). Offset 0x123450 is paragraph 0x12345, stored as 0x01 and
    // 0x2345.
    put8(out, h + 13, uint32_t(dataParagraph >> 16));
    put16(out, h + 14, uint32_t(dataParagraph & 0xFFFF));
    // Length and loop points count sample frames, not bytes.
    put32(out, h + 16, uint32_t(s.data.size()));
    put32(out, h + 20, s.loop ? s.loopStart : 0);
    put32(out, h + 24, s.loop ? s.loopEnd : 0);
    put8(out, h + 28, s.volume > 64 ? 64 : s.volume);
    put8(out, h + 31, (s.loop ? 1u : 0u) | 4u);  // 16-bit
    put32(out, h + 32, s.c4Speed);
    putText(out, h + 48, s.name, 28);
    putText(out, h + 76, "SCRS", 5);
    for (int16_t v : s.data) {
      // Moves the signed range to unsigned: -32768 becomes 0, 0 becomes 32768 and 32767 becomes
      // 65535.
      const uint16_t u = uint16_t(int32_t(v) + 32768);
      out.push_back(uint8_t(u & 0xFF));
      out.push_back(uint8_t(u >> 8));
    }
  }
  return out;
}

}  // namespace assetgen

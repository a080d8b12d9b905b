#include "platform/openmpt/module_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <cstdio>
#include <libopenmpt/libopenmpt.hpp>
#include <new>
#include <sstream>

namespace {
// Samples per row: ticks per row times the tick length of the classic tempo mode,
// 2.5 / tempo seconds, truncated to whole samples as libopenmpt renders each tick.
uint32_t rowLengthSamples(int32_t speed, int32_t tempo) {
  const int64_t ticks = std::max<int32_t>(speed, 1);
  const int64_t bpm = std::max<int32_t>(tempo, 1);
  const int64_t tick = int64_t{ModuleStream::SampleRate} * 5 / (2 * bpm);
  return static_cast<uint32_t>(std::max<int64_t>(ticks * tick, 1));
}
}  // namespace

ModuleStream::ModuleStream() = default;
ModuleStream::~ModuleStream() = default;

std::string ModuleStream::load(const std::string& path) {
  module_.reset();
  std::error_code error;
  if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error))
    return "cannot open module \"" + path + "\": not a regular file";
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return "cannot open module \"" + path + "\": " + std::strerror(errno);
  // Read in pieces, never more than a module can hold: a huge file is refused after
  // MaxFileBytes, not read whole into memory.
  std::vector<uint8_t> bytes;
  std::string problem;
  try {
  constexpr size_t Piece = size_t(1) << 20;
  while (problem.empty()) {
    const size_t had = bytes.size();
    bytes.resize(had + Piece);
    const size_t got = std::fread(bytes.data() + had, 1, Piece, file);
    bytes.resize(had + got);
    if (std::ferror(file))
      problem = "cannot read module \"" + path + "\": " + std::strerror(errno);
    else if (bytes.size() > MaxFileBytes)
      problem = "cannot load module \"" + path + "\": it is larger than " +
                std::to_string(MaxFileBytes >> 20) + " MB, more than any module holds";
    else if (got < Piece)
      break;
  }
  } catch (const std::bad_alloc&) {
    problem = "cannot load module \"" + path + "\": not enough memory to read it";
  }
  std::fclose(file);
  if (!problem.empty()) return problem;
  return loadFromMemory(bytes, path);
}

std::string ModuleStream::loadFromMemory(const std::vector<uint8_t>& bytes,
                                         const std::string& name) {
  module_.reset();
  rows_.clear();
  rendered_ = 0;
  ended_ = false;
  singleSamples_ = false;
  if (bytes.empty()) return "cannot load module \"" + name + "\": the file is empty";
  std::ostringstream quiet;  // libopenmpt's load warnings are not ours to print
  try {
    module_ = std::make_unique<openmpt::module>(bytes, quiet);
  } catch (const std::exception& e) {
    return "cannot load module \"" + name + "\": " + e.what();
  }
  if (module_->get_num_orders() == 0) {
    module_.reset();
    return "cannot load module \"" + name + "\": it has no orders, so nothing to play";
  }
  module_->set_repeat_count(0);
  module_->ctl_set_text("play.at_end", "stop");  // the song ends at its last row, no fade
  // No dither noise: the same samples however the stream is read, on every platform.
  module_->ctl_set_integer("dither", 0);
  return {};
}

void ModuleStream::mixCheaply() {
  if (!module_) return;
  module_->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
  module_->set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, 0);
}

bool ModuleStream::noteRow() {
  const auto order = static_cast<uint16_t>(module_->get_current_order());
  const auto row = static_cast<uint16_t>(module_->get_current_row());
  if (!rows_.empty() && rows_.back().order == order && rows_.back().row == row) return false;
  // The new row's first tick was processed just before the sample rendered last.
  rows_.push_back({rendered_ - 1,
                   rowLengthSamples(module_->get_current_speed(), module_->get_current_tempo()),
                   order, row});
  return true;
}

size_t ModuleStream::render(int16_t* interleavedStereo, size_t frames) {
  if (!module_ || ended_) return 0;
  size_t done = 0;
  // libopenmpt moves to a new row just before the first sample of its first tick, and
  // reports order and row only between reads. So the stream reads in blocks that end one
  // sample before the current row's predicted end, then one sample at a time until the
  // row changes: every row's first sample is known exactly at a fraction of the cost of
  // reading everything one sample at a time. A row that ends inside a block (shorter
  // than its tempo and speed promise) is noted where the block ends, and from then on
  // the stream reads single samples only.
  while (done < frames) {
    size_t want = 1;
    if (!singleSamples_ && !rows_.empty()) {
      const uint64_t nextRow = rows_.back().start + rows_.back().length;
      if (nextRow > rendered_ + 2) want = std::min<uint64_t>(frames - done, nextRow - 1 - rendered_);
    }
    const size_t got =
        module_->read_interleaved_stereo(SampleRate, want, interleavedStereo + 2 * done);
    rendered_ += got;
    done += got;
    if (got == 0) {
      ended_ = true;
      break;
    }
    if (noteRow() && want > 1) singleSamples_ = true;
    if (got < want) {
      ended_ = true;
      break;
    }
  }
  return done;
}

uint32_t ModuleStream::positionAt(uint64_t sampleIndex) const {
  if (!module_) return NoPositionWord;
  if (sampleIndex >= rendered_) {
    if (ended_) return NoPositionWord;
    if (rows_.empty()) return makePositionWord(0, 0, 0);
    sampleIndex = rendered_ - 1;
  }
  auto after = std::upper_bound(rows_.begin(), rows_.end(), sampleIndex,
                                [](uint64_t s, const RowSpan& r) { return s < r.start; });
  if (after == rows_.begin()) return makePositionWord(0, 0, 0);
  const RowSpan& r = *std::prev(after);
  const uint64_t into = sampleIndex - r.start;
  const uint32_t fraction = static_cast<uint32_t>(std::min<uint64_t>(into * 256 / r.length, 255));
  return makePositionWord(r.order, r.row, fraction);
}

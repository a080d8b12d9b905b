/*
 * Draws one frame for each song time in a file and appends it to a raw output file. Chunks of
 * input go through SongTimeLines, whose callback draws, encodes and appends each frame before the
 * next time is parsed. An error from any step comes back as a string and ends the loop.
 */
#include "times_capture.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "append_file.h"
#include "driver/demo.h"
#include "driver/frame_pass.h"
#include "input_file.h"
#include "raw_frame.h"
#include "song_time_lines.h"
#include "stop_signal.h"

std::string captureTimes(const std::string& timesPath, const std::string& rawPath) {
  InputFile times("times file \"" + timesPath + "\"");
  std::string error = times.open(timesPath);
  if (!error.empty()) return error;

  std::unique_ptr<Demo> demo = makeDemo();
  error = prepareDemo(*demo);
  if (!error.empty()) return error;

  AppendFile out(rawPath);
  error = out.open();
  if (!error.empty()) return error;

  std::vector<uint8_t> frame(RawFrameBytes);
  uint64_t written = 0;
  SongTimeLines lines(timesPath, [&](float t) -> std::string {
    if (stopRequested()) return InterruptedMessage;
    runFramePass(*demo, t);
    encodeRawFrame(demo->screenPixels(), frame.data());
    std::string failed = out.append(frame.data(), frame.size());
    // Counted only after a successful append, so the interruption message leaves out a frame that
    // failed.
    if (failed.empty()) ++written;
    return failed;
  });
  std::vector<char> chunk(size_t(1) << 16);
  for (;;) {
    size_t got = 0;
    error = times.read(chunk.data(), chunk.size(), got);
    if (!error.empty()) break;
    // Zero bytes mean the end of the input; finish may still draw a frame, so its error is checked
    // too.
    error = got == 0 ? lines.finish() : lines.feed(chunk.data(), got);
    if (!error.empty() || got == 0) break;
  }
  if (error.empty()) return out.close();
  // A stop can also surface as another error, such as an interrupted read, so the flag is checked
  // as well as the text.
  if (isInterruption(error) || stopRequested()) {
    // Every frame went out in one piece: what was drawn stays, and is said.
    if (written == 0) {
      out.undo();
      return "interrupted: no frame was written to \"" + rawPath + "\"";
    }
    out.close();
    return "interrupted: \"" + rawPath + "\" holds the " + std::to_string(written) +
           " frames of this run drawn so far (the first " + std::to_string(written) +
           " song times of \"" + timesPath + "\")";
  }
  out.undo();
  return error;
}

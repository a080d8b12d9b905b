/*
 * Runs one whole capture as a pipeline: the demo is prepared, the outputs are opened, song times
 * go to the drawing threads as planning finds them, and the finished frames are pulled back in
 * order and written. Planning has to end before the sound is written, and the sound has to be
 * complete before the video encoder starts, because ffmpeg reads it from a file. The outputs
 * travel through every step in one shared struct, where a null pointer or an empty folder name
 * means that output was not asked for. Errors are strings passed upwards, empty for success, and
 * the first one ends the run before the final commit.
 */
#include "play_capture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "contact_sheet.h"
#include "driver/demo.h"
#include "driver/frame_pass.h"
#include "ffmpeg_video.h"
#include "frame_plan.h"
#include "output_file.h"
#include "parallel_frames.h"
#include "png_file.h"
#include "png_folder.h"
#include "progress_meter.h"
#include "raw_frame.h"
#include "stop_signal.h"
#include "wav_file.h"

namespace {
// Every output of one run, opened before the first frame so that a bad path is reported
// at once, and committed together at the end.
struct Outputs {
  // Members are destroyed in reverse order, so the encoder goes before the video and sound files
  // whose paths it was given.
  std::unique_ptr<OutputFile> raw, wav, songTimes, sheet, video, videoSound;
  std::unique_ptr<FfmpegVideo> encoder;
  std::unique_ptr<ContactSheet> contactSheet;
  std::string pngDir;
  uint64_t pngCount = 0, firstPng = 0, lastPng = 0;  // the PNGs written so far
};

// An empty path succeeds and leaves `out` null, which later steps test to skip this output.
std::string openStream(const std::string& path, std::unique_ptr<OutputFile>& out) {
  if (path.empty()) return {};
  out = std::make_unique<OutputFile>(path);
  return out->open();
}

// Call it straight after the failed write: any library call in between may change errno.
std::string writeError(OutputFile& out) { return out.failure(std::strerror(errno)); }

// Six digits are a minimum: frame 42 gives frame_000042.png and frame 1234567 gives
// frame_1234567.png. The longest 64-bit number has 20 digits, which makes 31 bytes with the
// terminator, so `name` never cuts it short.
std::string pngPath(const std::string& dir, uint64_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
  return (std::filesystem::path(dir) / name).string();
}

// Each PNG is committed on its own here and not in commitAll, so the frames already written
// outlast a later failure. The last argument to writePng is the stride: rows follow each other
// without a gap.
std::string writePngFile(const std::string& path, const uint32_t* pixels, int width, int height) {
  OutputFile file(path);
  std::string error = file.open();
  if (!error.empty()) return error;
  error = writePng(file.stream(), pixels, width, height, width);
  if (!error.empty()) return file.failure(error);
  return file.commit();
}

std::string openOutputs(const CaptureOptions& o, Outputs& out) {
  std::string error;
  if (error.empty()) error = openStream(o.rawFile, out.raw);
  if (error.empty()) error = openStream(o.wavFile, out.wav);
  if (error.empty()) error = openStream(o.songTimesFile, out.songTimes);
  if (error.empty()) error = openStream(o.contactSheetFile, out.sheet);
  if (error.empty() && !o.videoFile.empty()) {
    out.video = std::make_unique<OutputFile>(o.videoFile);
    // Only the name is reserved, since ffmpeg writes the video itself at writePath().
    error = out.video->reserve();
    if (error.empty()) {
      // ffmpeg reads the sound from a WAV of its own beside the video, never kept.
      const std::filesystem::path beside = std::filesystem::path(out.video->writePath()).parent_path();
      out.videoSound = std::make_unique<OutputFile>(
          (beside / "sound.wav").string(),
          "\"" + o.videoFile + "\" (its sound track, a temporary file beside it)");
      error = out.videoSound->openNamed();  // ffmpeg reads it by its path
    }
  }
  // The folder comes last because preparing it may delete the frames of an earlier capture; a bad
  // path among the other outputs is reported before that happens.
  if (error.empty() && !o.pngDir.empty()) {
    std::string removed;
    error = preparePngFolder(o.pngDir, o.clearPngDir, removed);
    if (!removed.empty()) std::fprintf(stderr, "tarn-capture: %s\n", removed.c_str());
    out.pngDir = o.pngDir;
  }
  return error;
}

std::string writeSound(const FramePlan& plan, Outputs& out) {
  if (out.wav && !writeWav(out.wav->stream(), plan.audio)) return writeError(*out.wav);
  if (out.videoSound) {
    if (!writeWav(out.videoSound->stream(), plan.audio)) return writeError(*out.videoSound);
    // ffmpeg opens the WAV by path as a separate process, so bytes still in this stream's buffer
    // would be missing from what it reads.
    if (std::fflush(out.videoSound->stream()) != 0) return writeError(*out.videoSound);
  }
  return {};
}

// Everything one frame of the span is written to.
std::string writeFrame(Outputs& out, uint64_t frame, float t, const uint32_t* pixels) {
  if (out.raw && !writeRawFrame(out.raw->stream(), pixels)) return writeError(*out.raw);
  if (out.songTimes && std::fprintf(out.songTimes->stream(), "%.9g\n", static_cast<double>(t)) < 0)
    return writeError(*out.songTimes);
  if (!out.pngDir.empty()) {
    const std::string error = writePngFile(pngPath(out.pngDir, frame), pixels, ScreenWidth, ScreenHeight);
    if (!error.empty()) return error;
    // Counted only after the PNG is committed, so the range that whatIsLeft reports never includes
    // a file that failed.
    if (out.pngCount++ == 0) out.firstPng = frame;
    out.lastPng = frame;
  }
  if (out.encoder) {
    const std::string error = out.encoder->addFrame(pixels);
    // An interruption is passed on unwrapped, so that capturePlaying can still recognise it.
    if (!error.empty() && !isInterruption(error)) return out.video->failure(error);
    return error;
  }
  return {};
}

std::string commitAll(Outputs& out) {
  std::string error;
  // The encoder has to finish before the video file is committed, otherwise an incomplete video
  // would appear under its final name.
  if (out.encoder) error = out.encoder->finish();
  if (!error.empty() && !isInterruption(error)) error = out.video->failure(error);
  if (error.empty() && out.video) error = out.video->commit();
  if (error.empty() && out.contactSheet) {
    error = writePng(out.sheet->stream(), out.contactSheet->image().data(), ContactSheet::Width,
                     ContactSheet::Height, ContactSheet::Width);
    if (!error.empty()) error = out.sheet->failure(error);
  }
  for (OutputFile* file : {out.raw.get(), out.wav.get(), out.songTimes.get(), out.sheet.get()})
    if (error.empty() && file) error = file->commit();
  return error;
}

// What an interrupted or failed capture leaves: the PNGs written so far stay (each is
// complete); every other output is removed.
std::string whatIsLeft(const Outputs& out) {
  // With 120 PNGs written from frame 300 on, the message names frame_000300.png to
  // frame_000419.png. The empty directory given to pngPath leaves just the file name.
  if (out.pngCount == 0) return "no output was written";
  return "\"" + out.pngDir + "\" holds the " + std::to_string(out.pngCount) + " PNG frames written (" +
         std::filesystem::path(pngPath("", out.firstPng)).string() + " to " +
         std::filesystem::path(pngPath("", out.lastPng)).string() +
         ", replacing files of those names); no other output was written";
}

std::string captureFrames(const CaptureOptions& options, SongTimeline& song, Outputs& out) {
  VideoSettings video;
  if (!options.videoFile.empty()) {
    video.ffmpeg = findProgram("ffmpeg");
    if (video.ffmpeg.empty())
      return "--video needs the ffmpeg program, and there is none on PATH (install ffmpeg)";
  }
  std::unique_ptr<Demo> demo = makeDemo();
  std::string error = prepareDemo(*demo);
  if (error.empty()) error = openOutputs(options, out);
  if (!error.empty()) return error;

  // The frames are drawn while the music is worked out.
  ParallelFrames frames(std::move(demo));
  FramePlan plan;
  const bool soundWritten = !options.wavFile.empty() || !options.videoFile.empty();
  if (!soundWritten) song.soundUnused();
  error = planFrames(song, options.fps,
                     CaptureSpan{options.start, options.duration, options.fromOrder, options.toOrder},
                     !options.contactSheetFile.empty(), plan, soundWritten,
                     [&frames](uint32_t word) { frames.add(frameTime(word)); });
  // Closed even when planning failed. The drawing threads are woken for every eighth frame of a
  // lane, so with 13 frames the last five may wait for this call, and next() would wait for them
  // in turn.
  frames.close();
  if (error.empty()) error = writeSound(plan, out);
  if (!error.empty()) return error;

  // endKept is one past the last kept frame: a span of frames 100 to 199 has endKept 200 and
  // lastFrame 199. A contact sheet can push the end further, as it may want later frames.
  uint64_t lastFrame = plan.endKept - 1;
  if (out.sheet) {
    out.contactSheet = std::make_unique<ContactSheet>(plan.words);
    lastFrame = std::max(lastFrame, out.contactSheet->lastFrame());
  }
  if (out.video) {
    video.fps = options.fps;
    video.scale = options.scale;
    video.small = options.smallVideo;
    video.audioWav = out.videoSound->writePath();
    video.outPath = out.video->writePath();
    video.shownName = options.videoFile;
    out.encoder = std::make_unique<FfmpegVideo>();
    error = out.encoder->start(video);
    if (!error.empty()) return error;
  }

  // The bar counts the frames written; a contact sheet takes its frames from the whole run.
  const uint64_t firstWritten = out.contactSheet ? 0 : plan.firstKept;
  ProgressMeter progress(ProgressMeter::styleFor(stderr, options.quiet), firstWritten,
                         lastFrame + 1, options.fps);
  float t = 0;
  // The loop starts at 0 even when the span starts later, because next() hands out frames strictly
  // in order. With a span from frame 300, frames 0 to 299 are still pulled, though not written;
  // skipping them would pair the wrong pixels with each time. `pixels` is used up within the turn,
  // since the following next() reuses its buffer.
  for (uint64_t k = 0; k <= lastFrame; ++k) {
    if (stopRequested()) return InterruptedMessage;
    t = frameTime(plan.words[k]);
    const uint32_t* pixels = frames.next();
    if (plan.kept(k)) error = writeFrame(out, k, t, pixels);
    if (!error.empty()) return error;
    if (out.contactSheet && out.contactSheet->wants(k)) out.contactSheet->add(k, t, pixels);
    progress.update(k + 1, t);
  }
  progress.finish(lastFrame + 1, t);
  if (plan.songEndedEarly && !options.quiet)
    std::fprintf(stderr, "tarn-capture: note: the module ended at song time %.3f, before order 20\n",
                 static_cast<double>(t));
  return commitAll(out);
}
}  // namespace

// `out` lives here and not in captureFrames, so its PNG counts can still be read once that has
// returned an error.
std::string capturePlaying(const CaptureOptions& options, SongTimeline& song) {
  Outputs out;
  const std::string error = captureFrames(options, song, out);
  if (error.empty()) return error;
  // A write that a signal cut short fails too; it is the interruption that counts.
  if (isInterruption(error) || stopRequested()) return "interrupted: " + whatIsLeft(out);
  if (out.pngCount > 0) return error + "; " + whatIsLeft(out);
  return error;
}

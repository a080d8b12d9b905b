#pragma once
// The null port: the whole demo with no window and no sound device. Frames are presented
// into memory, the start-up question is answered by the caller, and the music position
// comes from a simulated sound device that plays a fixed number of samples between two
// frames, rendered with ModuleStream. It builds on every platform; the tests run the
// entry sequence on it from start-up to the log's closing line in a second or two.
//
//   NullPortSetup setup;
//   setup.samplesPerFrame = 3456;                 // eight frames to an order of a fast song
//   setUpNullPort(setup);
//   int exitCode = runDemo(nullptr);               // in a directory with the demo's files
//   uint64_t frames = nullPortRecord().framesPresented;
#include <cstdint>
#include <string>
#include <vector>

struct NullPortSetup {
  int answer = 0;                  // the start-up question's answer: 1 Yes, 0 No
  bool display = true;             // false: the video set-up fails
  bool soundDevice = true;         // false: the sound device cannot be opened
  uint64_t samplesPerFrame = 735;  // what the device plays between two frames (1/60 s)
  uint64_t quitAfterFrames = 0;    // the quit message is taken after this many; 0: never
  std::string rawFramesFile;       // each frame appended here as tarn-capture --raw writes
                                   // it (rows 0-199, 32-bit little-endian); "": none
};

// What the port was asked to do, since the last setUpNullPort.
struct NullPortRecord {
  std::vector<std::string> questions;  // "caption: text" of each Yes/No box
  std::vector<std::string> boxes;      // "caption: text" of each OK box, also on stderr
  bool cursorHidden = false;
  uint64_t framesPresented = 0;
  std::vector<uint32_t> lastFrame;  // the last frame presented, rows one after another
};

// Sets how the port behaves from now on and clears its record.
void setUpNullPort(const NullPortSetup& setup);
const NullPortSetup& nullPortSetup();
NullPortRecord& nullPortRecord();

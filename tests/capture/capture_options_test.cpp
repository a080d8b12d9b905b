// The command line: defaults, the two modes, and a message naming each bad argument.
#include "capture_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Returns the parser's message, where an empty string means the arguments were accepted. The
// vector is taken by value so that a program name can go in front, as the parser expects of
// argv[0]: with no arguments given it reports "nothing to do", not an unknown option.
std::string parse(std::vector<std::string> args, CaptureOptions& options) {
  args.insert(args.begin(), "tarn-capture");
  // Filled only after the insert above, since inserting moves the strings and would leave earlier
  // pointers dangling. No null pointer closes the list, so the parser has to stop at the count it
  // is given.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return parseCaptureOptions(int(argv.size()), argv.data(), options);
}
}  // namespace

// The numbers differ from the defaults checked further down (30 against 60 fps, scale 2 against
// 4), so an option that was read but not stored would show.
TEST(CaptureOptions, PlayingCaptureTakesEveryOutputAndSetting) {
  CaptureOptions o;
  ASSERT_EQ(parse({"--video",    "v.mp4", "--png-dir",       "frames", "--wav",        "a.wav",
                   "--raw",      "f.raw", "--contact-sheet", "s.png",  "--song-times", "t.txt",
                   "--fps",      "30",    "--scale",         "2",      "--start",      "1.5",
                   "--duration", "2",     "--quiet"},
                  o),
            "");
  // --song-times is an output of a playing capture; only --times switches the mode.
  EXPECT_FALSE(o.timesMode());
  EXPECT_EQ(o.videoFile, "v.mp4");
  EXPECT_EQ(o.pngDir, "frames");
  EXPECT_EQ(o.wavFile, "a.wav");
  EXPECT_EQ(o.rawFile, "f.raw");
  EXPECT_EQ(o.contactSheetFile, "s.png");
  EXPECT_EQ(o.songTimesFile, "t.txt");
  EXPECT_EQ(o.fps, 30);
  EXPECT_EQ(o.scale, 2);
  EXPECT_EQ(o.start, 1.5);
  EXPECT_EQ(o.duration, 2);
  EXPECT_TRUE(o.quiet);

  // A fresh object, so that values left by the first parse can't pass for defaults.
  CaptureOptions defaults;
  ASSERT_EQ(parse({"--video", "v.mp4"}, defaults), "");
  EXPECT_EQ(defaults.fps, 60);
  EXPECT_EQ(defaults.scale, 4);
  EXPECT_EQ(defaults.start, 0);
  // A negative duration marks "no limit". It can't collide with a typed value, because --duration
  // accepts only numbers above 0.
  EXPECT_LT(defaults.duration, 0) << "to the end of the demo";
}

// The accepted ends, 1 to 1000 and 1 to 16; the refused neighbours 0 fps and scale 17 are among
// the cases of BadArgumentsAreNamed.
TEST(CaptureOptions, FpsAndScaleTakeEachEndOfTheirRange) {
  const struct { const char *fps, *scale; } cases[] = {{"1", "1"}, {"1000", "16"}};
  for (const auto& c : cases) {
    CaptureOptions o;
    ASSERT_EQ(parse({"--video", "v.mp4", "--fps", c.fps, "--scale", c.scale}, o), "") << c.fps;
    EXPECT_EQ(o.fps, std::stoi(c.fps));
    EXPECT_EQ(o.scale, std::stoi(c.scale));
  }
}

// The smallest accepted times command. Leaving out --raw or adding --video is refused, as
// BadArgumentsAreNamed shows.
TEST(CaptureOptions, TimesModeNeedsRawOnly) {
  CaptureOptions o;
  ASSERT_EQ(parse({"--times", "t.txt", "--raw", "f.raw"}, o), "");
  EXPECT_TRUE(o.timesMode());
}

// Messages are compared whole, so rewording one in the parser means changing it here too. Limits
// differ by option: --start may be 0 but --duration may not, and --from 14 --to 14 is refused
// because --to must be strictly greater.
TEST(CaptureOptions, BadArgumentsAreNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{},
       "nothing to do: give --times FILE --raw OUT, or at least one of --video, --png-dir, --wav, "
       "--contact-sheet, --raw, --song-times"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--wav", "a.wav", "--clear-png-dir"}, "--clear-png-dir needs --png-dir DIR"},
      {{"--video"}, "option --video needs a value"},
      {{"--wav", ""}, "option --wav needs a non-empty value"},
      {{"--video", "v.mp4", "--fps", "0"}, "--fps wants a whole number from 1 to 1000, not '0'"},
      {{"--video", "v.mp4", "--fps", "29.97"},
       "--fps wants a whole number from 1 to 1000, not '29.97'"},
      {{"--video", "v.mp4", "--scale", "17"},
       "--scale wants a whole number from 1 to 16, not '17'"},
      {{"--wav", "a.wav", "--start", "-1"}, "--start wants a number of seconds >= 0, not '-1'"},
      {{"--wav", "a.wav", "--duration", "0"}, "--duration wants a number of seconds > 0, not '0'"},
      {{"--wav", "a.wav", "--duration", "nan"},
       "--duration wants a number of seconds > 0, not 'nan'"},
      {{"--times", "t.txt"}, "--times needs --raw OUT"},
      {{"--times", "t.txt", "--raw", "f.raw", "--video", "v.mp4"},
       "--times takes only --raw OUT (the other options time frames by the module)"},
      {{"--wav", "a.wav", "--start", "0x10"}, "--start wants a number of seconds >= 0, not '0x10'"},
      {{"--wav", "a.wav", "--duration", "inf"},
       "--duration wants a number of seconds > 0, not 'inf'"},
      {{"--wav", "a.wav", "--from", "-2"}, "--from wants a number of orders >= 0, not '-2'"},
      {{"--wav", "a.wav", "--from", "14", "--to", "14"}, "--to must be above --from"},
      {{"--wav", "a.wav", "--from", "14", "--duration", "2"},
       "give the span in seconds (--start, --duration) or in orders (--from, --to), not both"},
      {{"--video", "v.mp4", "--video-quality", "tiny"},
       "--video-quality wants high or small, not 'tiny'"},
  };
  for (const Case& c : cases) {
    // New options for each case, so nothing set by one command line reaches the next.
    CaptureOptions o;
    EXPECT_EQ(parse(c.args, o), c.message) << testing::PrintToString(c.args);
  }
}

// An option given twice, or a value that is really the next option, is refused rather
// than one of the two silently dropped; a file whose name begins with "-" is still "./-x".
TEST(CaptureOptions, RepeatsAndOptionsAsValuesAreRefused) {
  // Output options such as --png-dir are refused when repeated even with equal values, while a
  // setting like --fps 30 may be repeated unchanged. A single dash, as in "-x", is accepted as a
  // value.
  const struct {
    std::vector<std::string> args;
    const char* message;  // "" for accepted
  } cases[] = {
      {{"--raw", "--wav", "a.wav"},
       "option --raw needs a value, not the option '--wav' (name a file that begins with - as "
       "./--wav)"},
      {{"--times", "--raw", "f.raw"},
       "option --times needs a value, not the option '--raw' (name a "
       "file that begins with - as ./--raw)"},
      {{"--wav", "a.wav", "--wav", "b.wav"},
       "option --wav is given twice ('a.wav' and 'b.wav'): one run writes one file of each kind"},
      {{"--png-dir", "d", "--png-dir", "d"},
       "option --png-dir is given twice ('d' and 'd'): one run writes one file of each kind"},
      {{"--wav", "a.wav", "--fps", "30", "--fps", "25"},
       "option --fps is given twice with different values ('30' and '25')"},
      {{"--times", "t1", "--raw", "f.raw", "--times", "t2"},
       "option --times is given twice with different values ('t1' and 't2')"},
      {{"--wav", "a.wav", "--fps", "30", "--fps", "30", "--quiet", "--quiet"}, ""},
      {{"--wav", "./--wav"}, ""},
      {{"--wav", "-x"}, ""},
  };
  for (const auto& c : cases) {
    CaptureOptions o;
    // The label reads two arguments, so each case here needs at least two.
    EXPECT_EQ(parse(c.args, o), c.message) << c.args[0] << " " << c.args[1];
  }
}

// 1e300 still fits a double and is kept exactly, while 1e999 overflows and must come out above
// 1e308 instead of being refused. The word "inf" is refused all the same.
TEST(CaptureOptions, HugeNumbersMeanBeyondTheDemo) {
  CaptureOptions o;
  ASSERT_EQ(parse({"--wav", "a.wav", "--duration", "1e999", "--start", "1e300"}, o), "");
  EXPECT_EQ(o.start, 1e300);
  EXPECT_GT(o.duration, 1e308) << "a number too large for a double is beyond any demo";
}

// The span is given in orders alone, since mixing it with --start or --duration is an error.
TEST(CaptureOptions, SpanInOrdersAndSmallVideo) {
  CaptureOptions o;
  ASSERT_EQ(
      parse({"--video", "v.mp4", "--from", "14", "--to", "18", "--video-quality", "small"}, o), "");
  EXPECT_EQ(o.fromOrder, 14);
  EXPECT_EQ(o.toOrder, 18);
  EXPECT_TRUE(o.orderSpan());
  EXPECT_TRUE(o.smallVideo);
}

// Every line of the help fits a terminal of 100 columns and ends where its sentence does.
TEST(CaptureOptions, HelpPrintsWholeLines) {
  const std::string usage = CaptureUsage;
  size_t begin = 0;
  while (begin < usage.size()) {
    const size_t end = usage.find('\n', begin);
    // This must stop the test: npos + 1 wraps to 0, so the loop would start over from the first
    // line and never end.
    ASSERT_NE(end, std::string::npos) << "the help ends with a line end";
    // The length leaves out the line end itself, so a line of exactly 100 characters passes.
    EXPECT_LE(end - begin, 100u) << usage.substr(begin, end - begin);
    begin = end + 1;
  }
  // Pins one wrapped entry with its line break and the indent of its second line, so reflowing
  // that help text fails here.
  EXPECT_NE(usage.find("write the captured frames so\n                (OUT is replaced)"),
            std::string::npos);
}

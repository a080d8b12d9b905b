/*
 * Turns argv into a CaptureOptions, or into one line of text about the first problem met. A single
 * pass reads each option with its value; only then are the options checked against one another, so
 * they may come in any order. Numbers go through parseDecimal, whose strict grammar parseInt and
 * parseAmount narrow to a range. After a problem the options may be half filled, so they hold a
 * usable run only when the returned string is empty.
 */
#include "capture_options.h"

#include <cctype>
#include <cstdlib>
#include <map>

// The extern declaration in the header gives this constant external linkage; without it a const at
// namespace scope would be local to this file. The defaults quoted in the text are typed by hand
// and must change together with the initialisers in CaptureOptions.
const char* const CaptureUsage =
    "usage: tarn-capture --times FILE --raw OUT\n"
    "       tarn-capture [--video OUT.mp4] [--png-dir DIR [--clear-png-dir]] [--wav OUT.wav]\n"
    "                    [--raw OUT] [--contact-sheet OUT.png] [--song-times OUT] [--fps N]\n"
    "                    [--scale K] [--video-quality high|small] [--start SECONDS]\n"
    "                    [--duration SECONDS] [--from ORDER] [--to ORDER] [--quiet]\n"
    "       tarn-capture --scenes\n"
    "  Run in a directory holding the demo's pictures and module (pakuri2.s3m).\n"
    "\n"
    "  --times FILE  one song time (in orders) per line; each is one pass of the frame loop\n"
    "  --raw OUT     with --times: append each frame's 320x200 pixels to OUT as\n"
    "                little-endian 32-bit words; otherwise: write the captured frames so\n"
    "                (OUT is replaced)\n"
    "\n"
    "  Without --times the demo is captured as it plays: frame k stands at k / fps seconds\n"
    "  of the module rendered offline, and the capture ends after the first frame past\n"
    "  order 20. Any combination of outputs in one run:\n"
    "  --video OUT          H.264/AAC MP4 through the ffmpeg program\n"
    "  --png-dir DIR        one PNG per frame, DIR/frame_000123.png (k = frame number);\n"
    "                       a DIR that holds frames already is refused, unless\n"
    "  --clear-png-dir      ... which removes them (frame_*.png only) before the capture\n"
    "  --wav OUT            the sound of the frames written, 44,100 Hz 16-bit stereo\n"
    "  --contact-sheet OUT  a PNG of thumbnails every half order over the whole demo\n"
    "  --song-times OUT     each written frame's song time, one per line (a --times file)\n"
    "  --fps N              frames per second (default 60)\n"
    "  --scale K            video pixels per demo pixel, nearest neighbour (default 4)\n"
    "  --video-quality Q    high (default: CRF 16, preset superfast) or small\n"
    "                       (CRF 28, slower preset, 128 kbit/s sound: a file to send)\n"
    "  --start S            write frames from S seconds on (earlier frames are still drawn)\n"
    "  --duration S         write S seconds of frames (more than the demo: to its end)\n"
    "  --from ORDER         write the frames whose song time is at least ORDER\n"
    "  --to ORDER           ... and below ORDER (e.g. --from 14 --to 18: the spheres)\n"
    "  --quiet              no progress report\n"
    "\n"
    "  --scenes      the scenes in song order, one a line: name, the song times it begins\n"
    "                and ends at, and what it carries from frame to frame (none, whole or\n"
    "                kept); a frame's t, as a 32-bit float, belongs to the first scene it\n"
    "                is below the end of\n";

// Checks the whole text by hand before strtod sees it, because strtod alone would also take
// leading spaces, hex, "inf" and "nan", and would stop quietly at trailing text. value is left
// untouched when the answer is false.
bool parseDecimal(const char* text, double& value, bool signAllowed) {
  const char* p = text;
  if (signAllowed && (*p == '-' || *p == '+')) ++p;
  size_t digits = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." and
  // the empty text fail.
  if (digits == 0) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    // The exponent may have a sign even where signAllowed is false: "1e-3" is still a positive
    // number.
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  }
  if (*p != '\0') return false;
  value = std::strtod(text, nullptr);  // the grammar above is a subset of strtod's
  return true;
}

namespace {
// What the user typed, as a message shows it: on one line, control bytes escaped, and
// cut short after 60 bytes (Pair each, where a message shows two, so it stays short).
constexpr size_t Pair = 20;
// limit counts bytes of the input, not of the result: a tab becomes the four characters \x09, so
// 60 control bytes give 240 characters before the dots.
std::string shown(const std::string& text, size_t limit = 60) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    // As a signed char, a byte from 0x80 up would be negative, pass the test below as a control
    // byte and index hex out of range. As unsigned it is copied unchanged, which keeps UTF-8 names
    // readable.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
  if (text.size() > limit) out += "...";
  return out;
}

// The range is tested on the double, before the conversion to int, so a huge number or infinity is
// refused rather than overflowing. A point or exponent is refused even when the value is whole:
// "60" passes, "60.0" and "6e1" do not.
std::string parseInt(const std::string& option, const std::string& text, int low, int high,
                     int& into) {
  double value = 0;
  if (!parseDecimal(text.c_str(), value) || text.find_first_of(".eE") != std::string::npos ||
      value < low || value > high)
    return option + " wants a whole number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not '" + shown(text) + "'";
  into = int(value);
  return {};
}

// Seconds or orders: a decimal number >= 0 (> 0 where zero is no span at all). A number
// too large for a double stands for "beyond the end of the demo".
std::string parseAmount(const std::string& option, const std::string& text, const char* unit,
                        bool zeroAllowed, double& into) {
  double value = 0;
  // parseDecimal is called without signAllowed, so "-1" fails here. That keeps negative values
  // free to mean "not given" in CaptureOptions.
  if (!parseDecimal(text.c_str(), value) || (value == 0 && !zeroAllowed))
    return option + " wants a number of " + unit + (zeroAllowed ? " >= 0" : " > 0") + ", not '" +
           shown(text) + "'";
  into = value;
  return {};
}

// The options that name a file the run writes: each names one output, so a second one
// would silently drop the first.
bool namesAnOutput(const std::string& option) {
  return option == "--raw" || option == "--video" || option == "--png-dir" || option == "--wav" ||
         option == "--contact-sheet" || option == "--song-times";
}
}  // namespace

std::string parseCaptureOptions(int argc, char** argv, CaptureOptions& options) {
  bool playOption = false;  // any option of the playing capture
  // Needed as a flag because --start 0 leaves options.start equal to its default, so the value
  // cannot show that the option was given.
  bool secondsSpan = false;
  std::map<std::string, std::string> given;  // each option's value, as first given
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string text;
    // Takes the argument after the option and moves i onto it, so the loop does not read the value
    // as an option. into is assigned before the checks, so it may hold a refused value when a
    // message is returned.
    auto value = [&](std::string& into) -> std::string {
      if (i + 1 >= argc) return "option " + arg + " needs a value";  // arg is one of ours
      into = argv[++i];
      // An empty file name would look the same as an option not given, since timesMode() and the
      // checks after the loop test for empty strings.
      if (into.empty()) return "option " + arg + " needs a non-empty value";
      // "--raw --wav x": the user left out a value; a file of that name is "./--wav".
      if (into.compare(0, 2, "--") == 0)
        return "option " + arg + " needs a value, not the option '" + shown(into, Pair) +
               "' (name a file that begins with - as ./" + shown(into, Pair) + ")";
      // emplace keeps the first value: on a repeat, first is false and earlier points to the value
      // stored before.
      const auto [earlier, first] = given.emplace(arg, into);
      if (!first && namesAnOutput(arg))
        return "option " + arg + " is given twice ('" + shown(earlier->second, Pair) + "' and '" +
               shown(into, Pair) + "'): one run writes one file of each kind";
      // Values are compared as text. "--fps 30 --fps 30" passes, while "--start 1 --start 1.0" is
      // refused although the numbers are equal.
      if (!first && earlier->second != into)
        return "option " + arg + " is given twice with different values ('" +
               shown(earlier->second, Pair) + "' and '" + shown(into, Pair) + "')";
      return {};
    };
    std::string error;
    if (arg == "--help" || arg == "-h") return "help";
    if (arg == "--times") {
      error = value(options.timesFile);
    } else if (arg == "--raw") {
      // Does not set playOption, because both modes write raw frames; --quiet leaves it unset too
      // and so is accepted beside --times.
      error = value(options.rawFile);
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--clear-png-dir") {
      playOption = true;
      options.clearPngDir = true;
    } else if (arg == "--fps" || arg == "--scale" || arg == "--start" || arg == "--duration" ||
               arg == "--from" || arg == "--to" || arg == "--video-quality") {
      playOption = true;
      error = value(text);
      // Leaves before the parsers run, since they would replace the message about a missing value
      // with one about an empty number.
      if (!error.empty()) return error;
      if (arg == "--fps") error = parseInt(arg, text, 1, 1000, options.fps);
      if (arg == "--scale") error = parseInt(arg, text, 1, 16, options.scale);
      if (arg == "--start") error = parseAmount(arg, text, "seconds", true, options.start);
      if (arg == "--duration") error = parseAmount(arg, text, "seconds", false, options.duration);
      if (arg == "--from") error = parseAmount(arg, text, "orders", true, options.fromOrder);
      if (arg == "--to") error = parseAmount(arg, text, "orders", false, options.toOrder);
      if (arg == "--start" || arg == "--duration") secondsSpan = true;
      if (arg == "--video-quality") {
        if (text != "high" && text != "small")
          error = "--video-quality wants high or small, not '" + shown(text) + "'";
        options.smallVideo = text == "small";
      }
    } else {
      playOption = true;
      if (arg == "--video")
        error = value(options.videoFile);
      else if (arg == "--png-dir")
        error = value(options.pngDir);
      else if (arg == "--wav")
        error = value(options.wavFile);
      else if (arg == "--contact-sheet")
        error = value(options.contactSheetFile);
      else if (arg == "--song-times")
        error = value(options.songTimesFile);
      else
        error = "unknown option '" + shown(arg) + "'";
    }
    if (!error.empty()) return error;
  }
  // The mode is known only now, as --times may come after the options it excludes.
  if (options.timesMode()) {
    if (playOption)
      return "--times takes only --raw OUT (the other options time frames by the module)";
    if (options.rawFile.empty()) return "--times needs --raw OUT";
    return {};
  }
  if (options.clearPngDir && options.pngDir.empty()) return "--clear-png-dir needs --png-dir DIR";
  // orderSpan() can go by the values, because --from and --to default to -1 and "--from 0" already
  // counts as given.
  if (secondsSpan && options.orderSpan())
    return "give the span in seconds (--start, --duration) or in orders (--from, --to), not both";
  // Compared only when both are given. Equal bounds are refused as well: frames from 14 up and
  // below 14 would be none.
  if (options.fromOrder >= 0 && options.toOrder >= 0 && options.toOrder <= options.fromOrder)
    return "--to must be above --from";
  // Also catches an empty command line and one with settings only, such as --fps 30.
  if (options.rawFile.empty() && options.videoFile.empty() && options.pngDir.empty() &&
      options.wavFile.empty() && options.contactSheetFile.empty() && options.songTimesFile.empty())
    return "nothing to do: give --times FILE --raw OUT, or at least one of --video, --png-dir, "
           "--wav, --contact-sheet, --raw, --song-times";
  return {};
}

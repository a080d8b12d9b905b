#pragma once
// The times file's grammar, read as a stream: one song time per line, in orders. A line
// holds a decimal number (an optional sign, digits with an optional point and an
// optional exponent: "8", "-0.5", "1.25e1") within the range of a 32-bit float, with
// spaces or tabs around it and an optional CR before its LF; blank lines are skipped.
// Anything else (hex, "inf", "nan", a NUL, text after the number, a line of more than
// MaxLineBytes) stops the reading with a message naming the file, the line number and
// the start of the line.
#include <cstddef>
#include <functional>
#include <string>

class SongTimeLines {
 public:
  static constexpr size_t MaxLineBytes = 256;

  // onTime receives each time in order and returns "" or a message that stops the read.
  SongTimeLines(std::string fileName, std::function<std::string(float)> onTime);

  // Takes the next bytes of the file; returns "" or the first message.
  std::string feed(const char* data, size_t size);
  // The end of the file (a last line without LF); returns "" or a message.
  std::string finish();

 private:
  std::string endLine();
  std::string fileName_;
  std::function<std::string(float)> onTime_;
  std::string line_;
  bool tooLong_ = false;
  unsigned long long number_ = 1;
};

// Parses one line of a times file (without its LF). Returns false if it is not a song
// time; blank is set for a line of only spaces, tabs and a CR.
bool parseSongTimeLine(const std::string& line, float& time, bool& blank);

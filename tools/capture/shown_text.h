#pragma once
// Text from outside (another program's messages) as a message shows it: on one line, cut
// short after limit bytes ("..." then), and nothing a terminal would act on. Control
// bytes, bytes that are not UTF-8 and encoded control characters (C1) are shown as \xNN;
// other UTF-8 (a file name in the user's language) is kept.
#include <cstddef>
#include <string>

inline std::string shownText(const std::string& text, size_t limit) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  size_t i = 0;
  while (i < text.size() && out.size() < limit) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80             ? 1
                    : (c & 0xE0) == 0xC0 ? 2
                    : (c & 0xF0) == 0xE0 ? 3
                    : (c & 0xF8) == 0xF0 ? 4
                                         : 0;
    bool whole = length > 0 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    const bool control = c < 0x20 || c == 0x7F ||
                         (c == 0xC2 && whole && static_cast<unsigned char>(text[i + 1]) < 0xA0);
    if (!whole || control || (length == 2 && c < 0xC2)) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
      ++i;
      continue;
    }
    out.append(text, i, length);
    i += length;
  }
  if (i < text.size()) out += "...";
  return out;
}

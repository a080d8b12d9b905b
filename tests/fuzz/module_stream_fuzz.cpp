// Fuzz target: any bytes as the music module. ModuleStream loads them from memory, and
// when libopenmpt accepts them renders a short stretch and answers positionAt for
// samples before, inside and past what it rendered, all without a crash or a read
// outside its row table.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/openmpt/module_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ModuleStream stream;  // reused, as a reload replaces the module and its rows
  const std::vector<uint8_t> bytes(data, data + size);
  if (!stream.loadFromMemory(bytes, "fuzz.s3m").empty()) {
    if (stream.loaded() || stream.render(nullptr, 16) != 0) __builtin_trap();
    if (stream.positionAt(0) != NoPositionWord) __builtin_trap();
    return 0;
  }
  int16_t buffer[2 * 700];
  for (int chunk = 0; chunk < 6 && !stream.ended(); ++chunk) stream.render(buffer, 700);
  const uint64_t rendered = stream.renderedSamples();
  const uint64_t probes[] = {0, 1, rendered / 2, rendered ? rendered - 1 : 0, rendered,
                             rendered + 12345, UINT64_MAX};
  for (uint64_t at : probes) stream.positionAt(at);
  // Past the end of a song that ended, every sample reports NoPositionWord.
  if (stream.ended() && stream.positionAt(rendered) != NoPositionWord)
    __builtin_trap();
  return 0;
}

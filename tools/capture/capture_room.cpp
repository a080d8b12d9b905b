/*
 * Measures the processors and memory this process can still use and turns them into numbers of
 * frames to draw ahead. machineRoom measures, roomForThreads subtracts the stacks of further
 * threads, and lookAheadFor divides what remains. The room is changed in place, so the stacks
 * count only if roomForThreads runs before lookAheadFor. A memoryBytes of 0 means unknown, so a
 * used-up room is written as 1.
 */
#include "capture_room.h"

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/screen.h"

namespace {
constexpr uint64_t FrameBytes = ScreenWords * sizeof(uint32_t);

unsigned affinityProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return unsigned(count);
  }
  const unsigned all = std::thread::hardware_concurrency();  // 0 when unknown
  return all > 0 ? all : 1;
}

// A "Name:  value kB" line of a /proc file, in bytes; 0 when it is not there.
uint64_t procKilobytes(const char* path, const char* name) {
  std::FILE* file = std::fopen(path, "r");
  if (!file) return 0;
  char line[256];
  uint64_t bytes = 0;
  const size_t length = std::strlen(name);
  while (std::fgets(line, sizeof line, file)) {
    // The colon test keeps a longer name with the same beginning from matching.
    if (std::strncmp(line, name, length) != 0 || line[length] != ':') continue;
    bytes = std::strtoull(line + length + 1, nullptr, 10) * 1024;
    break;
  }
  std::fclose(file);
  return bytes;
}

MachineRoom memoryLeft(MachineRoom room) {
  room.memoryBytes = procKilobytes("/proc/meminfo", "MemAvailable");
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const uint64_t used = procKilobytes("/proc/self/status", "VmSize");
    const uint64_t left = limit.rlim_cur > used ? limit.rlim_cur - used : 1;
    room.memoryBytes = room.memoryBytes == 0 ? left : std::min(room.memoryBytes, left);
    room.addressSpaceLimited = true;
  }
  return room;
}

// The address space a thread's stack takes (the default of 8 MB).
constexpr uint64_t ThreadStackBytes = uint64_t(8) << 20;
}  // namespace

MachineRoom machineRoom() {
  MachineRoom room;
  room.processors = affinityProcessors();
  return memoryLeft(room);
}

void roomForThreads(MachineRoom& room, unsigned threads) {
  if (!room.addressSpaceLimited) return;
#ifdef M_ARENA_MAX
  // Arenas that exist already stay, so this has its full effect only before the threads start.
  mallopt(M_ARENA_MAX, 2);
#endif
  const uint64_t stacks = uint64_t(threads) * ThreadStackBytes;
  room.memoryBytes = room.memoryBytes > stacks ? room.memoryBytes - stacks : 1;
}

LookAhead lookAheadFor(const MachineRoom& room) {
  // On two processors a quarter of the look-ahead cost under a tenth of the time.
  LookAhead ahead = room.processors >= 4 ? LookAhead{2048, 512, 64} : LookAhead{512, 128, 32};
  if (room.memoryBytes == 0) return ahead;
  const uint64_t room3 = room.memoryBytes / 3 / FrameBytes;  // frames in a third of it
  // The 2 stands for the two chains. With 3 GiB left and four processors, room3 is 4194 and wanted
  // is 4672, so the cut gives 1838, 459 and 57.
  const uint64_t wanted = 2 * ahead.chainFrames + ahead.poolFrames + ahead.spareFrames;
  if (room3 >= wanted) return ahead;
  // The least values win over the third of memory: with memoryBytes at 1, room3 is 0 and the
  // result is 8, 4 and 2.
  const auto cut = [&](size_t frames, size_t least) {
    return std::max<size_t>(least, size_t(frames * room3 / wanted));
  };
  return {cut(ahead.chainFrames, 8), cut(ahead.poolFrames, 4), cut(ahead.spareFrames, 2)};
}

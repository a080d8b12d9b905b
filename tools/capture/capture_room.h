#pragma once
// How much of the machine a capture may use, and the look-ahead that fits in it.
//
// The capture draws frames ahead of the one it writes and holds them until their turn
// (parallel_frames.h). On many processors a long look-ahead keeps them all busy; on one or
// two, where the run is bound by the processor time it needs in all, a long look-ahead
// gains little and its frames (256,000 bytes each) would take most of the memory.
#include <cstddef>
#include <cstdint>

struct MachineRoom {
  unsigned processors = 1;           // those this process may run on
  uint64_t memoryBytes = 0;          // what it may still allocate; 0 when unknown
  bool addressSpaceLimited = false;  // RLIMIT_AS is set
};

// The processors of this process's affinity mask (sched_getaffinity), and the smaller of
// the memory available (MemAvailable in /proc/meminfo) and what the address-space limit
// (RLIMIT_AS) leaves beyond the address space in use.
MachineRoom machineRoom();

// Under an address-space limit: what `threads` more threads take of it (their stacks) out
// of the room, and the allocator's per-thread arenas (64 MB of address space each)
// shared instead, which would otherwise take most of a limit of a few gigabytes.
void roomForThreads(MachineRoom& room, unsigned threads);

struct LookAhead {
  size_t chainFrames;  // frames each of the title's and the spheres' chains may hold unread
  size_t poolFrames;   // unread pool frames beyond the reader's reach
  size_t spareFrames;  // buffers the reader keeps in stock while it waits
};

// The look-ahead for the room: on four or more processors 2,048 chain frames (512 MB) and
// 512 pool frames, a quarter of that on fewer; cut in proportion where all of it would
// take more than a third of the memory left (to at least a few frames each).
LookAhead lookAheadFor(const MachineRoom& room);

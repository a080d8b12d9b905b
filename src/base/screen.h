#pragma once
// The screen every scene draws: ScreenWidth x ScreenHeight pixels of 0x00RRGGBB, rows one
// after another, at the start of the frame memory, which has room for 240 rows (the rows
// below the screen are never shown). The pictures cover the screen exactly.
constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr int ScreenWords = ScreenWidth * ScreenHeight;  // 64,000
constexpr int FrameMemoryWords = ScreenWidth * 240;      // 307,200 bytes

#pragma once
// Small, fast modules for the bad-input tests, each played at the highest tempo (a row
// every 9.8 ms, an order every 0.63 s) so the real programs get through them quickly.
#include <cstdint>
#include <string>
#include <vector>

struct TestModule {
  std::string fileName;
  std::vector<uint8_t> bytes;
};

// fast.s3m: 22 orders, straight through (the demo passes order 20 after 13 s);
// few-orders.s3m: 6 orders; loop.s3m: 22 orders, order 5 jumps back to order 2;
// jump.s3m: 22 orders, order 1 jumps ahead to order 15; fast.mod and fast.xm:
// 22 orders in the other two formats; no-orders.s3m: an empty order list;
// slow.s3m: 22 orders at the slowest speed and tempo (seven hours to order 20).
std::vector<TestModule> makeTestModules();

#pragma once
// A prepared demo for the benchmarks: the generated pictures from the build's run
// directory when they are there (zero pictures otherwise), all tables built.
#include <memory>

#include "driver/demo.h"

inline std::unique_ptr<Demo> makeBenchDemo() {
  std::unique_ptr<Demo> demo = makeDemo();
  if (!prepareDemo(*demo, TARN_RUN_DIR).empty()) precalculate(*demo);
  return demo;
}

// The portable sin, cos and atan2 against the C library's, over arguments like the demo's.
#include <benchmark/benchmark.h>

#include <cmath>

#include "pixel/portable_math.h"
#include "pixel/portable_math_lanes.h"

namespace {
// Also fixes the range of the arguments: argument() runs from -1990.8 at i = 0 to about 1992.4 at
// i = 1023, so a larger count would leave the span stated below.
constexpr int Count = 1024;

// Spread over |x| <= 2000, as the scenes' phases are.
double argument(int i) { return (i * 0.6180339887498949 - 316.0) * 6.3; }

// F is a template argument, so each function gets its own loop, with a call the compiler can
// resolve and perhaps inline.
template <double (*F)(double)>
void unary(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < Count; ++i) sum += F(argument(i));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * Count);
}

template <double (*F)(double, double)>
void binary(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    // Walking x backwards pairs unlike values: i = 0 gives y = -1990.8 and x = about 1394.7, and
    // the two signs differ for every i.
    for (int i = 0; i < Count; ++i) sum += F(argument(i), argument(Count - 1 - i) * 0.7);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * Count);
}

// The same arguments through the array forms (vector lanes at the best level).
template <void (*F)(const double*, double*, int)>
void unaryLanes(benchmark::State& state) {
  double x[Count], out[Count];
  // Filled before the timed loop, so these figures leave out the cost of argument(), which the
  // scalar loops above pay on each call.
  for (int i = 0; i < Count; ++i) x[i] = argument(i);
  for (auto _ : state) {
    F(x, out, Count);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * Count);
}

void atan2Lanes(benchmark::State& state) {
  double y[Count], x[Count], out[Count];
  for (int i = 0; i < Count; ++i) {
    y[i] = argument(i);
    x[i] = argument(Count - 1 - i) * 0.7;
  }
  for (auto _ : state) {
    portableAtan2Lanes(y, x, out, Count);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * Count);
}

// Wrapped because std::sin and std::atan2 are overloaded names, while the templates take one exact
// signature.
double librarySin(double x) { return std::sin(x); }
double libraryAtan2(double y, double x) { return std::atan2(y, x); }
}  // namespace

BENCHMARK(unary<portableSin>)->Name("BM_PortableSin");
BENCHMARK(unary<portableCos>)->Name("BM_PortableCos");
BENCHMARK(unary<librarySin>)->Name("BM_LibrarySin");
BENCHMARK(binary<portableAtan2>)->Name("BM_PortableAtan2");
BENCHMARK(binary<libraryAtan2>)->Name("BM_LibraryAtan2");
BENCHMARK(unaryLanes<portableSinLanes>)->Name("BM_PortableSinLanes");
BENCHMARK(unaryLanes<portableCosLanes>)->Name("BM_PortableCosLanes");
BENCHMARK(atan2Lanes)->Name("BM_PortableAtan2Lanes");

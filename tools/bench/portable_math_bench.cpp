// The portable sin, cos and atan2 against the C library's, over arguments like the demo's.
#include <benchmark/benchmark.h>

#include <cmath>

#include "pixel/portable_math.h"

namespace {
constexpr int Count = 1024;

// Spread over |x| <= 2000, as the scenes' phases are.
double argument(int i) { return (i * 0.6180339887498949 - 316.0) * 6.3; }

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
    for (int i = 0; i < Count; ++i) sum += F(argument(i), argument(Count - 1 - i) * 0.7);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * Count);
}

double librarySin(double x) { return std::sin(x); }
double libraryAtan2(double y, double x) { return std::atan2(y, x); }
}  // namespace

BENCHMARK(unary<portableSin>)->Name("BM_PortableSin");
BENCHMARK(unary<portableCos>)->Name("BM_PortableCos");
BENCHMARK(unary<librarySin>)->Name("BM_LibrarySin");
BENCHMARK(binary<portableAtan2>)->Name("BM_PortableAtan2");
BENCHMARK(binary<libraryAtan2>)->Name("BM_LibraryAtan2");

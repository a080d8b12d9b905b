#pragma once
// The last resort of tarn-capture's main: anything a step throws (an allocation that
// fails, a library's exception) is reported on one line and exits 1, never an abort.
#include <cstdio>
#include <exception>
#include <new>

template <class Body>
int runReportingFailures(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc& e) {
    std::fprintf(stderr, "tarn-capture: out of memory (%s)\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarn-capture: unexpected failure: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "tarn-capture: unexpected failure\n");
  }
  return 1;
}

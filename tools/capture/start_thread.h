#pragma once
// A new thread, or a failure that says what could not be done: without memory for its
// stack, std::thread's own message is only "Resource temporarily unavailable".
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

template <class Body>
std::thread startThread(Body body) {
  try {
    return std::thread(std::move(body));
  } catch (const std::system_error& e) {
    throw std::runtime_error(std::string("cannot start a thread (out of memory?): ") + e.what());
  }
}

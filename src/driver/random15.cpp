/*
 * Advances the sequence one step per draw; from state 1 the first result is 41.
 */
#include "driver/random15.h"

int Random15::next() {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

// One calculator: its state and the console it draws on and reads keys from.
// Every procedure of the program takes the calculator it works on; there is
// no other state, so a test builds a fresh one.
#pragma once
#include <string_view>

#include "console/console.h"
#include "state/state.h"

namespace qirn {

struct Calc {
  State st;
  Console& io;
  // The messages shown over the X row so far and the last of them, so that a
  // program learns that its command was refused.
  int messages = 0;
  std::string_view message;
  explicit Calc(Console& console) : io(console) {}
  Screen& scr() { return io.screen; }
};

}  // namespace qirn

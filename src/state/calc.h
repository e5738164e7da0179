// One calculator: its state and the console it draws on and reads keys from.
// Every procedure of the program takes the calculator it works on; there is
// no other state, so a test builds a fresh one.
#pragma once
#include <string_view>
#include <cstdint>

#include "console/console.h"
#include "state/state.h"

namespace qirn {

// What this run last saw of the state file, when it read it at start-up or
// wrote it, so that a save can tell whether another program replaced it since.
struct SaveFileSeen {
  bool exists = false;   // false also before the file was looked at
  bool readable = false;
  uint64_t hash = 0;     // of its name and first bytes
  friend bool operator==(const SaveFileSeen&, const SaveFileSeen&) = default;
};

struct Calc {
  State st;
  Console& io;
  // The messages shown over the X row so far and the last of them, so that a
  // program learns that its command was refused.
  int messages = 0;
  std::string_view message;
  SaveFileSeen seen;
  explicit Calc(Console& console) : io(console) {}
  Screen& scr() { return io.screen; }
};

}  // namespace qirn

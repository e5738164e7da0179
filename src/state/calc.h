// One calculator: its state and the console it draws on and reads keys from.
// Every procedure of the program takes the calculator it works on; there is
// no other state, so a test builds a fresh one.
#pragma once
#include <cstdint>
#include <string_view>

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

class UndoHistory;  // state/undo.h

// What the user answered to the questions of the command running now, in
// the order they were asked, and the text of the last number typed: a trail
// writes each command with them as a program would. Cleared by the command
// loop before each command.
struct Answers {
  static constexpr int Capacity = 4;
  int n = 0;
  // A number, a register, or an answer letter's character code; -1 for ESC.
  int16_t value[Capacity] = {};
  String55 text;  // the text of a description
  void clear() {
    n = 0;
    text.clear();
  }
  void add(int16_t v) {
    if (n < Capacity) value[n++] = v;
  }
};

struct TypedNumber {
  String55 text;          // the entry as typed: digits and markers, no sign
  bool negative = false;  // the sign key was typed an odd number of times
  bool entered = false;   // a number was pushed since the command loop cleared it
};

struct Calc {
  State st;
  Console& io;
  // The messages shown over the X row so far and the last of them, so that a
  // program learns that its command was refused.
  int messages = 0;
  std::string_view message;
  SaveFileSeen seen;
  Answers answers;
  TypedNumber typed;
  UndoHistory* undo = nullptr;  // the full-screen calculator's; none in programs
  explicit Calc(Console& console) : io(console) {}
  Screen& scr() { return io.screen; }
};

}  // namespace qirn

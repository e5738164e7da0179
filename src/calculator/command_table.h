// The one table of commands: for every command its keys, its program word,
// its routines in the decimal and the sexagesimal system, the question it
// asks and whether it changes the calculator's values or only the view.
// The command loop and the program runner both dispatch through it.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "state/calc.h"

namespace qirn {

using Routine = void (*)(Calc&);

// The question a command asks on the dialog line after its keys.
enum class Ask : uint8_t {
  None,
  Places,       // F, RO, TR: a place 0..14 (0..19 decimal; in the Chinese mode 0..11, D or F)
  Radius,       // CB: 1..9999
  Register,     // RC, UNDESC: a digit, no ENTER
  Store,        // ST: a digit, then "cancel the description?" when the register has one
  Mode,         // MODE: a letter of CDGSZ
  ClearWhat,    // CLEAR: S, M or A
  Description,  // DESC: a digit, then the text
  PrintWhat,    // Alt+P: S, M, D or A
};

enum class Effect : uint8_t {
  Values,  // may change values or settings: undoable, written to a trail
  View,    // menus, layout, memory window: neither
  History, // undo and redo: move through the undo history, not recorded in it
  Quit,    // ends the program
};

struct Command {
  std::string_view word;  // the program word; empty for keys a program has no use for
  // The keys: `first` (a character, or 0 for the extended key `scan`), then
  // the letters of its group, typed one after another.
  uint8_t first;
  std::string_view letters;
  uint8_t scan;
  Routine dec;  // in the decimal mode
  Routine sxg;  // in the four sexagesimal modes
  Ask ask;
  Effect effect;
  std::string_view summary;  // what it does, for the help
};

std::span<const Command> Commands();

// The command of a program word (any letter case), or null.
const Command* FindCommandWord(std::string_view word);
// The command of an extended key, or null.
const Command* FindExtendedKey(uint8_t scan);

// Runs the routine of the current number system.
inline void RunCommand(Calc& c, const Command& cmd) {
  (IsDecimalMode(c.st) ? cmd.dec : cmd.sxg)(c);
}

// Runs one command key as the command loop does, the key already read and
// echoed: a digit starts a number entry; a group letter reads the letters
// that follow. ch may be changed; read_flag is cleared when the key that
// ended a number entry is still to be run. Returns the command run (null for
// a number, ESC or a key without a command); *quit is set by Q.
// The program word of a command, or of the command with the same routines
// that has one (Alt+Y is CLEAR, the arrows are U and D); empty when none.
std::string_view ProgramWord(const Command& cmd);

const Command* DispatchKey(Calc& c, uint8_t& ch, uint8_t& scan, bool& read_flag, bool& quit);

}  // namespace qirn

// The terminal's private modes that the calculator changes, and how each is
// put back as it was found. Where the terminal can tell (a DECRQM query,
// `CSI ? Pm $ p`, answered before the DA1 answer that follows it), the earlier
// state is put back exactly; where it cannot, the mode is saved and restored
// by the terminal itself (XTSAVE / XTRESTORE, `CSI ? Pm s` / `CSI ? Pm r`),
// after its standard default has been set for terminals that ignore those.
// Pure: builds byte strings and reads answers; never touches the terminal.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qirn {

struct PrivateMode {
  int number;
  int running;   // while the calculator runs: 1 set, 0 reset, -1 left to the renderer
  int standard;  // the default of the standard: 1 set, 0 reset, -1 none
  bool on_linux_console;  // whether the Linux console has this mode at all
};

// Alt sends ESC has no standard default (xterm starts with it off, VTE
// terminals with it on), so it is only ever put back as it was.
inline constexpr std::array<PrivateMode, 4> kPrivateModes = {{
    {1036, 1, -1, false},  // Alt sends ESC, so Alt+letter keys arrive
    {2004, 1, 0, false},   // bracketed paste
    {7, 0, 1, true},       // autowrap off: a write into column 80 never scrolls
    {25, -1, 1, true},     // cursor visible
}};
inline constexpr size_t kModeCount = kPrivateModes.size();

// What the terminal said about a mode before the calculator changed it.
enum class ModeState : uint8_t {
  Unknown,    // no answer, or "not recognized"
  Set,
  Reset,
  Permanent,  // permanently set or reset: nothing to change or put back
};

// The Linux console reads DECRQM's `$` as the end of an unknown sequence and
// prints the `p` after it, and has no save and restore of modes, so it is
// never asked nor sent them; its Alt key is a keyboard setting (KDSKBMETA),
// not a terminal mode, so 1036 is not sent there either. Every other
// terminal (xterm, VTE, Konsole, rxvt, tmux, GNU screen) ignores what it does
// not know.
enum class TerminalFamily { Dec, LinuxConsole };
TerminalFamily FamilyOfTerm(std::string_view term);

struct ModeSnapshot {
  std::array<ModeState, kModeCount> state{};  // all Unknown
};

// DECRQM for every mode, then the primary device attributes (DA1), which
// every terminal answers, so the end of the answers is known without waiting.
std::string ModeQuery();

// Reads the terminal's answers out of the input. Anything that is not an
// answer is kept, in order, as typed input for the key decoder.
class ModeAnswerReader {
 public:
  void Feed(std::string_view bytes);
  // The DA1 answer has arrived (and with it every answer sent before it).
  bool Complete() const { return complete_; }
  // When reading ends: the typed input; an unfinished answer counts as input
  // (the key decoder swallows the rest of it when it arrives late).
  std::string TakeInput();
  const ModeSnapshot& snapshot() const { return snapshot_; }

 private:
  void Byte(uint8_t b);
  void Answer(uint8_t final);

  ModeSnapshot snapshot_;
  std::string pending_;  // an answer under way, from its ESC
  std::string input_;
  bool complete_ = false;
};

// The bytes that save what needs saving and set the calculator's modes, with
// the alternate screen; and the bytes that put everything back. `again`: the
// calculator's modes are still in force (a resume after a stop that did not
// go through the calculator), so nothing is saved a second time.
std::string EnterModes(TerminalFamily family, const ModeSnapshot& before, bool again);
std::string LeaveModes(TerminalFamily family, const ModeSnapshot& before);

}  // namespace qirn

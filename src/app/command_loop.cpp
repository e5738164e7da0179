// The command loop: reads a key, echoes it and runs it through the table of
// commands, until Q or the end of input. Around each command it keeps the
// undo history and the trail.
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>

#include "app/program.h"
#include "calculator/command_table.h"
#include "program/trail.h"
#include "screen/layout.h"
#include "state/undo.h"
#include "storage/storage.h"

namespace qirn {
namespace {

constexpr uint8_t kEsc = 27;

bool IsDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }

// After one pass of the loop: a number entered or a command of values that
// changed something becomes a step of the undo history and a line of the
// trail; a refused one a comment; an undo or redo turns a line into a
// comment or back.
void AfterCommand(Calc& c, const Command* cmd, int messages, Trail* trail) {
  UndoHistory* h = c.undo;
  if (h == nullptr) return;
  if (cmd != nullptr && cmd->effect == Effect::History) {
    if (trail != nullptr) trail->Moved(h->moved(), h->moved_tag());
    return;
  }
  const bool number = cmd == nullptr && c.typed.entered;
  if (!number && (cmd == nullptr || cmd->effect != Effect::Values)) return;
  if (!h->Changed(c.st)) {
    if (trail != nullptr && cmd != nullptr && c.messages != messages) trail->Refused(*cmd, c.message);
    return;
  }
  h->Record(c.st, trail != nullptr ? trail->Command(c, cmd) : -1);
}

}  // namespace

std::string Main_Program(Calc& c, Trail* trail) {
  assert(trail == nullptr || c.undo != nullptr);
  Screen& s = c.scr();
  InitializeScreen(c);
  bool read_flag = true;
  uint8_t ch = 0, scan_code = 0;
  try {
    for (;;) {
      // Blank the echo area and leave the cursor at its first column.
      s.GotoXY(1, 2);
      s.Write("   \b\b\b");
      if (read_flag) ReadUpChar(*c.io.keys, ch, scan_code);
      read_flag = true;
      if (ch != 0 && ch != kEsc && !IsDigit(ch)) s.WriteChar(ch);
      c.answers.clear();
      c.typed.entered = false;
      const int messages = c.messages;
      if (c.undo != nullptr) c.undo->Begin(c.st);
      bool quit = false;
      const Command* cmd = DispatchKey(c, ch, scan_code, read_flag, quit);
      // A pasted Q does not quit.
      if (quit && !c.io.keys->LastKeyPasted() && SaveAtQuit(c)) break;
      AfterCommand(c, cmd, messages, trail);
    }
  } catch (const InputClosed&) {
    // No more keys (the terminal went away, or we were asked to end): keep
    // the state as Q does. The screen is left as it was: nobody sees it any
    // more, and a replayed script can still be checked against it.
    return SaveAtForcedEnd(c);
  }
  s.WidenWindow();
  s.ClrScr();
  return {};
}

void Initialize(Calc& c) {
  if (c.st.Use_Disk && ReadSave(c)) return;
  SetDefaults(c.st);
}

RunEnd RunProgram(Calc& c, const Session& session) {
  StateFileNotice notice;
  if (c.st.Use_Disk) notice = CheckStateFile(c);
  try {
    if (!Welcome_Screen(c, notice)) return {};
  } catch (const InputClosed&) {
    return {};  // nothing read, nothing to write
  }
  Initialize(c);
  // Reserved here, once: the commands then run without allocating.
  UndoHistory history(kUndoLevels);
  c.undo = &history;
  std::optional<Trail> trail;
  if (session.trail != nullptr) {
    trail.emplace(*session.trail);
    trail->Start(c.st, session.date, session.trail_angle_unit);
  }
  RunEnd end;
  end.unsaved = Main_Program(c, trail ? &*trail : nullptr);
  c.undo = nullptr;
  end.trail_written = !trail || trail->ok();
  return end;
}

bool UseDiskFromArgs(int argc, const char* const* argv) {
  return !(argc >= 2 && std::string_view(argv[1]) == "/n");
}

}  // namespace qirn

// The command loop: reads a key, echoes it and runs it through the table of
// commands, until Q or the end of input.
#include <cstdint>
#include <string>

#include "app/program.h"
#include "calculator/command_table.h"
#include "screen/layout.h"
#include "storage/storage.h"

namespace qirn {
namespace {

constexpr uint8_t kEsc = 27;

bool IsDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

std::string Main_Program(Calc& c) {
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
      bool quit = false;
      DispatchKey(c, ch, scan_code, read_flag, quit);
      // A pasted Q does not quit.
      if (quit && !c.io.keys->LastKeyPasted() && SaveAtQuit(c)) break;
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

std::string RunProgram(Calc& c) {
  StateFileNotice notice;
  if (c.st.Use_Disk) notice = CheckStateFile(c);
  try {
    if (!Welcome_Screen(c, notice)) return {};
  } catch (const InputClosed&) {
    return {};  // nothing read, nothing to write
  }
  Initialize(c);
  return Main_Program(c);
}

bool UseDiskFromArgs(int argc, const char* const* argv) {
  return !(argc >= 2 && std::string_view(argv[1]) == "/n");
}

}  // namespace qirn

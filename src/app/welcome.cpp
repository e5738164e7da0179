// The start-up screen.
#include <string>
#include <string_view>

#include "app/program.h"

namespace qirn {
namespace {

// The five texts of the start-up screen. Write_Welcome_Screen places them on rows 3, 5, 6, 8 and
// 21, with the last one giving the key that starts the calculator.
constexpr std::string_view Begin_Text[5] = {
    "                  QIRN",
    "         VALDORIM",
    "      with trigonometric functions",
    "       version 1.0.0 for Linux terminals",
    "         Press <ENTER> to start.",
};
constexpr std::string_view Address_Text[6] = {
    "QIRN sexagesimal calculator",
    "",
    "Report problems to the QIRN",
    "team's issue tracker,",
    "quoting the version above.",
    "",
};
// Begin_Status_Keys and Begin_Status_Text pair by index. Each key is drawn in colour 10 and its
// label follows it in colour 14, at the two ends of row 25.
constexpr std::string_view Begin_Status_Keys[2] = {"ENTER  ", "Q  "};
constexpr std::string_view Begin_Status_Text[2] = {"Start", "Quit"};

// Moves the cursor, sets the colour and writes, in that order. The colour stays set afterwards,
// which is why the status labels set colour 14 again after each key.
void At(Screen& s, int col, int row, int colour, std::string_view text) {
  s.GotoXY(col, row);
  s.TextColor(colour);
  s.Write(text);
}

}  // namespace

void Write_Welcome_Screen(Calc& c) {
  Screen& s = c.scr();
  s.TextBackground(1);
  s.TextColor(14);
  s.ClrScr();
  s.HideCursor();
  At(s, 21, 3, 14, Begin_Text[0]);
  At(s, 21, 5, 14, Begin_Text[1]);
  At(s, 21, 6, 14, Begin_Text[2]);
  At(s, 21, 8, 10, Begin_Text[3]);
  // The six lines of Address_Text go on rows 12 to 17, all starting at column 26.
  for (int i = 0; i < 6; ++i) At(s, 26, 12 + i, 14, Address_Text[i]);
  At(s, 21, 21, 10, Begin_Text[4]);
  At(s, 1, 25, 10, Begin_Status_Keys[0]);
  s.TextColor(14);
  s.Write(Begin_Status_Text[0]);
  At(s, 73, 25, 10, Begin_Status_Keys[1]);
  s.TextColor(14);
  s.Write(Begin_Status_Text[1]);
}

// Centred on rows 23 and 24, in white: the start-up screen's usual texts end
// on row 21.
void Write_Notices(Calc& c, const StateFileNotice& notice) {
  // Write_Notices holds at most two lines, one for each flag, so n never exceeds the size of the
  // array.
  std::string lines[2];
  int n = 0;
  if (notice.in_use)
    lines[n++] = "Another QIRN is running here: you will be asked before SAVE.QN is replaced.";
  if (notice.unreadable)
    lines[n++] = "SAVE.QN cannot be read (" + notice.reason + "); it will be kept as SAVE.BAD.";
  for (int i = 0; i < n; ++i) {
    std::string& t = lines[i];
    // Cut to two columns less than the screen, then centred. On an 80-column screen, a
    // 60-character line starts at column 1 + 20/2 = 11.
    if (t.size() > Screen::Cols - 2) t.resize(Screen::Cols - 2);
    At(c.scr(), 1 + static_cast<int>(Screen::Cols - t.size()) / 2, 23 + i, 15, t);
  }
}

bool Welcome_Screen(Calc& c, const StateFileNotice& notice) {
  Write_Welcome_Screen(c);
  Write_Notices(c, notice);
  uint8_t ch = 0, ext = 0;
  do {
    ReadUpChar(*c.io.keys, ch, ext);
  } while (ch != 13 && (ch != 'Q' || c.io.keys->LastKeyPasted()));
  c.scr().ClrScr();
  // Write_Welcome_Screen hid the cursor, so it is shown again here.
  c.scr().ShowCursor();
  return ch == 13;
}

}  // namespace qirn

// The table of every command, and the key dispatch that reads it.
#include "calculator/command_table.h"

#include <array>

#include "calculator/commands.h"
#include "calculator/results.h"
#include "console/keys.h"
#include "screen/dialog.h"
#include "screen/layout.h"
#include "sexagesimal/sxg_arith.h"
#include "sexagesimal/sxg_constants.h"
#include "state/undo.h"

namespace qirn {
namespace {

// The value that P pushes in the decimal number mode, as a long double literal.
constexpr long double RealPi = 3.141592653589793238462643383279502884L;
constexpr uint8_t kEnter = 13, kEsc = 27;
// These codes sit in the scan column of the undo and redo entries, so FindExtendedKey reaches them
// like any other extended key.
constexpr uint8_t kAltU = 22, kAltR = 19;  // PC scan codes

// The four operations in the sexagesimal system: the result is tested for
// its markers before it replaces X and Y.
template <char Op>
void SxgArithmetic(Calc& c) {
  // X is element 0 of the stack and Y is element 1. Subtraction and division receive Y first, so
  // their results are Y - X and Y / X, as the table's summaries say.
  const Sxg& X = c.st.SxgStack[0];
  const Sxg& Y = c.st.SxgStack[1];
  Sxg New{};
  if constexpr (Op == '+') SxgAddition(X, Y, New);
  if constexpr (Op == '-') SxgSubtraction(Y, X, New);
  if constexpr (Op == '*') SxgMultiplication(X, Y, New);
  if constexpr (Op == '/') SxgDivision(Y, X, New);
  // Overflow is tested for all four operations. The division-by-zero marker is tested only for
  // '/', and it leads to error 1.
  if (New.Digits[-4] == SxgOverflowMark) {
    HandleOverflow(c, true);
  } else if (Op == '/' && New.Digits[-4] == SxgDivZeroMark) {
    HandleError(c, 1);
  } else {
    SxgBinary(c, New);
  }
}

void SxgSquare(Calc& c) {
  Sxg New{};
  // X is multiplied by itself. Overflow is the only marker tested here.
  SxgMultiplication(c.st.SxgStack[0], c.st.SxgStack[0], New);
  if (New.Digits[-4] == SxgOverflowMark)
    HandleOverflow(c, true);
  else
    SxgUnary(c, New);
}

void SxgSquareRoot(Calc& c) {
  const Sxg& X = c.st.SxgStack[0];
  // A negative X is refused with error 2 before any root is computed. A zero X skips ComputeSqrt
  // and keeps the result at Zero.
  if (X.Neg) {
    HandleError(c, 2);
    return;
  }
  Sxg New = Zero;
  if (!IsZero(X)) ComputeSqrt(X, New);
  SxgUnary(c, New);
}

void RealPiPush(Calc& c) { PushRealStack(c, RealPi); }
void SxgPiPush(Calc& c) { PushSxgStack(c, SxgPi); }

template <int16_t Menu>  // -1: the next menu
void ShowMenu(Calc& c) {
  // Menu_No % 3 + 1 cycles through the menus: 0 and 3 go to 1, 1 goes to 2, and 2 goes to 3. So F1
  // with the menu hidden shows the main menu.
  c.st.Menu_No = Menu < 0 ? static_cast<int16_t>(c.st.Menu_No % 3 + 1) : Menu;
  PrintMenu(c);
}

void SwitchLayout(Calc& c) {
  // A DisplayMode of 1 becomes 0, and any other value becomes 1. MemPtr is set back to 0 before
  // the redraw.
  c.st.DisplayMode = c.st.DisplayMode == 1 ? 0 : 1;
  c.st.MemPtr = 0;
  WriteStackAndMemory(c);
}

void PrintIfDisk(Calc& c) {
  // Without Use_Disk, Alt+P runs nothing, and nothing is written to PRINTER.TXT.
  if (c.st.Use_Disk) Print(c);
}

// This is the routine of the Q entry. DispatchKey returns before running a Quit entry, so this
// routine is never reached from a key.
void Nothing(Calc&) {}

// Undo and redo put back the values and settings of a step and redraw the
// whole screen from them, so it shows what the state implies.
template <bool Back>
void MoveInHistory(Calc& c) {
  if (c.undo == nullptr) return;
  int64_t tag = -1;
  // Nothing changes and nothing is redrawn when there is no history or no step to move to. The tag
  // is not used here; AfterCommand asks the history for the step it moved to.
  if (!(Back ? c.undo->Undo(c.st, tag) : c.undo->Redo(c.st, tag))) return;
  InitializeScreen(c);
}

// AfterCommand records V commands in the undo history and the trail when they change the state. W
// commands only change the view, so they are never recorded.
constexpr Effect V = Effect::Values, W = Effect::View;

// Word, keys (first, group letters, scan), decimal and sexagesimal routine,
// question, effect, summary. A letter is either a command of its own or the
// start of a group, never both.
constexpr Command kCommands[] = {
    {"ENTER", kEnter, "", 0, ReturnKey, ReturnKey, Ask::None, V, "duplicate X"},
    {"+", '+', "", 0, RealAddition, SxgArithmetic<'+'>, Ask::None, V, "Y + X"},
    {"-", '-', "", 0, RealSubtraction, SxgArithmetic<'-'>, Ask::None, V, "Y - X"},
    {"*", '*', "", 0, RealMultiplication, SxgArithmetic<'*'>, Ask::None, V, "Y * X"},
    {"/", '/', "", 0, RealDivision, SxgArithmetic<'/'>, Ask::None, V, "Y / X"},
    {"ACH", 'A', "CH", 0, RealArcChord, SxgArcChord, Ask::None, V, "arc chord"},
    {"ACO", 'A', "CO", 0, RealArcCos, SxgArcCos, Ask::None, V, "arc cosine"},
    {"ASI", 'A', "SI", 0, RealArcSin, SxgArcSin, Ask::None, V, "arc sine"},
    {"ATA", 'A', "TA", 0, RealArcTan, SxgArcTan, Ask::None, V, "arc tangent"},
    {"CB", 'C', "B", 0, ChangeBase, ChangeBase, Ask::Radius, V, "change the base-circle radius"},
    {"CD", 'C', "D", 0, ConvertDegrees, ConvertDegrees, Ask::None, V, "convert X to degrees"},
    {"CH", 'C', "H", 0, RealChord, SxgChord, Ask::None, V, "chord"},
    {"CO", 'C', "O", 0, RealCosine, SxgCosine, Ask::None, V, "cosine"},
    {"CR", 'C', "R", 0, ConvertRadians, ConvertRadians, Ask::None, V, "convert X to radians"},
    {"CS", 'C', "S", 0, ChangeSign, ChangeSign, Ask::None, V, "change the sign of X"},
    {"RC", 'R', "C", 0, Recall, Recall, Ask::Register, V, "recall a register"},
    {"RD", 'R', "D", 0, ChangeTrigMode, ChangeTrigMode, Ask::None, V, "switch degrees / radians"},
    {"RE", 'R', "E", 0, Reciproke, Reciproke, Ask::None, V, "reciprocal 1/X"},
    {"RM", 'R', "M", 0, Remainder, Remainder, Ask::None, V, "remainder of Y / X"},
    {"RO", 'R', "O", 0, Rounding, Rounding, Ask::Places, V, "round X after a place"},
    {"SI", 'S', "I", 0, RealSine, SxgSine, Ask::None, V, "sine"},
    {"SQ", 'S', "Q", 0, RealSquare, SxgSquare, Ask::None, V, "square"},
    {"SR", 'S', "R", 0, RealSqrt, SxgSquareRoot, Ask::None, V, "square root"},
    {"ST", 'S', "T", 0, Store, Store, Ask::Store, V, "store X in a register"},
    {"TA", 'T', "A", 0, RealTan, SxgTangent, Ask::None, V, "tangent"},
    {"TR", 'T', "R", 0, Truncation, Truncation, Ask::Places, V, "truncate X after a place"},
    {"D", 'D', "", 0, RollDown, RollDown, Ask::None, V, "roll the stack down"},
    {"F", 'F', "", 0, Fraction, Fraction, Ask::Places, V, "fraction of X after a place"},
    {"M", 'M', "", 0, Modulo, Modulo, Ask::None, V, "X modulo one turn"},
    {"P", 'P', "", 0, RealPiPush, SxgPiPush, Ask::None, V, "push pi"},
    {"U", 'U', "", 0, RollUp, RollUp, Ask::None, V, "roll the stack up"},
    {"X", 'X', "", 0, Exchange, Exchange, Ask::None, V, "exchange X and Y"},
    {"Z", 'Z', "", 0, ClearX, ClearX, Ask::None, V, "clear X (drop)"},
    {"", 'Q', "", 0, Nothing, Nothing, Ask::None, Effect::Quit, "save and quit"},
    {"CLEAR", 0, "", scan::AltZ, Clear, Clear, Ask::ClearWhat, V, "clear the stack, memory or all"},
    {"", 0, "", scan::AltY, Clear, Clear, Ask::ClearWhat, V, "clear (as Alt+Z)"},
    {"DESC", 0, "", scan::AltD, Description, Description, Ask::Description, V, "describe a register"},
    {"UNDESC", 0, "", scan::AltC, Cancel_Description, Cancel_Description, Ask::Register, V,
     "cancel a register's description"},
    {"CONV", 0, "", scan::AltV, Convert, Convert, Ask::None, V, "convert X into the other system"},
    {"MODE", 0, "", scan::AltM, ChangeNumberMode, ChangeNumberMode, Ask::Mode, V, "change the number mode"},
    {"", 0, "", scan::AltP, PrintIfDisk, PrintIfDisk, Ask::PrintWhat, W, "print to PRINTER.TXT"},
    {"", 0, "", scan::AltS, ScrollDownMemory, ScrollDownMemory, Ask::None, W, "scroll the memory window"},
    {"", 0, "", scan::AltT, ScrollUpMemory, ScrollUpMemory, Ask::None, W, "scroll the memory window back"},
    {"", 0, "", scan::F1, ShowMenu<-1>, ShowMenu<-1>, Ask::None, W, "next menu"},
    {"", 0, "", scan::F2, ShowMenu<1>, ShowMenu<1>, Ask::None, W, "main menu"},
    {"", 0, "", scan::F3, ShowMenu<2>, ShowMenu<2>, Ask::None, W, "trigonometric menu"},
    {"", 0, "", scan::F4, ShowMenu<3>, ShowMenu<3>, Ask::None, W, "various menu"},
    {"", 0, "", scan::F5, ShowMenu<0>, ShowMenu<0>, Ask::None, W, "hide the menu"},
    {"", 0, "", scan::F10, SwitchLayout, SwitchLayout, Ask::None, W, "switch the layout"},
    {"", 0, "", kAltU, MoveInHistory<true>, MoveInHistory<true>, Ask::None, Effect::History,
     "undo the last command"},
    {"", 0, "", kAltR, MoveInHistory<false>, MoveInHistory<false>, Ask::None, Effect::History,
     "redo the command undone last"},
    {"", 0, "", scan::Up, RollUp, RollUp, Ask::None, V, "roll the stack up"},
    {"", 0, "", scan::Down, RollDown, RollDown, Ask::None, V, "roll the stack down"},
};

// Only ASCII a to z are raised. This makes FindCommandWord ignore case, so "ach" finds ACH.
uint8_t Upper(char ch) { return static_cast<uint8_t>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch); }

// The keys accepted after `first` and the group letters typed so far.
struct Accepted {
  char letters[8] = {};
  int n = 0;
  std::string_view view() const { return {letters, static_cast<size_t>(n)}; }
};

// Lists, without repeats, the next group letters of the entries whose letters start with typed.
// For 'A' and nothing typed, it returns "CST", with C appearing once for both ACH and ACO. After
// "C", it returns "HO". Entries whose letters are no longer than typed are skipped, so a
// single-key command gives n = 0.
Accepted NextLetters(uint8_t first, std::string_view typed) {
  Accepted a;
  for (const Command& cmd : kCommands) {
    if (cmd.first != first || cmd.letters.size() <= typed.size()) continue;
    if (cmd.letters.substr(0, typed.size()) != typed) continue;
    char next = cmd.letters[typed.size()];
    if (a.view().find(next) == std::string_view::npos) a.letters[a.n++] = next;
  }
  return a;
}

// After a group letter: reads until an accepted letter or ESC arrives; every
// other key is ignored without echo. The accepted letter is echoed after the
// letters before it. Returns the letter, or ESC.
uint8_t ReadGroupLetter(Calc& c, std::string_view accepted) {
  uint8_t ch = 0, ext = 0;
  for (;;) {
    ReadUpChar(*c.io.keys, ch, ext);
    if (ch == kEsc) return ch;
    // ch 0 is an extended key, and it is ignored here like any key that is not accepted.
    if (ch != 0 && accepted.find(static_cast<char>(ch)) != std::string_view::npos) {
      c.scr().WriteChar(ch);
      return ch;
    }
  }
}

const Command* FindKey(uint8_t first, std::string_view letters) {
  for (const Command& cmd : kCommands)
    if (cmd.first == first && cmd.first != 0 && cmd.letters == letters) return &cmd;
  return nullptr;
}

bool IsDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

std::span<const Command> Commands() { return kCommands; }

// Entries without a word are never matched. The lengths are compared before the letters.
const Command* FindCommandWord(std::string_view word) {
  for (const Command& cmd : kCommands) {
    if (cmd.word.empty() || cmd.word.size() != word.size()) continue;
    bool same = true;
    for (size_t i = 0; i < word.size() && same; ++i) same = Upper(word[i]) == cmd.word[i];
    if (same) return &cmd;
  }
  return nullptr;
}

std::string_view ProgramWord(const Command& cmd) {
  if (!cmd.word.empty()) return cmd.word;
  for (const Command& other : kCommands)
    if (!other.word.empty() && other.dec == cmd.dec && other.sxg == cmd.sxg) return other.word;
  return {};
}

const Command* FindExtendedKey(uint8_t scan_code) {
  // The first entry in table order with the scan code wins.
  for (const Command& cmd : kCommands)
    if (cmd.first == 0 && cmd.scan == scan_code) return &cmd;
  return nullptr;
}

const Command* DispatchKey(Calc& c, uint8_t& ch, uint8_t& scan_code, bool& read_flag, bool& quit) {
  quit = false;
  // The digit starts a number. StackInput leaves in ch and scan_code the key that ended the entry.
  // A null return with c.typed.entered set is how AfterCommand recognises a number.
  if (IsDigit(ch)) {
    StackInput(c, ch, scan_code);
    // ENTER only ends the entry; any other ending key runs next, unread.
    read_flag = ch == kEnter;
    return nullptr;
  }
  const Command* cmd = nullptr;
  if (ch == 0) {
    cmd = FindExtendedKey(scan_code);
  } else {
    // The longest group letters in the table are two, such as "CH", so n stays within the buffer.
    char typed[4] = {};
    size_t n = 0;
    for (;;) {
      Accepted next = NextLetters(ch, {typed, n});
      // The loop stops when no entry continues the letters typed so far. For example, A, then C,
      // then H gives "CH", which has no continuation, and FindKey then finds ACH.
      if (next.n == 0) break;
      uint8_t l = ReadGroupLetter(c, next.view());
      // ESC abandons the group: nothing runs and no command is returned.
      if (l == kEsc) return nullptr;
      typed[n++] = static_cast<char>(l);
    }
    // A letter with no entry, such as 'B', reads no group letters and finds nothing here.
    cmd = FindKey(ch, {typed, n});
  }
  if (cmd == nullptr) return nullptr;  // ESC and keys without a command
  // The Quit entry is not run. The loop decides whether to quit, since a pasted Q and a refused
  // save both keep it running.
  if (cmd->effect == Effect::Quit) {
    quit = true;
    return cmd;
  }
  // Every other command found is run and then returned, so the loop can record it according to its
  // effect.
  RunCommand(c, *cmd);
  return cmd;
}

}  // namespace qirn

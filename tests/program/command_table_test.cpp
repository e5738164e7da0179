// The table of commands: its keys are unambiguous, and every command typed
// into the command loop runs the table's routine with the same effect as
// calling that routine directly.
#include "calculator/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "calculator/commands.h"
#include "screen/layout.h"
#include "sexagesimal/sxg_constants.h"
#include "support/rig.h"
#include "support/state_diff.h"

namespace qirn::test {
namespace {

std::string KeyName(const Command& cmd) {
  if (cmd.first == 0) return "scan " + std::to_string(cmd.scan);
  return std::string(1, static_cast<char>(cmd.first)) + std::string(cmd.letters);
}

TEST(CommandTable, WordsAndKeysAreUniqueAndGroupsNeverShadowACommand) {
  std::set<std::string> words, keys;
  for (const Command& cmd : Commands()) {
    EXPECT_TRUE(keys.insert(KeyName(cmd)).second) << KeyName(cmd);
    if (!cmd.word.empty()) {
      EXPECT_TRUE(words.insert(std::string(cmd.word)).second) << cmd.word;
      std::string lower(cmd.word);
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_EQ(FindCommandWord(lower), &cmd) << cmd.word;
    }
    EXPECT_NE(cmd.dec, nullptr);
    EXPECT_NE(cmd.sxg, nullptr);
  }
  // No command's keys are the start of another's: "S" alone could never run
  // if it were a command and a group at once.
  for (const Command& a : Commands())
    for (const Command& b : Commands())
      if (&a != &b && a.first != 0 && a.first == b.first) {
        EXPECT_FALSE(b.letters.substr(0, a.letters.size()) == a.letters) << KeyName(a) << " / " << KeyName(b);
      }
}

// A state with something in every field a command may touch.
void Populate(Rig& r, char mode) {
  State& s = r.st();
  s.NumberMode = mode;
  for (int i = 0; i < 4; ++i) {
    s.RealStack[i] = 0.25L * (i + 1);
    s.SxgStack[i] = Zero;
    s.SxgStack[i].Digits[0] = static_cast<int16_t>(i + 1);
    s.SxgStack[i].Digits[1] = 15;
  }
  for (int n = 0; n < 10; ++n) {
    s.RealMem[n] = n + 0.5L;
    s.SxgMem[n] = Zero;
    s.SxgMem[n].Digits[0] = static_cast<int16_t>(n);
  }
  s.RealMemText[2] = String55("decimal two");
  s.SxgMemText[2] = String55("sexagesimal two");
}

// The keys that answer the command's question.
std::string Answer(Ask ask) {
  switch (ask) {
    case Ask::Places: return "3\r";
    case Ask::Radius: return "60\r";
    case Ask::Register: return "2";
    case Ask::Store: return "2N";
    case Ask::Mode: return "S";
    case Ask::ClearWhat: return "S";
    case Ask::Description: return "2new text\r";
    case Ask::PrintWhat: return "S ";
    case Ask::None: return "";
  }
  return "";
}

TEST(CommandTable, EveryCommandTypedIntoTheLoopRunsItsRoutine) {
  for (const Command& cmd : Commands()) {
    if (cmd.effect == Effect::Quit) continue;
    for (char mode : {'D', 'G', 'C'}) {
      Rig typed, direct;
      for (Rig* r : {&typed, &direct}) {
        Populate(*r, mode);
        r->st().Use_Disk = true;  // so that Alt+P prints
      }
      if (cmd.first == 0)
        typed.keys.Ext(cmd.scan);
      else
        typed.keys.Type(std::string(1, static_cast<char>(cmd.first)) + std::string(cmd.letters));
      // ESC after the answer: the key an error message waits for, or no command.
      typed.keys.Type(Answer(cmd.ask) + "\x1b");
      typed.Run();

      InitializeScreen(direct.c);
      direct.keys.Type(Answer(cmd.ask) + "\x1b");
      try {
        RunCommand(direct.c, cmd);
      } catch (const InputClosed&) {
        ADD_FAILURE() << KeyName(cmd) << " asked for more keys than its answer";
      }

      const std::string what = KeyName(cmd) + " in mode " + mode;
      EXPECT_EQ(StateDifference(typed.st(), direct.st()), "") << what;
      EXPECT_EQ(typed.printer.lines, direct.printer.lines) << what;
      EXPECT_EQ(typed.keys.Remaining(), 0u) << what;  // the answer was read whole
    }
  }
}

}  // namespace
}  // namespace qirn::test

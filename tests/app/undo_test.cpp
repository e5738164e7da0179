// Alt+U and Alt+R in the command loop, checked against a model of the
// session: the list of states after each command that changed values or
// settings, and a position in it.
#include <gtest/gtest.h>

#include <deque>

#include "state/undo.h"
#include "support/rig.h"
#include "support/screen_picture.h"
#include "support/session_script.h"
#include "support/state_diff.h"

namespace qirn::test {
namespace {

struct Model {
  size_t levels;
  std::deque<State> states;
  size_t cur = 0;
};

// Runs `n` random commands with a history of `levels` steps; at the start of
// each command the state must be the one the model expects after the one
// before.
void CheckSession(uint64_t seed, size_t n, int levels, char mode) {
  const std::vector<ScriptCommand> script = RandomCommands(seed, n);
  Rig r;
  r.st().NumberMode = mode;
  UndoHistory history(levels);
  r.c.undo = &history;
  Model m{static_cast<size_t>(levels), {r.st()}, 0};
  State before = r.st();
  std::string problem;
  size_t undos = 0, redos = 0, steps = 0;
  ScriptKeys keys(script, [&](size_t i) {
    if (i == 0 || !problem.empty()) {
      before = r.st();
      return;
    }
    const ScriptCommand& done = script[i - 1];
    const State& now = r.st();
    std::string diff;
    switch (done.kind) {
      case ScriptCommand::Values:
        if (!ValuesDifference(before, now).empty()) {
          m.states.resize(m.cur + 1);
          m.states.push_back(now);
          if (m.states.size() > m.levels + 1) m.states.pop_front();
          m.cur = m.states.size() - 1;
          ++steps;
        }
        break;
      case ScriptCommand::View:
        diff = ValuesDifference(before, now);
        break;
      case ScriptCommand::Undo:
      case ScriptCommand::Redo: {
        const bool back = done.kind == ScriptCommand::Undo;
        if (back ? m.cur > 0 : m.cur + 1 < m.states.size()) {
          m.cur = back ? m.cur - 1 : m.cur + 1;
          ++(back ? undos : redos);
        }
        diff = ValuesDifference(m.states[m.cur], now);
        if (now.Menu_No != before.Menu_No || now.DisplayMode != before.DisplayMode) diff += " view";
        break;
      }
    }
    if (diff.empty()) diff = ValuesDifference(m.states[m.cur], now);
    if (!diff.empty()) problem = "after command " + std::to_string(i - 1) + ": " + diff;
    before = now;
  });
  r.con.keys = &keys;
  Main_Program(r.c);
  ASSERT_TRUE(problem.empty()) << "seed " << seed << ", " << levels << " levels: " << problem;
  // The session went through many steps and moved both ways.
  EXPECT_GT(steps, n / 4);
  EXPECT_GT(undos, n / 40);
  EXPECT_GT(redos, n / 80);
}

TEST(Undo, RandomSessionsFollowTheModelOfStatesInEveryMode) {
  uint64_t seed = 1700;
  for (char mode : {'G', 'S', 'C', 'Z', 'D'}) CheckSession(seed++, 3000, 200, mode);
}

TEST(Undo, AShortHistoryDropsItsOldestSteps) {
  CheckSession(1800, 3000, 3, 'G');
  CheckSession(1801, 3000, 1, 'D');
}

TEST(Undo, GoesBackAtLeastAHundredCommands) {
  ASSERT_GE(kUndoLevels, 100);
  Rig r;
  UndoHistory history(kUndoLevels);
  r.c.undo = &history;
  for (int i = 1; i <= kUndoLevels; ++i) r.keys.Type(std::to_string(i % 1000) + "\r");
  for (int i = 0; i < kUndoLevels + 5; ++i) r.keys.Ext(kAltU);
  r.Run();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.st().SxgStack[i], Sxg{}) << i;
  for (int i = 0; i < kUndoLevels; ++i) r.keys.Ext(kAltR);
  r.Run();
  EXPECT_EQ(r.st().SxgStack[0].Digits[0], 20);  // 200 = 3,20
  EXPECT_EQ(r.st().SxgStack[0].Digits[-1], 3);
}

// The screen after Alt+U is the screen before the command, and after Alt+R
// the screen after it, for a command of every kind.
TEST(Undo, TheScreenShowsWhatItShowedBeforeTheCommand) {
  struct Case {
    const char* setup;  // keys first
    std::vector<Key> command;
  };
  auto K = [](std::string_view t) {
    std::vector<Key> k;
    AddText(k, t);
    return k;
  };
  auto E = [](uint8_t scan, std::string_view answer) {
    std::vector<Key> k{Key{0, scan}};
    AddText(k, answer);
    return k;
  };
  const std::vector<Case> cases = {
      {"1;30\r2\r", K("+")},         {"2\r", K("SR")},           {"1\r", K("12.5\r")},
      {"30\r", K("SI")},             {"1\r2\r", K("X")},         {"5\r", K("ST4")},
      {"5\rST4", E(32, "4ok\r")},   {"", E(50, "D")},          {"1;20\r", E(47, "")},
      {"3\r", E(44, "A")},           {"", K("CB60\r")},          {"", K("RD")},
      {"1\r2\r3\r4\r", K("D")},      {"7;7,7\r", K("RO1\r")},    {"2\rST1", E(44, "M")},
  };
  for (const Case& k : cases) {
    for (uint16_t layout : {0, 1}) {
      Rig r;
      UndoHistory history(10);
      r.c.undo = &history;
      r.st().DisplayMode = static_cast<int16_t>(layout);
      r.st().Menu_No = 2;
      std::vector<ScriptCommand> script;
      ScriptCommand setup;
      AddText(setup.keys, k.setup);
      script.push_back(setup);
      script.push_back({ScriptCommand::Values, k.command});
      script.push_back({ScriptCommand::Undo, {Key{0, kAltU}}});
      script.push_back({ScriptCommand::Redo, {Key{0, kAltR}}});
      std::vector<std::vector<std::string>> pictures;
      ScriptKeys keys(script, [&](size_t) { pictures.push_back(Picture(r.scr())); });
      r.con.keys = &keys;
      Main_Program(r.c);
      ASSERT_EQ(pictures.size(), 5u);
      const std::string what = std::string(k.setup) + " then the command, layout " + std::to_string(layout);
      EXPECT_NE(pictures[1], pictures[2]) << what << ": the command changed nothing on screen";
      EXPECT_EQ(pictures[3], pictures[1]) << what << ": after Alt+U";
      EXPECT_EQ(pictures[4], pictures[2]) << what << ": after Alt+R";
    }
  }
}

TEST(Undo, NothingToUndoOrRedoChangesNothing) {
  Rig r;
  UndoHistory history(5);
  r.c.undo = &history;
  r.keys.Ext(kAltU);
  r.keys.Ext(kAltR);
  r.Run("1;30\r");
  r.keys.Ext(kAltR);  // nothing undone yet
  r.Run();
  EXPECT_EQ(r.st().SxgStack[0].Digits[1], 30);
  // A view between an undo and a redo keeps the redo; a new command drops it.
  r.keys.Ext(kAltU);
  r.keys.Ext(59);  // F1
  r.keys.Ext(kAltR);
  r.Run();
  EXPECT_EQ(r.st().SxgStack[0].Digits[1], 30);
  EXPECT_EQ(r.st().Menu_No, 2);
  r.keys.Ext(kAltU);
  r.Run("2\r");
  r.keys.Ext(kAltR);
  r.Run();
  EXPECT_EQ(r.st().SxgStack[0].Digits[0], 2);
  EXPECT_EQ(r.st().SxgStack[1].Digits[1], 0);
}

}  // namespace
}  // namespace qirn::test

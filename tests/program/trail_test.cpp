// The trail: the prologue rebuilds any state exactly, a session's trail run
// by `qirn -f` ends where the session ended, and the lines read as the
// session was typed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "program/runner.h"
#include "program/trail.h"
#include "state/undo.h"
#include "support/random_keys.h"
#include "support/rig.h"
#include "support/session_script.h"
#include "support/state_diff.h"

namespace qirn::test {
namespace {

// Runs `text` as `qirn -f` does, from `start` (null: the defaults).
State RunText(const std::string& text, const State* start = nullptr) {
  Program p;
  UsageError usage;
  EXPECT_TRUE(ParseProgram(text, p, usage)) << "line " << usage.line << ": " << usage.token << ": " << usage.message;
  std::string error;
  auto m = Machine::Create(start, {}, error);
  const RunResult r = m->Run(p, {});
  EXPECT_EQ(r.outcome, Outcome::Ok) << r.error;
  return m->state();
}

uint64_t Bits(long double v) {
  uint64_t m = 0;
  std::memcpy(&m, &v, sizeof m);
  return m;
}

TEST(ExactTokens, EveryDecimalValueIsEnteredBitForBit) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 3000; ++i) {
    const long double v = RandomReal(rng);
    const std::string token = ExactRealToken(v);
    const State s = RunText("MODE D " + token);
    ASSERT_EQ(s.RealStack[0], v) << token;
    ASSERT_EQ(Bits(s.RealStack[0]), Bits(v)) << token;
    ASSERT_EQ(s.NumberMode, 'D');
  }
}

TEST(ExactTokens, EverySexagesimalValueIsEnteredWithAllFifteenPlaces) {
  std::mt19937_64 rng(8);
  for (int i = 0; i < 3000; ++i) {
    const Sxg v = RandomSxg(rng);
    const std::string token = ExactSxgToken(v);
    ASSERT_EQ(RunText(token).SxgStack[0], v) << token;
    // From the decimal mode the number goes to the Greek mode, as typed.
    const State s = RunText("MODE D " + token);
    ASSERT_EQ(s.SxgStack[0], v) << token;
    ASSERT_EQ(s.NumberMode, 'G');
  }
}

// Numbers longer than the keyboard's are numbers of the program language;
// anything else about them follows number entry.
TEST(ExactTokens, LongNumbersInPrograms) {
  struct Case {
    const char* program;
    bool ok;
  } cases[] = {
      {"0;1,2,3,4,5,6,7,8,9,10,11,12,13", true},
      {"-0;1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", true},
      {"0;1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", false},  // sixteen places
      {"0;1,2,3,4,5,6,7,8,9,10,11,12,13,14,60", false},     // a place of 60
      {"777600000;1,2,3,4,5,6,7,8,9,10,11,12,13", false},   // 60^5
      {"0.1234567890123456789012345", true},
      {"1234567890123456789", true},
      {"1.2.3", false},
  };
  for (const Case& k : cases) {
    Program p;
    UsageError usage;
    ASSERT_TRUE(ParseProgram(k.program, p, usage)) << k.program;
    std::string error;
    auto m = Machine::Create(nullptr, {}, error);
    EXPECT_EQ(m->Run(p, {}).outcome == Outcome::Ok, k.ok) << k.program;
  }
  EXPECT_EQ(RunText("0.10000000000000000000000001 1 -").RealStack[0], 0.1L - 1);
}

TEST(Descriptions, QuotesBackslashesAndCodePageLettersAreEscaped) {
  const std::string text = "the \"best\" \\ value \xF8 \x80";
  const std::string quoted = QuotedText(text);
  EXPECT_EQ(quoted, "\"the \\\"best\\\" \\\\ value \\xF8 \\x80\"");
  EXPECT_EQ(RunText("DESC 4 " + quoted).SxgMemText[4], text);
  for (const char* bad : {"DESC 1 \"a\\x01\"", "DESC 1 \"a\\q\"", "DESC 1 \"\\x7F\"", "DESC 1 \"\xF8\""}) {
    Program p;
    UsageError usage;
    EXPECT_FALSE(ParseProgram(bad, p, usage)) << bad;
  }
}

// The prologue rebuilds a state from any other, exactly, whatever the angle
// unit the program reaches it with.
TEST(Prologue, RebuildsRandomStatesExactly) {
  for (uint64_t seed = 1; seed <= 150; ++seed) {
    const State want = RandomState(seed);
    const State from = RandomState(seed + 1000);
    const std::string text = PrologueText(want, from.TrigMode);
    const State got = RunText(text, &from);
    ASSERT_EQ(ValuesDifference(got, want), "") << "seed " << seed << "\n" << text;
    ASSERT_EQ(ValuesDifference(RunText(PrologueText(want, 0)), want), "") << "seed " << seed;
  }
}

TEST(Prologue, ADescriptionNoKeyCanTypeIsLeftOutWithAComment) {
  State s;
  s.SxgMemText[2] = String55("bell\x07");
  const std::string text = PrologueText(s, 0);
  EXPECT_NE(text.find("# the description of register 2 holds control characters"), std::string::npos) << text;
  EXPECT_TRUE(RunText(text).SxgMemText[2].empty());
}

// A random session from a random state, with undos and redos, written to a
// trail; the trail run from the defaults ends in the session's final state.
TEST(Trail, ARandomSessionReplaysToItsFinalState) {
  for (uint64_t seed = 50; seed < 62; ++seed) {
    Rig r;
    r.c.st = RandomState(seed);
    UndoHistory history(seed % 2 ? 200 : 4);
    r.c.undo = &history;
    MemoryTrail sink;
    Trail trail(sink);
    trail.Start(r.st(), "2026-12-12 10:00:00", 0);
    const std::vector<ScriptCommand> script = RandomCommands(seed, 1500);
    ScriptKeys keys(script, [](size_t) {});
    r.con.keys = &keys;
    Main_Program(r.c, &trail);
    ASSERT_TRUE(trail.ok());
    const State replayed = RunText(sink.text);
    ASSERT_EQ(ValuesDifference(replayed, r.st()), "") << "seed " << seed;
    // The undone commands are there, as comments.
    EXPECT_NE(sink.text.find("\n# "), std::string::npos);
  }
}

// Keys at random, any byte among them, with Alt+U and Alt+R: the trail still
// ends where the session ended. Q ends the loop; it is started again.
TEST(Trail, RandomKeysReplayToTheirFinalState) {
  for (uint64_t seed = 90; seed < 110; ++seed) {
    std::mt19937_64 rng(seed);
    std::vector<Key> keys;
    for (int i = 0; i < 40000; ++i)
      keys.push_back(rng() % 12 == 0 ? Key{0, rng() % 3 ? kAltU : kAltR} : RandomKey(rng));
    AddText(keys, "\x1bN\x1b\x1b\x1b");  // out of any question still open
    Rig r;
    r.c.st = RandomState(seed);
    UndoHistory history(50);
    r.c.undo = &history;
    MemoryTrail sink;
    Trail trail(sink);
    trail.Start(r.st(), "date", 0);
    ScriptedKeys script(keys);
    r.con.keys = &script;
    while (script.Remaining() > 0) Main_Program(r.c, &trail);
    ASSERT_EQ(ValuesDifference(RunText(sink.text), r.st()), "") << "seed " << seed;
  }
}

// Two sessions appended to one file: the second goes on from the angle unit
// where the first leaves a program.
TEST(Trail, ASecondSessionInTheSameFileStartsFromTheFirstOnesEnd) {
  MemoryTrail sink;
  State end_of_first;
  for (int session = 0; session < 2; ++session) {
    Rig r;
    UndoHistory history(10);
    r.c.undo = &history;
    if (session == 1) r.c.st = RandomState(5);  // as if another state file
    Trail trail(sink);
    trail.Start(r.st(), "date", AngleUnitAfter(sink.text));
    r.keys.Type(session == 0 ? "RD30\rSI" : "RD1;30\rCO");
    Main_Program(r.c, &trail);
    end_of_first = r.st();
  }
  EXPECT_EQ(ValuesDifference(RunText(sink.text), end_of_first), "");
}

TEST(Trail, LinesAreTheCommandsAsTypedWithXAndUndoneOnesCommentedOut) {
  Rig r;
  UndoHistory history(10);
  r.c.undo = &history;
  MemoryTrail sink;
  Trail trail(sink);
  trail.Start(r.st(), "2026-12-12 10:00:00", 0);
  r.keys.Type("1,40;30\r2.5\r");       // a number switches to D
  r.keys.Ext(50);
  r.keys.Type("S");                    // MODE S
  r.keys.Type("ST3");
  r.keys.Ext(32);
  r.keys.Type("3say \"hi\"\r");        // DESC 3
  r.keys.Type("ST3Y");                 // and cancel it again
  r.keys.Type("0/ ");                  // refused: division by zero
  r.keys.Type("SQ");
  r.keys.Ext(kAltU);
  r.keys.Type("F4\r");
  r.keys.Ext(kAltU);
  r.keys.Ext(kAltR);
  r.keys.Type("5\b.25\r");           // the first digit erased: ".25"
  Main_Program(r.c, &trail);
  const std::string text = sink.text;
  const size_t session = text.find("# the session:\n");
  ASSERT_NE(session, std::string::npos) << text;
  EXPECT_EQ(text.substr(0, 86),
            "\n# qirn session started 2026-12-12 10:00:00\n# settings: Greek mode, degrees, radius 1\n");
  // SQ of 0 changes nothing: no line. The entry of 0, undone and then
  // followed by a new command, stays a comment.
  EXPECT_EQ(text.substr(session + 15),
            "  1,40;30                 # X = 100;30\n"
            "  2.5                     # X = 2.5\n"
            "  MODE S                  # X = 1,40;30\n"
            "  ST 3                    # X = 1,40;30\n"
            "  DESC 3 \"say \\\"hi\\\"\"     # X = 1,40;30\n"
            "  ST 3 UNDESC 3           # X = 1,40;30\n"
            "# 0                       # X = 0\n"
            "# / refused: DIVISON by ZERO\n"
            "  F 4                     # X = 0\n"
            "  0.25                    # X = 0.25\n")
      << text;
}

}  // namespace
}  // namespace qirn::test

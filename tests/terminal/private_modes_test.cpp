// The private modes are put back as each kind of terminal had them: the bytes
// the program writes are played through a model of the terminal (mode_player.h),
// with the terminal's answers read back as the program reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mode_player.h"
#include "terminal/private_modes.h"

namespace qirn {
namespace {

struct Kind {
  const char* name;
  PlayedTerminal t;
};

// answers DECRQM, saves modes, answers DA1
const Kind kKinds[] = {
    {"xterm", {true, true, true}},
    {"DECRQM only", {true, false, true}},
    {"XTSAVE only (VTE before 0.80)", {false, true, true}},
    {"answers nothing, saves modes", {false, true, false}},
    {"answers DA1 only (tmux, screen)", {false, false, true}},
};

ModeSnapshot Learn(ModePlayer& p, bool& complete) {
  ModeAnswerReader r;
  r.Feed(p.Output(ModeQuery()));
  complete = r.Complete();
  EXPECT_EQ(r.TakeInput(), "");
  return r.snapshot();
}

TEST(PrivateModes, PutBackAsEachKindOfTerminalHadThem) {
  for (const Kind& k : kKinds) {
    for (bool alt : {false, true}) {
      PlayedTerminal t = k.t;
      t.alt_sends_esc = alt;
      ModePlayer p(t);
      const std::string what = std::string(k.name) + (alt ? ", Alt sends ESC" : ", Alt sets the 8th bit");
      // Start, Ctrl+Z, resume, a repeated entry after SIGCONT alone, quit.
      for (int round = 0; round < 2; ++round) {
        bool complete = false;
        ModeSnapshot before = Learn(p, complete);
        EXPECT_EQ(complete, t.answers_da1) << what;
        p.Output(EnterModes(TerminalFamily::Dec, before, false));
        if (round == 1) p.Output(EnterModes(TerminalFamily::Dec, before, true));
        EXPECT_TRUE(p.Mode(1049)) << what;
        EXPECT_TRUE(p.Mode(1036)) << what;
        EXPECT_TRUE(p.Mode(2004)) << what;
        EXPECT_FALSE(p.Mode(7)) << what;
        p.Output("\x1b[?25l");  // the renderer hides the cursor
        p.Output(LeaveModes(TerminalFamily::Dec, before));
        EXPECT_FALSE(p.Mode(1049)) << what;
        // A terminal that can neither tell nor save keeps Alt sending ESC,
        // which is what a shell wants of it.
        EXPECT_EQ(p.Mode(1036), alt || (!t.answers_decrqm && !t.saves_modes)) << what;
        EXPECT_FALSE(p.Mode(2004)) << what;
        EXPECT_TRUE(p.Mode(7)) << what;
        EXPECT_TRUE(p.Mode(25)) << what;
      }
    }
  }
}

// Modes the user had changed from the standard come back too, where the
// terminal can tell or save them.
TEST(PrivateModes, NonStandardStartingModesComeBack) {
  for (const Kind& k : kKinds) {
    if (!k.t.answers_decrqm && !k.t.saves_modes) continue;
    ModePlayer p(k.t);
    p.Output("\x1b[?7l\x1b[?25l\x1b[?2004h");
    bool complete = false;
    ModeSnapshot before = Learn(p, complete);
    p.Output(EnterModes(TerminalFamily::Dec, before, false));
    p.Output("\x1b[?25h");
    p.Output(LeaveModes(TerminalFamily::Dec, before));
    EXPECT_FALSE(p.Mode(7)) << k.name;
    EXPECT_FALSE(p.Mode(25)) << k.name;
    EXPECT_TRUE(p.Mode(2004)) << k.name;
  }
}

// The Linux console is neither asked nor sent what it would misread or
// does not have; autowrap and the cursor come back to the standard.
TEST(PrivateModes, LinuxConsoleGetsOnlyWhatItKnows) {
  EXPECT_EQ(FamilyOfTerm("linux"), TerminalFamily::LinuxConsole);
  EXPECT_EQ(FamilyOfTerm("linux-16color"), TerminalFamily::LinuxConsole);
  EXPECT_EQ(FamilyOfTerm("xterm-256color"), TerminalFamily::Dec);
  EXPECT_EQ(FamilyOfTerm("tmux-256color"), TerminalFamily::Dec);
  const std::string enter = EnterModes(TerminalFamily::LinuxConsole, {}, false);
  const std::string leave = LeaveModes(TerminalFamily::LinuxConsole, {});
  for (const std::string& s : {enter, leave}) {
    EXPECT_EQ(s.find("1036"), std::string::npos) << s;
    EXPECT_EQ(s.find("2004"), std::string::npos) << s;
    EXPECT_EQ(s.find('s'), std::string::npos) << s;
    EXPECT_EQ(s.find('r'), std::string::npos) << s;
  }
  EXPECT_NE(enter.find("\x1b[?7l"), std::string::npos);
  EXPECT_NE(leave.find("\x1b[?7h"), std::string::npos);
  EXPECT_NE(leave.find("\x1b[?25h"), std::string::npos);
}

// The answers are picked out of the input wherever they fall; everything
// else is typed input, kept in order.
TEST(PrivateModes, AnswersArePickedOutOfTypedInput) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    bool complete;
    ModeState alt;  // what was learnt of 1036
    std::string input;
  };
  const std::string answers = "\x1b[?1036;1$y\x1b[?2004;2$y\x1b[?7;1$y\x1b[?25;1$y\x1b[?62;22c";
  std::vector<std::string> bytewise;
  for (char c : "1\x1b[A" + answers + "\x1bq") bytewise.push_back(std::string(1, c));
  const std::vector<Case> cases = {
      {"answers alone", {answers}, true, ModeState::Set, ""},
      {"keys before, between and after", {"1\x1b[A", answers.substr(0, 11), "x", answers.substr(11) + "\x1bq"},
       true, ModeState::Set, "1\x1b[Ax\x1bq"},
      {"a byte at a time", bytewise, true, ModeState::Set, "1\x1b[A\x1bq"},
      {"not recognized", {"\x1b[?1036;0$y\x1b[?1;2c"}, true, ModeState::Unknown, ""},
      {"permanently set", {"\x1b[?1036;3$y\x1b[?1;2c"}, true, ModeState::Permanent, ""},
      {"reset", {"\x1b[?1036;2$y\x1b[?1;2c"}, true, ModeState::Reset, ""},
      {"DA1 only", {"\x1b[?1;2c"}, true, ModeState::Unknown, ""},
      {"nothing but a key", {"7"}, false, ModeState::Unknown, "7"},
      {"cut off mid-answer", {"\x1b[?1036;"}, false, ModeState::Unknown, "\x1b[?1036;"},
      {"ESC ESC", {"\x1b\x1b[?1036;1$y"}, false, ModeState::Set, "\x1b"},
  };
  for (const Case& c : cases) {
    ModeAnswerReader r;
    for (const std::string& s : c.reads) r.Feed(s);
    EXPECT_EQ(r.Complete(), c.complete) << c.name;
    EXPECT_EQ(r.snapshot().state[0], c.alt) << c.name;
    EXPECT_EQ(r.TakeInput(), c.input) << c.name;
  }
}

}  // namespace
}  // namespace qirn

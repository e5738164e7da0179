// Every way out leaves the terminal as it was found: the modes the terminal
// started with (Alt sending ESC on or off), cooked mode, the main screen, and
// no input left over for the shell. Real processes on a pseudo-terminal; the
// parent plays the terminal (mode_player.h) and, where it matters, a shell
// with job control sits in between so that Ctrl+Z really stops the child.
#include <gtest/gtest.h>

#include "pty_child.h"

namespace qirn {
namespace {

constexpr char kLeave[] = "\x1b[?1049l";  // the last thing written on leaving

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void ExpectLeftAsFound(const PtyChild& p, bool alt, const std::string& what) {
  EXPECT_TRUE(p.Cooked()) << what;
  EXPECT_TRUE(EndsWith(p.output(), kLeave)) << what;
  const ModePlayer& t = p.terminal();
  EXPECT_FALSE(t.Mode(1049)) << what;
  EXPECT_EQ(t.Mode(1036), alt) << what;
  EXPECT_FALSE(t.Mode(2004)) << what;
  EXPECT_TRUE(t.Mode(7)) << what;
  EXPECT_TRUE(t.Mode(25)) << what;
}

// Mode 1036 (Alt sends ESC) is on while the calculator runs and back to the
// terminal's own setting while it is stopped and after it ends, by Q or by
// SIGTERM; for a terminal that answers the mode query and one that answers
// nothing at all but saves and restores modes.
TEST(Ending, AltSendsEscapeOnWhileRunningAndAsFoundAfterwards) {
  struct Terminal {
    const char* name;
    PlayedTerminal t;
  };
  const Terminal terminals[] = {{"xterm", {true, true, true}}, {"silent", {false, true, false}}};
  for (const Terminal& term : terminals) {
    for (bool alt : {false, true}) {
      for (bool by_q : {true, false}) {
        const std::string what = std::string(term.name) + (alt ? " on" : " off") + (by_q ? " Q" : " SIGTERM");
        PtyOptions o;
        o.job_control = true;
        o.terminal = term.t;
        o.terminal->alt_sends_esc = alt;
        PtyChild p(o);
        ASSERT_TRUE(p.WaitForGreeting()) << what;
        EXPECT_TRUE(p.terminal().Mode(1036)) << what;
        EXPECT_TRUE(p.terminal().Mode(2004)) << what;

        p.Type("\x1a");
        ASSERT_TRUE(p.WaitFor([&] { return p.jobs() == "S"; })) << what;
        EXPECT_EQ(p.terminal().Mode(1036), alt) << what;
        EXPECT_FALSE(p.terminal().Mode(1049)) << what;
        EXPECT_TRUE(p.Cooked()) << what;

        const size_t enters = Count(p.output(), "\x1b[?1049h");
        p.Signal(SIGCONT);
        ASSERT_TRUE(p.WaitFor([&] { return Count(p.output(), "\x1b[?1049h") > enters; })) << what;
        ASSERT_TRUE(p.WaitForGreeting()) << what;
        EXPECT_TRUE(p.terminal().Mode(1036)) << what;
        p.Type("k");
        ASSERT_TRUE(p.WaitFor([&] { return p.reported() == std::string("k\0", 2); })) << what;

        if (by_q) {
          p.Type("Q");
          ASSERT_TRUE(p.WaitFor([&] { return p.reported().size() == 4; })) << what;
          p.GoOn();
        } else {
          p.Signal(SIGTERM);
        }
        int status = p.Exit();
        ASSERT_TRUE(WIFEXITED(status)) << what;
        EXPECT_EQ(p.reported().back(), 'C') << what;
        ExpectLeftAsFound(p, alt, what);
        EXPECT_EQ(p.terminal().AltSendsEscOnLeaving(), std::vector<bool>(2, alt)) << what;
      }
    }
  }
}

// Every signal that ends the program ends it as Q does: the key source
// reports the end of input, the terminal is back in cooked mode on the main
// screen with its modes as found.
TEST(Ending, EveryEndingSignalRestoresTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF}) {
    PtyOptions o;
    o.terminal = PlayedTerminal{true, true, true, true};
    PtyChild p(o);
    ASSERT_TRUE(p.WaitForGreeting()) << sig;
    p.Signal(sig);
    int status = p.Exit();
    ASSERT_TRUE(WIFEXITED(status)) << sig << " " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << sig;
    EXPECT_EQ(p.reported(), "C") << sig;
    ExpectLeftAsFound(p, true, "signal " + std::to_string(sig));
  }
}

// SIGPIPE and SIGXFSZ would kill the program in the middle of a write; they
// are ignored so that the write fails with an error instead.
TEST(Ending, WriteFailureSignalsAreIgnored) {
  PtyChild p;
  ASSERT_TRUE(p.WaitForGreeting());
  p.Signal(SIGPIPE);
  p.Signal(SIGXFSZ);
  p.Type("k");
  ASSERT_TRUE(p.WaitFor([&] { return p.reported() == std::string("k\0", 2); }));
  p.Signal(SIGTERM);
  EXPECT_TRUE(WIFEXITED(p.Exit()));
}

// `kill %1` on a stopped calculator: the termination waits while it is
// stopped and is honoured as soon as it continues.
TEST(Ending, TerminationWhileStoppedIsHonouredOnContinuing) {
  for (int sig : {SIGTERM, SIGHUP}) {
    PtyOptions o;
    o.job_control = true;
    o.terminal = PlayedTerminal{};
    PtyChild p(o);
    ASSERT_TRUE(p.WaitForGreeting()) << sig;
    p.Type("\x1a");
    ASSERT_TRUE(p.WaitFor([&] { return p.jobs() == "S"; })) << sig;
    p.Signal(sig);
    p.Signal(SIGCONT);
    int status = p.Exit();
    ASSERT_TRUE(WIFEXITED(status)) << sig << " " << status;
    EXPECT_EQ(p.reported(), "C") << sig;
    ExpectLeftAsFound(p, false, "stopped, signal " + std::to_string(sig));
  }
}

// A paste is text for the calculator: Q in it does not end the program,
// Ctrl+C and Ctrl+Z in it neither interrupt nor suspend. When the program
// ends, input it has not read is discarded, so nothing reaches the shell.
TEST(Ending, PasteCannotQuitAndNothingIsLeftForTheShell) {
  PtyOptions o;
  o.job_control = true;
  o.terminal = PlayedTerminal{};
  PtyChild p(o);
  ASSERT_TRUE(p.WaitForGreeting());
  p.Type("\x1b[200~1Q\x03\x1aq rm x\r\x1b[201~");
  const std::string pasted = std::string("1pQpqp pr") + "pmp px" + "p\rp";
  ASSERT_TRUE(p.WaitFor([&] { return p.reported().size() >= pasted.size(); })) << p.reported();
  EXPECT_EQ(p.reported(), pasted);
  p.Pump(100);
  EXPECT_EQ(p.jobs(), "");  // neither stopped nor ended
  EXPECT_EQ(p.reported(), pasted);

  p.Type("Q");  // typed: ends it
  ASSERT_TRUE(p.WaitFor([&] { return p.reported().size() == pasted.size() + 2; }));
  p.Type("echo LEFT\n");  // typed while it saves: for nobody
  p.Pump(100);
  p.GoOn();
  int status = p.Exit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(p.jobs(), "E0;");
  EXPECT_TRUE(p.Cooked());
}

// The Linux console is never asked (it would print DECRQM's final p) nor
// sent mode 1036, which it does not have.
TEST(Ending, LinuxConsoleIsNotAsked) {
  PtyOptions o;
  o.term = "linux";
  o.terminal = PlayedTerminal{};
  PtyChild p(o);
  ASSERT_TRUE(p.WaitForGreeting());
  EXPECT_EQ(p.terminal().queries(), 0);
  p.Signal(SIGTERM);
  ASSERT_TRUE(WIFEXITED(p.Exit()));
  EXPECT_EQ(p.output().find("1036"), std::string::npos);
  EXPECT_EQ(p.output().find("$p"), std::string::npos);
  ExpectLeftAsFound(p, false, "linux");
}

}  // namespace
}  // namespace qirn

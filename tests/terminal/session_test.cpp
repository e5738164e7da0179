// The terminal session on a real pseudo-terminal (pty_child.h): drawing,
// keys, signals, suspending, the bell and refusals.
#include <gtest/gtest.h>

#include "pty_child.h"

namespace qirn {
namespace {

constexpr char kLeave[] = "\x1b[?1049l";  // the last thing written on leaving

TEST(Session, MirrorsTheScreenDecodesKeysAndEndsCleanOnSigterm) {
  PtyChild p;
  // Every test first waits for row 1 to start with "hello", since rfind(x, 0) == 0 is a prefix
  // test; only then is the first frame known to be drawn.
  ASSERT_TRUE(p.WaitFor([&] { return p.Row(1).rfind("hello", 0) == 0; })) << p.output();
  EXPECT_EQ(p.vt().At(1, 1).bg, 4);  // DOS blue
  // On opening, the output must contain the enables for the alternate screen (1049), bracketed
  // paste (2004) and mode 1036, and the pty must have left cooked mode.
  EXPECT_NE(p.output().find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(p.output().find("\x1b[?2004h"), std::string::npos);
  EXPECT_NE(p.output().find("\x1b[?1036h"), std::string::npos);
  EXPECT_FALSE(p.Cooked());

  // Two plain letters, then F1 in SS3 form and Ctrl+Up with a CSI modifier parameter; each key is
  // reported to the calculator as two bytes.
  p.Type("ab\x1bOP\x1b[1;5A");
  ASSERT_TRUE(p.WaitFor([&] { return p.reported().size() >= 8; }));
  // Four keys give eight bytes: "a\0", "b\0", then a pair for each of the two escape keys.
  EXPECT_EQ(p.reported(), std::string("a\0b\0\0;\0H", 8));
  // The two non-character keys are expected to be drawn as "##" after the letters.
  ASSERT_TRUE(p.WaitFor([&] { return p.Row(1).rfind("helloab##", 0) == 0; })) << p.Row(1);

  p.Signal(SIGTERM);
  int status = p.Exit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // On SIGTERM the calculator still gets one last report, 'C', before the child exits with status
  // 0.
  EXPECT_EQ(p.reported().back(), 'C');
  EXPECT_TRUE(p.Cooked());
  const std::string& out = p.output();
  // sizeof kLeave is 9, counting the NUL, so this asks for at least one byte more than the 8-byte
  // leave sequence; that keeps the substr below in range and makes sure something came before it.
  ASSERT_GE(out.size(), sizeof kLeave);
  EXPECT_EQ(out.substr(out.size() - (sizeof kLeave - 1)), kLeave);
  EXPECT_NE(out.find("\x1b[?2004l"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
}

TEST(Session, CtrlCAndHangupEndTheInput) {
  for (int how = 0; how < 2; ++how) {
    PtyChild p;
    ASSERT_TRUE(p.WaitFor([&] { return p.Row(1).rfind("hello", 0) == 0; }));
    // Pass 0 types Ctrl+C as a byte and pass 1 sends SIGHUP; both must end like a normal input
    // end, with a single 'C' report.
    if (how == 0) p.Type("\x03"); else p.Signal(SIGHUP);
    int status = p.Exit();
    ASSERT_TRUE(WIFEXITED(status)) << how;
    EXPECT_EQ(p.reported(), "C") << how;
    EXPECT_TRUE(p.Cooked()) << how;
  }
}

TEST(Session, CrashSignalsRestoreTheTerminalAndStillCrash) {
  // A fresh child for each signal, so one crash's restore cannot hide another's.
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS}) {
    PtyOptions o;
    o.terminal = PlayedTerminal{true, true, true, true};  // Alt sends ESC at the start
    PtyChild p(o);
    ASSERT_TRUE(p.WaitFor([&] { return p.Row(1).rfind("hello", 0) == 0; }));
    p.Signal(sig);
    int status = p.Exit();
    // The handler must restore the terminal and then still die by the same signal, not exit
    // normally.
    ASSERT_TRUE(WIFSIGNALED(status)) << sig;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(p.Cooked()) << sig;
    const std::string& out = p.output();
    EXPECT_EQ(out.substr(out.size() - (sizeof kLeave - 1)), kLeave) << sig;
    // The played terminal's modes must be back afterwards: 1036 and 7 on, bracketed paste off.
    EXPECT_TRUE(p.terminal().Mode(1036)) << sig;
    EXPECT_TRUE(p.terminal().Mode(7)) << sig;
    EXPECT_FALSE(p.terminal().Mode(2004)) << sig;
  }
}

TEST(Session, ACrashInsideTheProgramRestoresToo) {
  PtyChild p;
  ASSERT_TRUE(p.WaitFor([&] { return p.Row(1).rfind("hello", 0) == 0; }));
  // Typing '!' is expected to make the child itself fault with SIGSEGV.
  p.Type("!");
  int status = p.Exit();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_TRUE(p.Cooked());
}

// Keys typed while the notice hides the calculator are refused with the
// tone, not run blind; once the window is large enough keys run again.
TEST(Session, TooSmallShowsTheNoticeAndRefusesKeys) {
  PtyChild p;
  ASSERT_TRUE(p.WaitFor([&] { return p.Row(1).rfind("hello", 0) == 0; }));
  // At 80 x 24 the notice naming the size replaces the calculator; 80 x 25 below is enough to
  // bring it back.
  p.Resize(80, 24);
  ASSERT_TRUE(p.WaitFor([&] {
    for (int r = 1; r <= 24; ++r)
      if (p.Row(r).find("This one is 80 x 24.") != std::string::npos) return true;
    return false;
  }));
  // A key and a bracketed paste are both refused while the notice is up, so a bell is expected.
  p.Type("7\x1b[200~12\x1b[201~");
  ASSERT_TRUE(p.WaitFor([&] { return p.vt().Bells() >= 1; }));
  p.Resize(80, 25);
  ASSERT_TRUE(p.WaitFor([&] { return p.Row(1).rfind("hello", 0) == 0; }));
  p.Type("8");
  // Exactly two bytes means the refused "7" and "12" were never reported; only "8" was.
  ASSERT_TRUE(p.WaitFor([&] { return p.reported().size() == 2; }));
  EXPECT_EQ(p.reported(), std::string("8\0", 2));
  ASSERT_TRUE(p.WaitFor([&] { return p.Row(1).rfind("hello8", 0) == 0; })) << p.Row(1);
  p.Signal(SIGTERM);
  EXPECT_TRUE(WIFEXITED(p.Exit()));
}

// Ctrl+Z and SIGTSTP hand the terminal back before stopping and take it again
// afterwards with a full repaint; SIGCONT alone repaints. (The child's process
// group has no shell to stop for, so the stop itself passes at once.)
TEST(Session, SuspendRestoresThenRepaints) {
  PtyChild p;
  ASSERT_TRUE(p.WaitFor([&] { return p.Row(1).rfind("hello", 0) == 0; }));
  for (int how = 0; how < 3; ++how) {
    // Entries into the alternate screen are counted before each trigger; one more entry marks the
    // repaint.
    size_t enters = Count(p.output(), "\x1b[?1049h");
    if (how == 0) p.Type("\x1a");
    if (how == 1) p.Signal(SIGTSTP);
    if (how == 2) p.Signal(SIGCONT);
    ASSERT_TRUE(p.WaitFor([&] { return Count(p.output(), "\x1b[?1049h") > enters; })) << how;
    // For the two stops, the last leave must come before the newest entry; SIGCONT alone is not
    // checked for a leave.
    if (how < 2) {
      size_t left = p.output().rfind(kLeave);
      ASSERT_NE(left, std::string::npos);
      EXPECT_LT(left, p.output().rfind("\x1b[?1049h")) << how;
    }
    ASSERT_TRUE(p.WaitFor([&] { return p.Row(1).rfind("hello", 0) == 0; })) << how;
    EXPECT_FALSE(p.Cooked()) << how;
  }
  EXPECT_EQ(p.reported(), "");  // Ctrl+Z is no key for the calculator
  p.Type("k");
  ASSERT_TRUE(p.WaitFor([&] { return p.reported() == std::string("k\0", 2); }));
  p.Signal(SIGTERM);
  EXPECT_TRUE(WIFEXITED(p.Exit()));
}

TEST(Session, BellGoesOutWithTheNextFrame) {
  PtyChild p;
  ASSERT_TRUE(p.WaitFor([&] { return p.Row(1).rfind("hello", 0) == 0; }));
  p.Type("?");
  ASSERT_TRUE(p.WaitFor([&] { return p.vt().Bells() == 1; }));
  p.Signal(SIGTERM);
  EXPECT_TRUE(WIFEXITED(p.Exit()));
}

// Open refuses when it cannot work, without touching anything.
TEST(Session, OpenFailsWithAReasonWhenNotOnATerminal) {
  // Forks a child that calls Open with the given stdin and sends Open's error text back through a
  // pipe; the parent returns that text.
  auto reason = [](bool dumb) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      if (dumb) {
        setenv("TERM", "dumb", 1);
        int m, s;
        // With TERM=dumb, stdin and stdout are the slave of a fresh pty, so only the terminal type
        // can make Open fail.
        openpty(&m, &s, nullptr, nullptr, nullptr);
        dup2(s, 0);
        dup2(s, 1);
      } else {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
      }
      TerminalSession t;
      std::string error;
      bool ok = t.Open(error);
      (void)!write(fds[1], error.data(), error.size());
      // _exit skips atexit handlers and stdio flushing, so the forked copy of the test process
      // leaves nothing behind.
      _exit(ok ? 0 : 1);
    }
    // The parent closes its write end so the read loop sees EOF once the child exits.
    close(fds[1]);
    std::string got;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit status 1 means Open returned false.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    return got;
  };
  EXPECT_EQ(reason(false), "standard input is not a terminal");
  EXPECT_EQ(reason(true), "the terminal (TERM=dumb) cannot position the cursor");
}

}  // namespace
}  // namespace qirn

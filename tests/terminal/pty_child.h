// The whole terminal session on a real pseudo-terminal: a child process opens
// it, mirrors a screen and reports the keys it reads; the parent types, reads
// what the terminal shows through the emulator, answers the child's queries
// as a chosen terminal would, signals and resizes, and checks the terminal's
// modes afterwards. With job control a small shell sits in between, so that
// Ctrl+Z really stops the child and the shell sees what input is left over.
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mode_player.h"
#include "terminal/session.h"
#include "vterm_oracle.h"

namespace qirn {

// The child: a screen with a greeting, every key read echoed on it and sent
// to the parent as two bytes (character, then scan code, or 'p' for a pasted
// character); "!" crashes it; a typed (not pasted) Q ends it once the parent
// says go on `control`, as the calculator ends after saving; the end of input
// closes the session. Either end reports 'C'.
[[noreturn]] inline void ChildMain(int report, int control) {
  Screen s;
  s.TextBackground(1);
  s.TextColor(14);
  s.ClrScr();
  s.Write("hello");
  TerminalSession t;
  std::string error;
  if (!t.Open(error)) _exit(3);
  KeySource& keys = t.Keys(s);
  try {
    for (;;) {
      Key k = keys.ReadKey();
      const bool pasted = keys.LastKeyPasted();
      char b[2] = {static_cast<char>(k.ch), pasted ? 'p' : static_cast<char>(k.scan)};
      (void)!write(report, b, 2);
      s.WriteChar(k.ch ? k.ch : '#');
      if (k.ch == '!') raise(SIGSEGV);
      if (k.ch == '?') t.Bell().Sound(1000, 150);
      if ((k.ch == 'Q' || k.ch == 'q') && !pasted) {
        char go;
        (void)!read(control, &go, 1);
        break;
      }
    }
  } catch (const InputClosed&) {
  }
  t.Close();
  (void)!write(report, "C", 1);
  _exit(0);
}

// A shell with job control: runs the child in its own foreground process
// group, reports on `jobs` the child's pid, then S when it stops, R when it
// continues, and E<n>; when it ends, n being the bytes of input left over
// for the shell; then ends the way the child did.
[[noreturn]] inline void ShellMain(int report, int control, int jobs) {
  for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) signal(sig, SIG_IGN);
  pid_t kid = fork();
  if (kid == 0) {
    close(jobs);
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) signal(sig, SIG_DFL);
    ChildMain(report, control);
  }
  setpgid(kid, kid);
  tcsetpgrp(STDIN_FILENO, kid);
  (void)!write(jobs, &kid, sizeof kid);
  for (;;) {
    int st = 0;
    if (waitpid(kid, &st, WUNTRACED | WCONTINUED) < 0) {
      if (errno == EINTR) continue;
      _exit(99);
    }
    if (WIFSTOPPED(st)) {
      (void)!write(jobs, "S", 1);
    } else if (WIFCONTINUED(st)) {
      (void)!write(jobs, "R", 1);
    } else {
      int unread = 0;
      ioctl(STDIN_FILENO, FIONREAD, &unread);
      std::string end = "E" + std::to_string(unread) + ";";
      (void)!write(jobs, end.data(), end.size());
      if (WIFEXITED(st)) _exit(WEXITSTATUS(st));
      signal(WTERMSIG(st), SIG_DFL);
      raise(WTERMSIG(st));
      _exit(98);
    }
  }
}

struct PtyOptions {
  int cols = 80, rows = 25;
  const char* term = "xterm-256color";
  bool job_control = false;
  std::optional<PlayedTerminal> terminal;  // none: nothing is answered
};

class PtyChild {
 public:
  explicit PtyChild(int cols = 80, int rows = 25) : PtyChild(Size(cols, rows)) {}
  explicit PtyChild(const PtyOptions& o) : vt_(o.cols, o.rows) {
    if (o.terminal) player_ = std::make_unique<ModePlayer>(*o.terminal);
    int rep[2], ctl[2], jobs[2];
    EXPECT_EQ(pipe(rep), 0);
    EXPECT_EQ(pipe(ctl), 0);
    EXPECT_EQ(pipe(jobs), 0);
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(o.cols);
    ws.ws_row = static_cast<unsigned short>(o.rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      close(rep[0]);
      close(ctl[1]);
      close(jobs[0]);
      setenv("TERM", o.term, 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      unsetenv("STY");
      if (o.job_control) ShellMain(rep[1], ctl[0], jobs[1]);
      close(jobs[1]);
      ChildMain(rep[1], ctl[0]);
    }
    close(rep[1]);
    close(ctl[0]);
    close(jobs[1]);
    report_ = rep[0];
    control_ = ctl[1];
    jobs_ = jobs[0];
    kid_ = pid_;
    if (o.job_control) {
      EXPECT_EQ(read(jobs_, &kid_, sizeof kid_), ssize_t(sizeof kid_));
    }
    fcntl(master_, F_SETFL, O_NONBLOCK);
    fcntl(report_, F_SETFL, O_NONBLOCK);
    fcntl(jobs_, F_SETFL, O_NONBLOCK);
  }
  ~PtyChild() {
    if (pid_ > 0 && !exited_) {
      if (kid_ != pid_) kill(kid_, SIGKILL);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(report_);
    close(control_);
    close(jobs_);
  }
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  void Type(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void Resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
    vt_.Resize(cols, rows);
  }
  // To the child itself (not the shell in between).
  void Signal(int sig) { kill(kid_, sig); }
  // Lets a child that read a typed Q end.
  void GoOn() { ASSERT_EQ(write(control_, "g", 1), 1); }

  // Pumps output and reports until `done` holds or two seconds pass.
  bool WaitFor(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Pump(20);
    }
    return true;
  }
  bool WaitForGreeting() {
    return WaitFor([&] { return Row(1).rfind("hello", 0) == 0; });
  }
  void Pump(int ms) {
    pollfd fds[3] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}, {jobs_, POLLIN, 0}};
    poll(fds, 3, ms);
    char buf[8192];
    ssize_t n;
    while ((n = read(master_, buf, sizeof buf)) > 0) {
      std::string_view got(buf, static_cast<size_t>(n));
      output_ += got;
      vt_.Feed(got);
      if (player_) {
        std::string answers = player_->Output(got);
        if (!answers.empty()) (void)!write(master_, answers.data(), answers.size());
      }
    }
    while ((n = read(report_, buf, sizeof buf)) > 0) reported_.append(buf, static_cast<size_t>(n));
    while ((n = read(jobs_, buf, sizeof buf)) > 0) jobs_said_.append(buf, static_cast<size_t>(n));
  }
  // Waits for the child to end; its wait status.
  int Exit() {
    int status = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) return -1;
      Pump(10);
    }
    Pump(0);
    exited_ = true;
    return status;
  }
  bool Cooked() const {
    termios t{};
    tcgetattr(master_, &t);
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
  }
  std::string Row(int row, int cols = 80) const {
    std::string s;
    for (int c = 1; c <= cols; ++c) {
      char32_t ch = vt_.At(c, row).ch;
      s += ch < 128 ? static_cast<char>(ch) : '?';
    }
    return s;
  }

  const std::string& output() const { return output_; }
  const std::string& reported() const { return reported_; }
  // What the shell in between reported: S, R, E<n>;.
  const std::string& jobs() const { return jobs_said_; }
  const VtOracle& vt() const { return vt_; }
  const ModePlayer& terminal() const { return *player_; }

 private:
  static PtyOptions Size(int cols, int rows) {
    PtyOptions o;
    o.cols = cols;
    o.rows = rows;
    return o;
  }

  VtOracle vt_;
  std::unique_ptr<ModePlayer> player_;
  pid_t pid_ = -1, kid_ = -1;
  int master_ = -1, report_ = -1, control_ = -1, jobs_ = -1;
  bool exited_ = false;
  std::string output_, reported_, jobs_said_;
};

inline size_t Count(const std::string& s, std::string_view what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

}  // namespace qirn

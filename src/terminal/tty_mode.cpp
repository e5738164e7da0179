// Raw mode and signal safety. A signal handler may only touch the
// process-wide record below: it writes one byte into a pipe for the main path
// to act on, or, for a crash, writes the precomputed restore bytes, puts the
// saved modes back and re-raises.
#include "terminal/tty_mode.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace qirn {
namespace {

// Signals that end the program as Q does (the key source reports the end of
// input and the state is saved): interrupt, termination, hang-up, and those
// whose default would kill the program without restoring the terminal.
constexpr int kNotifySignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGXCPU, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL, SIGQUIT, SIGSYS};

struct ProcessTty {
  volatile sig_atomic_t active = 0;  // raw mode is on and must be undone
  termios saved{};
  char leave[256]{};  // the bytes that put the terminal's modes back
  size_t leave_len = 0;
  int pipe_read = -1, pipe_write = -1;
  struct sigaction old_notify[std::size(kNotifySignals)]{};
  struct sigaction old_crash[std::size(kCrashSignals)]{};
  bool atexit_registered = false;
};
ProcessTty g_tty;  // the one process-wide record the signal handlers need

void RawWrite(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd pfd{STDOUT_FILENO, POLLOUT, 0};
        poll(&pfd, 1, 100);
        continue;
      }
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Async-signal-safe: write, tcflush, tcsetattr. `final`: the program ends,
// and input it has not read is thrown away rather than left for the shell.
void RestoreNow(bool final) {
  if (!g_tty.active) return;
  g_tty.active = 0;
  RawWrite(g_tty.leave, g_tty.leave_len);
  if (final) tcflush(STDIN_FILENO, TCIFLUSH);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_tty.saved);
}

// Replaces the restore bytes with no signal able to see them half written.
void SetLeaveBytes(const std::string& bytes) {
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  g_tty.leave_len = std::min(bytes.size(), sizeof g_tty.leave);
  std::memcpy(g_tty.leave, bytes.data(), g_tty.leave_len);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Milliseconds on a monotonic clock.
long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void OnNotify(int sig) {
  int saved_errno = errno;
  char c = 'T';
  if (sig == SIGWINCH) c = 'W';
  if (sig == SIGTSTP) c = 'Z';
  if (sig == SIGCONT) c = 'C';
  if (g_tty.pipe_write >= 0) (void)!write(g_tty.pipe_write, &c, 1);
  errno = saved_errno;
}

// The handler runs with SA_RESETHAND and SA_NODEFER, so the raise below
// takes the default action (core dump or termination) at once.
void OnCrash(int sig) {
  RestoreNow(true);
  raise(sig);
}

void RestoreAtExit() { RestoreNow(true); }

}  // namespace

bool TtyMode::RawMode(std::string& error) {
  termios raw = g_tty.saved;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) != 0) {
    error = std::string("cannot set the terminal to raw mode: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool TtyMode::Enter(std::string& error) {
  if (active_) return true;
  if (tcgetattr(STDIN_FILENO, &g_tty.saved) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  g_tty.pipe_read = fds[0];
  g_tty.pipe_write = fds[1];

  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnNotify;
  sa.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kNotifySignals); ++i)
    sigaction(kNotifySignals[i], &sa, &g_tty.old_notify[i]);
  sa.sa_handler = OnCrash;
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (size_t i = 0; i < std::size(kCrashSignals); ++i)
    sigaction(kCrashSignals[i], &sa, &g_tty.old_crash[i]);
  // A write to a pipe with no reader or beyond the file-size limit fails
  // with an error the caller reports, instead of killing the program
  // mid-save. Left so after Leave: a message written after the terminal is
  // restored must not kill the program either.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  if (!g_tty.atexit_registered) {
    std::atexit(RestoreAtExit);
    g_tty.atexit_registered = true;
  }

  const char* term = std::getenv("TERM");
  family_ = FamilyOfTerm(term ? term : "");
  if (!RawMode(error)) {
    Leave();
    return false;
  }
  active_ = true;
  LearnAndSetModes(false);
  return true;
}

// In raw mode: asks the terminal for its modes, then sets the calculator's.
// Until the answers are in, a signal puts back only the termios modes.
void TtyMode::LearnAndSetModes(bool again) {
  if (!again) {
    SetLeaveBytes("");
    g_tty.active = 1;
    before_ = ModeSnapshot{};
    if (family_ != TerminalFamily::LinuxConsole) {
      WriteOut(ModeQuery());
      ModeAnswerReader reader;
      const long long end = NowMs() + kAnswerWaitMs;
      for (long long left = kAnswerWaitMs; left > 0 && !reader.Complete(); left = end - NowMs()) {
        pollfd pfd{STDIN_FILENO, POLLIN, 0};
        int r = poll(&pfd, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buf[256];
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) break;  // the end of input is found again by the key source
        reader.Feed(std::string_view(buf, static_cast<size_t>(n)));
      }
      before_ = reader.snapshot();
      early_input_ += reader.TakeInput();
    }
    SetLeaveBytes(LeaveModes(family_, before_));
  }
  WriteOut(EnterModes(family_, before_, again));
}

std::string TtyMode::TakeEarlyInput() {
  std::string s;
  s.swap(early_input_);
  return s;
}

void TtyMode::Leave() {
  if (g_tty.pipe_read < 0) return;  // never entered, or already left
  RestoreNow(true);
  for (size_t i = 0; i < std::size(kNotifySignals); ++i)
    sigaction(kNotifySignals[i], &g_tty.old_notify[i], nullptr);
  for (size_t i = 0; i < std::size(kCrashSignals); ++i)
    sigaction(kCrashSignals[i], &g_tty.old_crash[i], nullptr);
  close(g_tty.pipe_read);
  close(g_tty.pipe_write);
  g_tty.pipe_read = g_tty.pipe_write = -1;
  active_ = false;
}

void TtyMode::Suspend() {
  if (!active_) return;
  RestoreNow(false);
  // Stop the whole process group, as the terminal's own Ctrl+Z would.
  struct sigaction dfl {}, mine {};
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &dfl, &mine);
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
  Reapply();
}

void TtyMode::Reapply() {
  if (!active_) return;
  // After a stop that went through Suspend the shell may have changed the
  // modes meanwhile: they are learnt again. Otherwise ours are still saved.
  const bool again = g_tty.active;
  if (!again) tcgetattr(STDIN_FILENO, &g_tty.saved);
  std::string error;
  if (RawMode(error)) LearnAndSetModes(again);
}

int TtyMode::SignalFd() const { return g_tty.pipe_read; }

TtyEvents TtyMode::TakeEvents() {
  TtyEvents ev;
  char buf[64];
  ssize_t n;
  while (g_tty.pipe_read >= 0 && (n = read(g_tty.pipe_read, buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      switch (buf[i]) {
        case 'T': ev.terminate = true; break;
        case 'W': ev.resize = true; break;
        case 'Z': ev.suspend = true; break;
        case 'C': ev.resumed = true; break;
      }
    }
  }
  return ev;
}

void TtyMode::WriteOut(std::string_view bytes) { RawWrite(bytes.data(), bytes.size()); }

}  // namespace qirn

// The real program in a pseudo-terminal, started in a directory of the
// test's choosing: the test types, reads the screen through a terminal
// emulator, signals, and reads the program's standard error and exit status.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "support/scratch_dir.h"
#include "terminal/vterm_oracle.h"

namespace qirn::test {

namespace fs = std::filesystem;

struct ProcessOptions {
  long file_size_limit = -1;  // bytes, as `ulimit -f` sets it; -1 none
  std::string argument = {};  // e.g. "/n"
};

class QirnProcess {
 public:
  explicit QirnProcess(const fs::path& dir, ProcessOptions opt = {}) : vt_(80, 25) {
    int err[2];
    if (pipe(err) != 0) return;
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      close(err[0]);
      dup2(err[1], STDERR_FILENO);
      if (chdir(dir.c_str()) != 0) _exit(120);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      unsetenv("STY");
      if (opt.file_size_limit >= 0) {
        rlimit r{static_cast<rlim_t>(opt.file_size_limit), static_cast<rlim_t>(opt.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &r);
        // As a shell that ignores it: the write fails instead of the process
        // dying, so what is seen is the program's own handling.
        signal(SIGXFSZ, SIG_IGN);
      }
      const char* exe = QIRN_EXECUTABLE;
      if (opt.argument.empty())
        execl(exe, "qirn", static_cast<char*>(nullptr));
      else
        execl(exe, "qirn", opt.argument.c_str(), static_cast<char*>(nullptr));
      _exit(121);
    }
    close(err[1]);
    err_ = err[0];
    fcntl(master_, F_SETFL, O_NONBLOCK);
    fcntl(err_, F_SETFL, O_NONBLOCK);
  }
  ~QirnProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (err_ >= 0) close(err_);
  }
  QirnProcess(const QirnProcess&) = delete;
  QirnProcess& operator=(const QirnProcess&) = delete;

  void Type(std::string_view bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
  void Signal(int sig) { kill(pid_, sig); }

  // Pumps output until `done` holds or `seconds` pass.
  bool WaitFor(const std::function<bool()>& done, int seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Pump(20);
    }
    return true;
  }
  bool WaitForText(int row, std::string_view text, int seconds = 5) {
    return WaitFor([&] { return Row(row).find(text) != std::string::npos; }, seconds);
  }
  void Pump(int ms) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {err_, POLLIN, 0}};
    poll(fds, 2, ms);
    char buf[8192];
    ssize_t n;
    while ((n = read(master_, buf, sizeof buf)) > 0) {
      output_.append(buf, static_cast<size_t>(n));
      vt_.Feed(std::string_view(buf, static_cast<size_t>(n)));
    }
    while ((n = read(err_, buf, sizeof buf)) > 0) error_.append(buf, static_cast<size_t>(n));
  }
  // Waits for the program to end: its wait status, -1 when it did not.
  int Exit(int seconds = 5) {
    int status = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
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
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
  }
  std::string Row(int row) const {
    std::string s;
    for (int c = 1; c <= 80; ++c) {
      char32_t ch = vt_.At(c, row).ch;
      s += ch < 128 ? static_cast<char>(ch) : '?';
    }
    return s;
  }
  const std::string& error() const { return error_; }

 private:
  VtOracle vt_;
  pid_t pid_ = -1;
  int master_ = -1, err_ = -1;
  bool exited_ = false;
  std::string output_, error_;
};

// The exit status of a process that ended normally, else -1.
inline int ExitStatus(int wait_status) {
  return wait_status >= 0 && WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

}  // namespace qirn::test

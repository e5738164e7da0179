#include "console/printer_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace qirn {
namespace {

// Opens `path` for appending without ever waiting: O_NONBLOCK makes a FIFO
// without a reader fail at once instead of hanging in open. -1 unless the
// result is a regular file.
int OpenRegularForAppend(const std::string& path) {
  constexpr int flags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW, 0666);
  if (fd < 0 && errno == ELOOP) {
    // A symbolic link: followed only when it is the user's own, so nobody
    // else can point the reports at a file of their choosing.
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid != ::geteuid())
      return -1;
    fd = ::open(path.c_str(), flags, 0666);
  }
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, O_APPEND);  // a regular file: blocking writes again
  return fd;
}

}  // namespace

FilePrinter::~FilePrinter() {
  if (f_) std::fclose(f_);
}

bool FilePrinter::StillThere() const {
  struct stat open {}, named {};
  return ::fstat(::fileno(f_), &open) == 0 && ::stat(path_.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Opened at the first write, so a run that prints nothing leaves no file;
// after a failure to open, every later write tries again.
bool FilePrinter::Open() {
  if (f_ && !StillThere()) {
    // Renamed or deleted meanwhile: what was written so far goes with it.
    if (std::fclose(f_) != 0) failed_ = true;
    f_ = nullptr;
  }
  if (!f_) {
    int fd = OpenRegularForAppend(path_);
    if (fd >= 0 && !(f_ = ::fdopen(fd, "a"))) ::close(fd);
  }
  if (!f_) failed_ = true;
  return f_ != nullptr;
}

namespace {

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | u >> 6);
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | u >> 12);
    out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | u >> 18);
    out += static_cast<char>(0x80 | (u >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

}  // namespace

void FilePrinter::Write(std::string_view text) {
  if (!Open()) return;
  std::string converted;
  if (to_unicode_) {
    for (char ch : text) {
      uint8_t b = static_cast<uint8_t>(ch);
      if (b >= 32 && b < 127)
        converted += ch;
      else
        AppendUtf8(converted, to_unicode_(b));
    }
    text = converted;
  }
  if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) failed_ = true;
}

void FilePrinter::WriteLn() {
  if (Open() && std::fputc('\n', f_) == EOF) failed_ = true;
}

bool FilePrinter::CheckError() {
  bool failed = failed_;
  if (f_) {
    if (std::fflush(f_) != 0 || std::ferror(f_)) failed = true;
    std::clearerr(f_);
  }
  failed_ = false;
  return failed;
}

}  // namespace qirn

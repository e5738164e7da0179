#include "console/trail_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qirn {
namespace {

// Writes all of `bytes` at `offset`, through interruptions and short writes.
bool WriteAt(int fd, int64_t offset, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

TrailFile::~TrailFile() {
  if (fd_ >= 0) close(fd_);
}

bool TrailFile::Open(const std::string& name, std::string& existing, std::string& error) {
  // Not O_APPEND: a line written before is changed in place with pwrite,
  // which O_APPEND would send to the end; this file's end is kept here.
  fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    error = name + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = name + ": not a regular file";
    close(fd_);
    fd_ = -1;
    return false;
  }
  existing.assign(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < existing.size()) {
    const ssize_t n = pread(fd_, existing.data() + got, existing.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  existing.resize(got);
  end_ = static_cast<int64_t>(st.st_size);
  return true;
}

int64_t TrailFile::Append(std::string_view line) {
  if (fd_ < 0 || !WriteAt(fd_, end_, line)) return -1;
  const int64_t at = end_;
  end_ += static_cast<int64_t>(line.size());
  return at;
}

bool TrailFile::Overwrite(int64_t offset, std::string_view bytes) {
  return fd_ >= 0 && offset >= 0 && offset + static_cast<int64_t>(bytes.size()) <= end_ &&
         WriteAt(fd_, offset, bytes);
}

}  // namespace qirn

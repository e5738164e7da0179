// The file a session's trail goes to: lines appended one write each as the
// session goes, so a crash loses nothing written, and a line written before
// can be changed in place (an undone command becomes a comment).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qirn {

class TrailSink {
 public:
  virtual ~TrailSink() = default;
  // Writes one whole line (its line end included) after everything written
  // so far; returns the offset at which it starts, or -1 when it failed.
  virtual int64_t Append(std::string_view line) = 0;
  // Writes `bytes` over a part of a line written before.
  virtual bool Overwrite(int64_t offset, std::string_view bytes) = 0;
};

// A trail in a file: opened (created when missing) for writing at its end.
class TrailFile : public TrailSink {
 public:
  TrailFile() = default;
  TrailFile(const TrailFile&) = delete;
  TrailFile& operator=(const TrailFile&) = delete;
  ~TrailFile() override;
  // Opens `name`; `existing` gets what the file held. False with a message.
  bool Open(const std::string& name, std::string& existing, std::string& error);
  int64_t Append(std::string_view line) override;
  bool Overwrite(int64_t offset, std::string_view bytes) override;

 private:
  int fd_ = -1;
  int64_t end_ = 0;
};

// A trail kept in memory, for tests.
class MemoryTrail : public TrailSink {
 public:
  int64_t Append(std::string_view line) override {
    const auto at = static_cast<int64_t>(text.size());
    text.append(line);
    return at;
  }
  bool Overwrite(int64_t offset, std::string_view bytes) override {
    if (offset < 0 || static_cast<size_t>(offset) + bytes.size() > text.size()) return false;
    text.replace(static_cast<size_t>(offset), bytes.size(), bytes);
    return true;
  }
  std::string text;
};

}  // namespace qirn

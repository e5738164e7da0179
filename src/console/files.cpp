// The atomic replacement of a file, and the in-memory directory for tests.
#include "console/files.h"

namespace qirn {

// Upper-cases only the bytes a to z before comparing, so every other byte, including any beyond
// ASCII, must match exactly; names of different lengths never match.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto up = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

bool WriteFileAtomically(FileSystem& fs, std::string_view name,
                         std::span<const std::string_view> records, std::string* why) {
  std::string reason;
  // When no temporary file could be made, nothing is open yet, so there is nothing to close or
  // remove.
  std::string temp = fs.CreateTemp(name);
  if (temp.empty()) {
    if (why) *why = fs.Error();
    return false;
  }
  // reason keeps the first failure: a write failure stops the loop, and a later flush failure does
  // not overwrite it because of the ok test.
  bool ok = true;
  for (std::string_view r : records) {
    if (!fs.WriteRecord(r)) {
      ok = false;
      reason = fs.Error();
      break;
    }
  }
  // Closed in every case; only a file known to be on the disk may replace
  // the old one.
  if (!fs.FlushClose() && ok) {
    ok = false;
    reason = fs.Error();
  }
  if (ok) {
    // Reached only when every record was written and the flush succeeded, so the old file is
    // replaced only by a complete one.
    if (fs.Rename(temp, name)) return true;
    reason = fs.Error();
  }
  fs.Remove(temp);  // its own failure must not hide the first one
  // why receives the first failure, not the reason for any failed removal.
  if (why) *why = reason;
  return false;
}

// --- MemoryFiles ---

std::string MemoryFiles::Find(std::string_view name) {
  // The exact spelling wins; otherwise the first case-insensitive match in the map's key order, or
  // "" when none.
  if (files.count(std::string(name))) return std::string(name);
  for (const auto& [n, contents] : files)
    if (SameNameIgnoringCase(n, name)) return n;
  return {};
}

bool MemoryFiles::Failed(std::string why) {
  error_ = std::move(why);
  return false;
}

long MemoryFiles::Read(std::string_view name, std::span<char> buf) {
  auto it = files.find(std::string(name));
  if (fail_read) return Failed(reason), -1;
  if (it == files.end()) return Failed("No such file or directory"), -1;
  // Copies from the start of the contents, at most buf.size() bytes: a 10-byte file read into a
  // 4-byte buffer gives 4.
  size_t n = it->second.size() < buf.size() ? it->second.size() : buf.size();
  it->second.copy(buf.data(), n);
  return static_cast<long>(n);
}

std::string MemoryFiles::CreateTemp(std::string_view name) {
  // Only one temporary file may be open; a second CreateTemp before FlushClose fails with the
  // injected reason.
  if (fail_create || !open_.empty()) return Failed(reason), std::string();
  std::string temp;
  do {
    // The counter only grows and skips names already present, e.g. ".state.1.tmp", then
    // ".state.2.tmp".
    temp = "." + std::string(name) + "." + std::to_string(++temps_) + ".tmp";
  } while (files.count(temp));
  files[temp] = "";
  open_ = temp;
  written_ = 0;
  return temp;
}

bool MemoryFiles::WriteRecord(std::string_view bytes) {
  if (open_.empty()) return Failed("Bad file descriptor");
  // written_ counts from 0 for each temporary file; with fail_write_at 1 the second record fails,
  // keeping 3 of its 7 bytes.
  if (written_++ == fail_write_at) {
    // A failing write may leave part of the data behind, as a full disk does.
    files[open_].append(bytes.substr(0, bytes.size() / 2));
    return Failed(reason);
  }
  files[open_].append(bytes);
  return true;
}

bool MemoryFiles::FlushClose() {
  if (open_.empty()) return Failed("Bad file descriptor");
  // Cleared before fail_flush is checked, so the file is closed even when failure is reported.
  open_.clear();
  return !fail_flush || Failed(reason);
}

bool MemoryFiles::Rename(std::string_view from, std::string_view to) {
  auto it = files.find(std::string(from));
  if (fail_rename) return Failed(reason);
  // A temporary file still open for writing cannot be renamed.
  if (it == files.end() || std::string(from) == open_) return Failed("No such file or directory");
  std::string contents = std::move(it->second);
  files.erase(it);
  // Any existing file under `to` is overwritten.
  files[std::string(to)] = std::move(contents);
  ++renames;
  return true;
}

bool MemoryFiles::Remove(std::string_view name) {
  return files.erase(std::string(name)) == 1 || Failed("No such file or directory");
}

}  // namespace qirn

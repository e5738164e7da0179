// A fresh directory for tests that need real files, removed with everything
// in it at the end.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

namespace qirn::test {

// Copying is deleted so that only one object owns the directory and its destructor's remove_all
// runs once.
struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    std::string t = (std::filesystem::temp_directory_path() / "qirn-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the buffer in place and creates the directory, which is why a
    // writable copy of the string is passed rather than the path itself.
    path = ::mkdtemp(t.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::set<std::string> Names() const {
    std::set<std::string> n;
    // Only the file names of the direct entries are collected, not full paths, and subdirectories
    // are not descended into.
    for (const auto& e : std::filesystem::directory_iterator(path)) n.insert(e.path().filename().string());
    return n;
  }
  void Put(const std::string& name, const std::string& contents) const {
    // The temporary stream is closed at the end of this statement, so a Get that follows sees the
    // whole contents, unchanged by binary mode.
    std::ofstream(path / name, std::ios::binary) << contents;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace qirn::test

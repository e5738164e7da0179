// The printer stream of the program: a text file that every report is
// appended to, created by the first write. Only a regular file is written:
// a FIFO, a device or a directory of that name is a printer that is not
// ready (and never blocks the program), and so is a symbolic link that
// belongs to another user. A file renamed or deleted while it is open is
// let go, and the next write creates a fresh one under the name.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/devices.h"

namespace qirn {

class FilePrinter : public PrinterStream {
 public:
  // The calculator's texts are code page 437; to_unicode, when given, turns
  // each code outside printable ASCII into the character written (as UTF-8).
  using ToUnicode = char32_t (*)(uint8_t code);
  explicit FilePrinter(std::string path = "PRINTER.TXT", ToUnicode to_unicode = nullptr)
      : path_(std::move(path)), to_unicode_(to_unicode) {}
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  void Write(std::string_view text) override;
  void WriteLn() override;
  // Flushes what was written to the file; true when anything since the last
  // check could not be written (the file could not be opened, disk full).
  bool CheckError() override;

 private:
  bool Open();
  bool StillThere() const;  // the open file is still the one under path_
  std::string path_;
  ToUnicode to_unicode_;
  std::FILE* f_ = nullptr;
  bool failed_ = false;
};

}  // namespace qirn

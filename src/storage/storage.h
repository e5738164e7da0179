// The state file "SAVE.QN" in the current directory.
#pragma once
#include <string>

#include "state/calc.h"

namespace qirn {

// What a save came to.
struct SaveResult {
  enum Status {
    Saved,
    Failed,   // nothing written; the previous file is as it was
    Changed,  // not written: another program replaced the file since this run saw it
  } status = Saved;
  std::string reason;  // for Failed and Changed: why, for the user to read
  bool ok() const { return status == Saved; }
};

// What the start-up screen tells about the state file.
struct StateFileNotice {
  bool in_use = false;      // another copy of the program runs in this directory
  bool unreadable = false;  // SAVE.QN exists but cannot be read as a state file
  std::string reason;       // why it cannot, when unreadable
};

// Claims the directory for this run (the claim lasts as long as the file
// system object) and looks at the state file without changing anything.
StateFileNotice CheckStateFile(Calc& c);

bool ReadSave(Calc& c);  // true when the whole file was read and valid
// Writes the whole state, unless the file was changed by another program
// since this run read or wrote it (then only with overwrite_changed). A file
// that is not a valid state file is kept as SAVE.BAD first.
SaveResult WriteSave(Calc& c, bool overwrite_changed = false);

}  // namespace qirn

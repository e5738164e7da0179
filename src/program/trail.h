// The trail of a full-screen session: the session written as a program, so
// that `qirn -f` of it reproduces the session's values exactly. A header,
// the prologue that rebuilds the state the session started from, then one
// line per command that changed values or settings, with the new X in a
// comment. An undone command's line turns into a comment in place, and back
// when it is redone, so the file always holds the session as it stands.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "calculator/command_table.h"
#include "console/trail_file.h"
#include "state/calc.h"

namespace qirn {

class Trail {
 public:
  explicit Trail(TrailSink& sink) : sink_(sink) {}

  // The header and the prologue. `date` is shown as given; `angle_unit` is
  // the unit (0 degrees, 1 radians) in which a program run from the start of
  // the file reaches this point: the unit can only be switched, not set.
  void Start(const State& start, std::string_view date, int angle_unit);
  // After a command that changed values or settings (`cmd` null: the number
  // in c.typed was entered). Returns the tag of its line for the undo
  // history (-1 when it could not be written).
  int64_t Command(const Calc& c, const qirn::Command* cmd);
  // A command refused with a message: a comment.
  void Refused(const qirn::Command& cmd, std::string_view message);
  // Undo (-1) comments the line of `tag` out; redo (+1) puts it back.
  void Moved(int direction, int64_t tag);
  // False once a line could not be written.
  bool ok() const { return ok_; }

 private:
  void Write(std::string_view line);
  TrailSink& sink_;
  bool ok_ = true;
};

// The program text that rebuilds the values and settings of `s` exactly,
// from any state whose angle unit is `angle_unit`.
std::string PrologueText(const State& s, int angle_unit);

// Number tokens that enter a value exactly: the shortest decimal that reads
// back as v; the Greek notation with every non-zero place.
std::string ExactRealToken(long double v);
std::string ExactSxgToken(const Sxg& v);

// A description as a quoted program text, escaping what cannot stand there.
std::string QuotedText(std::string_view text);

// The angle unit a program leaves, run from degrees: the number of its RD
// commands, odd or even; 0 for a text that is not a program.
int AngleUnitAfter(std::string_view program_text);

}  // namespace qirn

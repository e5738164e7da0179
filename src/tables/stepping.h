// The arguments of a table, from A to B by S, stepped exactly in the number
// system of A's notation: sexagesimal arguments by Sxg addition, decimal ones
// as decimal texts (whole numbers scaled by a power of ten), so that no
// argument ever passes through binary floating point before it is typed.
#pragma once
#include <string>
#include <vector>

#include "program/runner.h"

namespace qirn {

// At most this many rows, so that a mistyped step cannot run for hours.
inline constexpr size_t kMaxTableRows = 100000;

// The arguments as keyboard texts that `machine` types back to the stepped
// values ("0;30", "-1;0,15", "2.50"). `machine` is Reset and used to read
// A, B and S as number entry reads them. Returns false with a one-line
// message (no "qirn: ").
bool StepArguments(Machine& machine, const std::string& from, const std::string& to, const std::string& step,
                   std::vector<std::string>& arguments, std::string& error);

// A number text as typed into a table of the given number system: a bare
// whole number ("12") is read by number entry according to the mode, so it
// gets the mark of the system ("12." or "12;0"); other texts stay as they are.
std::string TypedInSystem(const std::string& text, bool decimal);

}  // namespace qirn

// Attested tables: the values a manuscript or an edition gives, read from a
// text file (one "argument value" pair a line) or from the JSON export of a
// DISHAS table. Both turn into the same list of entries, each number written
// in keyboard notation so that a calculator can type it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qirn {

struct AttestedEntry {
  int line = 0;           // text: the 1-based line of the file; JSON: the 1-based row of the table
  std::string argument;   // keyboard notation, e.g. "0;30", "1,30;15", "12.5", "-0;2,10"
  std::string value;      // keyboard notation
  int places = 0;         // the value's fractional places as written (decimals for a decimal value)
};

struct AttestedTable {
  std::vector<AttestedEntry> entries;  // in the order of the file
  // One line per skipped line or row, "line 7: ..." or "row 7: ..."
  // (without "qirn: " and without the file's name).
  std::vector<std::string> warnings;
  bool json = false;  // read as a DISHAS JSON table: AttestedEntry::line is a row
};

// Reads an attested file's text; the form (text or JSON) is told by its
// first character that is not blank ("{" or "[" is JSON). Returns false with
// a one-line message (no "qirn: ") when the file cannot be read as a table or
// holds no usable entry; `out.warnings` then still lists the lines skipped.
bool ReadAttested(std::string_view text, AttestedTable& out, std::string& error);

// "line 7" or "row 7": where an entry stands, for messages.
std::string AttestedWhere(const AttestedTable& table, const AttestedEntry& entry);

}  // namespace qirn

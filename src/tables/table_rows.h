// The rows of a table: every entry, difference and comparison computed by a
// calculator (the program runner), ready for the formats and the plot.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "program/program.h"
#include "tables/attested.h"
#include "tables/table.h"

namespace qirn {

struct TableRow {
  // Texts in the notation of the number mode, without padding blanks.
  std::string argument, entry, d1, d2, attested, note;
  std::optional<long long> residual;  // attested minus entry in units of the last place compared
  // For the plot only: the values as doubles.
  double x = 0, y = 0;
  std::optional<double> d2_value;
};

struct TableSummary {
  int entries = 0;  // rows compared with an attested value
  int exact = 0, off_by_one = 0, larger = 0;
  double mean_residual = 0, sd_residual = 0;  // the standard deviation over the n residuals
};

struct TableData {
  std::vector<TableRow> rows;
  bool compared = false;  // --compare: attested, residual and note exist
  TableSummary summary;
  char mode = 'G';        // the entries' number mode (D for decimal)
  char argument_mode = 'G';
};

// One argument: the text typed, and the attested entry for it (or null).
struct TableArgument {
  std::string typed;
  const AttestedEntry* attested = nullptr;
};

struct RowsOutcome {
  int status = 0;            // 0, 1 (a calculator error), 2 (usage)
  std::string error;         // one line, without "qirn: "
  std::vector<std::string> warnings;  // lines without "qirn: "
};

// An Sxg as the X row shows it in `mode`, without its blanks ("0;31,25",
// "1,30;15", "0r3s17;30", "365d14,41f15"), with exactly `places` fractional
// places when places >= 0, or all fifteen places with `full`.
std::string ShownSxg(const Sxg& v, char mode, int places, bool full);

// Runs `program` for every argument with the request's settings and fills
// `data`. `attested` is the file the arguments' attested entries come from
// (null without --compare); an entry that cannot be compared is skipped with
// a warning naming its line ("chord.txt: line 4: ...").
RowsOutcome ComputeRows(const TableRequest& request, const Program& program,
                        const std::vector<TableArgument>& arguments, const AttestedTable* attested,
                        TableData& data);

}  // namespace qirn

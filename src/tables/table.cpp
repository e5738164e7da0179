// `qirn table`: the arguments (stepped, or those of the attested file), the
// rows computed by the program runner, then one of the formats and the plot.
#include "tables/table.h"

#include <cstdio>
#include <map>

#include "tables/attested.h"
#include "tables/stepping.h"
#include "tables/table_format.h"
#include "tables/table_plot.h"
#include "tables/table_rows.h"

namespace qirn {
namespace {

// Warnings collected so far come first in err, then the message as one "qirn: " line.
TableOutput Failed(int status, const std::string& message, std::string err = "") {
  TableOutput o;
  o.status = status;
  o.err = std::move(err) + "qirn: " + message + "\n";
  return o;
}

// The exact value of a number as typed, as a key for matching arguments.
bool ValueKey(Machine& m, const std::string& typed, std::string& key) {
  // Keys are exact: a decimal value is keyed as the hexadecimal float of RealStack[0], and a
  // sexagesimal one as its full Sxg text. The D or S prefix keeps the two systems apart, and
  // clearing the sign of zero makes a negative zero and zero share one key.
  std::string error;
  m.Reset();
  if (!m.Enter(typed, error)) return false;
  const State& s = m.state();
  if (IsDecimalMode(s)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "D%La", s.RealStack[0]);
    key = buf;
  } else {
    Sxg v = s.SxgStack[0];
    bool zero = true;
    for (int i = -4; i <= 15; ++i) zero = zero && v.Digits[i] == 0;
    if (zero) v.Neg = false;
    key = "S" + FullSxgText(v, 'S');
  }
  return true;
}

}  // namespace

TableOutput RunTable(const TableRequest& req) {
  // Usage checks come before any parsing; --places -1 means not given.
  if (!IsTableFormat(req.format)) return Failed(2, "--format " + req.format + ": text, tsv, csv, tex or json");
  if (req.places < -1 || req.places > 19) return Failed(2, "--places takes 0 to 19 places");
  if (req.trunc && req.places < 0 && !req.compare) return Failed(2, "--trunc goes with --places N or --compare FILE");
  std::vector<Column> columns;
  std::string error;
  if (!ParseColumns(req.columns, req.compare, columns, error)) return Failed(2, error);
  const bool some = !req.from.empty() || !req.to.empty() || !req.step.empty();
  const bool all = !req.from.empty() && !req.to.empty() && !req.step.empty();
  if (some && !all) return Failed(2, "--from, --to and --step go together");
  if (!some && !req.compare) return Failed(2, "table needs --from A --to B --step S, or --compare FILE");

  Program program;
  UsageError usage;
  if (!ParseProgram(req.program, program, usage))
    return Failed(2, "line " + std::to_string(usage.line) + ": " + usage.token + ": " + usage.message);

  std::string err;
  AttestedTable attested;
  if (req.compare) {
    const bool ok = ReadAttested(req.compare_text, attested, error);
    for (const std::string& w : attested.warnings) err += "qirn: " + req.compare_name + ": " + w + "\n";
    if (!ok) return Failed(2, req.compare_name + ": " + error, err);
  }

  auto machine = Machine::Create(req.start, req.settings, error);
  if (!machine) return Failed(2, error, err);
  std::vector<TableArgument> arguments;
  if (all) {
    std::vector<std::string> typed;
    if (!StepArguments(*machine, req.from, req.to, req.step, typed, error)) return Failed(2, error, err);
    std::map<std::string, size_t> index;
    bool decimal = false;
    for (const std::string& t : typed) {
      std::string key;
      if (req.compare) {  // keys only to find the attested arguments
        if (!ValueKey(*machine, t, key)) return Failed(2, "the argument " + t + " cannot be typed", err);
        // All stepped arguments share one system, so the last key tells it; attested arguments are
        // then typed in that system.
        decimal = key[0] == 'D';
        // emplace keeps the first row for a key that repeats.
        index.emplace(key, arguments.size());
      }
      arguments.push_back({t, nullptr});
    }
    for (const AttestedEntry& e : attested.entries) {
      const std::string where = "qirn: " + req.compare_name + ": " + AttestedWhere(attested, e) + ": ";
      std::string key;
      // A bare whole attested argument gets the table's mark before keying, so "12" can match
      // "12;0" or "12.". An argument that cannot be typed finds no key and is reported as not
      // among the arguments.
      auto it = ValueKey(*machine, TypedInSystem(e.argument, decimal), key) ? index.find(key) : index.end();
      if (it == index.end()) {
        err += where + "the argument " + e.argument + " is not among the table's arguments\n";
      } else if (arguments[it->second].attested != nullptr) {
        err += where + "the argument " + e.argument + " is given again (first on " +
               AttestedWhere(attested, *arguments[it->second].attested) + "); skipped\n";
      } else {
        // The pointer refers into attested.entries, which lives to the end of RunTable.
        arguments[it->second].attested = &e;
      }
    }
  } else {
    // Without a range the attested file supplies the arguments in its own order, each row paired
    // with its entry.
    for (const AttestedEntry& e : attested.entries) arguments.push_back({e.argument, &e});
  }

  TableData data;
  RowsOutcome rows = ComputeRows(req, program, arguments, req.compare ? &attested : nullptr, data);
  for (const std::string& w : rows.warnings) err += "qirn: " + w + "\n";
  // Warnings from the rows are kept on failure as well.
  if (rows.status != 0) return Failed(rows.status, rows.error, err);

  TableOutput o;
  o.out = FormatTable(data, columns, req.format);
  if (req.plot) o.svg = PlotTable(data, req.program);
  o.err = err;
  return o;
}

}  // namespace qirn

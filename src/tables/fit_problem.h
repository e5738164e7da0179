// A fit set up for the searches: the attested rows read by number entry, the
// parameters on their grids, and the evaluator that recomputes one row at
// one grid point through the program runner. Shared by RunFit and its
// report.
#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "program/runner.h"
#include "tables/explain.h"
#include "tables/fit.h"
#include "tables/fit_search.h"

namespace qirn {

// A fit that cannot go on: the exit status and a one-line message (no "qirn: ").
struct FitFailure {
  int status;
  std::string message;
};

// A parameter's grid: the value k * base^-places for whole numbers k.
struct ParamGrid {
  std::string name;
  bool decimal = false;  // typed and shown as a decimal, else sexagesimal
  int places = 0;        // the grid's fractional places (at most 12, the most that can be typed)
  int64_t low = 0, high = 0;
  char mode = 'G';       // the number mode the parameter's values are shown in
};

// The keyboard text of the grid value k ("2;29,41,7", "-0;0,30", "12.25").
std::string GridText(const ParamGrid& p, int64_t k);
// The grid value k as the report shows it: every place of the grid, the
// integer part in the notation of the mode ("100;30,0", "1,40;30,0").
std::string GridShown(const ParamGrid& p, int64_t k);

struct FitRow {
  int line = 0;
  std::string argument;   // as typed
  TableNumber attested;   // read by number entry, cut to `places`
  int places = 0;
};

struct Recomputed {
  RowEval eval;
  bool ok = false;
  TableNumber value;      // unrounded, when ok
  std::string error;      // the calculator's message, when not ok
};

class FitProblem {
 public:
  // Reads the request: its program, parameters and attested file. Throws
  // FitFailure. Warnings about skipped lines go to `warnings`.
  FitProblem(const FitRequest& request, std::string& warnings);

  const std::vector<ParamGrid>& params() const { return params_; }
  const std::vector<FitRow>& rows() const { return rows_; }
  const SearchSpace& space() const { return space_; }
  bool trunc() const { return trunc_; }
  char entry_mode() const { return entry_mode_; }
  // The evaluator for the searches (recomputations are remembered).
  RowEvaluator Evaluator();
  // Row r recomputed at k. Throws FitFailure on a usage error.
  Recomputed Recompute(int r, const GridPoint& k);
  // Evaluations run so far (for the benchmarks).
  long runs() const { return runs_; }

 private:
  FitRequest request_;
  Program program_;
  std::unique_ptr<Machine> machine_;
  std::vector<ParamGrid> params_;
  std::vector<FitRow> rows_;
  SearchSpace space_;
  bool trunc_ = false;
  char entry_mode_ = 'G';  // the mode the results come in
  std::map<std::pair<int, GridPoint>, RowEval> cache_;
  long runs_ = 0;
};

}  // namespace qirn

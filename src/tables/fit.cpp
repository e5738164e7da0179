// `qirn fit`: the searches run over the problem, then the report, as text
// for people or as one JSON object for scripts.
#include "tables/fit.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include "sexagesimal/sxg_format.h"
#include "tables/fit_problem.h"

namespace qirn {
namespace {

// Only the text report stops at this many intervals per parameter; the JSON report lists every
// interval.
constexpr size_t kShownIntervals = 20;  // the text report lists at most these many

// The results for one parameter. Only element 0 of each Estimate's vectors is filled. With two or
// more parameters, `intervals` and `best` run along this parameter with the others held at
// FitResult::at.
struct ParamResult {
  Estimate least_squares, minimax;
  int best = 0;
  std::vector<GridInterval> intervals;
};

// `row` indexes problem.rows(). `residual` is the attested value minus the cut entry, in units of
// the row's last place. It is meaningful only when `entry` is not empty.
struct DisagreeingRow {
  int row = 0;
  std::string entry;  // the recomputed entry, cut; "" when the calculator refused
  long long residual = 0;
  std::string note;
};

struct FitResult {
  std::vector<ParamResult> params;
  int best = 0;                 // the most entries reproduced
  std::vector<GridBox> regions;  // two or three parameters
  GridPoint at;                 // where the disagreeing rows are listed
  std::vector<DisagreeingRow> rows;
};

// An entry in the notation of the number mode with exactly `places` places
// ("1;21,7" in the Greek mode, "1,40;30" in the Sexagesimal one, "12.50").
std::string EntryText(const TableNumber& v, int places, char mode) {
  // In the decimal case, %.*Lf prints the long double with exactly `places` decimals, so 12.5 at
  // two places becomes "12.50".
  if (v.decimal) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.*Lf", places, v.real);
    return buf;
  }
  // The Chinese mode is written in full, whatever `places` is.
  if (mode == 'C') return FullSxgText(v.sxg, 'C');
  std::string t;
  if (mode == 'G') {
    // In the Greek mode, places -4..0 are folded into one whole number. For example, digits
    // 0,0,0,1,40 give 1*60+40 = 100.
    int64_t whole = 0;
    for (int i = -4; i <= 0; ++i) whole = whole * 60 + v.sxg.Digits[i];
    t = (v.sxg.Neg ? "-" : "") + std::to_string(whole);
  } else {
    // In the other modes, the integral part is the full text up to its ';'. When there is no ';',
    // find returns npos and the whole text is kept.
    const std::string full = FullSxgText(v.sxg, mode);
    t = full.substr(0, full.find(';'));
  }
  for (int i = 1; i <= places; ++i) t += (i == 1 ? ";" : ",") + std::to_string(v.sxg.Digits[i]);
  return t;
}

// Intervals are half-open, so the last point is high-1. For example, low 3 and high 8 give 3 +
// (8-1-3)/2 = 5, the lower of two middles.
int64_t Middle(const GridInterval& i) { return i.low + (i.high - 1 - i.low) / 2; }

// The interval nearest to x (grid units).
const GridInterval& Nearest(const std::vector<GridInterval>& intervals, double x) {
  // The list must not be empty. The distance is 0 inside an interval and otherwise the distance to
  // its nearer included end. A tie keeps the earlier interval, because the test is strict.
  const GridInterval* best = &intervals.front();
  double least = INFINITY;
  for (const GridInterval& i : intervals) {
    const double d = x < i.low ? i.low - x : x >= i.high ? x - (i.high - 1) : 0;
    if (d < least) {
      least = d;
      best = &i;
    }
  }
  return *best;
}

// The least-squares and minimax estimates come first. AgreementIntervals or AgreementRegions then
// fill r.best through their last argument and fix r.at. Only after that are every row's residuals
// and notes taken at r.at.
FitResult Search(FitProblem& problem) {
  const SearchSpace& space = problem.space();
  const RowEvaluator eval = problem.Evaluator();
  const int dims = static_cast<int>(space.low.size());
  FitResult r;
  r.params.resize(dims);
  const Estimate ls = LeastSquares(space, eval);
  const Estimate mm = Minimax(space, eval);
  if (!ls.ok) {
    // The program fails on every row: report the calculator's message.
    const Recomputed first = problem.Recompute(0, space.low);
    throw FitFailure{1, first.ok ? "fit: no row can be recomputed" : first.error};
  }
  if (dims == 1) {
    // With one parameter, r.at is the middle of the best-agreement interval nearest the
    // least-squares value.
    r.params[0].intervals = AgreementIntervals(space, eval, {0}, 0, r.best);
    r.at = {Middle(Nearest(r.params[0].intervals, ls.value[0]))};
  } else {
    // The least-squares and minimax estimates, rounded to grid points, seed the region search.
    std::vector<GridPoint> seeds;
    for (const Estimate* e : {&ls, &mm}) {
      GridPoint k;
      for (double v : e->value) k.push_back(std::llround(v));
      seeds.push_back(k);
    }
    r.regions = AgreementRegions(space, eval, r.best, seeds);
    r.at = GridPoint(dims);
    // r.at is the middle of the first region in every dimension. This needs AgreementRegions to
    // return at least one box.
    for (int d = 0; d < dims; ++d) r.at[d] = r.regions.front().low[d] + (r.regions.front().high[d] - 1 - r.regions.front().low[d]) / 2;
  }
  for (int d = 0; d < dims; ++d) {
    ParamResult& p = r.params[d];
    p.least_squares.value = {ls.value[d]};
    p.least_squares.error = {ls.error[d]};
    p.minimax.value = {mm.value[d]};
    if (dims == 1)
      p.best = r.best;
    else
      p.intervals = AgreementIntervals(space, eval, r.at, d, p.best);
  }

  // The rows that still disagree, with their neighbours' recomputations.
  std::vector<Recomputed> at;
  // Every row is recomputed before any is explained, so that each disagreeing row can see both
  // neighbours.
  for (int i = 0; i < space.rows; ++i) at.push_back(problem.Recompute(i, r.at));
  for (int i = 0; i < space.rows; ++i) {
    if (at[i].ok && at[i].eval.agrees) continue;
    const FitRow& row = problem.rows()[i];
    DisagreeingRow d;
    d.row = i;
    if (!at[i].ok) {
      d.note = "calculator error: " + at[i].error;
      r.rows.push_back(d);
      continue;
    }
    // The entry is cut at the row's places, as the table cuts. Then `attested` takes the entry's
    // fens flag, so that both values are counted in the same units.
    const TableNumber entry = CutEntry(at[i].value, row.places, problem.trunc());
    d.entry = EntryText(entry, row.places, problem.entry_mode());
    TableNumber attested = row.attested;
    attested.fens = entry.fens;
    d.residual = std::llround(UnitsDifference(attested, entry, row.places));
    // Explain gets the unrounded recomputation. A neighbour is passed only when it was recomputed
    // and is in the same number system; otherwise it stays nullopt.
    Disagreement why{at[i].value, row.attested, row.places, problem.trunc(), std::nullopt, std::nullopt};
    if (i > 0 && at[i - 1].ok && at[i - 1].value.decimal == entry.decimal) why.previous = at[i - 1].value;
    if (i + 1 < space.rows && at[i + 1].ok && at[i + 1].value.decimal == entry.decimal) why.next = at[i + 1].value;
    d.note = ExplainNote(why);
    r.rows.push_back(d);
  }
  return r;
}

// A grid-unit double is rounded to the nearest grid point before it is shown.
std::string Shown(const ParamGrid& p, double k) { return GridShown(p, std::llround(k)); }

// A standard error too large for the grid's whole numbers (the parameters
// cannot be told apart) or with too few rows is undetermined.
bool Determined(double error) { return std::isfinite(error) && std::fabs(error) < 1e15; }
std::string ErrorText(const ParamGrid& p, double error) { return Determined(error) ? Shown(p, error) : "undetermined"; }

std::string Json(const FitProblem& problem, const FitResult& r) {
  using nlohmann::ordered_json;
  using json = ordered_json;
  // ordered_json keeps keys in insertion order, so the JSON fields appear in the order written
  // here.
  ordered_json out;
  ordered_json params = ordered_json::array();
  for (size_t d = 0; d < r.params.size(); ++d) {
    const ParamGrid& g = problem.params()[d];
    const ParamResult& p = r.params[d];
    ordered_json intervals = ordered_json::array();
    for (const GridInterval& i : p.intervals)
      intervals.push_back({{"low", GridShown(g, i.low)}, {"high", GridShown(g, i.high)}, {"agree", i.agree}});
    params.push_back({{"name", g.name},
                      {"least_squares", Shown(g, p.least_squares.value[0])},
                      {"standard_error", Determined(p.least_squares.error[0]) ? json(Shown(g, p.least_squares.error[0])) : json()},
                      {"minimax", Shown(g, p.minimax.value[0])},
                      {"best_agreement", p.best},
                      {"intervals", intervals}});
  }
  out["parameters"] = params;
  ordered_json regions = ordered_json::array();
  for (const GridBox& b : r.regions) {
    ordered_json bounds = ordered_json::array();
    for (size_t d = 0; d < b.low.size(); ++d) {
      const ParamGrid& g = problem.params()[d];
      bounds.push_back({{"name", g.name}, {"low", GridShown(g, b.low[d])}, {"high", GridShown(g, b.high[d])}});
    }
    regions.push_back({{"agree", b.agree}, {"bounds", bounds}});
  }
  out["regions"] = regions;
  out["entries"] = problem.rows().size();
  out["best_agreement"] = r.best;
  ordered_json at = ordered_json::object();
  for (size_t d = 0; d < r.at.size(); ++d) at[problem.params()[d].name] = GridShown(problem.params()[d], r.at[d]);
  out["rows_at"] = at;
  ordered_json rows = ordered_json::array();
  for (const DisagreeingRow& d : r.rows) {
    const FitRow& row = problem.rows()[d.row];
    ordered_json j = {{"argument", row.argument},
                      {"attested", EntryText(row.attested, row.places, problem.entry_mode())},
                      {"entry", d.entry}};
    // A row the calculator refused has no entry, so its residual is null instead of 0.
    if (d.entry.empty())
      j["residual"] = nullptr;
    else
      j["residual"] = d.residual;
    j["note"] = d.note;
    rows.push_back(j);
  }
  out["rows"] = rows;
  // The whole object goes on one line, followed by a newline.
  return out.dump() + "\n";
}

// Columns padded to their widest cell; the last one is not padded.
std::string Columns(const std::vector<std::vector<std::string>>& cells) {
  // Rows may have different numbers of cells. Each column's width is its widest cell over all rows
  // that have it.
  std::vector<size_t> width;
  for (const auto& line : cells)
    for (size_t c = 0; c < line.size(); ++c) {
      if (width.size() <= c) width.push_back(0);
      width[c] = std::max(width[c], line[c].size());
    }
  std::string t;
  for (const auto& line : cells) {
    std::string l = "  ";
    for (size_t c = 0; c < line.size(); ++c)
      l += c + 1 < line.size() ? line[c] + std::string(width[c] - line[c].size() + 2, ' ') : line[c];
    while (!l.empty() && l.back() == ' ') l.pop_back();
    t += l + "\n";
  }
  return t;
}

std::string Text(const FitProblem& problem, const FitResult& r) {
  const size_t n = problem.rows().size();
  std::string t = "Fit of " + std::to_string(n) + " attested entries, recomputed " +
                  (problem.trunc() ? "and truncated" : "and rounded") + " to their places.\n";
  for (size_t d = 0; d < r.params.size(); ++d) {
    const ParamGrid& g = problem.params()[d];
    const ParamResult& p = r.params[d];
    t += "\n" + g.name + " from " + GridShown(g, g.low) + " to " + GridShown(g, g.high) + "\n";
    std::vector<std::vector<std::string>> lines = {
        {"least squares", Shown(g, p.least_squares.value[0]), "standard error " + ErrorText(g, p.least_squares.error[0])},
        {"minimax", Shown(g, p.minimax.value[0])},
        {"exact agreement", std::to_string(p.best) + " of " + std::to_string(n) + " entries" +
                                (r.params.size() > 1 ? " (the other parameters as below)" : "")}};
    // At most kShownIntervals interval lines are printed, and a count of the rest follows.
    for (size_t i = 0; i < p.intervals.size() && i < kShownIntervals; ++i)
      lines.push_back({"", "from " + GridShown(g, p.intervals[i].low), "to " + GridShown(g, p.intervals[i].high)});
    t += Columns(lines);
    if (p.intervals.size() > kShownIntervals)
      t += "  and " + std::to_string(p.intervals.size() - kShownIntervals) + " more intervals\n";
  }
  t += "\nIntervals include their low end and exclude their high end.\n";
  // Regions exist only with two or more parameters.
  if (!r.regions.empty()) {
    t += "\nRegions of best agreement (" + std::to_string(r.best) + " of " + std::to_string(n) + " entries):\n";
    std::vector<std::vector<std::string>> lines;
    for (const GridBox& b : r.regions) {
      std::vector<std::string> line;
      for (size_t d = 0; d < b.low.size(); ++d) {
        const ParamGrid& g = problem.params()[d];
        line.push_back(g.name + " from " + GridShown(g, b.low[d]) + " to " + GridShown(g, b.high[d]));
      }
      lines.push_back(line);
    }
    t += Columns(lines);
  }
  std::string at;
  for (size_t d = 0; d < r.at.size(); ++d)
    at += (d ? ", " : "") + problem.params()[d].name + " = " + GridShown(problem.params()[d], r.at[d]);
  // With no disagreeing row, the report ends with one line giving the point where every entry
  // agrees.
  if (r.rows.empty()) return t + "\nEvery entry agrees at " + at + ".\n";
  t += "\nEntries that disagree at " + at + ":\n";
  std::vector<std::vector<std::string>> lines = {{"argument", "attested", "entry", "residual", "note"}};
  for (const DisagreeingRow& d : r.rows) {
    const FitRow& row = problem.rows()[d.row];
    lines.push_back({row.argument, EntryText(row.attested, row.places, problem.entry_mode()), d.entry,
                     d.entry.empty() ? "" : std::to_string(d.residual), d.note});
  }
  return t + Columns(lines);
}

}  // namespace

// FitProblem may already write warnings into o.err before a FitFailure is thrown, so the failure
// message is appended. On failure o.out stays empty. Any format other than "json" gives the text
// report.
FitOutput RunFit(const FitRequest& request) {
  FitOutput o;
  try {
    FitProblem problem(request, o.err);
    const FitResult result = Search(problem);
    o.out = request.format == "json" ? Json(problem, result) : Text(problem, result);
  } catch (const FitFailure& f) {
    o.status = f.status;
    o.err += "qirn: " + f.message + "\n";
  }
  return o;
}

}  // namespace qirn

// A fit set up for the searches (see fit_problem.h).
#include "tables/fit_problem.h"

#include <cmath>
#include <cstdlib>

#include "tables/attested.h"

namespace qirn {
namespace {

// Caps p.places in the constructor, before the 64-bit bound can lower it further.
constexpr int kMostTypedPlaces = 12;  // number entry takes at most twelve fractional places

// Computes base^n by repeated multiplication, e.g. Power(60, 2) = 3600. Grid places are cut so
// that base^places times a magnitude of at least 1 stays under 4e18, so the grid's unit fits in 64
// bits.
int64_t Power(int base, int n) {
  int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= base;
  return p;
}

// Reads X: the top of the real stack in a decimal mode, else the top of the sexagesimal stack.
TableNumber XOf(const Machine& m) {
  const State& s = m.state();
  return IsDecimalMode(s) ? RealNumber(s.RealStack[0]) : SxgNumber(s.SxgStack[0], s.NumberMode == 'C');
}

// The last nonzero fractional place of an Sxg (0 when it is whole).
int SxgPlaces(const Sxg& v) {
  // Digits runs from -4 to 15, and the scan starts at 15 and stops at 0. For 2;30 only Digits[1]
  // is nonzero among the fractional places, so the result is 1.
  int last = 15;
  while (last > 0 && v.Digits[last] == 0) --last;
  return last;
}

// Fractional digits written after the point of a decimal text.
int DecimalPlaces(const std::string& text) {
  // Trailing zeros count, so "12.250" gives 3 and "12" gives 0.
  const size_t dot = text.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

// The value typed as `text` in grid units, false when it is not on the grid.
bool GridUnits(const TableNumber& v, const ParamGrid& p, int64_t& k) {
  // Decimal: the magnitude is scaled by 10^places and rounded to the nearest unit, then the sign
  // is put back, so -0.125 and 0.125 round alike. This branch always reports true.
  if (p.decimal) {
    long double a = std::fabs(v.real);
    for (int i = 0; i < p.places; ++i) a *= 10.0L;
    k = std::llround(a);
    if (v.real < 0) k = -k;
    return true;
  }
  // Sexagesimal: Horner in base 60 over the integer digits -4..0 and the fractional places
  // 1..places. With places 2, 1;30 gives (1*60+30)*60 = 5400. Places beyond the grid are dropped,
  // hence the false result.
  int64_t u = 0;
  for (int i = -4; i <= p.places; ++i) u = u * 60 + v.sxg.Digits[i];
  k = v.sxg.Neg ? -u : u;
  return SxgPlaces(v.sxg) <= p.places;
}

// Ignores the sign. In the sexagesimal branch the loop leaves value/60^4, since Digits[-4] ends up
// as the units term, and the final product restores the value: 1;30 gives 1.5.
long double Magnitude(const TableNumber& v) {
  if (v.decimal) return std::fabs(v.real);
  long double a = 0;
  for (int i = 15; i >= -4; --i) a = a / 60 + v.sxg.Digits[i];
  return a * 60 * 60 * 60 * 60;
}

// Writes a whole number as comma-separated base-60 groups: 3725 gives "1,2,5" and 0 gives "0".
// Callers pass only non-negative values.
std::string Groups(int64_t whole) {
  std::string t = std::to_string(whole % 60);
  for (whole /= 60; whole > 0; whole /= 60) t = std::to_string(whole % 60) + "," + t;
  return t;
}

}  // namespace

// Splits |k| into whole and fractional parts by the unit base^places. In decimal with places 4, k
// = 122500 gives "12.25"; a whole k gives "12." with an empty fraction.
std::string GridText(const ParamGrid& p, int64_t k) {
  const int base = p.decimal ? 10 : 60;
  const int64_t unit = Power(base, p.places);
  const int64_t m = k < 0 ? -k : k;
  std::string t = k < 0 ? "-" : "";
  if (p.decimal) {
    std::string frac = std::to_string(m % unit);
    frac = std::string(p.places - frac.size(), '0') + frac;
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    return t + std::to_string(m / unit) + "." + frac;
  }
  t += Groups(m / unit) + ";";
  std::vector<int> places(p.places);
  int64_t f = m % unit;
  for (int i = p.places - 1; i >= 0; --i, f /= 60) places[i] = static_cast<int>(f % 60);
  int last = p.places;
  while (last > 1 && places[last - 1] == 0) --last;
  for (int i = 0; i < std::max(last, 1); ++i) t += (i ? "," : "") + std::to_string(i < p.places ? places[i] : 0);
  return t;
}

// Unlike GridText, no place is dropped. In sexagesimal with places 1 and k = 90 in mode 'G' this
// gives "1;30"; a decimal grid with no places has no point.
std::string GridShown(const ParamGrid& p, int64_t k) {
  const int base = p.decimal ? 10 : 60;
  const int64_t unit = Power(base, p.places);
  const int64_t m = k < 0 ? -k : k;
  std::string t = k < 0 ? "-" : "";
  if (p.decimal) {
    std::string frac = std::to_string(m % unit);
    frac = std::string(p.places - frac.size(), '0') + frac;
    return t + std::to_string(m / unit) + (p.places ? "." + frac : "");
  }
  t += p.mode == 'G' ? std::to_string(m / unit) : Groups(m / unit);
  std::vector<int> places(p.places);
  int64_t f = m % unit;
  for (int i = p.places - 1; i >= 0; --i, f /= 60) places[i] = static_cast<int>(f % 60);
  for (int i = 0; i < p.places; ++i) t += (i ? "," : ";") + std::to_string(places[i]);
  return t;
}

FitProblem::FitProblem(const FitRequest& request, std::string& warnings)
    : request_(request), trunc_(request.trunc) {
  request_.start = nullptr;  // the machine copies the state; the request may not outlive us
  UsageError usage;
  // The program is parsed first so that each --param can be checked against its Parameter steps.
  // The machine is built before the table is read because entries are read by typing them into it.
  if (!ParseProgram(request.program, program_, usage))
    throw FitFailure{2, "line " + std::to_string(usage.line) + ": " + usage.token + ": " + usage.message};
  if (request.params.empty() || request.params.size() > 3)
    throw FitFailure{2, "fit needs one to three --param NAME=LOW..HIGH"};
  if (request.format != "text" && request.format != "json")
    throw FitFailure{2, "fit --format takes text or json"};
  std::string error;
  machine_ = Machine::Create(request.start, request.settings, error);
  if (!machine_) throw FitFailure{2, error};
  Machine& m = *machine_;

  AttestedTable table;
  const bool read = ReadAttested(request.compare_text, table, error);
  // Warnings are passed on even when reading fails.
  for (const std::string& w : table.warnings) warnings += "qirn: " + request.compare_name + ": " + w + "\n";
  if (!read) throw FitFailure{2, request.compare_name + ": " + error};

  int most_places = 0;
  bool decimal_entries = false;
  // Each argument is typed only to prove it can be typed, since Recompute types it again later.
  // The value is then typed and read from X, so attested values get the same number entry as
  // results. Reset clears X between the two.
  for (const AttestedEntry& e : table.entries) {
    const std::string where = request.compare_name + ": " + AttestedWhere(table, e);
    m.Reset();
    if (!m.Enter(e.argument, error)) throw FitFailure{2, where + ": the argument " + e.argument + " cannot be typed"};
    m.Reset();
    if (!m.Enter(e.value, error)) throw FitFailure{2, where + ": the value " + e.value + " cannot be typed"};
    FitRow row;
    row.line = e.line;
    row.argument = e.argument;
    row.attested = XOf(m);
    // --places overrides each entry's own places. Only a coarser setting cuts the attested value
    // (rounding, or truncating under --trunc); a finer one leaves it as read.
    row.places = request.places >= 0 ? request.places : e.places;
    const int most = row.attested.decimal ? 19 : 14;
    if (row.places > most)
      throw FitFailure{2, where + ": " + std::to_string(row.places) + " places: at most " + std::to_string(most) +
                              (row.attested.decimal ? " decimals" : " sexagesimal places") + " can be compared"};
    if (row.places < e.places) row.attested = CutEntry(row.attested, row.places, trunc_);
    most_places = std::max(most_places, row.places);
    // A single decimal entry makes the entry base 10 for every parameter's place count below.
    decimal_entries = decimal_entries || row.attested.decimal;
    rows_.push_back(row);
  }

  for (const std::string& param : request.params) {
    // ".." is searched only after '='. So "c=0;30..1" gives name c, LOW "0;30" and HIGH "1". An
    // empty name or a missing ".." is rejected.
    const size_t eq = param.find('='), dots = param.find("..", eq == std::string::npos ? 0 : eq);
    const std::string bad = "--param takes NAME=LOW..HIGH with numbers: " + param;
    if (eq == std::string::npos || eq == 0 || dots == std::string::npos) throw FitFailure{2, bad};
    ParamGrid p;
    p.name = param.substr(0, eq);
    const std::string low = param.substr(eq + 1, dots - eq - 1), high = param.substr(dots + 2);
    if (!LooksLikeNumber(low) || !LooksLikeNumber(high)) throw FitFailure{2, bad};
    for (const ParamGrid& q : params_)
      if (q.name == p.name) throw FitFailure{2, "--param " + p.name + " is given twice"};
    bool used = false;
    for (const Step& s : program_.steps) used = used || (s.kind == Step::Parameter && s.text == p.name);
    if (!used) throw FitFailure{2, "--param " + p.name + ": the program has no $" + p.name};

    m.Reset();
    if (!m.Enter(low, error)) throw FitFailure{2, "--param " + p.name + ": " + low + " cannot be typed"};
    const TableNumber lo = XOf(m);
    // The mode set by typing LOW decides how GridShown writes the integer part.
    p.mode = m.state().NumberMode;
    m.Reset();
    if (!m.Enter(high, error)) throw FitFailure{2, "--param " + p.name + ": " + high + " cannot be typed"};
    const TableNumber hi = XOf(m);
    if (lo.decimal != hi.decimal) throw FitFailure{2, "--param " + p.name + ": LOW and HIGH in different number systems"};
    p.decimal = lo.decimal;
    // Two places finer than the attested values, in the parameter's base,
    // and fine enough for the bounds as written.
    const int base = p.decimal ? 10 : 60, entry_base = decimal_entries ? 10 : 60;
    // Across bases the same precision is kept by scaling places by log(entry_base)/log(base). Two
    // sexagesimal places plus two gives ceil(4*1.778) = 8 decimals; in the same base, 2 places
    // become 4.
    p.places = base == entry_base ? most_places + 2
                                  : static_cast<int>(std::ceil((most_places + 2) * std::log(entry_base) / std::log(base)));
    p.places = std::max({p.places, p.decimal ? DecimalPlaces(low) : SxgPlaces(lo.sxg),
                         p.decimal ? DecimalPlaces(high) : SxgPlaces(hi.sxg)});
    p.places = std::min(p.places, kMostTypedPlaces);
    // The grid must count in 64 bits.
    const long double largest = std::max(Magnitude(lo), Magnitude(hi)) + 1;
    while (p.places > 0 && largest * std::pow(static_cast<long double>(base), p.places) > 4e18L) --p.places;
    // The places may have been lowered above, so a sexagesimal bound written more finely than the
    // grid fails here.
    if (!GridUnits(lo, p, p.low) || !GridUnits(hi, p, p.high))
      throw FitFailure{2, "--param " + p.name + ": the bounds have more places than can be searched"};
    if (p.low >= p.high) throw FitFailure{2, "--param " + p.name + ": LOW must be below HIGH"};
    params_.push_back(p);
    space_.low.push_back(p.low);
    space_.high.push_back(p.high);
  }
  space_.rows = static_cast<int>(rows_.size());
}

// Each call resets the machine, retypes the argument and runs the program. The fitted parameters
// go in as GridText values, ahead of the fixed --set ones, and every call counts a run.
Recomputed FitProblem::Recompute(int r, const GridPoint& k) {
  const FitRow& row = rows_[r];
  Machine& m = *machine_;
  std::string error;
  m.Reset();
  m.Enter(row.argument, error);  // checked when the rows were read
  RunOptions options = request_.run;
  options.params.clear();
  for (size_t d = 0; d < params_.size(); ++d) options.params.emplace_back(params_[d].name, GridText(params_[d], k[d]));
  options.params.insert(options.params.end(), request_.run.params.begin(), request_.run.params.end());
  ++runs_;
  const RunResult res = m.Run(program_, options, false);
  if (res.outcome == Outcome::UsageError) throw FitFailure{2, res.error};
  Recomputed out;
  if (res.outcome == Outcome::CalcError) {
    out.error = res.error;
    return out;
  }
  out.ok = true;
  out.value = XOf(m);
  // This is updated from every successful run, so it holds the mode of the latest result.
  entry_mode_ = m.state().NumberMode;
  if (out.value.decimal != row.attested.decimal)
    throw FitFailure{2, request_.compare_name + ": line " + std::to_string(row.line) + ": the program gives " +
                            (out.value.decimal ? "decimal" : "sexagesimal") + " values and the attested value is " +
                            (row.attested.decimal ? "decimal" : "sexagesimal") + " (MODE or CONV in the program?)"};
  RowEval& e = out.eval;
  e.ok = true;
  TableNumber attested = row.attested;
  attested.fens = out.value.fens;  // compared in the places of the results
  // The residual is measured in units of the row's last place, against the unrounded result.
  // Agreement is judged separately on the result cut like the attested value.
  e.residual = UnitsDifference(attested, out.value, row.places);
  const TableNumber entry = CutEntry(out.value, row.places, trunc_);
  e.agrees = SameEntry(entry, attested, row.places);
  if (!e.agrees) e.side = UnitsDifference(attested, entry, row.places) > 0 ? 1 : -1;
  // The agreement window in residual terms: (-1/2, 1/2] around 0 when
  // rounding; when truncating, the unit below the attested magnitude.
  const bool negative = out.value.decimal ? out.value.real < 0 : out.value.sxg.Neg;
  const double centre = !trunc_ ? 0 : negative ? 0.5 : -0.5;
  // gap is negative inside the agreement window and positive outside it. When rounding, a residual
  // of 0.3 gives -0.2 and 0.8 gives 0.3. When truncating a positive value, the centre is -0.5, so
  // a residual of -0.7 gives -0.3.
  e.gap = std::fabs(e.residual - centre) - 0.5;
  return out;
}

RowEvaluator FitProblem::Evaluator() {
  // The lambda captures this, so the FitProblem must outlive every evaluator. Results are memoised
  // by (row, point) and never evicted, so runs_ grows only on cache misses; only the RowEval part
  // of each result is kept.
  return [this](int row, const GridPoint& k) {
    auto key = std::make_pair(row, k);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    const RowEval e = Recompute(row, k).eval;
    cache_.emplace(std::move(key), e);
    return e;
  };
}

}  // namespace qirn

// The rows of a table. Each argument is typed into a calculator reset to the
// starting state and the program runs; X is the entry, cut to its places by
// the calculator's own RO n or TR n. Differences are taken on the entries as
// shown: exact Sxg subtraction for sexagesimal entries, the calculator's
// subtraction for decimal ones. Attested values are typed as well, so that
// both sides of a comparison are read by number entry.
#include "tables/table_rows.h"

#include <cassert>
#include <cmath>
#include <map>

#include "sexagesimal/sxg_arith.h"
#include "sexagesimal/sxg_constants.h"
#include "sexagesimal/sxg_format.h"
#include "tables/explain.h"
#include "tables/stepping.h"

namespace qirn {

constexpr int kShownPlaces = 12;  // the places the X row shows

// The Chinese mode keeps its own form of places.
std::string ShownSxg(const Sxg& v, char mode, int places, bool full) {
  const std::string t = full || places > kShownPlaces ? FullSxgText(v, mode)
                                                      : std::string(SxgToStr(v, mode).view());
  std::string c;
  for (char ch : t)
    if (ch != ' ') c.push_back(ch);
  if (mode == 'C') return c;
  size_t semi = c.find(';');
  if (places <= 0) {
    if (semi != std::string::npos && (places == 0 || semi + 1 == c.size())) c.erase(semi);
    return c;
  }
  if (semi == std::string::npos) {
    semi = c.size();
    c.push_back(';');
  }
  int have = semi + 1 == c.size() ? 0 : 1;
  for (size_t i = semi + 1; i < c.size(); ++i) have += c[i] == ',';
  for (; have < places; ++have) c += have == 0 ? "0" : ",0";
  return c;
}

namespace {

// --- texts ------------------------------------------------------------------

// The X row's decimal text with exactly `places` decimals (all of them when
// places < 0). The value has been rounded to `places` by the calculator; the
// text is rounded there too so that binary noise in the 17th decimal of a
// value such as 0.13 cannot show.
std::string DecimalShown(std::string t, int places) {
  if (t.find('.') == std::string::npos) t.push_back('.');
  if (places < 0) {
    if (t.back() == '.') t.pop_back();
    return t;
  }
  const size_t dot = t.find('.');
  std::string frac = t.substr(dot + 1);
  std::string whole = t.substr(0, dot);
  const bool negative = !whole.empty() && whole[0] == '-';
  if (negative) whole.erase(0, 1);
  std::string digits = whole + frac;
  const size_t keep = whole.size() + static_cast<size_t>(places);
  digits.resize(std::max(digits.size(), keep + 1), '0');
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  for (size_t i = keep; up;) {
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      break;
    }
    --i;
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      break;
    }
  }
  const size_t w = digits.size() - places;
  std::string out = digits.substr(0, w);
  if (places > 0) out += "." + digits.substr(w);
  const bool zero = out.find_first_not_of("0.") == std::string::npos;
  return (negative && !zero ? "-" : "") + out;
}

// A decimal text in whole units of its `places`-th decimal.
__int128 DecimalUnits(const std::string& t, int places) {
  __int128 u = 0;
  int decimals = -1;
  for (char ch : t) {
    if (ch == '.') {
      decimals = 0;
    } else if (ch >= '0' && ch <= '9' && decimals < places) {
      u = u * 10 + (ch - '0');
      if (decimals >= 0) ++decimals;
    }
  }
  for (int i = std::max(decimals, 0); i < places; ++i) u *= 10;
  return !t.empty() && t[0] == '-' ? -u : u;
}

// Sexagesimal value in whole units of place `places` (places of a fen in the
// Chinese mode).
__int128 SxgUnits(Sxg v, char mode, int places) {
  if (mode == 'C') SxgMultiplication(v, Wan, v);
  __int128 u = 0;
  for (int i = -4; i <= places; ++i) u = u * 60 + v.Digits[i];
  return v.Neg ? -u : u;
}

constexpr double kPowers[] = {1, 60, 3600, 216000, 12960000};

double SxgDouble(const Sxg& v) {
  double d = 0;
  for (int i = 15; i >= 1; --i) d = (d + v.Digits[i]) / 60.0;
  for (int i = -4; i <= 0; ++i) d += v.Digits[i] * kPowers[-i];
  return v.Neg ? -d : d;
}

TableNumber XNumber(const State& s) {
  return IsDecimalMode(s) ? RealNumber(s.RealStack[0]) : SxgNumber(s.SxgStack[0]);
}

long long Clamped(__int128 v) {
  constexpr long long kMax = 1'000'000'000'000'000'000LL;
  return v > kMax ? kMax : v < -kMax ? -kMax : static_cast<long long>(v);
}

// --- the calculator's helpers --------------------------------------------------

class Helpers {
 public:
  // "RO n" / "TR n" / "-" as parsed programs.
  const Program& Cut(int places, bool trunc) {
    const int key = places * 2 + (trunc ? 1 : 0);
    auto it = cuts_.find(key);
    if (it == cuts_.end()) it = cuts_.emplace(key, Parsed((trunc ? "TR " : "RO ") + std::to_string(places))).first;
    return it->second;
  }
  const Program& Minus() { return minus_; }

 private:
  static Program Parsed(const std::string& text) {
    Program p;
    UsageError e;
    const bool ok = ParseProgram(text, p, e);
    assert(ok);
    (void)ok;
    return p;
  }
  std::map<int, Program> cuts_;
  Program minus_ = Parsed("-");
};

// Everything one row needs beyond its texts.
struct Work {
  bool decimal = false;
  char mode = 'G';
  int places = -1;
  TableNumber raw;       // the program's X, before the cut
  Sxg shown{};           // sexagesimal: the entry as shown
  Sxg d1{};
  bool has_d1 = false;
  bool compared = false;
  TableNumber attested;  // as written
};

}  // namespace

RowsOutcome ComputeRows(const TableRequest& req, const Program& program, const std::vector<TableArgument>& arguments,
                        const AttestedTable* attested, TableData& data) {
  RowsOutcome o;
  std::string error;
  auto m = Machine::Create(req.start, req.settings, error);
  if (!m) {
    o.status = 2;
    o.error = error;
    return o;
  }
  Helpers helpers;
  data = TableData{};
  data.compared = req.compare;
  int default_places = req.places;
  if (default_places < 0)
    for (const TableArgument& a : arguments)
      if (a.attested != nullptr) {
        default_places = a.attested->places;
        break;
      }
  const RunOptions plain;  // the cuts of a table are not historical arithmetic
  auto fail = [&](int status, std::string message) {
    o.status = status;
    o.error = std::move(message);
    return o;
  };
  // Runs a helper program; a message for the caller when it fails.
  auto helper = [&](const Program& p, const std::string& what) -> bool {
    RunResult r = m->Run(p, plain, false);
    if (r.outcome == Outcome::Ok) return true;
    const size_t colon = r.error.find(": ", r.error.find(": ") + 2);
    o.status = r.outcome == Outcome::UsageError ? 2 : 1;
    o.error = what + ": " + (colon == std::string::npos ? r.error : r.error.substr(colon + 2));
    return false;
  };

  std::vector<Work> work(arguments.size());
  data.rows.resize(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) {
    const TableArgument& a = arguments[i];
    TableRow& row = data.rows[i];
    Work& w = work[i];
    m->Reset();
    if (!m->Enter(a.typed, error)) return fail(2, "the argument " + a.typed + " is not a number that can be typed");
    {
      const State& s = m->state();
      if (IsDecimalMode(s)) {
        row.argument = a.typed.back() == '.' ? a.typed.substr(0, a.typed.size() - 1) : a.typed;
        row.x = static_cast<double>(s.RealStack[0]);
      } else {
        row.argument = ShownSxg(s.SxgStack[0], s.NumberMode, -1, true);
        row.x = SxgDouble(s.SxgStack[0]);
      }
      if (i == 0) data.argument_mode = s.NumberMode;
    }
    RunResult r = m->Run(program, req.run, false);
    if (r.outcome == Outcome::UsageError) return fail(2, r.error);
    if (r.outcome == Outcome::CalcError) return fail(1, "argument " + row.argument + ": " + r.error);
    w.raw = XNumber(m->state());
    w.decimal = IsDecimalMode(m->state());
    w.mode = m->state().NumberMode;
    w.places = req.places >= 0 ? req.places : a.attested != nullptr ? a.attested->places : default_places;
    if (i == 0) data.mode = w.mode;
    if (w.places >= 0 && !helper(helpers.Cut(w.places, req.trunc), "argument " + row.argument + ": " +
                                                                        (req.trunc ? "TR " : "RO ") +
                                                                        std::to_string(w.places)))
      return o;
    if (w.decimal) {
      row.entry = DecimalShown(m->XText(false), w.places);
      row.y = std::stod(row.entry);
    } else {
      w.shown = m->state().SxgStack[0];
      if (w.places < 0 && !req.run.full) SxgRound(w.shown, kShownPlaces, w.shown);  // as the X row shows it
      row.entry = ShownSxg(w.shown, w.mode, w.places, req.run.full);
      row.y = SxgDouble(w.shown);
    }
    if (a.attested == nullptr) continue;

    // The attested value, typed into the same system and cut to the same places.
    const std::string where = (req.compare_name.empty() ? "" : req.compare_name + ": ") +
                              AttestedWhere(*attested, *a.attested) + ": ";
    m->Reset();
    if (!m->Enter(TypedInSystem(a.attested->value, w.decimal), error) || IsDecimalMode(m->state()) != w.decimal) {
      o.warnings.push_back(where + "the value " + a.attested->value + " is " + (w.decimal ? "sexagesimal" : "decimal") +
                           " and the entries " + (w.decimal ? "decimal" : "sexagesimal") + "; not compared");
      continue;
    }
    w.attested = XNumber(m->state());
    if (!helper(helpers.Cut(w.places, req.trunc), where + "the value " + a.attested->value)) return o;
    __int128 units;
    if (w.decimal) {
      row.attested = DecimalShown(m->XText(false), w.places);
      units = DecimalUnits(row.attested, w.places) - DecimalUnits(row.entry, w.places);
    } else {
      const Sxg v = m->state().SxgStack[0];
      row.attested = ShownSxg(v, w.mode, w.places, req.run.full);
      Sxg d;
      SxgSubtraction(v, w.shown, d);
      units = SxgUnits(d, w.mode, w.places);
    }
    row.residual = Clamped(units);
    w.compared = true;
  }

  // Differences, on the entries as shown.
  for (size_t i = 1; i < arguments.size(); ++i) {
    Work& w = work[i];
    const Work& before = work[i - 1];
    TableRow& row = data.rows[i];
    if (w.decimal != before.decimal) continue;
    if (!w.decimal) {
      SxgSubtraction(w.shown, before.shown, w.d1);
      w.has_d1 = true;
      row.d1 = ShownSxg(w.d1, w.mode, w.places, req.run.full);
      if (before.has_d1) {
        Sxg d2;
        SxgSubtraction(w.d1, before.d1, d2);
        row.d2 = ShownSxg(d2, w.mode, w.places, req.run.full);
        row.d2_value = SxgDouble(d2);
      }
      continue;
    }
    auto difference = [&](const std::string& a, const std::string& b, std::string& out) {
      m->Reset();
      if (!m->Enter(TypedInSystem(a, true), error) || !m->Enter(TypedInSystem(b, true), error)) return true;  // too long to type
      if (!helper(helpers.Minus(), "argument " + row.argument + ": a difference")) return false;
      if (w.places >= 0 && !helper(helpers.Cut(w.places, false), "argument " + row.argument + ": a difference"))
        return false;
      out = DecimalShown(m->XText(false), w.places);
      return true;
    };
    if (!difference(row.entry, data.rows[i - 1].entry, row.d1)) return o;
    w.has_d1 = !row.d1.empty();
    if (w.has_d1 && before.has_d1) {
      if (!difference(row.d1, data.rows[i - 1].d1, row.d2)) return o;
      if (!row.d2.empty()) row.d2_value = std::stod(row.d2);
    }
  }

  // Notes and the summary.
  long double sum = 0, squares = 0;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const Work& w = work[i];
    TableRow& row = data.rows[i];
    if (!w.compared) continue;
    const long long r = *row.residual;
    ++data.summary.entries;
    if (r == 0) ++data.summary.exact;
    else if (r == 1 || r == -1) ++data.summary.off_by_one;
    else ++data.summary.larger;
    sum += r;
    squares += static_cast<long double>(r) * r;
    if (r == 0) continue;
    // In the Chinese mode the places compared are places of a fen.
    const bool fens = w.mode == 'C';
    auto in_fens = [fens](TableNumber n) {
      n.fens = fens && !n.decimal;
      return n;
    };
    Disagreement d;
    d.computed = in_fens(w.raw);
    d.attested = in_fens(w.attested);
    d.places = w.places;
    d.trunc = req.trunc;
    if (i > 0 && work[i - 1].decimal == w.decimal) d.previous = in_fens(work[i - 1].raw);
    if (i + 1 < work.size() && work[i + 1].decimal == w.decimal) d.next = in_fens(work[i + 1].raw);
    row.note = ExplainNote(d);
    if (row.note.empty()) row.note = "disagrees";
  }
  if (data.summary.entries > 0) {
    const long double n = data.summary.entries;
    const long double mean = sum / n;
    data.summary.mean_residual = static_cast<double>(mean);
    data.summary.sd_residual = static_cast<double>(std::sqrt(std::max(0.0L, squares / n - mean * mean)));
  }
  return o;
}

}  // namespace qirn

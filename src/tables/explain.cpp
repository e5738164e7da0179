// Explanations of disagreeing entries. Every value is brought to a whole
// number of units of the last place compared (a 128-bit integer holds twenty
// sexagesimal places, or 37 decimal digits), and each kind of error is a
// test on those numbers or on their places.
#include "tables/explain.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "decimal/real_format.h"
#include "sexagesimal/sxg_arith.h"
#include "sexagesimal/sxg_constants.h"

namespace qirn {
namespace {

using Units = __int128;

enum class Cut { Round, Trunc, Nearest };

constexpr int kFirstSxgPlace = -4;
constexpr int kDecimalDigits = 37;  // 10^37 < 2^127
constexpr int kFens = 10000;        // fens in a day

// The value in whole units of place `places`, cut as asked (Nearest for an
// attested value, whose decimal text may not be exact in binary). False when
// it does not fit (a decimal value of 10^37 units or more, an overflow mark).
bool ToUnits(const TableNumber& v, int places, Cut cut, Units& out) {
  assert(places >= 0 && places <= (v.decimal ? 19 : 14));
  if (v.decimal) {
    if (!std::isfinite(v.real)) return false;
    // Scaled one step of 10 at a time, as the rounding command scales.
    long double a = std::fabs(v.real);
    for (int i = 0; i < places; ++i) a *= 10.0L;
    if (a >= 1e37L) return false;
    const long double frac = a - std::trunc(a);
    if (cut == Cut::Nearest)
      a = std::nearbyint(a);
    else if (cut == Cut::Round && frac >= 0.5L)
      a = std::trunc(a) + 1;
    else
      a = std::trunc(a);
    out = static_cast<Units>(a);
    if (v.real < 0) out = -out;
    return true;
  }
  Sxg c = v.sxg;
  if (v.fens) {
    // Whole days, then the fraction of a day in fens cut as the Chinese
    // mode cuts it; a typed number of fens comes back from the product a
    // little off in the last places, so an attested one is rounded first.
    Units days = 0;
    for (int i = kFirstSxgPlace; i <= 0; ++i) days = days * 60 + c.Digits[i];
    Sxg fens = c;
    for (int i = kFirstSxgPlace; i <= 0; ++i) fens.Digits[i] = 0;
    fens.Neg = false;
    SxgMultiplication(fens, Wan, fens);
    if (cut == Cut::Round) SxgRound(fens, static_cast<int16_t>(places), fens);
    if (cut == Cut::Nearest) SxgRound(fens, static_cast<int16_t>(std::min(places + 4, 14)), fens);
    Units u = 0;
    for (int i = kFirstSxgPlace; i <= places; ++i) u = u * 60 + fens.Digits[i];
    Units scale = kFens;
    for (int i = 0; i < places; ++i) scale *= 60;
    u += days * scale;
    out = c.Neg ? -u : u;
    return true;
  }
  if (cut == Cut::Round) SxgRound(c, static_cast<int16_t>(places), c);
  if (c.Digits[kFirstSxgPlace] >= 60 || c.Digits[kFirstSxgPlace] < 0) return false;
  Units u = 0;
  for (int i = kFirstSxgPlace; i <= places; ++i) u = u * 60 + c.Digits[i];
  out = c.Neg ? -u : u;
  return true;
}

// The places of |u|, lowest (place `places`) first: base-60 places down to
// -4, decimal digits, or in fens the places of a fen, the fens and the days.
std::vector<int64_t> PlacesOf(Units u, const TableNumber& kind, int places) {
  if (u < 0) u = -u;
  std::vector<int> radix;
  if (kind.decimal)
    radix.assign(kDecimalDigits, 10);
  else if (kind.fens) {
    radix.assign(places, 60);
    radix.push_back(kFens);
    radix.push_back(0);  // the days, whole
  } else
    radix.assign(places - kFirstSxgPlace + 1, 60);
  std::vector<int64_t> d;
  d.reserve(radix.size());
  for (int r : radix) {
    d.push_back(static_cast<int64_t>(r == 0 ? u : u % r));
    u = r == 0 ? 0 : u / r;
  }
  return d;
}

Units Abs(Units u) { return u < 0 ? -u : u; }

}  // namespace

TableNumber SxgNumber(const Sxg& v, bool fens) {
  TableNumber n;
  n.sxg = v;
  n.fens = fens;
  return n;
}

TableNumber RealNumber(long double v) {
  TableNumber n;
  n.decimal = true;
  n.real = v;
  return n;
}

TableNumber CutEntry(const TableNumber& value, int places, bool trunc) {
  TableNumber r = value;
  if (value.decimal) {
    if (!trunc) {
      r.real = RoundReal(value.real, static_cast<int16_t>(places));
      return r;
    }
    // As the truncation command: the magnitude cut at the place and scaled back.
    long double a = std::fabs(value.real);
    for (int i = 0; i < places; ++i) a *= 10.0L;
    a = std::trunc(a);
    for (int i = 0; i < places; ++i) a /= 10.0L;
    r.real = value.real < 0 && a != 0 ? -a : a;
    return r;
  }
  const int16_t n = static_cast<int16_t>(places);
  if (value.fens) {
    // As the Chinese mode's rounding: the fraction of a day in fens cut at
    // the place of a fen, the whole days kept.
    Sxg fens = value.sxg, days{};
    for (int i = kFirstSxgPlace; i <= 0; ++i) fens.Digits[i] = 0;
    if (IsZero(fens)) fens.Neg = false;
    SxgTrunc(value.sxg, 0, days);
    SxgMultiplication(fens, Wan, fens);
    if (trunc)
      SxgTrunc(fens, n, fens);
    else
      SxgRound(fens, n, fens);
    SxgDivision(fens, Wan, fens);
    SxgAddition(days, fens, r.sxg);
    return r;
  }
  if (trunc)
    SxgTrunc(value.sxg, n, r.sxg);
  else
    SxgRound(value.sxg, n, r.sxg);
  return r;
}

bool SameEntry(const TableNumber& a, const TableNumber& b, int places) {
  assert(a.decimal == b.decimal);
  Units ua = 0, ub = 0;
  TableNumber b_as_a = b;
  b_as_a.fens = a.fens;
  if (!ToUnits(a, places, Cut::Nearest, ua) || !ToUnits(b_as_a, places, Cut::Nearest, ub)) return false;
  return ua == ub;
}

double UnitsDifference(const TableNumber& a, const TableNumber& b, int places) {
  assert(a.decimal == b.decimal);
  if (a.decimal) {
    long double d = a.real - b.real;
    for (int i = 0; i < places; ++i) d *= 10.0L;
    return static_cast<double>(d);
  }
  Sxg d{};
  SxgSubtraction(a.sxg, b.sxg, d);
  if (d.Digits[kFirstSxgPlace] == SxgOverflowMark) return HUGE_VAL;
  long double u = 0;
  for (int i = kFirstSxgPlace; i <= 15; ++i) u = u * 60 + d.Digits[i];
  for (int i = 15; i > places; --i) u /= 60;
  if (a.fens) u *= kFens;
  return static_cast<double>(d.Neg ? -u : u);
}

std::vector<Explanation> Explain(const Disagreement& d) {
  assert(d.computed.decimal == d.attested.decimal);
  const int places = d.places;
  const Cut table_cut = d.trunc ? Cut::Trunc : Cut::Round;
  Units entry = 0, other = 0, attested = 0;
  TableNumber written = d.attested;
  written.fens = d.computed.fens;  // read as the table's places are
  if (!ToUnits(written, places, Cut::Nearest, attested) ||
      !ToUnits(d.computed, places, table_cut, entry) ||
      !ToUnits(d.computed, places, d.trunc ? Cut::Round : Cut::Trunc, other))
    return {{Why::Unexplained, "unexplained"}};
  if (attested == entry) return {};

  std::vector<Explanation> out;
  const Units diff = attested - entry;
  const bool one = Abs(diff) == 1;
  const bool other_cut = attested == other && other != entry;
  // One unit off and the other cut both fit: computation noise is the more
  // likely when the unrounded value lies near the boundary that the other
  // cut puts it across (a fraction of the unit discarded near 1/2 when
  // rounding, near 1 when truncating); otherwise the other cut is.
  const double beyond = std::fabs(UnitsDifference(d.computed, CutEntry(d.computed, places, true), places));
  const bool noise_first = d.trunc ? beyond > 0.75 : beyond < 0.75;
  const Explanation off{Why::OffByOne, "off by one in the last place"};
  if (one && (!other_cut || noise_first)) out.push_back(off);
  if (other_cut) {
    if (d.trunc)
      out.push_back({Why::Rounded, "rounded instead of truncated"});
    else
      out.push_back({Why::Truncated, "truncated instead of rounded"});
    if (one && !noise_first) out.push_back(off);
  }

  // A neighbour's value is more telling than a place that happens to make
  // the same number.
  Units row = 0;
  if (d.previous && d.previous->decimal == d.computed.decimal && ToUnits(*d.previous, places, table_cut, row) &&
      row == attested)
    out.push_back({Why::PreviousRow, "the value of the previous row"});
  if (d.next && d.next->decimal == d.computed.decimal && ToUnits(*d.next, places, table_cut, row) &&
      row == attested)
    out.push_back({Why::NextRow, "the value of the next row"});

  // Place by place, when the signs agree (or one of them is zero).
  if ((attested < 0) == (entry < 0) || attested == 0 || entry == 0) {
    const std::vector<int64_t> a = PlacesOf(attested, d.computed, places);
    const std::vector<int64_t> e = PlacesOf(entry, d.computed, places);
    std::vector<int> differ;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != e[i]) differ.push_back(static_cast<int>(i));
    auto place = [&](int i) { return std::to_string(places - i); };
    // One unit in the last place is already said above.
    if (differ.size() == 1 && !one) {
      const int i = differ[0];
      out.push_back({Why::Miscopied, "place " + place(i) + ": " + std::to_string(a[i]) + " for " +
                                         std::to_string(e[i])});
    }
    if (differ.size() == 2 && differ[1] == differ[0] + 1 && a[differ[0]] == e[differ[1]] &&
        a[differ[1]] == e[differ[0]])
      out.push_back({Why::Exchanged, "places " + place(differ[1]) + " and " + place(differ[0]) + " exchanged"});
  }
  if (entry != 0 && attested == -entry) out.push_back({Why::SignReversed, "sign reversed"});

  if (out.empty()) out.push_back({Why::Unexplained, "unexplained"});
  return out;
}

std::string ExplainNote(const Disagreement& d) {
  std::string note;
  for (const Explanation& e : Explain(d)) note += (note.empty() ? "" : "; ") + e.text;
  return note;
}

}  // namespace qirn

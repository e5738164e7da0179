/*
 * Turns the --from, --to and --step texts into the table's argument texts, stepping exactly in one
 * number system. StepArguments settles the system first, then hands all three texts to StepSxg or
 * StepDecimal. StepSxg reads each text through the machine into an Sxg and steps by Sxg addition.
 * StepDecimal parses each text into a whole number scaled by a common power of ten. Every number
 * typed into the shared Machine follows a Reset, so the stack holds only that number.
 */
#include "tables/stepping.h"

#include <algorithm>
#include <cassert>

#include "sexagesimal/sxg_arith.h"

namespace qirn {
namespace {

// True for an optional minus followed by at least one digit and nothing else: "12" and "-3" pass,
// while "", "-", "1.5" and "1;0" do not.
bool IsBareWhole(const std::string& t) {
  size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

struct Given {
  const char* option;
  const std::string* text;
};

// --- sexagesimal ----------------------------------------------------------

// -1, 0 or 1 as a < b, a == b, a > b.
int Compare(const Sxg& a, const Sxg& b) {
  Sxg d;
  SxgSubtraction(a, b, d);
  if (IsZero(d)) return 0;
  return d.Neg ? -1 : 1;
}

// Greek notation, which number entry reads back to the same value in every
// sexagesimal mode; a whole number gets ";0" so that it stays sexagesimal.
std::string GreekText(const Sxg& v) {
  // Digits -4..0 are folded base 60 into the integer part, and the fraction is written up to its
  // last nonzero digit. Example: Neg set, Digits[0] = 1, Digits[1] = 0, Digits[2] = 15 gives
  // "-1;0,15". A zero value gets no minus.
  long long whole = 0;
  for (int i = -4; i <= 0; ++i) whole = whole * 60 + v.Digits[i];
  int last = 15;
  while (last > 0 && v.Digits[last] == 0) --last;
  std::string t = v.Neg && (whole != 0 || last > 0) ? "-" : "";
  t += std::to_string(whole) + ";";
  if (last == 0) return t + "0";
  for (int i = 1; i <= last; ++i) t += (i > 1 ? "," : "") + std::to_string(v.Digits[i]);
  return t;
}

bool SxgValue(Machine& m, const Given& g, Sxg& v, std::string& error) {
  // A bare whole number gets ";0" so entry reads it as sexagesimal in any mode; after the Reset
  // the typed value stands alone at SxgStack[0].
  const std::string typed = IsBareWhole(*g.text) ? *g.text + ";0" : *g.text;
  m.Reset();
  if (!m.Enter(typed, error) || IsDecimalMode(m.state())) {
    error = std::string(g.option) + " " + *g.text + ": not a sexagesimal number that can be typed";
    return false;
  }
  v = m.state().SxgStack[0];
  return true;
}

bool StepSxg(Machine& m, const Given (&g)[3], std::vector<std::string>& out, std::string& error) {
  Sxg from, to, step;
  if (!SxgValue(m, g[0], from, error) || !SxgValue(m, g[1], to, error) || !SxgValue(m, g[2], step, error))
    return false;
  if (IsZero(step)) {
    error = "--step must not be zero";
    return false;
  }
  // direction is the step's sign; B on the opposite side of A fails, while A equal to B gives one
  // row.
  const int direction = step.Neg ? -1 : 1;
  if (Compare(to, from) == -direction) {
    error = "--step " + *g[2].text + " does not lead from " + *g[0].text + " to " + *g[1].text;
    return false;
  }
  // Runs until a passes B in the step's direction, so B is included when a step lands on it.
  // Example: A 0;30, B 1;0, S 0;15 gives 0;30, 0;45, 1;0 and stops at 1;15.
  for (Sxg a = from; Compare(a, to) != direction;) {
    if (out.size() == kMaxTableRows) {
      error = "more than " + std::to_string(kMaxTableRows) + " rows; take a larger --step";
      return false;
    }
    out.push_back(GreekText(a));
    SxgAddition(a, step, a);
    if (a.Digits[-4] == SxgOverflowMark) break;  // beyond the largest value: past B
  }
  return true;
}

// --- decimal ----------------------------------------------------------------

struct Decimal {
  __int128 units = 0;  // the value times 10^scale
  int scale = 0;
};

bool ParseDecimal(const std::string& t, Decimal& d) {
  size_t i = 0;
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) ++i;
  int digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (t[i] == '.' && !point) {
      point = true;
      continue;
    }
    // At most one point; a second one fails as a non-digit. More than 30 digits is refused, which
    // keeps units inside __int128 while parsing.
    if (t[i] < '0' || t[i] > '9' || ++digits > 30) return false;
    d.units = d.units * 10 + (t[i] - '0');
    if (point) ++d.scale;
  }
  if (negative) d.units = -d.units;
  return digits > 0;
}

__int128 Scaled(const Decimal& d, int scale) {
  __int128 u = d.units;
  // Multiplies by ten for each missing decimal: 2.5 (units 25, scale 1) at scale 2 becomes 250.
  for (int i = d.scale; i < scale; ++i) u *= 10;
  return u;
}

// The value with `scale` decimals; a whole number keeps its point so that
// number entry reads it as decimal in every mode.
std::string DecimalText(__int128 units, int scale) {
  const bool negative = units < 0;
  unsigned __int128 u = negative ? -static_cast<unsigned __int128>(units) : units;
  // Digits are built from the last one forward, then padded with zeros until one stands before the
  // point: units 5 at scale 2 gives "0.05", and units 12 at scale 0 gives "12.".
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
    u /= 10;
  } while (u != 0);
  while (static_cast<int>(digits.size()) <= scale) digits.insert(digits.begin(), '0');
  std::string t = negative ? "-" : "";
  t += digits.substr(0, digits.size() - scale) + "." + digits.substr(digits.size() - scale);
  return t;
}

bool StepDecimal(Machine& m, const Given (&g)[3], std::vector<std::string>& out, std::string& error) {
  Decimal d[3];
  for (int i = 0; i < 3; ++i) {
    m.Reset();
    if (!ParseDecimal(*g[i].text, d[i]) || !m.Enter(*g[i].text, error)) {
      error = std::string(g[i].option) + " " + *g[i].text + ": not a decimal number that can be typed";
      return false;
    }
  }
  // All three move to the largest scale, so every argument gets that many decimals. Example: A 1,
  // B 2, S 0.25 become 100, 200 and 25 at scale 2, giving 1.00, 1.25, ..., 2.00.
  const int scale = std::max({d[0].scale, d[1].scale, d[2].scale});
  const __int128 from = Scaled(d[0], scale), to = Scaled(d[1], scale), step = Scaled(d[2], scale);
  if (step == 0) {
    error = "--step must not be zero";
    return false;
  }
  if ((step > 0 && to < from) || (step < 0 && to > from)) {
    error = "--step " + *g[2].text + " does not lead from " + *g[0].text + " to " + *g[1].text;
    return false;
  }
  for (__int128 a = from; step > 0 ? a <= to : a >= to; a += step) {
    if (out.size() == kMaxTableRows) {
      error = "more than " + std::to_string(kMaxTableRows) + " rows; take a larger --step";
      return false;
    }
    out.push_back(DecimalText(a, scale));
  }
  return true;
}

}  // namespace

std::string TypedInSystem(const std::string& text, bool decimal) {
  if (!IsBareWhole(text)) return text;
  return decimal ? text + "." : text + ";0";
}

bool StepArguments(Machine& m, const std::string& from, const std::string& to, const std::string& step,
                   std::vector<std::string>& arguments, std::string& error) {
  const Given given[3] = {{"--from", &from}, {"--to", &to}, {"--step", &step}};
  arguments.clear();
  // The number system is A's; a bare whole number belongs to either, so
  // the first number with a mark decides, and the mode when none has one.
  m.Reset();
  bool decimal = IsDecimalMode(m.state());
  const Given* decided = nullptr;
  for (const Given& g : given) {
    if (IsBareWhole(*g.text)) continue;
    m.Reset();
    if (!LooksLikeNumber(*g.text) || !m.Enter(*g.text, error)) {
      error = std::string(g.option) + " " + *g.text + ": not a number that can be typed";
      return false;
    }
    const bool d = IsDecimalMode(m.state());
    // The first marked text decides; a later one in the other system fails with both texts named.
    if (decided == nullptr) {
      decided = &g;
      decimal = d;
    } else if (d != decimal) {
      error = std::string(g.option) + " " + *g.text + " is " + (d ? "decimal" : "sexagesimal") + " and " +
              decided->option + " " + *decided->text + " " + (decimal ? "decimal" : "sexagesimal") +
              "; give them in one number system";
      return false;
    }
  }
  return decimal ? StepDecimal(m, given, arguments, error) : StepSxg(m, given, arguments, error);
}

}  // namespace qirn

// Random calculator states and their comparison field by field, for the
// undo and trail tests.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "state/state.h"

namespace qirn::test {

// The first value or setting in which a and b differ (both number systems,
// registers, descriptions, modes, angle unit, radius); empty when none. The
// view (menu, layout, memory window) and the display texts are left out.
inline std::string ValuesDifference(const State& a, const State& b) {
  for (int i = 0; i < 4; ++i) {
    if (!(a.RealStack[i] == b.RealStack[i])) return "RealStack[" + std::to_string(i) + "]";
    if (!(a.SxgStack[i] == b.SxgStack[i])) return "SxgStack[" + std::to_string(i) + "]";
  }
  for (int n = 0; n < 10; ++n) {
    if (!(a.RealMem[n] == b.RealMem[n])) return "RealMem[" + std::to_string(n) + "]";
    if (!(a.SxgMem[n] == b.SxgMem[n])) return "SxgMem[" + std::to_string(n) + "]";
    if (!(a.RealMemText[n] == b.RealMemText[n])) return "RealMemText[" + std::to_string(n) + "]";
    if (!(a.SxgMemText[n] == b.SxgMemText[n])) return "SxgMemText[" + std::to_string(n) + "]";
  }
  if (a.NumberMode != b.NumberMode) return "NumberMode";
  if (a.PrevSxgMode != b.PrevSxgMode) return "PrevSxgMode";
  if (a.TrigMode != b.TrigMode) return "TrigMode";
  if (a.Base != b.Base) return "Base";
  return {};
}

// As ValuesDifference, and also the decimal values bit for bit (a sign of
// zero included), the display texts and the view: everything but Use_Disk.
inline std::string StateDifference(const State& a, const State& b) {
  for (int i = 0; i < 4; ++i) {
    if (std::memcmp(&a.RealStack[i], &b.RealStack[i], 10) != 0) return "RealStack[" + std::to_string(i) + "] bits";
    if (!(a.StackText[i] == b.StackText[i])) return "StackText[" + std::to_string(i) + "]";
  }
  for (int n = 0; n < 10; ++n)
    if (std::memcmp(&a.RealMem[n], &b.RealMem[n], 10) != 0) return "RealMem[" + std::to_string(n) + "] bits";
  if (std::string v = ValuesDifference(a, b); !v.empty()) return v;
  if (a.MemPtr != b.MemPtr) return "MemPtr";
  if (a.Menu_No != b.Menu_No) return "Menu_No";
  if (a.DisplayMode != b.DisplayMode) return "DisplayMode";
  return {};
}

// A decimal value of any kind the state can hold: whole 64-bit
// significands at every scale from the denormals up to 10^18, and the ends.
inline long double RandomReal(std::mt19937_64& rng) {
  static const long double kEnds[] = {0.0L, 1e18L, -1e18L, 0.1L, 1.0L / 3, 16.0L, -15.999999999999999999L,
                                      std::ldexp(1.0L, -16445), 999999999999999999.0L};
  switch (rng() % 6) {
    case 0: return kEnds[rng() % std::size(kEnds)];
    case 1: return std::ldexp(static_cast<long double>(rng() | (1ull << 63)), -16445 - 63 + static_cast<int>(rng() % 80));
    default: {
      const int e = -120 + static_cast<int>(rng() % 180);  // up to 2^59
      const long double v = std::ldexp(static_cast<long double>(rng() | (1ull << 63)), e - 63);
      return rng() % 2 ? -v : v;
    }
  }
}

inline Sxg RandomSxg(std::mt19937_64& rng) {
  Sxg v{};
  const int first = -4 + static_cast<int>(rng() % 10);
  for (int i = first; i <= 15; ++i) v.Digits[i] = static_cast<int16_t>(rng() % 60);
  bool zero = true;
  for (int16_t d : v.Digits.v) zero = zero && d == 0;
  v.Neg = !zero && rng() % 2;
  return v;
}

// A description: any characters the dialog takes, quotes and backslashes
// and code page 437 letters among them; often none.
inline String55 RandomText(std::mt19937_64& rng) {
  String55 t;
  if (rng() % 3 == 0) return t;
  const int n = 1 + static_cast<int>(rng() % 55);
  for (int i = 0; i < n; ++i) {
    uint8_t ch = static_cast<uint8_t>(32 + rng() % 224);
    if (ch == 127) ch = '"';
    if (rng() % 8 == 0) ch = rng() % 2 ? '"' : '\\';
    t.push_back(static_cast<char>(ch));
  }
  return t;
}

inline State RandomState(uint64_t seed) {
  std::mt19937_64 rng(seed);
  State s;
  s.Use_Disk = false;
  for (int i = 0; i < 4; ++i) {
    s.RealStack[i] = RandomReal(rng);
    s.SxgStack[i] = RandomSxg(rng);
  }
  for (int n = 0; n < 10; ++n) {
    if (rng() % 3) s.RealMem[n] = RandomReal(rng);
    if (rng() % 3) s.SxgMem[n] = RandomSxg(rng);
    s.RealMemText[n] = RandomText(rng);
    s.SxgMemText[n] = RandomText(rng);
  }
  s.NumberMode = "GSCZD"[rng() % 5];
  s.PrevSxgMode = "GSCZ"[rng() % 4];
  s.TrigMode = static_cast<int16_t>(rng() % 2);
  s.Base = static_cast<int16_t>(1 + rng() % 9999);
  return s;
}

}  // namespace qirn::test

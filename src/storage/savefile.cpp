// The state file: 14 records of 176 bytes, four for the stack levels X, Y,
// Z, T (carrying the settings in their text fields) and ten for the memory
// registers. Every field is encoded explicitly, little-endian, so the file
// does not depend on how the compiler lays out our records.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/files.h"
#include "storage/storage.h"

namespace qirn {
namespace {

constexpr std::string_view FileName = "SAVE.QN";
constexpr std::string_view NewFileName = "save.qn";  // when no spelling exists yet
constexpr std::string_view BadFileName = "SAVE.BAD";

constexpr int RecordSize = 176, RecordCount = 14;
constexpr int OffSxgValue = 0, OffRealValue = 48, OffSxgText = 58, OffRealText = 114;

using RecordBytes = std::array<char, RecordSize>;

// One record, decoded.
struct SaveRecord {
  Sxg SxgValue{};
  long double RealValue = 0;
  String55 SxgText, RealText;
};

uint8_t Byte(const char* p) { return static_cast<uint8_t>(*p); }

void Put16(char* p, uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}
uint16_t Get16(const char* p) { return static_cast<uint16_t>(Byte(p) | Byte(p + 1) << 8); }

// The x87 extended format: a 64-bit significand with an explicit integer
// bit, then the sign bit and the 15-bit exponent biased by 16383. A value
// with exponent field 0 is a denormal: significand * 2^-16445.
constexpr int ExpBias = 16383, ExpMax = 0x7FFF, DenormalShift = 16445;

void EncodeReal(long double x, char* p) {
  uint64_t significand = 0;
  unsigned exponent = 0;
  bool sign = std::signbit(x);
  long double a = std::fabs(x);
  if (std::isnan(x)) {
    exponent = ExpMax;
    significand = 0xC000000000000000u;  // the quiet NaN
  } else if (std::isinf(x)) {
    exponent = ExpMax;
    significand = 0x8000000000000000u;
  } else if (a != 0) {
    int e = 0;
    long double m = std::frexp(a, &e);  // a = m * 2^e, 0.5 <= m < 1
    int biased = e - 1 + ExpBias;
    if (biased >= 1) {
      exponent = static_cast<unsigned>(biased);
      significand = static_cast<uint64_t>(std::ldexp(m, 64));
    } else {
      significand = static_cast<uint64_t>(std::ldexp(a, DenormalShift));
    }
  }
  for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(significand >> (8 * i) & 0xFF);
  Put16(p + 8, static_cast<uint16_t>(exponent | (sign ? 0x8000u : 0u)));
}

long double DecodeReal(const char* p) {
  uint64_t significand = 0;
  for (int i = 0; i < 8; ++i) significand |= static_cast<uint64_t>(Byte(p + i)) << (8 * i);
  uint16_t se = Get16(p + 8);
  bool sign = se & 0x8000;
  int exponent = se & ExpMax;
  long double a;
  if (exponent == ExpMax) {
    a = (significand << 1) == 0 ? HUGE_VALL : std::nanl("");
  } else if (exponent == 0) {
    a = std::ldexp(static_cast<long double>(significand), -DenormalShift);
  } else {
    // Exact: the significand fits the 64-bit mantissa. Without its integer
    // bit (an "unnormal") the value is still the one the fields describe.
    a = std::ldexp(static_cast<long double>(significand), exponent - ExpBias - 63);
  }
  return sign ? -a : a;
}

void EncodeText(const String55& t, char* p) {
  p[0] = static_cast<char>(t.size());
  std::memcpy(p + 1, t.s, t.size());
}

bool DecodeText(const char* p, String55& t) {
  uint8_t len = Byte(p);
  if (len > String55::Capacity) return false;
  t.assign(std::string_view(p + 1, len));
  return true;
}

void EncodeRecord(const SaveRecord& r, RecordBytes& b) {
  b.fill(0);  // padding and unused text bytes are zero
  char* p = b.data();
  p[OffSxgValue] = r.SxgValue.Neg ? 1 : 0;
  for (int i = 0; i < 20; ++i)
    Put16(p + OffSxgValue + 2 + 2 * i, static_cast<uint16_t>(r.SxgValue.Digits.v[i]));
  EncodeReal(r.RealValue, p + OffRealValue);
  EncodeText(r.SxgText, p + OffSxgText);
  EncodeText(r.RealText, p + OffRealText);
}

// False for a record no writer of ours produces: a Neg byte other than 0 or
// 1, a place outside 0..59, a decimal value that is not a finite number (the
// calculator never holds one), a text longer than 55 characters. A negative
// zero is read as zero, the only zero the calculator knows.
bool DecodeRecord(const char* p, SaveRecord& r) {
  uint8_t neg = Byte(p + OffSxgValue);
  if (neg > 1) return false;
  r.SxgValue.Neg = neg == 1;
  for (int i = 0; i < 20; ++i) {
    int16_t d = static_cast<int16_t>(Get16(p + OffSxgValue + 2 + 2 * i));
    if (d < 0 || d > 59) return false;
    r.SxgValue.Digits.v[i] = d;
  }
  bool zero = true;
  for (int16_t d : r.SxgValue.Digits.v) zero = zero && d == 0;
  if (zero) r.SxgValue.Neg = false;
  if ((Get16(p + OffRealValue + 8) & ExpMax) == ExpMax) return false;
  r.RealValue = DecodeReal(p + OffRealValue);
  return DecodeText(p + OffSxgText, r.SxgText) && DecodeText(p + OffRealText, r.RealText);
}

// A setting text: optional leading blanks, then a whole decimal integer with
// nothing after it, within lo..hi.
bool SettingValue(std::string_view t, int lo, int hi, int16_t& out) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  if (i == t.size()) return false;
  long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    if (v < 1000000) v = v * 10 + (t[i] - '0');  // saturates far outside any range
  }
  if (neg) v = -v;
  if (v < lo || v > hi) return false;
  out = static_cast<int16_t>(v);
  return true;
}

bool IsModeLetter(char m) {
  return m == 'C' || m == 'D' || m == 'G' || m == 'S' || m == 'Z';
}

using FileBytes = std::array<char, RecordSize * RecordCount>;

// Reads a whole state file's bytes into s; false (s partly changed) when
// they are not a valid state.
bool LoadBytes(const FileBytes& buf, State& s) {
  SaveRecord r;
  for (int i = 0; i < RecordCount; ++i) {
    if (!DecodeRecord(buf.data() + i * RecordSize, r)) return false;
    if (i >= 4) {
      int k = i - 4;
      s.SxgMem[k] = r.SxgValue;
      s.RealMem[k] = r.RealValue;
      s.SxgMemText[k] = r.SxgText;
      s.RealMemText[k] = r.RealText;
      continue;
    }
    s.SxgStack[i] = r.SxgValue;
    s.RealStack[i] = r.RealValue;
    switch (i) {
      case 0:
        if (r.SxgText.empty() || !IsModeLetter(r.SxgText[0])) return false;
        s.NumberMode = r.SxgText[0];
        if (!SettingValue(r.RealText, 0, 9, s.MemPtr)) return false;
        break;
      case 1:
        if (!SettingValue(r.SxgText, 0, 1, s.TrigMode)) return false;
        if (!SettingValue(r.RealText, 1, 9999, s.Base)) return false;
        break;
      case 2:
        if (!SettingValue(r.SxgText, 0, 3, s.Menu_No)) return false;
        break;
      default:
        if (r.SxgText.empty())
          s.DisplayMode = 0;
        else if (!SettingValue(r.SxgText, 0, 1, s.DisplayMode))
          return false;
        break;
    }
  }
  // The file does not carry the sexagesimal mode to return to from D.
  s.PrevSxgMode = IsDecimalMode(s) ? 'G' : s.NumberMode;
  return true;
}

// The file `name` as it is now: read once, fingerprinted for the check of
// later changes, and loaded into `s` when it is a valid state file.
struct Looked {
  SaveFileSeen seen;
  bool valid = false;
  std::string error;  // the system's reason when it could not be read
};

uint64_t Fnv1a(uint64_t h, std::string_view bytes) {
  for (char ch : bytes) h = (h ^ static_cast<uint8_t>(ch)) * 0x100000001B3u;
  return h;
}

Looked LookAt(FileSystem& fs, const std::string& name, State& s) {
  Looked l;
  if (name.empty()) return l;
  l.seen.exists = true;
  // One byte more than a state file, so a longer file differs from its start.
  std::array<char, RecordSize * RecordCount + 1> buf;
  long n = fs.Read(name, buf);
  uint64_t h = Fnv1a(0xCBF29CE484222325u, name);
  if (n < 0) {
    l.error = fs.Error();
    l.seen.hash = h;
    return l;
  }
  l.seen.readable = true;
  l.seen.hash = Fnv1a(h, std::string_view(buf.data(), static_cast<size_t>(n)));
  if (n >= RecordSize * RecordCount) {
    FileBytes file;
    std::copy_n(buf.begin(), file.size(), file.begin());
    l.valid = LoadBytes(file, s);
  }
  return l;
}

String55 Digits(int v) { return String55(std::to_string(v)); }

// The state as the 14 records of the file.
void EncodeState(const State& s, FileBytes& file) {
  for (int i = 0; i < RecordCount; ++i) {
    SaveRecord r;
    if (i < 4) {
      r.SxgValue = s.SxgStack[i];
      r.RealValue = s.RealStack[i];
    } else {
      r.SxgValue = s.SxgMem[i - 4];
      r.RealValue = s.RealMem[i - 4];
      r.SxgText = s.SxgMemText[i - 4];
      r.RealText = s.RealMemText[i - 4];
    }
    switch (i) {
      case 0:
        r.SxgText = String55(std::string_view(&s.NumberMode, 1));
        r.RealText = Digits(s.MemPtr);
        break;
      case 1: {
        char base[16];
        std::snprintf(base, sizeof base, "%4d", static_cast<int>(s.Base));
        r.SxgText = Digits(s.TrigMode);
        r.RealText = String55(base);
        break;
      }
      case 2: r.SxgText = Digits(s.Menu_No); break;
      case 3: r.SxgText = Digits(s.DisplayMode); break;
      default: break;
    }
    RecordBytes b;
    EncodeRecord(r, b);
    std::copy(b.begin(), b.end(), file.begin() + i * RecordSize);
  }
}

SaveResult Failure(std::string reason) { return {SaveResult::Failed, std::move(reason)}; }

}  // namespace

StateFileNotice CheckStateFile(Calc& c) {
  StateFileNotice n;
  if (!c.io.files) return n;
  FileSystem& fs = *c.io.files;
  n.in_use = !fs.Claim();
  State scratch;
  Looked l = LookAt(fs, fs.Find(FileName), scratch);
  if (l.seen.exists && !l.valid) {
    n.unreadable = true;
    n.reason = l.seen.readable ? "not a valid state file" : l.error;
  }
  return n;
}

bool ReadSave(Calc& c) {
  if (!c.io.files) return false;
  // Parsed into a copy, so a failed load leaves nothing behind in the state.
  State s = c.st;
  Looked l = LookAt(*c.io.files, c.io.files->Find(FileName), s);
  c.seen = l.seen;
  if (!l.valid) return false;
  c.st = s;
  return true;
}

SaveResult WriteSave(Calc& c, bool overwrite_changed) {
  if (!c.io.files) return Failure("no directory to write to");
  FileSystem& fs = *c.io.files;

  // Nothing is written that the reader would refuse: the records are read
  // back by the reader's own rules first.
  FileBytes file;
  EncodeState(c.st, file);
  if (State check; !LoadBytes(file, check)) return Failure("the state holds a value the file cannot keep");

  std::string name = fs.Find(FileName);
  State scratch;
  Looked now = LookAt(fs, name, scratch);
  // A file deleted meanwhile holds nothing to lose; one that differs from
  // what this run last saw is somebody else's work.
  if (!overwrite_changed && now.seen.exists && !(now.seen == c.seen))
    return {SaveResult::Changed, "SAVE.QN was changed by another program"};
  if (name.empty()) {
    name = NewFileName;
  } else if (!now.valid) {
    // A file we cannot read as a state file is not ours to overwrite: it is
    // kept as SAVE.BAD (replacing an older one), or, failing that, left alone
    // and this run's state is not written.
    std::string older = fs.Find(BadFileName);
    if (!fs.Rename(name, BadFileName)) return Failure(fs.Error());
    if (!older.empty() && older != BadFileName) fs.Remove(older);
  }

  std::array<std::string_view, RecordCount> records;
  for (int i = 0; i < RecordCount; ++i)
    records[i] = std::string_view(file.data() + i * RecordSize, RecordSize);
  std::string why;
  if (!WriteFileAtomically(fs, name, records, &why)) return Failure(why);
  c.seen = LookAt(fs, name, scratch).seen;
  return {};
}

}  // namespace qirn

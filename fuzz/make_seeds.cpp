// Writes the seed inputs that the state-file targets start from: valid state
// files far from the defaults (every mode and setting, extreme values, full
// descriptions, a decimal X near the largest finite value), and for the
// session target the same files followed by key scripts.
//   fuzz_make_seeds <savefile corpus dir> <session corpus dir>
#include <cfloat>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "storage/storage.h"
#include "support/rig.h"

namespace {

using qirn::State;

struct Seed {
  const char* name;
  void (*make)(State& s);
};

void Registers(State& s, int seed) {
  for (int k = 0; k < 10; ++k) {
    s.RealMem[k] = (k - 4) * 1234.5L + seed;
    s.SxgMem[k].Digits[k % 5 - 2] = static_cast<int16_t>((k * 7 + seed) % 60);
    s.SxgMem[k].Neg = k % 3 == 0;
    s.SxgMemText[k].assign("register " + std::to_string(k));
    if (k % 2) s.RealMemText[k].assign("decimal " + std::to_string(k));
  }
}

const Seed kSeeds[] = {
    {"defaults", [](State&) {}},
    {"decimal", [](State& s) {
       s.NumberMode = 'D';
       s.RealStack[0] = 1.5L;
       s.RealStack[1] = -2.25e17L;
       s.RealStack[2] = 3e-30L;
       s.MemPtr = 7;
       Registers(s, 1);
     }},
    {"sexagesimal_radians", [](State& s) {
       s.NumberMode = 'S';
       s.TrigMode = 1;
       s.Base = 60;
       s.Menu_No = 2;
       s.SxgStack[0].Digits[0] = 1;
       s.SxgStack[0].Digits[1] = 30;
       s.SxgStack[1].Digits[-4] = 59;
       s.SxgStack[1].Neg = true;
       Registers(s, 2);
     }},
    {"chinese_compact", [](State& s) {
       s.NumberMode = 'C';
       s.DisplayMode = 1;
       s.Menu_No = 3;
       s.Base = 9999;
       for (int i = 0; i < 4; ++i) s.SxgStack[i].Digits[i + 1] = static_cast<int16_t>(10 * i + 5);
       Registers(s, 3);
     }},
    {"zodiacal_no_menu", [](State& s) {
       s.NumberMode = 'Z';
       s.Menu_No = 0;
       s.MemPtr = 9;
       s.SxgStack[0].Digits[-1] = 11;
       s.SxgStack[0].Digits[0] = 29;
       Registers(s, 4);
     }},
    {"extremes", [](State& s) {
       s.NumberMode = 'G';
       for (int i = -4; i <= 15; ++i) s.SxgStack[0].Digits[i] = s.SxgMem[9].Digits[i] = 59;
       s.SxgStack[0].Neg = true;
       s.RealStack[0] = LDBL_MAX;
       s.RealStack[1] = -LDBL_TRUE_MIN;
       s.RealStack[2] = 1e18L;
       s.RealStack[3] = -1e4930L;
       s.SxgMemText[0].assign(std::string(55, 'x'));
       s.RealMemText[9].assign(std::string(55, '\xDB'));
     }},
    {"huge_decimal_x", [](State& s) {
       s.NumberMode = 'D';
       s.RealStack[0] = 1e4930L;
       s.RealStack[1] = 7;
       Registers(s, 5);
     }},
};

// Key scripts for the session seeds: ordinary work in each system, and the
// commands that once turned a huge decimal into a NaN.
// (Extended keys are a NUL and the scan code: Alt+M 0x32, Alt+D 0x20.)
using namespace std::literals;
constexpr std::string_view kScripts[] = {
    ""sv,
    "1;30+2*SQ"sv,
    "F19\rTR19\rRO3\r"sv,
    "P\x00\x32" "d" "CO" "SI" "ACH" "Q7+"sv,
    "ST3\x00\x20" "3note\r" "RC3" "X" "U" "D"sv,
};

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SAVEFILE_CORPUS_DIR SESSION_CORPUS_DIR\n", argv[0]);
    return 2;
  }
  int written = 0;
  for (const Seed& seed : kSeeds) {
    qirn::test::Rig r;
    r.st().Use_Disk = true;
    seed.make(r.st());
    if (!qirn::WriteSave(r.c).ok()) {
      std::fprintf(stderr, "seed %s: not a valid state\n", seed.name);
      return 1;
    }
    const std::string file = r.files.files.at("save.qn");
    bool ok = Write(std::string(argv[1]) + "/seed_" + seed.name, file);
    for (size_t k = 0; k < std::size(kScripts); ++k) {
      ok = ok && Write(std::string(argv[2]) + "/seed_" + seed.name + "_" + std::to_string(k),
                       file + std::string(kScripts[k]));
    }
    if (!ok) {
      std::fprintf(stderr, "cannot write the seeds of %s\n", seed.name);
      return 1;
    }
    ++written;
  }
  std::printf("%d state files, %zu sessions each\n", written, std::size(kScripts));
  return 0;
}

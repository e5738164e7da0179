// The program runner: a calculator without a terminal that runs programs by
// typing their tokens as keys into the same command loop dispatch the
// keyboard uses, so a program computes exactly what the keys compute.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "program/program.h"
#include "state/state.h"

namespace qirn {

// The settings a run starts from; unset fields keep the starting state's.
struct StartSettings {
  char mode = 0;        // G, S, C, Z or D
  int radius = 0;       // 1..9999
  int radians = -1;     // 0 degrees, 1 radians
};

struct RunOptions {
  bool full = false;       // sexagesimal values with all fifteen places
  int work = -1;           // historical arithmetic: X cut to this many places after every command
  bool work_trunc = false; // truncate instead of rounding
  std::vector<std::pair<std::string, std::string>> params;  // $NAME values, as typed
};

enum class Outcome { Ok, CalcError, UsageError };

struct RunResult {
  Outcome outcome = Outcome::Ok;
  std::vector<std::string> lines;  // what "=" printed (all of it, also before an error)
  std::string error;               // "line 3: ACH: ILLEGAL ARGUMENT of ARC CHORD"
};

class Machine {
 public:
  // A calculator that starts from `start` (a loaded state file) or the
  // defaults, with `settings` applied through their commands. Returns null
  // with a message when a setting is out of range.
  static std::unique_ptr<Machine> Create(const State* start, const StartSettings& settings,
                                         std::string& error);
  ~Machine();

  // Back to the starting state.
  void Reset();
  // Types `number` (a number token) and ENTER; false (and a usage error
  // message) when number entry does not take it whole.
  bool Enter(std::string_view number, std::string& error);
  // Runs the steps; a program that prints nothing prints X once at its end
  // when `print_at_end`.
  RunResult Run(const Program& program, const RunOptions& options, bool print_at_end = true);

  const State& state() const;
  // X as the X row shows it (trimmed), or with `full` every place.
  std::string XText(bool full) const;

 private:
  Machine();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A sexagesimal value with all fifteen fractional places, in the notation of
// `mode` (G, S, C or Z), laid out as the X row lays out its places.
std::string FullSxgText(const Sxg& value, char mode);

}  // namespace qirn

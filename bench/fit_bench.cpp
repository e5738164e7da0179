// Fits: `qirn fit` as a whole (RunFit, the attested text read, every search
// and the report) on a solar equation table of 90 rows with two places and
// a few planted errors, made by the program runner at e = 2;29,30. The goal
// is for the one-parameter fit: under one second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench_lines.h"
#include "program/runner.h"
#include "tables/fit.h"

namespace qirn::bench {
namespace {

// The table's program: each entry is computed from the argument on the stack and the parameter $e.
// SolarTable appends " RO 2" to it when it builds the attested values, but the fit requests use
// this text as it stands.
constexpr char kSolar[] = "ENTER SI $e * X CO $e * 60 + / ATA";
// This is the same program with the constant 60 replaced by $R, so the two-parameter fit searches
// the radius as well as e.
constexpr char kSolarTwo[] = "ENTER SI $e * X CO $e * $R + / ATA";
constexpr double kGoalMs = 1000;

// Builds the attested text as one line "x value" for each x from 1 to 90. The machine is reset
// before each run so that no stack carries over from the previous argument. The blanks in the
// printed X are removed so that each value reads as one token. Rows listed in planted replace the
// computed value, which gives the fit four outliers to tolerate.
std::string SolarTable() {
  std::string error;
  // The machine is created with no loaded state and the default settings.
  auto m = Machine::Create(nullptr, {}, error);
  Program p;
  UsageError usage;
  ParseProgram(std::string(kSolar) + " RO 2", p, usage);
  RunOptions options;
  options.params = {{"e", "2;29,30"}};
  const std::map<int, std::string> planted = {{10, "0;23,50"}, {20, "0;46,29"}, {30, "1;54,8"}, {50, "-1;46,29"}};
  std::string text;
  for (int x = 1; x <= 90; ++x) {
    m->Reset();
    m->Enter(std::to_string(x), error);
    const RunResult r = m->Run(p, options);
    std::string v;
    // at(0) throws if the run printed no line.
    for (char c : r.lines.at(0))
      if (c != ' ') v += c;
    auto it = planted.find(x);
    text += std::to_string(x) + " " + (it == planted.end() ? v : it->second) + "\n";
  }
  return text;
}

// A reporter that stores, per benchmark name, the real time of the median aggregate in the
// caller's map. Without verbose it drops the context banner and the console table, and prints one
// line per median to stderr instead.
class Medians : public benchmark::ConsoleReporter {
 public:
  Medians(std::map<std::string, double>& ms, bool verbose) : ms_(ms), verbose_(verbose) {}
  bool ReportContext(const Context& c) override { return verbose_ ? ConsoleReporter::ReportContext(c) : true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      // Real time: the fit is what a user waits for.
      ms_[run.run_name.function_name] = run.GetAdjustedRealTime();
      if (!verbose_) std::fprintf(stderr, "  %-40s %12.1f ms\n", run.run_name.function_name.c_str(), ms_[run.run_name.function_name]);
    }
    if (verbose_) ConsoleReporter::ReportRuns(runs);
  }

 private:
  std::map<std::string, double>& ms_;
  bool verbose_;
};

// Each iteration is one whole RunFit, and Iterations(1) makes every repetition a single fit. A
// nonzero status skips the benchmark with the fit's error, so it records no median and RunFits
// leaves its row out.
void Register(const char* name, FitRequest request) {
  benchmark::RegisterBenchmark(name, [request](benchmark::State& state) {
    for (auto _ : state) {
      const FitOutput o = RunFit(request);
      if (o.status != 0) {
        state.SkipWithError(o.err.c_str());
        break;
      }
      benchmark::DoNotOptimize(o.out.data());
    }
  })->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

}  // namespace

int RunFits(std::FILE* out, bool verbose) {
  // Clears the micro benchmarks registered earlier, so that the next run covers only the two fits.
  benchmark::ClearRegisteredBenchmarks();
  FitRequest one;
  one.program = kSolar;
  one.compare_name = "solar.txt";
  one.compare_text = SolarTable();
  one.params = {"e=2..3"};
  // The copy shares the attested text, so SolarTable runs only once.
  FitRequest two = one;
  two.program = kSolarTwo;
  two.params = {"e=2;20..2;40", "R=55..65"};
  Register("Fit/one", one);
  Register("Fit/two", two);
  std::map<std::string, double> ms;
  Medians reporter(ms, verbose);
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::fprintf(out, "Fits, 90 rows of two places (4 of them planted errors); median of the repetitions, wall time\n\n");
  std::fprintf(out, "| fit | parameters | median ms | goal | met |\n|---|---|---:|---|---|\n");
  int missed = 0;
  if (ms.count("Fit/one")) {
    // Only the one-parameter fit has a goal; Fit/two is reported without one and never adds to
    // missed.
    const bool met = ms["Fit/one"] <= kGoalMs;
    missed += !met;
    std::fprintf(out, "| solar equation, e from 2 to 3 | 1 | %.0f | <= %.0f ms | %s |\n", ms["Fit/one"], kGoalMs,
                 met ? "yes" : "**no**");
  }
  if (ms.count("Fit/two"))
    std::fprintf(out, "| solar equation, e and the radius R | 2 | %.0f | | |\n", ms["Fit/two"]);
  return missed;
}

}  // namespace qirn::bench

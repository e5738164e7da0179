// Programs: a one-line program as a whole process beside the classic desk
// calculator dc, and the runner's cost per token on a program of 100,000
// tokens beside the command routines called directly with the same keys.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_lines.h"
#include "calculator/command_table.h"
#include "calculator/commands.h"
#include "program/runner.h"
#include "screen/layout.h"
#include "support/rig.h"

extern char** environ;

namespace qirn::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

const char* Met(bool ok) { return ok ? "yes" : "**no**"; }

// Wall time of one run of argv, its output to /dev/null; -1 when it failed.
double SpawnUs(const std::vector<const char*>& argv) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const char* a : argv) args.push_back(const_cast<char*>(a));
  args.push_back(nullptr);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  int status = 0;
  const bool ok = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ) == 0 &&
                  waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const auto t1 = Clock::now();
  posix_spawn_file_actions_destroy(&fa);
  return ok ? std::chrono::duration<double, std::micro>(t1 - t0).count() : -1;
}

// The repeated block of the long program: numbers in three notations and
// the everyday commands, none of which raises an error.
constexpr const char* kBlock[] = {"1;30", "ENTER", "*", "2", "+", "SQ", "SR", "7", "/", "CS", "RE",
                                  "X",    "D",     "U", "SI", "CO", "0;30", "CH", "ACH", "F", "3",
                                  "ST",   "4",     "RC", "4", "+", "12.375", "CONV", "Z"};

struct Tokens {
  std::string text;
  size_t count = 0;
};

Tokens LongProgram(size_t n) {
  Tokens t;
  constexpr size_t kLen = sizeof kBlock / sizeof kBlock[0];
  for (size_t i = 0; t.count < n; ++i) {
    const std::string tok = kBlock[i % kLen];
    t.text += tok + ((i + 1) % kLen == 0 ? "\n" : " ");
    ++t.count;
  }
  return t;
}

// The same program's keys into the routines themselves: StackInput for a
// number, the command's routine with its answer keys ready.
double DirectUs(const Program& program) {
  test::Rig rig;
  InitializeScreen(rig.c);
  for (const Step& s : program.steps) {  // all keys queued first, out of the timing
    if (s.kind == Step::Number) {
      rig.keys.Type(s.text.substr(1) + "\r");
    } else if (s.cmd->ask != Ask::None) {
      rig.keys.Type(s.cmd->ask == Ask::Places ? s.answer + "\r" : s.answer);
    }
  }
  const auto t0 = Clock::now();
  for (const Step& s : program.steps) {
    if (s.kind == Step::Number) {
      uint8_t ch = static_cast<uint8_t>(s.text[0]), scan = 0;
      StackInput(rig.c, ch, scan);
    } else {
      RunCommand(rig.c, *s.cmd);
    }
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

}  // namespace

int RunPrograms(std::FILE* out, int passes) {
  int missed = 0;
  // A one-line program against dc, alternating so that both see the same noise.
  std::vector<double> ours, dc;
  const std::vector<const char*> qirn = {QIRN_BINARY, "-e", "1;30 2 +"};
  const std::vector<const char*> desk = {"dc", "-e", "1.5 2 + p"};
  for (int i = 0; i < 20; ++i) SpawnUs(qirn), SpawnUs(desk);  // warm the page cache
  for (int i = 0; i < 100 * passes; ++i) {
    ours.push_back(SpawnUs(qirn));
    dc.push_back(SpawnUs(desk));
  }
  const bool have_dc = std::none_of(dc.begin(), dc.end(), [](double us) { return us < 0; });
  const double q = Median(ours), d = Median(dc);
  std::fprintf(out, "\nPrograms: whole processes, %d runs each, alternating; medians\n\n", 100 * passes);
  std::fprintf(out, "| command | median us | ratio to dc | goal | met |\n|---|---:|---:|---|---|\n");
  if (have_dc) {
    const bool ok = q <= 1.5 * d;
    missed += !ok;
    std::fprintf(out, "| `qirn -e '1;30 2 +'` | %.0f | %.2f | <= 1.5 x dc | %s |\n", q, q / d, Met(ok));
    std::fprintf(out, "| `dc -e '1.5 2 + p'` | %.0f | 1.00 | | |\n", d);
  } else {
    std::fprintf(out, "| `qirn -e '1;30 2 +'` | %.0f | | (dc is not installed) | |\n", q);
  }

  // The long program: the runner against the routines with the same keys.
  const Tokens t = LongProgram(100000);
  Program program;
  UsageError usage;
  const auto p0 = Clock::now();
  const bool parsed = ParseProgram(t.text, program, usage);
  const double parse_us = std::chrono::duration<double, std::micro>(Clock::now() - p0).count();
  std::vector<double> runner, direct;
  for (int p = 0; p < passes && parsed; ++p) {
    std::string error;
    auto machine = Machine::Create(nullptr, StartSettings{}, error);
    const auto t0 = Clock::now();
    const RunResult r = machine->Run(program, RunOptions{});
    runner.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    if (r.outcome != Outcome::Ok) std::fprintf(out, "WARNING: the long program stopped: %s\n", r.error.c_str());
    direct.push_back(DirectUs(program));
  }
  const double run_ns = Median(runner) * 1000 / static_cast<double>(program.steps.size());
  const double direct_ns = Median(direct) * 1000 / static_cast<double>(program.steps.size());
  const bool ok = run_ns <= 2 * direct_ns;
  missed += !ok;
  std::fprintf(out, "\nA program of %zu tokens (%zu steps with their answers), %d passes, medians\n\n", t.count,
               program.steps.size(), passes);
  std::fprintf(out, "| | ns per step | ratio | goal | met |\n|---|---:|---:|---|---|\n");
  std::fprintf(out, "| reading the program | %.0f | | | |\n", parse_us * 1000 / static_cast<double>(program.steps.size()));
  std::fprintf(out, "| runner | %.0f | %.2f | <= 2 x the routines | %s |\n", run_ns, run_ns / direct_ns, Met(ok));
  std::fprintf(out, "| the routines with the same keys | %.0f | 1.00 | | |\n", direct_ns);
  return missed;
}

}  // namespace qirn::bench

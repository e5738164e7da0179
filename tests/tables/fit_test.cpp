// `qirn fit` through RunFit: tables made by the program runner at a known
// parameter, with planted errors of every kind. The intervals must hold the
// true parameter, the number of agreements must match a brute-force
// recomputation, and every planted error must be explained as what it is.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program/runner.h"
#include "tables/fit.h"
#include "tables/fit_problem.h"

namespace qirn {
namespace {

using nlohmann::json;

constexpr char kSolar[] = "ENTER SI $e * X CO $e * 60 + / ATA";

// The attested file of `program` at `param` = `value` for the arguments,
// every entry cut after `places` by RO or TR, then `planted` (argument ->
// value) put in.
std::string MakeTable(const std::string& program, const std::string& param, const std::string& value,
                      const std::vector<std::string>& arguments, int places, bool trunc,
                      const std::map<std::string, std::string>& planted = {}, char mode = 0) {
  std::string error;
  StartSettings settings;
  settings.mode = mode;
  auto m = Machine::Create(nullptr, settings, error);
  Program p;
  UsageError usage;
  EXPECT_TRUE(ParseProgram(program + (trunc ? " TR " : " RO ") + std::to_string(places), p, usage));
  RunOptions options;
  options.params = {{param, value}};
  std::string text = "# argument value\n";
  for (const std::string& a : arguments) {
    m->Reset();
    EXPECT_TRUE(m->Enter(a, error));
    const RunResult r = m->Run(p, options);
    EXPECT_EQ(r.outcome, Outcome::Ok) << r.error;
    std::string v = r.lines.at(0);
    // The X row pads places with blanks; the file writes them bare.
    std::string bare;
    for (char c : v)
      if (c != ' ') bare += c;
    auto it = planted.find(a);
    text += a + " " + (it == planted.end() ? bare : it->second) + "\n";
  }
  return text;
}

std::vector<std::string> Range(int from, int to) {
  std::vector<std::string> a;
  for (int x = from; x <= to; ++x) a.push_back(std::to_string(x));
  return a;
}

FitRequest Request(const std::string& program, const std::string& table, std::vector<std::string> params) {
  FitRequest r;
  r.program = program;
  r.compare_name = "attested.txt";
  r.compare_text = table;
  r.params = std::move(params);
  r.format = "json";
  return r;
}

json Fit(const FitRequest& r) {
  const FitOutput o = RunFit(r);
  EXPECT_EQ(o.status, 0) << o.err;
  return o.status == 0 ? json::parse(o.out) : json::object();
}

// The parameter texts of the grid compared as values, by typing them.
Sxg TypedSxg(const std::string& text) {
  std::string error;
  auto m = Machine::Create(nullptr, {}, error);
  EXPECT_TRUE(m->Enter(text, error)) << text;
  return m->state().SxgStack[0];
}

long double Value(const std::string& text) {
  const Sxg v = TypedSxg(text);
  long double a = 0;
  for (int i = 15; i >= -4; --i) a = a / 60 + v.Digits[i];
  a *= 60.0L * 60 * 60 * 60;
  return v.Neg ? -a : a;
}

bool Inside(const json& intervals, const std::string& text) {
  const long double v = Value(text);
  for (const json& i : intervals)
    if (Value(i["low"]) <= v && v < Value(i["high"])) return true;
  return false;
}

TEST(Fit, SolarEquationWithPlantedErrors) {
  const std::map<std::string, std::string> planted = {
      {"10", "0;23,50"},   // computed 0;23,49: one unit
      {"20", "0;46,29"},   // 0;46,59: a place miscopied
      {"30", "1;54,8"},    // 1;8,54: two places exchanged
      {"40", "1;30,48"},   // the next row's value
      {"50", "-1;46,29"},  // the sign
      {"61", "2;2,20"},    // 2;2,20,47: truncated
      {"70", "2;0,0"},     // nothing explains it
  };
  const std::string table = MakeTable(kSolar, "e", "2;29,30", Range(1, 90), 2, false, planted);
  const json j = Fit(Request(kSolar, table, {"e=2..3"}));
  const json& e = j["parameters"][0];
  EXPECT_EQ(e["name"], "e");
  EXPECT_EQ(e["best_agreement"], 83);
  EXPECT_TRUE(Inside(e["intervals"], "2;29,30")) << e["intervals"].dump();
  // Every interval is narrow: well inside one unit of the resolution's parent place.
  for (const json& i : e["intervals"]) EXPECT_LT(Value(i["high"]) - Value(i["low"]), 1.0L / 3600);
  std::map<std::string, std::string> notes;
  for (const json& row : j["rows"]) notes[row["argument"]] = row["note"];
  ASSERT_EQ(notes.size(), planted.size()) << j["rows"].dump();
  EXPECT_EQ(notes["10"], "off by one in the last place");
  EXPECT_EQ(notes["20"], "place 2: 29 for 59");
  EXPECT_EQ(notes["30"], "places 1 and 2 exchanged");
  EXPECT_EQ(notes["40"], "the value of the next row");
  EXPECT_EQ(notes["50"], "sign reversed");
  // 2;2,20,47: far from the half, so truncation first.
  EXPECT_EQ(notes["61"], "truncated instead of rounded; off by one in the last place");
  EXPECT_EQ(notes["70"], "unexplained");
  for (const json& row : j["rows"])
    if (row["argument"] == "20") { EXPECT_EQ(row["residual"], -30); }
}

TEST(Fit, CountsMatchBruteForceOnTheGrid) {
  // A truncated table with two planted errors; every grid point of a narrow
  // range is recomputed row by row and counted.
  const std::string table =
      MakeTable(kSolar, "e", "2;29,30", Range(1, 24), 2, true, {{"5", "0;11,55"}, {"9", "0;21,26"}});
  FitRequest r = Request(kSolar, table, {"e=2;29,29,30..2;29,30,30"});
  r.trunc = true;
  const json j = Fit(r);
  const json& e = j["parameters"][0];
  std::string warnings;
  FitProblem problem(r, warnings);
  const ParamGrid& g = problem.params()[0];
  const RowEvaluator eval = problem.Evaluator();
  int best = -1;
  std::vector<int64_t> at;
  for (int64_t k = g.low; k <= g.high; ++k) {
    const int n = AgreementAt(problem.space(), eval, {k});
    if (n > best) at.clear();
    if (n >= best) at.push_back(k);
    best = std::max(best, n);
  }
  EXPECT_EQ(e["best_agreement"], best);
  std::vector<int64_t> found;
  for (const json& i : e["intervals"]) {
    EXPECT_EQ(i["agree"], best);
    // The texts are on the grid: read them back as grid points.
    const long double low = Value(i["low"]), high = Value(i["high"]);
    const long double unit = 1.0L / (60.0L * 60 * 60 * 60);
    for (int64_t k = std::llround(low / unit); k < std::llround(high / unit); ++k) found.push_back(k);
  }
  EXPECT_EQ(found, at);
  EXPECT_TRUE(Inside(e["intervals"], "2;29,30"));
}

TEST(Fit, CleanTableLeastSquaresNearTheTruth) {
  const std::string table = MakeTable(kSolar, "e", "2;10", Range(1, 90), 2, false);
  FitRequest r = Request(kSolar, table, {"e=1..4"});
  r.format = "text";
  const FitOutput o = RunFit(r);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("exact agreement  90 of 90 entries"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Every entry agrees at e = 2;"), std::string::npos) << o.out;
  const json j = Fit(Request(kSolar, table, {"e=1..4"}));
  const json& e = j["parameters"][0];
  EXPECT_NEAR(static_cast<double>(Value(e["least_squares"])), 2 + 1.0 / 6, 2.0 / 3600);
  EXPECT_NEAR(static_cast<double>(Value(e["minimax"])), 2 + 1.0 / 6, 2.0 / 3600);
  EXPECT_TRUE(Inside(e["intervals"], "2;10"));
  // Shown two places finer than the two of the entries.
  const std::string ls = e["least_squares"];
  EXPECT_EQ(std::count(ls.begin(), ls.end(), ','), 3) << ls;
}

TEST(Fit, DecimalTableAndWorkingPlaces) {
  // A decimal table of a radius times a sine, with historical arithmetic.
  const std::string program = "SI $r *";
  std::string table = MakeTable(program, "r", "2.375", Range(1, 30), 3, false, {}, 'D');
  FitRequest r = Request(program, table, {"r=2.0..3.0"});
  r.settings.mode = 'D';
  const json j = Fit(r);
  const json& p = j["parameters"][0];
  EXPECT_EQ(p["best_agreement"], 30);
  bool inside = false;
  for (const json& i : p["intervals"])
    inside = inside || (std::stold(i["low"].get<std::string>()) <= 2.375L && 2.375L < std::stold(i["high"].get<std::string>()));
  EXPECT_TRUE(inside) << p.dump();
  EXPECT_EQ(p["least_squares"].get<std::string>().size(), std::string("2.37500").size());

  // With --work 2 every command's X is cut: the table made that way is
  // reproduced by the fit that works that way too.
  r.run.work = 2;
  const std::string worked = [&] {
    std::string error;
    StartSettings s;
    s.mode = 'D';
    auto m = Machine::Create(nullptr, s, error);
    Program prog;
    UsageError usage;
    EXPECT_TRUE(ParseProgram(program + " RO 3", prog, usage));
    RunOptions options;
    options.work = 2;
    options.params = {{"r", "2.375"}};
    std::string t;
    for (const std::string& a : Range(1, 30)) {
      m->Reset();
      m->Enter(a, error);
      t += a + " " + m->Run(prog, options).lines.at(0) + "\n";
    }
    return t;
  }();
  r.compare_text = worked;
  const json w = Fit(r);
  EXPECT_EQ(w["parameters"][0]["best_agreement"], 30);
}

TEST(Fit, ChineseModeComparesPlacesOfAFen) {
  // In the Chinese mode an entry is cut at a place of a fen; a miscopied
  // place of a fen is named as such.
  std::string table = MakeTable("CO $k *", "k", "2", Range(1, 12), 1, false, {}, 'C');
  const size_t row5 = table.find("\n5 ") + 1, f = table.find('f', row5), end = table.find('\n', f);
  const int place = std::stoi(table.substr(f + 1, end - f - 1));
  const int planted = (place + 7) % 60;
  table.replace(f + 1, end - f - 1, std::to_string(planted));
  FitRequest r = Request("CO $k *", table, {"k=1..3"});
  r.settings.mode = 'C';
  const json j = Fit(r);
  const json& k = j["parameters"][0];
  EXPECT_EQ(k["best_agreement"], 11);
  EXPECT_TRUE(Inside(k["intervals"], "2"));
  ASSERT_EQ(j["rows"].size(), 1u);
  EXPECT_EQ(j["rows"][0]["note"], "place 1: " + std::to_string(planted) + " for " + std::to_string(place));
  EXPECT_EQ(j["rows"][0]["residual"], planted - place);
}

TEST(Fit, TwoParameters) {
  const std::string program = "ENTER SI $e * X CO $e * $R + / ATA";
  std::string table = MakeTable("ENTER SI 2;29,30 * X CO 2;29,30 * $R + / ATA", "R", "60", Range(1, 20), 1, false);
  const json j = Fit(Request(program, table, {"e=2;20..2;40", "R=55..65"}));
  ASSERT_EQ(j["parameters"].size(), 2u);
  EXPECT_EQ(j["best_agreement"], 20);
  ASSERT_FALSE(j["regions"].empty());
  EXPECT_EQ(j["regions"][0]["bounds"][1]["name"], "R");
  for (const json& p : j["parameters"]) EXPECT_EQ(p["best_agreement"], 20) << p.dump();
}

TEST(Fit, ExampleOfTheReadme) {
  std::ifstream f(std::string(QIRN_SOURCE_DIR) + "/doc/examples/solar-equation.txt", std::ios::binary);
  std::ostringstream text;
  text << f.rdbuf();
  const json j = Fit(Request(kSolar, text.str(), {"e=2..3"}));
  const json& e = j["parameters"][0];
  EXPECT_EQ(e["best_agreement"], 26);
  EXPECT_TRUE(Inside(e["intervals"], "2;30"));
  std::map<std::string, std::string> notes;
  for (const json& row : j["rows"]) notes[row["argument"]] = row["note"];
  const std::map<std::string, std::string> expected = {
      {"42", "place 2: 27 for 57"},
      {"96", "the value of the previous row; place 2: 9 for 0"},
      {"138", "off by one in the last place"},
      {"156", "places 1 and 2 exchanged"}};
  EXPECT_EQ(notes, expected);
}

TEST(Fit, BadLinesAreReportedAndPlacesCanBeFewer) {
  std::string table = MakeTable(kSolar, "e", "2;29,30", Range(1, 20), 2, false);
  table += "21 0;49;15\n";  // not a number
  FitRequest r = Request(kSolar, table, {"e=2..3"});
  const FitOutput o = RunFit(r);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err.rfind("qirn: attested.txt: line 22: ", 0), 0u) << o.err;
  EXPECT_EQ(json::parse(o.out)["parameters"][0]["best_agreement"], 20);
  // Compared to one place: the attested values are rounded to it too, and
  // the estimates are shown to three places.
  r.places = 1;
  const json j = Fit(r);
  const json& e = j["parameters"][0];
  EXPECT_EQ(e["best_agreement"], 20);
  EXPECT_TRUE(Inside(e["intervals"], "2;29,30"));
  const std::string low = e["intervals"][0]["low"];
  EXPECT_EQ(std::count(low.begin(), low.end(), ','), 2) << low;
}

TEST(Fit, OneRowLeavesTheStandardErrorUndetermined) {
  const json j = Fit(Request(kSolar, "30 1;9,7\n", {"e=2..3"}));
  const json& e = j["parameters"][0];
  EXPECT_TRUE(e["standard_error"].is_null()) << e.dump();
  EXPECT_EQ(e["best_agreement"], 1);
  EXPECT_TRUE(Inside(e["intervals"], "2;30"));
}

TEST(Fit, Errors) {
  const std::string table = MakeTable(kSolar, "e", "2;29,30", Range(1, 5), 2, false);
  struct Bad {
    std::vector<std::string> params;
    std::string program;
    int status;
    std::string message;
  };
  const Bad bad[] = {
      {{}, kSolar, 2, "qirn: fit needs one to three --param NAME=LOW..HIGH\n"},
      {{"e=2..3", "f=1..2", "g=1..2", "h=1..2"}, kSolar, 2, "qirn: fit needs one to three --param NAME=LOW..HIGH\n"},
      {{"e=2"}, kSolar, 2, "qirn: --param takes NAME=LOW..HIGH with numbers: e=2\n"},
      {{"e=3..2"}, kSolar, 2, "qirn: --param e: LOW must be below HIGH\n"},
      {{"f=2..3"}, kSolar, 2, "qirn: --param f: the program has no $f\n"},
      {{"e=2..3", "e=1..2"}, kSolar, 2, "qirn: --param e is given twice\n"},
      {{"e=2..3"}, "ENTER FOO $e", 2, "qirn: line 1: FOO: unknown command\n"},
      {{"e=3..4"}, "$e ACH", 1, "qirn: line 1: ACH: ILLEGAL ARGUMENT of ARC CHORD\n"},
  };
  for (const Bad& b : bad) {
    FitRequest r = Request(b.program, table, b.params);
    const FitOutput o = RunFit(r);
    EXPECT_EQ(o.status, b.status) << b.message;
    EXPECT_EQ(o.err, b.message);
    EXPECT_EQ(o.out, "");
  }
  FitRequest r = Request(kSolar, "# nothing\n", {"e=2..3"});
  const FitOutput o = RunFit(r);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err.rfind("qirn: attested.txt: ", 0), 0u) << o.err;
  // A sexagesimal program against decimal values.
  r.compare_text = "1 0.04\n2 0.08\n";
  EXPECT_EQ(RunFit(r).status, 2);
}

}  // namespace
}  // namespace qirn

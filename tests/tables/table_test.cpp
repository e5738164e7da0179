// `qirn table` through RunTable: entries and differences against MPFR,
// exact stepping, the comparison with the example files, every format
// parsed back, and the errors.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tables/table.h"
#include "trig/mpfr_oracle.h"

namespace qirn {
namespace {

using nlohmann::json;
using test::Mp;

// Reads an example file from the source tree's doc/examples as bytes, so line endings stay as
// written; a file that cannot be opened yields an empty string.
std::string ReadExample(const std::string& name) {
  std::ifstream f(std::string(QIRN_SOURCE_DIR) + "/doc/examples/" + name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A chord table on radius 60 from 0;30 to 180 in steps of 0;30, which gives 360 rows: the k-th row
// (counting from 1) has the argument k/2 degrees. Chords(-1) is used where the places should
// follow the compared file, as the whole-range comparison below relies on.
TableRequest Chords(int places) {
  TableRequest r;
  r.program = "CH";
  r.settings.radius = 60;
  r.from = "0;30";
  r.to = "180";
  r.step = "0;30";
  r.places = places;
  return r;
}

// Works on a copy so the caller's format is left alone. On a failed run it returns an empty
// object, so the checks that follow fail on missing keys rather than on a parse error.
json Rows(const TableRequest& base) {
  TableRequest r = base;
  r.format = "json";
  const TableOutput o = RunTable(r);
  EXPECT_EQ(o.status, 0) << o.err;
  return o.status == 0 ? json::parse(o.out) : json::object();
}

// Greek text of units of place p ("0;31,25"), as the table writes it.
std::string Greek(long long units, int p) {
  // The sign is taken off first and the magnitude is split from the last place upward; what
  // remains after p divisions is the integer part. Example: 1885 units at p = 2 gives 1885 % 60 =
  // 25, then 31 % 60 = 31 with 0 left over, so "0;31,25". With p = 0 only the integer is written.
  const bool negative = units < 0;
  unsigned long long u = negative ? -units : units;
  std::vector<int> places(p);
  for (int i = p - 1; i >= 0; --i) {
    places[i] = static_cast<int>(u % 60);
    u /= 60;
  }
  std::string t = (negative ? "-" : "") + std::to_string(u);
  for (int i = 0; i < p; ++i) t += (i == 0 ? ";" : ",") + std::to_string(places[i]);
  return t;
}

// The chord of `half_degrees`/2 degrees on radius 60 in units of place p,
// rounded half up or truncated: independent of the calculator.
long long ChordUnits(int half_degrees, int p, bool trunc) {
  // Chord = 2R·sin(arc/2) with R = 60, so 120·sin. An arc of h/2 degrees has a half arc of h/4
  // degrees, which is π·h/720 radians. Example: h = 1, p = 2 gives 120·sin(0;15°) ≈ 0.523597,
  // times 3600 ≈ 1884.95, which floors to 1885 after adding 0.5. The largest value, 120·60^4, fits
  // in a long.
  Mp a, c, scale;
  mpfr_const_pi(a, MPFR_RNDN);
  mpfr_mul_si(a, a, half_degrees, MPFR_RNDN);
  mpfr_div_ui(a, a, 720, MPFR_RNDN);  // half the arc, in radians
  mpfr_sin(c, a, MPFR_RNDN);
  mpfr_mul_ui(c, c, 120, MPFR_RNDN);
  mpfr_ui_pow_ui(scale, 60, p, MPFR_RNDN);
  mpfr_mul(c, c, scale, MPFR_RNDN);
  // Half up; a truncation keeps the exact chords (of 60 and 180) whole.
  mpfr_add_d(c, c, trunc ? 1e-30 : 0.5, MPFR_RNDN);
  mpfr_floor(c, c);
  return mpfr_get_si(c, MPFR_RNDN);
}

// Each setting is run over all 360 rows. d1 is checked from the second row and d2 from the third,
// because they need one or two earlier entries. The differences are formed in units and only then
// written as text, so a negative difference carries its sign on the integer part: −1 unit at two
// places is "-0;0,1".
TEST(Table, ChordEntriesAndDifferencesMatchMpfr) {
  for (const auto& [places, trunc] : std::vector<std::pair<int, bool>>{{2, false}, {4, false}, {3, true}}) {
    SCOPED_TRACE(places);
    TableRequest r = Chords(places);
    r.trunc = trunc;
    const json j = Rows(r);
    ASSERT_EQ(j["rows"].size(), 360u);
    long long before = 0, d1_before = 0;
    for (int k = 1; k <= 360; ++k) {
      const json& row = j["rows"][k - 1];
      const long long units = ChordUnits(k, places, trunc);
      // An odd k is a half degree, written as the whole part followed by ";30". An even k is a
      // whole degree.
      const std::string arg = k % 2 ? std::to_string(k / 2) + ";30" : std::to_string(k / 2);
      ASSERT_EQ(row["argument"], arg);
      ASSERT_EQ(row["entry"], Greek(units, places)) << arg;
      if (k > 1) {
        ASSERT_EQ(row["d1"], Greek(units - before, places)) << arg;
      }
      if (k > 2) {
        ASSERT_EQ(row["d2"], Greek(units - before - d1_before, places)) << arg;
      }
      d1_before = units - before;
      before = units;
    }
  }
}

// The argument k/2 degrees is π·k/360 radians. The sine is scaled by 10^6, rounded half up, and
// written with exactly six decimals. An odd k is written as ".5" and an even k as ".0".
TEST(Table, DecimalEntriesMatchMpfr) {
  TableRequest r;
  r.program = "SI";
  r.settings.mode = 'D';
  r.from = "0";
  r.to = "90";
  r.step = "0.5";
  r.places = 6;
  const json j = Rows(r);
  ASSERT_EQ(j["rows"].size(), 181u);
  for (int k = 0; k <= 180; ++k) {
    Mp a, s;
    mpfr_const_pi(a, MPFR_RNDN);
    mpfr_mul_si(a, a, k, MPFR_RNDN);
    mpfr_div_ui(a, a, 360, MPFR_RNDN);
    mpfr_sin(s, a, MPFR_RNDN);
    mpfr_mul_ui(s, s, 1000000, MPFR_RNDN);
    mpfr_add_d(s, s, 0.5, MPFR_RNDN);
    mpfr_floor(s, s);
    const long u = mpfr_get_si(s, MPFR_RNDN);
    char want[32];
    std::snprintf(want, sizeof want, "%ld.%06ld", u / 1000000, u % 1000000);
    const json& row = j["rows"][k];
    ASSERT_EQ(row["argument"], std::to_string(k / 2) + (k % 2 ? ".5" : ".0"));
    ASSERT_EQ(row["entry"], want) << row["argument"];
  }
}

// ENTER leaves each argument unchanged, so only the argument column of the rows matters here.
std::vector<std::string> Arguments(const std::string& from, const std::string& to, const std::string& step,
                                   char mode = 0) {
  TableRequest r;
  r.program = "ENTER";
  r.from = from;
  r.to = to;
  r.step = step;
  r.settings.mode = mode;
  std::vector<std::string> out;
  const json j = Rows(r);
  for (const json& row : j["rows"]) out.push_back(row["argument"]);
  return out;
}

TEST(Table, ArgumentsAreSteppedExactly) {
  // Ten steps of 0.1 land exactly on 1 (binary steps would not).
  EXPECT_EQ(Arguments("0", "1", "0.1"), (std::vector<std::string>{"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6",
                                                                   "0.7", "0.8", "0.9", "1.0"}));
  // A negative step walks downward and passes through zero. Each argument is written in its
  // shortest sexagesimal form.
  EXPECT_EQ(Arguments("1", "-1", "-0;20"), (std::vector<std::string>{"1", "0;40", "0;20", "0", "-0;20", "-0;40", "-1"}));
  // Sixty steps of one third from 0 to 0;0,1 give 61 arguments. The last one carries into the
  // seconds place and is written "0;0,1", not with 60 thirds.
  const std::vector<std::string> thirds = Arguments("0", "0;0,1", "0;0,0,1");
  ASSERT_EQ(thirds.size(), 61u);
  EXPECT_EQ(thirds[59], "0;0,0,59");
  EXPECT_EQ(thirds[60], "0;0,1");
  // A step that does not land on B stops before it; a bare whole number
  // follows the decimal --from, and the mode's notation is kept.
  EXPECT_EQ(Arguments("0.25", "1", "0.5"), (std::vector<std::string>{"0.25", "0.75"}));
  EXPECT_EQ(Arguments("10", "12", "1", 'D'), (std::vector<std::string>{"10", "11", "12"}));
  EXPECT_EQ(Arguments("1,0", "1,2", "1", 'S'), (std::vector<std::string>{"1,0", "1,1", "1,2"}));
  // When --from equals --to, the result is a single row whatever the step.
  EXPECT_EQ(Arguments("0;30", "0;30", "1"), (std::vector<std::string>{"0;30"}));
}

TEST(Table, ComparisonWithTheExampleFiles) {
  TableRequest r;
  r.program = "CH";
  r.settings.radius = 60;
  r.compare = true;
  r.compare_name = "chord-table.txt";
  r.compare_text = ReadExample("chord-table.txt");
  const json text = Rows(r);
  r.compare_name = "chord-table.json";
  r.compare_text = ReadExample("chord-table.json");
  const json dishas = Rows(r);
  // The text file and the JSON file must give output that is equal key for key.
  EXPECT_EQ(text, dishas);  // the two forms of one table
  ASSERT_EQ(text["rows"].size(), 14u);
  struct Want {
    int row;
    std::string entry, attested;
    int residual;
    std::string note;
  };
  // A residual is the attested value minus the computed one, in units of the last place. Example:
  // for 115;40,54 against 115;54,40 the residual is (40·60+54) − (54·60+40) = 2454 − 3280 = −826.
  for (const Want& w : std::vector<Want>{{0, "0;31,25", "0;31,25", 0, ""},
                                         {3, "2;5,39", "2;5,40", 1, "off by one in the last place"},
                                         {7, "31;3,30", "31;3,50", 20, "place 2: 50 for 30"},
                                         {10, "99;29,4", "99;29,5", 1, "off by one in the last place"},
                                         {11, "103;55,23", "103;55,23", 0, ""},
                                         {12, "115;54,40", "115;40,54", -826, "places 1 and 2 exchanged"}}) {
    const json& row = text["rows"][w.row];
    EXPECT_EQ(row["entry"], w.entry);
    EXPECT_EQ(row["attested"], w.attested);
    EXPECT_EQ(row["residual"], w.residual);
    EXPECT_EQ(row["note"], w.note);
  }
  const json& s = text["summary"];
  EXPECT_EQ(s["entries"], 14);
  EXPECT_EQ(s["exact"], 10);
  EXPECT_EQ(s["off_by_one"], 2);
  EXPECT_EQ(s["larger"], 2);
  // The sum of the residuals is 1 + 20 + 1 − 826 = −804. Divided over all 14 entries, exact ones
  // included, this gives about −57.43, the figure the text summary prints.
  EXPECT_NEAR(s["mean_residual"].get<double>(), (1 + 20 + 1 - 826) / 14.0, 1e-4);

  // Over the whole range only the attested rows are compared.
  TableRequest whole = Chords(-1);
  whole.compare = true;
  whole.compare_name = "chord-table.txt";
  whole.compare_text = ReadExample("chord-table.txt");
  const json all = Rows(whole);
  // Every row of the range is kept. Only 14 of them carry an attested value and count in the
  // summary. Row index 6 is argument 3;30 and row index 223 is argument 112.
  ASSERT_EQ(all["rows"].size(), 360u);
  EXPECT_EQ(all["summary"]["entries"], 14);
  EXPECT_EQ(all["rows"][3]["entry"], "2;5,39");     // the attested places are the default
  EXPECT_EQ(all["rows"][6]["residual"], nullptr);   // 3;30 is not attested
  EXPECT_EQ(all["rows"][6]["attested"], "");
  EXPECT_EQ(all["rows"][223]["residual"], 1);       // 112
}

TEST(Table, DecimalComparison) {
  TableRequest r;
  r.program = "SI";
  r.settings.mode = 'D';
  r.compare = true;
  r.compare_name = "sines.txt";
  r.compare_text = "30 0.5\n45 0.7072\n60 0.8660\n90 1.0001\n";
  const json j = Rows(r);
  ASSERT_EQ(j["rows"].size(), 4u);
  // Each entry is given as many decimals as its attested value: one for 0.5 and four for the
  // others. So 0.7072 against 0.7071 has a residual of 1.
  const int residual[] = {0, 1, 0, 1};
  const char* entry[] = {"0.5", "0.7071", "0.8660", "1.0000"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(j["rows"][i]["entry"], entry[i]);
    EXPECT_EQ(j["rows"][i]["residual"], residual[i]);
  }
}

// In the Chinese mode the places compared are places of a fen, and so are
// the explanations of a disagreement.
TEST(Table, ChineseComparisonExplainsInPlacesOfAFen) {
  TableRequest r;
  r.program = "2 *";
  r.settings.mode = 'C';
  r.compare = true;
  r.compare_name = "days.txt";
  r.compare_text = "1D10F 2D20F\n2D 4D1F\n3D5F 6D30F\n4D 8D\n";
  const json j = Rows(r);
  ASSERT_EQ(j["rows"].size(), 4u);
  // The fen is place 0 here. 3D5F doubled is 6D10F, and the attested 6D30F is explained as "30 for
  // 10". 4D1F against the computed 4D is one unit off.
  const char* note[] = {"", "off by one in the last place", "place 0: 30 for 10", ""};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(j["rows"][i]["note"], note[i]) << i;
}

// An RFC 4180 reader: quoted fields, doubled quotes, CRLF records.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  // The parser starts with one record holding one empty field. Outside quotes, a comma opens a new
  // field and CRLF opens a new record. Inside quotes, a doubled quote adds a single quote
  // character.
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    std::string& field = records.back().back();
    if (quoted) {
      if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
      else if (ch == '"') quoted = false;
      else field += ch;
    } else if (ch == '"') {
      quoted = true;
    } else if (ch == ',') {
      records.back().emplace_back();
    } else if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      records.emplace_back(1);
    } else {
      EXPECT_NE(ch, '\n') << "a bare line feed ends no record";
      field += ch;
    }
  }
  // A final CRLF leaves an empty record with one empty field; that record is dropped.
  if (records.back().size() == 1 && records.back()[0].empty()) records.pop_back();
  return records;
}

// Null becomes an empty cell, a string is used as it is, and a number is written through dump, so
// a residual of 1 becomes "1".
std::string Cell(const json& v) { return v.is_null() ? "" : v.is_string() ? v.get<std::string>() : v.dump(); }

TEST(Table, EveryFormatParsesBack) {
  TableRequest r;
  r.program = "CH";
  r.settings.radius = 60;
  r.compare = true;
  r.compare_name = "chord-table.txt";
  r.compare_text = ReadExample("chord-table.txt");
  const json j = Rows(r);
  const std::vector<std::string> names = j["columns"];
  ASSERT_EQ(names, (std::vector<std::string>{"argument", "entry", "d1", "d2", "attested", "residual", "note"}));
  auto output = [&](const char* format) {
    TableRequest f = r;
    f.format = format;
    const TableOutput o = RunTable(f);
    EXPECT_EQ(o.status, 0);
    return o.out;
  };
  // The expected grid is the header followed by one row per JSON row, in the column order the JSON
  // lists. CSV and TSV must both read back to this same grid.
  std::vector<std::vector<std::string>> want{names};
  for (const json& row : j["rows"]) {
    want.emplace_back();
    for (const std::string& n : names) want.back().push_back(Cell(row[n]));
  }
  EXPECT_EQ(ParseCsv(output("csv")), want);

  std::vector<std::vector<std::string>> tsv;
  std::istringstream lines(output("tsv"));
  for (std::string line; std::getline(lines, line);) {
    tsv.emplace_back();
    size_t pos = 0;
    // Fields are split on every tab with no quoting, so a field that contained a tab would break
    // the comparison.
    for (size_t tab; (tab = line.find('\t', pos)) != std::string::npos; pos = tab + 1)
      tsv.back().push_back(line.substr(pos, tab - pos));
    tsv.back().push_back(line.substr(pos));
  }
  EXPECT_EQ(tsv, want);

  const std::string tex = output("tex");
  // The column spec has six right-aligned columns and a left-aligned note column. A minus sign is
  // set as $-$, as the expected row shows.
  EXPECT_EQ(tex.rfind("\\begin{tabular}{rrrrrrl}\n", 0), 0u);
  EXPECT_NE(tex.find("2 & 2;5,39 & 0;31,24 & $-$0;0,1 & 2;5,40 & 1 & off by one in the last place \\\\\n"),
            std::string::npos);
  EXPECT_NE(tex.find("\\end{tabular}\n"), std::string::npos);

  // Text: a heading, one line per row, the summary.
  const std::string text = output("text");
  std::istringstream tl(text);
  std::vector<std::string> tlines;
  for (std::string line; std::getline(tl, line);) tlines.push_back(line);
  // The text output has one heading line, 14 row lines and two summary lines. tlines[4] is
  // therefore the row with index 3, whose attested value is 2;5,40.
  ASSERT_EQ(tlines.size(), 1u + 14u + 2u);
  EXPECT_EQ(tlines[0].substr(0, 8), "argument");
  EXPECT_NE(tlines[4].find("2;5,40"), std::string::npos);
  EXPECT_EQ(tlines.back(), "14 entries, 14 compared: 10 exact, 2 off by one, 2 larger; mean residual -57.43, "
                           "standard deviation 213.22");
  // The integer parts of the entries end in one column (rows 1 and 120).
  EXPECT_EQ(tlines[2].find(';'), tlines[12].find(';'));
}

TEST(Table, ColumnsChosenAndOrdered) {
  TableRequest r = Chords(2);
  r.to = "2";
  r.columns = "d1,argument";
  const json j = Rows(r);
  EXPECT_EQ(j["columns"], json::parse("[\"d1\",\"argument\"]"));
  // Row index 1 is argument 1. Its first difference is the chord of 1 minus the chord of 0;30.
  EXPECT_EQ(j["rows"][1], json::parse("{\"d1\":\"0;31,25\",\"argument\":\"1\"}"));
  r.format = "csv";
  // The first row has no difference, so its d1 cell is empty. Fields that contain a comma are
  // quoted, and each record ends in CRLF.
  EXPECT_EQ(RunTable(r).out, "d1,argument\r\n,0;30\r\n\"0;31,25\",1\r\n\"0;31,25\",1;30\r\n\"0;31,24\",2\r\n");
}

// Historical arithmetic acts inside each entry's program: every entry is
// what a calculator gives for the same keys with --work.
TEST(Table, WorkAppliesInsideEachEntry) {
  TableRequest r;
  r.program = "CH 7 / SQ";
  r.settings.radius = 60;
  r.from = "1";
  r.to = "30";
  r.step = "1";
  r.run.work = 1;
  r.places = 3;
  const json with = Rows(r);
  r.run.work = -1;
  const json without = Rows(r);
  int differ = 0;
  for (int k = 1; k <= 30; ++k) {
    std::string error;
    // The reference runs the same keys on a fresh machine with work 1. It then runs RO 3 with
    // default options and strips the blanks from X.
    auto m = Machine::Create(nullptr, r.settings, error);
    Program p;
    UsageError u;
    ASSERT_TRUE(ParseProgram(std::to_string(k) + " CH 7 / SQ", p, u));
    RunOptions work;
    work.work = 1;
    ASSERT_EQ(m->Run(p, work).outcome, Outcome::Ok);
    ASSERT_TRUE(ParseProgram("RO 3", p, u));
    m->Run(p, RunOptions{});
    std::string shown;
    for (char ch : m->XText(false))
      if (ch != ' ') shown += ch;
    while (std::count(shown.begin(), shown.end(), ',') < 2) shown += shown.find(';') == std::string::npos ? ";0" : ",0";
    EXPECT_EQ(with["rows"][k - 1]["entry"], shown) << k;
    differ += with["rows"][k - 1]["entry"] != without["rows"][k - 1]["entry"];
  }
  // More than 10 of the 30 entries must change when work is on. This shows the option really acts
  // inside each row's program.
  EXPECT_GT(differ, 10);
}

TEST(Table, ErrorsStopWithAMessageAndNoOutput) {
  struct Case {
    const char* what;
    void (*change)(TableRequest&);
    int status;
    const char* message;
  };
  // Every case starts from a chord table on radius 1 up to 4 and changes a single field. Example:
  // a step of 0;0,0,1 from 0;30 to 4 would give 3.5 · 216000 = 756000 rows. The calculator case is
  // the only one expected to give status 1; its message names 2;30 as the argument whose run
  // failed.
  const Case cases[] = {
      {"zero step", [](TableRequest& r) { r.step = "0"; }, 2, "--step must not be zero"},
      {"wrong way", [](TableRequest& r) { r.step = "-1"; }, 2, "does not lead from"},
      {"two systems", [](TableRequest& r) { r.step = "0.5"; }, 2, "one number system"},
      {"not a number", [](TableRequest& r) { r.to = "1;75"; }, 2, "--to 1;75"},
      {"half a range", [](TableRequest& r) { r.to.clear(); }, 2, "go together"},
      {"no range", [](TableRequest& r) { r.from = r.to = r.step = ""; }, 2, "--compare FILE"},
      {"format", [](TableRequest& r) { r.format = "xls"; }, 2, "--format xls"},
      {"column", [](TableRequest& r) { r.columns = "argument,chord"; }, 2, "unknown column \"chord\""},
      {"comparison column", [](TableRequest& r) { r.columns = "residual"; }, 2, "needs --compare"},
      {"places", [](TableRequest& r) { r.places = 15; }, 2, "RO 15: answer out of range"},
      {"too many rows", [](TableRequest& r) { r.step = "0;0,0,1"; }, 2, "more than 100000 rows"},
      {"program", [](TableRequest& r) { r.program = "CH FOO"; }, 2, "line 1: FOO: unknown command"},
      {"parameter", [](TableRequest& r) { r.program = "$R CH"; }, 2, "$R: no value"},
      {"calculator", [](TableRequest& r) { r.program = "ACH"; }, 1,
       "qirn: argument 2;30: line 1: ACH: ILLEGAL ARGUMENT"},
      {"nothing usable", [](TableRequest& r) {
         r.compare = true;
         r.compare_name = "bad.txt";
         r.compare_text = "arc chord\n1 x\n";
       }, 2, "qirn: bad.txt: line 2: the value \"x\" is not a number\nqirn: bad.txt: no usable entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableRequest r = Chords(2);
    r.settings.radius = 1;
    r.to = "4";
    c.change(r);
    const TableOutput o = RunTable(r);
    // Whatever the failure, the checks are the same: no standard output, a message that contains
    // the expected text, and an error stream that ends in a newline.
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(o.err.back(), '\n');
  }
}

TEST(Table, BadAttestedLinesAreReportedAndTheRestCompared) {
  TableRequest r = Chords(2);
  r.to = "3";
  r.compare = true;
  r.compare_name = "c.txt";
  r.compare_text = "0;30 0;31,25\n1 1;2,5O\n2 2;5,40\n7 7;19,36\n2 2;5,39\n";
  const TableOutput o = RunTable(r);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err,
            "qirn: c.txt: line 2: the value \"1;2,5O\" is not a number\n"
            "qirn: c.txt: line 4: the argument 7 is not among the table's arguments\n"
            "qirn: c.txt: line 5: the argument 2 is given again (first on line 3); skipped\n");
  // The range 0;30..3 has six rows. Only 0;30 and 2 are compared: 0;30 agrees exactly and 2;5,40
  // against 2;5,39 is one unit off.
  EXPECT_NE(o.out.find("6 entries, 2 compared: 1 exact, 1 off by one, 0 larger"), std::string::npos) << o.out;
}

TEST(Table, PlotMarksEveryDisagreement) {
  TableRequest r;
  r.program = "CH";
  r.settings.radius = 60;
  r.compare = true;
  r.compare_name = "chord-table.txt";
  r.compare_text = ReadExample("chord-table.txt");
  r.plot = true;
  const TableOutput o = RunTable(r);
  ASSERT_EQ(o.status, 0);
  size_t rings = 0;
  // The search restarts one character past each hit. Of the 14 example entries 10 agree exactly,
  // which leaves 4 to be marked.
  for (size_t p = 0; (p = o.svg.find("class=\"disagreement\"", p)) != std::string::npos; ++p) ++rings;
  EXPECT_EQ(rings, 4u);
  EXPECT_EQ(o.svg.rfind("<?xml", 0), 0u);
  // Seven characters is the length of "</svg>" followed by its newline.
  EXPECT_EQ(o.svg.substr(o.svg.size() - 7), "</svg>\n");
}

}  // namespace
}  // namespace qirn

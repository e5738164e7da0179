// The program runner from the shell: output, error lines and exit statuses
// of the real program, and --state leaving the state file alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/command_table.h"
#include "console/files.h"
#include "storage/storage.h"
#include "support/rig.h"

namespace qirn::test {
namespace {

namespace fs = std::filesystem;

// Holds what one run of the program printed to standard output and standard error, with its exit
// status.
struct Ran {
  std::string out, err;
  int status;
};

std::string Slurp(const fs::path& p) {
  // The file is read in binary so comparisons see the bytes as they were written.
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Wraps a string in single quotes for the shell; each embedded quote becomes '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string& a) {
  std::string q = "'";
  for (char ch : a) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return q + "'";
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs and tests from sharing a directory; removing it first
    // clears anything left from an earlier run.
    dir_ = fs::temp_directory_path() / ("qirn-cli-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Ran Run(const std::vector<std::string>& args, const std::string& stdin_text = "") {
    // The command first changes into the test directory, so files the program reads or writes by
    // relative name, such as save.qn, land there.
    std::string cmd = "cd " + Quoted(dir_.string()) + " && " + Quoted(QIRN_BINARY);
    for (const std::string& a : args) cmd += " " + Quoted(a);
    std::ofstream(dir_ / ".in") << stdin_text;
    cmd += " <.in >.out 2>.err";
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status; WEXITSTATUS takes the program's exit code out of it.
    Ran r{Slurp(dir_ / ".out"), Slurp(dir_ / ".err"), WEXITSTATUS(raw)};
    // The redirection files are removed so Files() lists only what the program itself left behind.
    for (const char* f : {".in", ".out", ".err"}) fs::remove(dir_ / f);
    return r;
  }
  // The names of the files in the directory.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets the result be compared with a fixed vector.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(Cli, ProgramsPrintTheirResultsAndReportErrorsWithTheirLines) {
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
    int status;
  } cases[] = {
      {{"-e", "1;30 2 +"}, "3;30\n", "", 0},
      {{"-e", "cb 60 1 ch", "--full"}, "1; 2,49,51,48, 0,25,27,22, 1,18,28,45,46,22\n", "", 0},
      {{"--radius", "60", "-e", "1 CH"}, "1; 2,49,51,48, 0,25,27,22, 1,18,28,46\n", "", 0},
      {{"-e", "1,40;30 = MODE S = MODE C = MODE Z = CONV ="},
       "100;30\n1,40;30\n100d 1,23,20f\n0r  3s 10;30\n100.5\n", "", 0},
      {{"-e", "12.375 CONV"}, "12;22,30\n", "", 0},
      {{"--mode", "D", "-e", "1 3 /"}, "0.33333333333333333\n", "", 0},
      {{"-e", "-1;30 ="}, "-1;30\n", "", 0},
      {{"-e", "1 2 +# a comment right after a token"}, "3\n", "", 0},
      {{"-e", "2 ST 5 DESC 5 \"a register\" 7 RC 5 *"}, "14\n", "", 0},
      {{"-e", "$e 2 *", "--set", "e=1;30"}, "3\n", "", 0},
      {{"-e", "1 3 /", "--work", "2"}, "0;20\n", "", 0},
      {{"-e", "0;0,59 0;0,0,59 +", "--work", "1", "--work-trunc"}, "0\n", "", 0},
      {{"-e", "5 =", "-e", "", "-e", "0 /"}, "5\n", "qirn: line 3: /: DIVISON by ZERO\n", 1},
      {{"-e", "3 ACH"}, "", "qirn: line 1: ACH: ILLEGAL ARGUMENT of ARC CHORD\n", 1},
      {{"-e", "1 CS SR"}, "", "qirn: line 1: SR: SQUARE ROOT of a NEGATIVE NUMBER\n", 1},
      {{"-e", "1 2 FOO"}, "", "qirn: line 1: FOO: unknown command\n", 2},
      {{"-e", "1;60"}, "", "qirn: line 1: 1;60: unknown command\n", 2},
      {{"-e", "3S40"}, "", "qirn: line 1: 3S40: unknown command\n", 2},
      {{"-e", "1 = RO"}, "", "qirn: line 1: RO: missing answer: a place: 0 to 14; 0 to 19 in the decimal mode; 0 to 11, D or F in the Chinese mode\n", 2},
      {{"-e", "1 = F 12", "--mode", "C"}, "", "qirn: line 1: F 12: answer out of range: 0 to 11 in this mode\n", 2},
      {{"-e", "$y"}, "", "qirn: line 1: $y: no value (give it with --set y=VALUE)\n", 2},
      {{"-e", "1", "--mode", "Q"}, "", "qirn: --mode takes G, S, C, Z or D (see qirn --help)\n", 2},
      {{"-e", "1", "--radius", "0"}, "", "qirn: --radius takes 1 to 9999 (see qirn --help)\n", 2},
      {{"-e", "1", "-f", "x"}, "", "qirn: give the program with -e or with -f, not both (see qirn --help)\n", 2},
      {{"-f", "missing.qn"}, "", "qirn: missing.qn: No such file or directory (see qirn --help)\n", 2},
      {{"--mode", "S"}, "", "qirn: these options go with a program: -e PROGRAM or -f FILE (see qirn --help)\n", 2},
  };
  for (const Case& k : cases) {
    std::string what;
    for (const std::string& a : k.args) what += a + " ";
    Ran r = Run(k.args);
    EXPECT_EQ(r.out, k.out) << what;
    EXPECT_EQ(r.err, k.err) << what;
    EXPECT_EQ(r.status, k.status) << what;
  }
  // An option the program does not know is a usage error as well.
  EXPECT_EQ(Run({"--bogus"}).status, 2);
}

TEST_F(Cli, ProgramFilesAndStandardInputCountTheirLines) {
  std::ofstream(dir_ / "p.qn") << "# a radius\n1 2 +\n\nCB # but which?\n";
  Ran r = Run({"-f", "p.qn"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "qirn: line 4: CB: missing answer: a radius, 1 to 9999\n");
  EXPECT_EQ(r.status, 2);
  std::ofstream(dir_ / "p.qn") << "# the chord of one degree\nCB 60\n\n1 CH =   # X\n0 / \n";
  r = Run({"-f", "p.qn"});
  EXPECT_EQ(r.out, "1; 2,49,51,48, 0,25,27,22, 1,18,28,46\n");
  EXPECT_EQ(r.err, "qirn: line 5: /: DIVISON by ZERO\n");
  EXPECT_EQ(r.status, 1);
  // "-" as the file name reads the program from standard input.
  r = Run({"-f", "-"}, "1 2\n+\n");
  EXPECT_EQ(r.out, "3\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Files(), std::vector<std::string>{"p.qn"});  // nothing else written
}

TEST_F(Cli, StateIsReadButNeverWrittenOrRenamed) {
  {
    // The rig saves through PosixFiles into the test directory, producing a real save.qn for the
    // runner to read.
    Rig rig;
    PosixFiles files(dir_.string());
    rig.con.files = &files;
    rig.st().Use_Disk = true;
    rig.Run("7;30\r");  // the end of the keys saves
  }
  const std::string before = Slurp(dir_ / "save.qn");
  ASSERT_FALSE(before.empty());
  // The program changes X, stores into a register and clears; with --state the printed 7;30 shows
  // the saved state was loaded, and the file must still be byte for byte the same.
  Ran r = Run({"--state", "-e", "= 2 * ST 0 CLEAR A"});
  EXPECT_EQ(r.out, "7;30\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Slurp(dir_ / "save.qn"), before);

  // A damaged state file ends the run with status 2, and the file is neither rewritten nor joined
  // by another file.
  std::ofstream(dir_ / "save.qn", std::ios::trunc) << "damaged";
  r = Run({"--state", "-e", "1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "qirn: --state: SAVE.QN cannot be read or is damaged (see qirn --help)\n");
  EXPECT_EQ(Slurp(dir_ / "save.qn"), "damaged");
  EXPECT_EQ(Files(), std::vector<std::string>{"save.qn"});  // no SAVE.BAD
}

TEST_F(Cli, HelpListsEveryOption) {
  Ran h = Run({"-h"});
  EXPECT_EQ(h.status, 0);
  // -h and --help must give identical output.
  EXPECT_EQ(h.out, Run({"--help"}).out);
  for (const char* option : {"/n", "-e", "-f", "--state", "--mode", "--radius", "--radians", "--degrees", "--set",
                             "--full", "--work", "--work-trunc", "table", "fit", "--from", "--to", "--step",
                             "--places", "--trunc", "--compare", "--format", "--plot", "--columns", "--param",
                             "--version"})
    EXPECT_NE(h.out.find(option), std::string::npos) << option;
  // The man page documents every command word of the table.
  const std::string man = Slurp(fs::path(QIRN_SOURCE_DIR) / "doc" / "qirn.1");
  // find is a plain substring search, so a word counts as documented if it appears anywhere in the
  // man page, even inside a longer word.
  for (const Command& cmd : Commands()) {
    // Commands with an empty word are reached only by keys and have no word to look for.
    if (!cmd.word.empty()) {
      EXPECT_NE(man.find(std::string(cmd.word)), std::string::npos) << cmd.word;
    }
  }
  Ran v = Run({"--version"});
  EXPECT_EQ(v.out, "qirn 1.0.0\n");
}

}  // namespace
}  // namespace qirn::test

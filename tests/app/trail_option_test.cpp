// --trail FILE on the command line: with the full-screen calculator only,
// also after "/n"; the file is opened before the session and a trail
// appended to goes on from where the earlier one leaves the angle unit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "app/program.h"
#include "console/trail_file.h"

namespace qirn::test {
namespace {

// The result of one parse: the status CommandLineMain returned, whether it chose the full-screen
// calculator, and the trail name it left in the session.
struct Outcome {
  int status;
  bool full_screen;
  std::string trail;
};

// Takes the arguments by value so the argv pointers into their buffers stay valid during the call;
// argv ends with a null while argc leaves it out, and the captured standard error is thrown away
// so usage messages stay out of the test log.
Outcome Parse(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  bool full_screen = false;
  Session session;
  testing::internal::CaptureStderr();
  const int status = CommandLineMain(static_cast<int>(args.size()), argv.data(), full_screen, session);
  testing::internal::GetCapturedStderr();
  return {status, full_screen, session.trail_name};
}

TEST(TrailOption, GoesWithTheFullScreenCalculatorOnly) {
  struct Case {
    std::vector<std::string> args;
    int status;
    bool full_screen;
    std::string trail;
  } cases[] = {
      {{"qirn", "--trail", "t.qn"}, 0, true, "t.qn"},
      {{"qirn", "--trail=t.qn"}, 0, true, "t.qn"},
      {{"qirn", "/n", "--trail", "t.qn"}, 0, true, "t.qn"},
      {{"qirn", "/n", "x", "--trail=t.qn", "y"}, 0, true, "t.qn"},
      {{"qirn", "/n", "x"}, 0, true, ""},  // further arguments are ignored as ever
      {{"qirn", "--trail"}, 2, false, ""},
      {{"qirn", "--trail="}, 2, false, ""},
      {{"qirn", "/n", "--trail"}, 2, false, ""},
      {{"qirn", "--trail", "t.qn", "-e", "1"}, 2, false, ""},
      {{"qirn", "--trail", "t.qn", "table", "SI", "--from", "0", "--to", "1", "--step", "1"}, 2, false, ""},
  };
  for (const Case& k : cases) {
    const Outcome o = Parse(k.args);
    std::string what;
    for (const std::string& a : k.args) what += a + " ";
    EXPECT_EQ(o.status, k.status) << what;
    EXPECT_EQ(o.full_screen, k.full_screen) << what;
    // The trail name is compared only where the full-screen calculator was chosen; the rejected
    // cases, with status 2, leave it unchecked.
    if (k.full_screen) {
      EXPECT_EQ(o.trail, k.trail) << what;
    }
  }
}

TEST(TrailOption, OpeningReadsWhereAnEarlierTrailLeavesTheAngleUnit) {
  char dir[] = "/tmp/qirn-trail-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string name = std::string(dir) + "/trail.qn";
  {
    std::ofstream f(name);
    // Two RD count: the one after "#" is a comment, and so is the text after the second RD.
    f << "RD 30 SI\n# RD undone\n  RD  # X = 1\n";
  }
  // Each round appends a third RD, so round 0 sees two RD and round 1 sees three, and the expected
  // angle unit goes from 0 to 1.
  for (int round = 0; round < 2; ++round) {
    TrailFile file;
    Session session;
    session.trail_name = name;
    std::string error;
    ASSERT_TRUE(OpenTrail(file, session, error)) << error;
    EXPECT_EQ(session.trail_angle_unit, round == 0 ? 0 : 1);  // two RD, then three
    EXPECT_EQ(session.date.size(), 19u);
    // The file already holds text, so the offset of the appended line is above 0.
    const int64_t at = file.Append("RD\n");
    EXPECT_GT(at, 0);
    EXPECT_TRUE(file.Overwrite(at, "R"));
  }
  TrailFile dir_file;
  Session bad;
  bad.trail_name = dir;
  std::string error;
  // A directory cannot be opened as a trail, and the error names its path.
  EXPECT_FALSE(OpenTrail(dir_file, bad, error));
  EXPECT_NE(error.find(dir), std::string::npos);
  std::remove(name.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace qirn::test

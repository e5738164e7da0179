// The end of a run with the state file: the questions at Q when the save
// fails or would replace another program's file, the reason handed back at a
// forced end, and what the start-up screen tells about the file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "storage/storage.h"
#include "support/rig.h"
#include "support/screen_spy.h"

namespace qirn::test {
namespace {

// Scripted keys that record the screen before each read and can run an
// action (change the directory, say) just before a given key is read.
class HookedKeys : public KeySource {
 public:
  explicit HookedKeys(const Screen& screen) : screen_(screen) {}
  Key ReadKey() override {
    if (auto it = before.find(script.Consumed()); it != before.end()) it->second();
    seen.push_back(screen_);
    return script.ReadKey();
  }
  ScriptedKeys script;
  std::map<size_t, std::function<void()>> before;  // by index of the key
  std::vector<Screen> seen;

 private:
  const Screen& screen_;
};

struct DiskRun : Rig {
  HookedKeys hooked{con.screen};
  DiskRun() {
    st().Use_Disk = true;
    con.keys = &hooked;
  }
  // The dialog line and the X row as they were when key `index` was read.
  std::string Dialog(size_t index) { return RowChars(hooked.seen.at(index), 25, 1, 59); }
  std::string XRow(size_t index) { return RowChars(hooked.seen.at(index), 6, 4, 58); }
};

std::string StateFile(long double x) {
  Rig w;
  w.st().Use_Disk = true;
  w.st().RealStack[0] = x;
  EXPECT_TRUE(WriteSave(w.c).ok());
  return w.files.files.at("save.qn");
}

long double SavedX(const MemoryFiles& files) {
  Rig r;
  r.files.files = files.files;
  if (!ReadSave(r.c)) return -1;
  return r.st().RealStack[0];
}

std::string Padded(std::string_view s, size_t n) { return std::string(s) + std::string(n - s.size(), ' '); }

// Keys: ENTER at the start-up screen (0), Alt+M to Decimal (1), then the
// mode question "d"(2), "7" ENTER (3, 4) puts 7 in X, Q (5), then the answers.
void TypeSevenAndQuit(ScriptedKeys& k) {
  k.Type("\r");
  k.Ext(scan::AltM);
  k.Type("d7\rQ");
}
constexpr size_t kAnswer = 6;

TEST(SaveAtQuit, AFailedSaveSaysWhyAndLetsTheUserChoose) {
  struct Case {
    const char* what;
    std::string answers;
    bool mend_before_retry;  // the disk has room again when Y is typed
    long double saved_x;     // X in the file afterwards
    size_t questions;        // how often the question was asked
  } cases[] = {
      {"N quits without saving", "n", false, 1, 1},
      {"Y saves once there is room", "y", true, 7, 1},
      {"Y fails again and asks again", "yN", false, 1, 2},
      {"ESC goes back to the calculator", "\x1b" "8\rQn", false, 1, 2},
  };
  for (const Case& k : cases) {
    DiskRun r;
    r.files.files["SAVE.QN"] = StateFile(1);
    r.files.fail_write_at = 2;
    TypeSevenAndQuit(r.hooked.script);
    r.hooked.script.Type(k.answers);
    if (k.mend_before_retry) r.hooked.before[kAnswer] = [&] { r.files.fail_write_at = -1; };
    EXPECT_EQ(RunProgram(r.c).unsaved, "") << k.what << ": Q ended it, nothing for standard error";
    EXPECT_EQ(r.hooked.script.Remaining(), 0u) << k.what;
    EXPECT_EQ(SavedX(r.files), k.saved_x) << k.what;
    EXPECT_EQ(r.files.files.size(), 1u) << k.what << ": no temporary file";

    // Each question: the reason on the dialog line, the choices over X.
    size_t asked = 0;
    for (size_t i = kAnswer; i < r.hooked.seen.size(); ++i) {
      if (r.Dialog(i) != Padded("Not saved: No space left on device", 59)) continue;
      ++asked;
      EXPECT_EQ(r.XRow(i), Padded(" Y try again    N quit without saving    ESC go back", 55)) << k.what;
    }
    EXPECT_EQ(asked, k.questions) << k.what;
    if (std::string(k.what).rfind("ESC", 0) == 0) {
      EXPECT_EQ(r.st().RealStack[0], 8) << "the calculator went on after ESC";
      EXPECT_EQ(r.Dialog(kAnswer + 1).substr(0, 14), "Type Q to Quit");
      EXPECT_EQ(r.XRow(kAnswer + 1), r.XRow(kAnswer - 1)) << "X is back";
    }
  }
}

TEST(SaveAtQuit, AFileAnotherProgramWroteIsReplacedOnlyWhenTheUserSaysSo) {
  for (bool overwrite : {false, true}) {
    DiskRun r;
    r.files.files["SAVE.QN"] = StateFile(1);
    TypeSevenAndQuit(r.hooked.script);
    r.hooked.script.Type(overwrite ? "y" : "n");
    // The other copy of the program saves while this one runs.
    r.hooked.before[3] = [&] { r.files.files["SAVE.QN"] = StateFile(2); };
    EXPECT_EQ(RunProgram(r.c).unsaved, "");
    EXPECT_EQ(r.Dialog(kAnswer), Padded("SAVE.QN was changed by another program.", 59));
    EXPECT_EQ(r.XRow(kAnswer), Padded(" Y overwrite it    N quit without saving    ESC go back", 55));
    EXPECT_EQ(SavedX(r.files), overwrite ? 7 : 2) << overwrite;
  }
}

// Without a terminal to ask on, the reason goes back to the caller (the
// program prints it after restoring the terminal and ends with status 1).
TEST(SaveAtForcedEnd, TheReasonIsHandedBackAndNothingIsOverwritten) {
  struct Case {
    const char* what;
    bool fail, changed;
    std::string reason;
    long double saved_x;
  } cases[] = {
      {"saved", false, false, "", 7},
      {"disk full", true, false, "No space left on device", 1},
      {"changed by another program", false, true, "SAVE.QN was changed by another program; not overwritten", 2},
  };
  for (const Case& k : cases) {
    DiskRun r;
    r.files.files["SAVE.QN"] = StateFile(1);
    r.files.fail_write_at = k.fail ? 0 : -1;
    r.hooked.script.Type("\r");
    r.hooked.script.Ext(scan::AltM);
    r.hooked.script.Type("d7\r");  // then the keys run out: the terminal is gone
    if (k.changed) r.hooked.before[3] = [&] { r.files.files["SAVE.QN"] = StateFile(2); };
    EXPECT_EQ(RunProgram(r.c).unsaved, k.reason) << k.what;
    EXPECT_EQ(SavedX(r.files), k.saved_x) << k.what;
  }
  // Without the disk there is nothing to report.
  Rig nodisk;
  nodisk.keys.Type("\r5\r");
  EXPECT_EQ(RunProgram(nodisk.c).unsaved, "");
}

TEST(StartUpScreen, TellsOfAnotherCopyAndOfAnUnreadableStateFile) {
  const std::string in_use =
      "Another QIRN is running here: you will be asked before SAVE.QN is replaced.";
  const std::string invalid = "SAVE.QN cannot be read (not a valid state file); it will be kept as SAVE.BAD.";
  const std::string denied = "SAVE.QN cannot be read (Permission denied); it will be kept as SAVE.BAD.";
  struct Case {
    const char* what;
    bool claimed, read_fails, disk;
    std::string contents;
    std::string row23, row24;
  } cases[] = {
      {"nothing to tell", false, false, true, StateFile(1), "", ""},
      {"another copy", true, false, true, StateFile(1), in_use, ""},
      {"unreadable", false, true, true, StateFile(1), denied, ""},
      {"both", true, false, true, "short", in_use, invalid},
      {"/n looks at nothing", true, false, false, "short", "", ""},
  };
  auto centred = [](const std::string& t) {
    if (t.empty()) return std::string(80, ' ');
    size_t left = (80 - t.size()) / 2;
    return std::string(left, ' ') + t + std::string(80 - left - t.size(), ' ');
  };
  for (const Case& k : cases) {
    DiskRun r;
    r.st().Use_Disk = k.disk;
    r.files.claimed_elsewhere = k.claimed;
    r.files.fail_read = k.read_fails;
    r.files.reason = "Permission denied";
    r.files.files["SAVE.QN"] = k.contents;
    r.hooked.script.Type("q");
    RunProgram(r.c);
    EXPECT_EQ(RowChars(r.hooked.seen.at(0), 23), centred(k.row23)) << k.what;
    EXPECT_EQ(RowChars(r.hooked.seen.at(0), 24), centred(k.row24)) << k.what;
    if (!k.row23.empty()) {
      EXPECT_EQ(r.hooked.seen.at(0).At(40, 23).fg, 15) << k.what;
    }
    EXPECT_EQ(r.files.files["SAVE.QN"], k.contents) << k.what << ": quitting at once changes nothing";
  }
}

// A decimal X far beyond 10^18 (as a state file can bring) through F or TR
// made a NaN, which was saved and made the next start lose every register.
TEST(SaveAtQuit, AHugeDecimalThroughFractionOrTruncationIsAnOverflowAndTheStateSurvives) {
  for (const char* command : {"F19\r", "TR19\r", "F0\r", "TR5\r"}) {
    DiskRun r;
    Rig w;
    w.st().Use_Disk = true;
    w.st().NumberMode = 'D';
    w.st().RealStack[0] = 1e4930L;
    w.st().RealMem[4] = 44;
    WriteSave(w.c);
    r.files.files = w.files.files;
    r.hooked.script.Type("\r");
    r.hooked.script.Type(command);
    r.hooked.script.Type(" Q");  // the key that closes any message, then Q
    RunProgram(r.c);
    Rig next;
    next.files.files = r.files.files;
    ASSERT_TRUE(ReadSave(next.c)) << command << ": the file written at Q loads";
    EXPECT_EQ(next.st().RealMem[4], 44) << command;
    EXPECT_TRUE(std::isfinite(next.st().RealStack[0])) << command;
  }
}

}  // namespace
}  // namespace qirn::test

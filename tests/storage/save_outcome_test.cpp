// What a save comes to and what it tells: the system's reason for a failure,
// a refusal to write what the reader would reject, a refusal to replace a
// file another program wrote since this run saw it, and what the start-up
// screen is told about the file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "storage/storage.h"
#include "support/rig.h"

namespace qirn::test {
namespace {

struct DiskRig : Rig {
  DiskRig() { st().Use_Disk = true; }
};

// A valid state file whose X (decimal) is x.
std::string StateFile(long double x) {
  DiskRig w;
  w.st().RealStack[0] = x;
  EXPECT_TRUE(WriteSave(w.c).ok());
  return w.files.files.at("save.qn");
}

TEST(SaveOutcome, AFailedSaveGivesTheSystemsReasonAndKeepsThePreviousFile) {
  enum Fault { Write, Flush, Rename, Create };
  for (Fault f : {Write, Flush, Rename, Create}) {
    DiskRig r;
    const std::string previous = StateFile(1);
    r.files.files["SAVE.QN"] = previous;
    ASSERT_TRUE(ReadSave(r.c));
    r.st().RealStack[0] = 2;
    r.files.reason = "Disk quota exceeded";
    switch (f) {
      case Write: r.files.fail_write_at = 5; break;
      case Flush: r.files.fail_flush = true; break;
      case Rename: r.files.fail_rename = true; break;
      case Create: r.files.fail_create = true; break;
    }
    SaveResult res = WriteSave(r.c);
    EXPECT_EQ(res.status, SaveResult::Failed) << f;
    EXPECT_EQ(res.reason, "Disk quota exceeded") << f;
    EXPECT_EQ(r.files.files.size(), 1u) << f;
    EXPECT_EQ(r.files.files["SAVE.QN"], previous) << f;
  }
}

// Every value of the state goes through the reader's own rules before the
// file is touched; a record it would refuse makes the save fail, so the
// next start never loses the whole file to one bad value.
TEST(SaveOutcome, NothingTheReaderWouldRefuseIsWritten) {
  struct Case {
    const char* what;
    void (*spoil)(State& s);
  } cases[] = {
      {"NaN in X", [](State& s) { s.RealStack[0] = std::nanl(""); }},
      {"infinity in T", [](State& s) { s.RealStack[3] = -HUGE_VALL; }},
      {"infinity in register 9", [](State& s) { s.RealMem[9] = HUGE_VALL; }},
      {"overflow mark in Y", [](State& s) { s.SxgStack[1].Digits[-4] = 60; }},
      {"negative place in register 0", [](State& s) { s.SxgMem[0].Digits[7] = -1; }},
      {"mode letter x", [](State& s) { s.NumberMode = 'x'; }},
      {"Base 0", [](State& s) { s.Base = 0; }},
      {"MemPtr 10", [](State& s) { s.MemPtr = 10; }},
      {"Menu_No 4", [](State& s) { s.Menu_No = 4; }},
  };
  for (const Case& k : cases) {
    DiskRig r;
    const std::string previous = StateFile(3);
    r.files.files["save.qn"] = previous;
    ASSERT_TRUE(ReadSave(r.c));
    k.spoil(r.st());
    SaveResult res = WriteSave(r.c);
    EXPECT_EQ(res.status, SaveResult::Failed) << k.what;
    EXPECT_FALSE(res.reason.empty()) << k.what;
    EXPECT_EQ(r.files.files.size(), 1u) << k.what;
    EXPECT_EQ(r.files.files["save.qn"], previous) << k.what;
  }
  // The largest finite values are kept: they are not the reader's to refuse.
  DiskRig big;
  big.st().RealStack[0] = 1e4930L;
  EXPECT_TRUE(WriteSave(big.c).ok());
}

// Another copy of the program (or anything else) replaced the file after this
// run read it: the save does not overwrite it unless told to.
TEST(SaveOutcome, AFileChangedSinceItWasReadIsNotOverwrittenUnasked) {
  struct Case {
    const char* what;
    bool existed;              // at start-up
    const char* now;           // the file at the save; nullptr: gone
    bool asks;
  } cases[] = {
      {"unchanged", true, "same", false},
      {"replaced by another state", true, "other", true},
      {"made while this run was running", false, "other", true},
      {"deleted meanwhile", true, nullptr, false},
      {"replaced by garbage", true, "garbage", true},
      {"never there", false, nullptr, false},
  };
  for (const Case& k : cases) {
    DiskRig r;
    const std::string mine = StateFile(1), other = StateFile(2);
    if (k.existed) r.files.files["SAVE.QN"] = mine;
    Initialize(r.c);
    r.st().RealStack[0] = 5;
    r.files.files.erase("SAVE.QN");
    std::string now;
    if (k.now) {
      now = std::string(k.now) == "same" ? mine : std::string(k.now) == "other" ? other : "garbage";
      r.files.files["SAVE.QN"] = now;
    }
    SaveResult res = WriteSave(r.c);
    if (!k.asks) {
      EXPECT_TRUE(res.ok()) << k.what;
      continue;
    }
    EXPECT_EQ(res.status, SaveResult::Changed) << k.what;
    EXPECT_EQ(r.files.files.size(), 1u) << k.what;
    EXPECT_EQ(r.files.files["SAVE.QN"], now) << k.what << ": the other program's file is kept";
    // Told to, it overwrites (a file that is no state file kept as SAVE.BAD).
    EXPECT_TRUE(WriteSave(r.c, true).ok()) << k.what;
    DiskRig next;
    next.files.files = r.files.files;
    ASSERT_TRUE(ReadSave(next.c)) << k.what;
    EXPECT_EQ(next.st().RealStack[0], 5) << k.what;
    EXPECT_EQ(r.files.files.count("SAVE.BAD"), std::string(k.now) == "garbage" ? 1u : 0u) << k.what;
    // What this run wrote itself is no change: a second save needs no question.
    r.st().RealStack[0] = 6;
    EXPECT_TRUE(WriteSave(r.c).ok()) << k.what;
  }
}

TEST(SaveOutcome, TheStartUpCheckTellsOfAnotherCopyAndOfAnUnreadableFile) {
  struct Case {
    const char* what;
    bool claimed, exists, read_fails;
    std::string contents;
    bool in_use, unreadable;
    std::string reason;
  } cases[] = {
      {"alone, no file", false, false, false, "", false, false, ""},
      {"alone, valid file", false, true, false, StateFile(1), false, false, ""},
      {"another copy runs", true, true, false, StateFile(1), true, false, ""},
      {"cannot be read", false, true, true, StateFile(1), false, true, "Permission denied"},
      {"13 records", false, true, false, StateFile(1).substr(0, 13 * 176), false, true, "not a valid state file"},
      {"both", true, true, false, "x", true, true, "not a valid state file"},
  };
  for (const Case& k : cases) {
    DiskRig r;
    r.files.claimed_elsewhere = k.claimed;
    r.files.fail_read = k.read_fails;
    r.files.reason = "Permission denied";
    if (k.exists) r.files.files["Save.qn"] = k.contents;
    StateFileNotice n = CheckStateFile(r.c);
    EXPECT_EQ(n.in_use, k.in_use) << k.what;
    EXPECT_EQ(n.unreadable, k.unreadable) << k.what;
    EXPECT_EQ(n.reason, k.reason) << k.what;
    if (k.exists) {
      EXPECT_EQ(r.files.files["Save.qn"], k.contents) << k.what << ": nothing changed";
    }
  }
}

}  // namespace
}  // namespace qirn::test

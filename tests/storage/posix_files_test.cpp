// The real directory and the PRINTER.TXT printer, in a scratch directory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "console/files.h"
#include "console/printer_file.h"
#include "calculator/commands.h"
#include "storage/storage.h"
#include "terminal/cp437.h"
#include "support/rig.h"
#include "support/scratch_dir.h"

namespace qirn::test {
namespace {

namespace fs = std::filesystem;

// Find returns the name as it is spelled on disk, or "" when none matches. A directory with a
// matching name is skipped, and an exact spelling wins over a case-folded one.
TEST(PosixFiles, FindIgnoresLetterCaseAndDirectories) {
  ScratchDir d;
  PosixFiles files(d.path.string());
  EXPECT_EQ(files.Find("SAVE.QN"), "");
  fs::create_directory(d.path / "save.qn");  // not a file
  EXPECT_EQ(files.Find("SAVE.QN"), "");
  d.Put("Save.Qn", "x");
  EXPECT_EQ(files.Find("SAVE.QN"), "Save.Qn");
  d.Put("SAVE.QN", "y");
  EXPECT_EQ(files.Find("SAVE.QN"), "SAVE.QN") << "the exact spelling first";
  EXPECT_EQ(files.Find("save.qnx"), "");
}

// Read is given the array, so its length caps the count. A 4-byte buffer gets "abcd" from six
// bytes, and a missing file gives −1.
TEST(PosixFiles, ReadGivesAtMostTheBuffer) {
  ScratchDir d;
  PosixFiles files(d.path.string());
  d.Put("f", "abcdef");
  char buf[4];
  EXPECT_EQ(files.Read("f", buf), 4);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  char big[16];
  EXPECT_EQ(files.Read("f", big), 6);
  EXPECT_EQ(files.Read("missing", big), -1);
}

// The records are written one after another ("one,two,three"). Afterwards only the target name
// exists, and its 0640 mode survives the replacement.
TEST(PosixFiles, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
  ScratchDir d;
  PosixFiles files(d.path.string());
  d.Put("data", "old contents");
  ::chmod((d.path / "data").c_str(), 0640);
  std::string_view records[] = {"one,", "two,", "three"};
  ASSERT_TRUE(WriteFileAtomically(files, "data", records));
  EXPECT_EQ(d.Get("data"), "one,two,three");
  EXPECT_EQ(d.Names(), std::set<std::string>{"data"});
  struct stat st {};
  ::stat((d.path / "data").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's permissions are kept";
}

TEST(PosixFiles, FailedRenameRemovesTheTemporaryFile) {
  ScratchDir d;
  PosixFiles files(d.path.string());
  // A non-empty directory cannot be replaced by a file.
  fs::create_directories(d.path / "target" / "inside");
  std::string_view records[] = {"x"};
  EXPECT_FALSE(WriteFileAtomically(files, "target", records));
  EXPECT_EQ(d.Names(), std::set<std::string>{"target"});
}

TEST(PosixFiles, MissingDirectoryFailsCleanly) {
  PosixFiles files("/nonexistent/qirn-dir");
  std::string_view records[] = {"x"};
  EXPECT_FALSE(WriteFileAtomically(files, "data", records));
  EXPECT_EQ(files.Find("data"), "");
}

// A fresh Rig reads the file written by another, so Base and a memory description must survive the
// disk format.
TEST(PosixFiles, StateFileRoundTripOnDisk) {
  ScratchDir d;
  PosixFiles files(d.path.string());
  Rig a;
  a.con.files = &files;
  a.st().Base = 7;
  a.st().SxgMemText[2].assign("on disk");
  WriteSave(a.c);
  EXPECT_EQ(d.Names(), std::set<std::string>{"save.qn"});
  EXPECT_EQ(fs::file_size(d.path / "save.qn"), 14u * 176u);
  Rig b;
  b.con.files = &files;
  ASSERT_TRUE(ReadSave(b.c));
  EXPECT_EQ(b.st().Base, 7);
  EXPECT_EQ(b.st().SxgMemText[2].view(), "on disk");

  // An existing file that does not load is kept as SAVE.BAD (once the user
  // agreed to replace it: it is not the file this run wrote).
  d.Put("save.qn", "not a state file");
  // The file on disk is not one this run wrote. Without confirmation WriteSave reports Changed and
  // leaves it untouched. With true it replaces it and keeps the old bytes as SAVE.BAD.
  EXPECT_EQ(WriteSave(a.c).status, SaveResult::Changed);
  EXPECT_EQ(d.Get("save.qn"), "not a state file");
  EXPECT_TRUE(WriteSave(a.c, true).ok());
  EXPECT_EQ(d.Names(), (std::set<std::string>{"SAVE.BAD", "save.qn"}));
  EXPECT_EQ(d.Get("SAVE.BAD"), "not a state file");
}

// The file is created only by the first output, and CheckError is what flushes it. A second
// printer on the same path appends, including the blank line from its leading WriteLn.
TEST(FilePrinter, AppendsReportsCreatingTheFileAtTheFirst) {
  ScratchDir d;
  {
    FilePrinter p((d.path / "PRINTER.TXT").string());
    EXPECT_FALSE(p.CheckError());
    EXPECT_TRUE(d.Names().empty()) << "nothing printed, no file";
    p.Write("first");
    p.WriteLn();
    EXPECT_FALSE(p.CheckError());
    EXPECT_EQ(d.Get("PRINTER.TXT"), "first\n") << "flushed at the check";
  }
  FilePrinter again((d.path / "PRINTER.TXT").string());
  again.WriteLn();
  again.Write("second");
  again.WriteLn();
  EXPECT_FALSE(again.CheckError());
  EXPECT_EQ(d.Get("PRINTER.TXT"), "first\n\nsecond\n");
}

// Cp437ToUnicode turns each single code page 437 byte into the UTF-8 bytes of its Unicode
// character.
TEST(FilePrinter, CodePage437TextIsWrittenAsUtf8) {
  ScratchDir d;
  {
    FilePrinter p((d.path / "PRINTER.TXT").string(), Cp437ToUnicode);
    p.Write("90\xF8 caf\x82 \xDB");
    p.WriteLn();
    EXPECT_FALSE(p.CheckError());
  }
  EXPECT_EQ(d.Get("PRINTER.TXT"), "90\u00B0 caf\u00E9 \u2588\n");
}

// An error is reported once by CheckError; a later check with nothing new written reports none.
TEST(FilePrinter, FailuresAreReportedOnceAtTheCheck) {
  FilePrinter nowhere("/nonexistent/qirn-dir/PRINTER.TXT");
  nowhere.Write("x");
  EXPECT_TRUE(nowhere.CheckError());
  EXPECT_FALSE(nowhere.CheckError()) << "nothing written since";

  FilePrinter full("/dev/full");  // every write: no space left
  full.Write("line");
  full.WriteLn();
  EXPECT_TRUE(full.CheckError());
}

TEST(FilePrinter, ReportThroughThePrintCommand) {
  ScratchDir d;
  FilePrinter p((d.path / "PRINTER.TXT").string());
  Rig r;
  r.con.printer = &p;
  r.st().Use_Disk = true;
  r.st().StackText[0].assign("12");
  // Keys "S" then "x" pick the sexagesimal stack report. Only X has text, so Y, Z and T print as
  // bare letters.
  r.keys.Type("Sx");
  Print(r.c);
  EXPECT_EQ(d.Get("PRINTER.TXT"), "\nContents of the sexagesimal STACK\n\nX12\nY\nZ\nT\n\n");
}


// --- Faults of a real directory ---

struct DiskRig : Rig {
  // Points the rig at a real directory and sets Use_Disk, so saves and reads go through
  // PosixFiles.
  explicit DiskRig(PosixFiles& files) {
    con.files = &files;
    st().Use_Disk = true;
  }
};

TEST(PosixFiles, ADirectoryInTheWayIsAFailedSaveWithItsReason) {
  ScratchDir d;
  fs::create_directories(d.path / "save.qn" / "inside");
  PosixFiles files(d.path.string());
  DiskRig r(files);
  Initialize(r.c);
  SaveResult res = WriteSave(r.c);
  EXPECT_EQ(res.status, SaveResult::Failed);
  // The reason is the operating system's error text for the failed replacement, and no temporary
  // file is left beside it.
  EXPECT_EQ(res.reason, "Is a directory");
  EXPECT_EQ(d.Names(), std::set<std::string>{"save.qn"}) << "no temporary file left";
}

// The link stays a link; the file it leads to is replaced atomically in its
// own directory, keeping its permissions.
TEST(PosixFiles, AStateFileThatIsALinkIsReplacedThroughTheLink) {
  ScratchDir d;
  fs::create_directories(d.path / "work");
  fs::create_directories(d.path / "kept");
  {
    PosixFiles kept((d.path / "kept").string());
    DiskRig first(kept);
    first.st().RealStack[0] = 1;
    ASSERT_TRUE(WriteSave(first.c).ok());
  }
  ::chmod((d.path / "kept" / "save.qn").c_str(), 0600);
  // The relative link resolves from work to kept. Its upper-case name is found by the
  // case-insensitive Find for the save file.
  fs::create_symlink("../kept/save.qn", d.path / "work" / "SAVE.QN");

  PosixFiles files((d.path / "work").string());
  DiskRig r(files);
  ASSERT_TRUE(ReadSave(r.c));
  EXPECT_EQ(r.st().RealStack[0], 1);
  r.st().RealStack[0] = 2;
  ASSERT_TRUE(WriteSave(r.c).ok());

  // After the save the link must still be a link with the same target, and the new contents must
  // land in kept/save.qn with mode 0600.
  ASSERT_TRUE(fs::is_symlink(d.path / "work" / "SAVE.QN"));
  EXPECT_EQ(fs::read_symlink(d.path / "work" / "SAVE.QN"), "../kept/save.qn");
  std::set<std::string> kept_names;
  for (const auto& e : fs::directory_iterator(d.path / "kept")) kept_names.insert(e.path().filename().string());
  EXPECT_EQ(kept_names, std::set<std::string>{"save.qn"}) << "no temporary file left";
  EXPECT_EQ(d.Names(), (std::set<std::string>{"kept", "work"}));
  struct stat st {};
  ::stat((d.path / "kept" / "save.qn").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  PosixFiles kept((d.path / "kept").string());
  DiskRig next(kept);
  ASSERT_TRUE(ReadSave(next.c));
  EXPECT_EQ(next.st().RealStack[0], 2);
}

// The claim is an advisory lock on the directory: a second claim, by another
// open of it, is refused until the first one ends.
TEST(PosixFiles, OneClaimOnADirectoryAtATime) {
  ScratchDir d;
  auto first = std::make_unique<PosixFiles>(d.path.string());
  PosixFiles second(d.path.string());
  EXPECT_TRUE(first->Claim());
  // A repeated claim from the same holder succeeds, while another PosixFiles on the same directory
  // is refused until the first is destroyed.
  EXPECT_TRUE(first->Claim()) << "claiming again is harmless";
  EXPECT_FALSE(second.Claim());
  first.reset();
  EXPECT_TRUE(second.Claim());
  EXPECT_TRUE(d.Names().empty()) << "the claim leaves no file";
}

// --- The printer file ---

// Not ready at once, without waiting for anybody: a FIFO (with or without a
// reader), a device, a directory.
TEST(FilePrinter, APrinterThatIsNoRegularFileIsNotReadyAtOnce) {
  ScratchDir d;
  const fs::path printer = d.path / "PRINTER.TXT";
  enum Kind { Fifo, FifoWithReader, Device, Directory };
  for (Kind k : {Fifo, FifoWithReader, Device, Directory}) {
    fs::remove_all(printer);
    int reader = -1;
    switch (k) {
      case Fifo: ASSERT_EQ(::mkfifo(printer.c_str(), 0600), 0); break;
      case FifoWithReader:
        ASSERT_EQ(::mkfifo(printer.c_str(), 0600), 0);
        // O_NONBLOCK lets this read end open the FIFO without waiting for a writer.
        reader = ::open(printer.c_str(), O_RDONLY | O_NONBLOCK);
        break;
      case Device: fs::create_symlink("/dev/null", printer); break;
      case Directory: fs::create_directory(printer); break;
    }
    ::alarm(10);  // a printer that blocks ends the test run instead of hanging it
    FilePrinter p(printer.string());
    p.Write("report");
    p.WriteLn();
    EXPECT_TRUE(p.CheckError()) << k;
    ::alarm(0);
    if (reader >= 0) {
      char buf[16];
      // A read of 0 or −1 on the non-blocking reader means no report bytes reached the FIFO.
      EXPECT_LE(::read(reader, buf, sizeof buf), 0) << "nothing went to the FIFO";
      ::close(reader);
    }
  }
}

// Each report checks the path again. After a rename or delete, the next report starts a new
// PRINTER.TXT while the renamed file keeps its earlier text.
TEST(FilePrinter, AFileRenamedOrDeletedMeanwhileGetsAFreshOne) {
  ScratchDir d;
  FilePrinter p((d.path / "PRINTER.TXT").string());
  auto report = [&](const std::string& text) {
    p.Write(text);
    p.WriteLn();
    return !p.CheckError();
  };
  ASSERT_TRUE(report("first"));
  fs::rename(d.path / "PRINTER.TXT", d.path / "old.txt");
  ASSERT_TRUE(report("second"));
  EXPECT_EQ(d.Get("old.txt"), "first\n");
  EXPECT_EQ(d.Get("PRINTER.TXT"), "second\n");
  fs::remove(d.path / "PRINTER.TXT");
  ASSERT_TRUE(report("third"));
  EXPECT_EQ(d.Get("PRINTER.TXT"), "third\n");
  ASSERT_TRUE(report("fourth"));
  EXPECT_EQ(d.Get("PRINTER.TXT"), "third\nfourth\n") << "the same file goes on";
}

// Nobody else can point the reports at a file of their choosing; the user's
// own link is followed.
TEST(FilePrinter, ALinkThatBelongsToAnotherUserIsNotFollowed) {
  // lchown gives the link an owner other than the test user, which only root may do.
  if (::geteuid() != 0) GTEST_SKIP() << "making a link owned by another user needs root";
  ScratchDir d;
  const fs::path link = d.path / "PRINTER.TXT";
  d.Put("target.txt", "");
  fs::create_symlink("target.txt", link);
  ASSERT_EQ(::lchown(link.c_str(), 4242, 4242), 0);
  {
    FilePrinter p(link.string());
    p.Write("secret");
    p.WriteLn();
    EXPECT_TRUE(p.CheckError());
  }
  // The refused report wrote nothing through the link. Once the link belongs to the user, the same
  // path is followed and written.
  EXPECT_EQ(d.Get("target.txt"), "");
  ASSERT_EQ(::lchown(link.c_str(), ::geteuid(), ::getegid()), 0);
  FilePrinter own(link.string());
  own.Write("mine");
  own.WriteLn();
  EXPECT_FALSE(own.CheckError());
  EXPECT_EQ(d.Get("target.txt"), "mine\n");
}

}  // namespace
}  // namespace qirn::test

// The real program in pseudo-terminals, for the faults that need real
// processes: a file-size limit, an immutable directory, a termination signal
// during a failing save, two copies in one directory, a FIFO for a printer.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "app/qirn_process.h"
#include "console/files.h"
#include "storage/storage.h"
#include "support/rig.h"

namespace qirn::test {
namespace {

// Writes a valid state file into `dir` with the decimal X given (mode D).
void MakeStateFile(const fs::path& dir, long double x) {
  PosixFiles files(dir.string());
  Rig w;
  w.con.files = &files;
  w.st().Use_Disk = true;
  w.st().NumberMode = 'D';
  w.st().RealStack[0] = x;
  ASSERT_TRUE(WriteSave(w.c).ok());
}

// X of the state file in `dir`, -1 when it does not load.
long double SavedX(const fs::path& dir) {
  PosixFiles files(dir.string());
  Rig r;
  r.con.files = &files;
  if (!ReadSave(r.c)) return -1;
  return r.st().RealStack[0];
}

// From the start-up screen into the working screen, with `x` typed into X.
void StartAndEnter(QirnProcess& p, std::string_view x) {
  ASSERT_TRUE(p.WaitForText(21, "Press <ENTER> to start.")) << p.Row(21);
  p.Type("\r");
  ASSERT_TRUE(p.WaitForText(25, "Type Q to Quit")) << p.Row(25);
  p.Type(std::string(x) + "\r");
  ASSERT_TRUE(p.WaitFor([&] { return p.Row(6).find(x) != std::string::npos && p.Row(4).find("input") == std::string::npos; }))
      << p.Row(6);
}

// A file-size limit (as `ulimit -f` sets) makes the write fail: Q shows the
// system's reason, and the previous file stays byte for byte.
TEST(RealProcess, AFileSizeLimitAtQIsShownAndThePreviousFileKept) {
  ScratchDir d;
  MakeStateFile(d.path, 1);
  const std::string previous = d.Get("save.qn");
  QirnProcess p(d.path, {.file_size_limit = 1000});
  StartAndEnter(p, "5");
  p.Type("Q");
  ASSERT_TRUE(p.WaitForText(25, "Not saved: File too large")) << p.Row(25);
  EXPECT_NE(p.Row(6).find("Y try again"), std::string::npos) << p.Row(6);
  p.Type("y");  // fails again, asked again
  p.Pump(100);
  ASSERT_TRUE(p.WaitForText(25, "Not saved: File too large")) << p.Row(25);
  p.Type("n");
  EXPECT_EQ(ExitStatus(p.Exit()), 0);
  EXPECT_TRUE(p.Cooked());
  EXPECT_EQ(d.Get("save.qn"), previous);
  EXPECT_EQ(d.Names(), std::set<std::string>{"save.qn"}) << "no temporary file left";
}

// A full file system: a tmpfs of one page holds the previous file and has no
// room for the new one.
TEST(RealProcess, AFullFileSystemAtQIsShownAndThePreviousFileKept) {
  ScratchDir d;
  if (::mount("tmpfs", d.path.c_str(), "tmpfs", 0, "size=4k,mode=0755") != 0)
    GTEST_SKIP() << "cannot mount a small file system here";
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{d.path};
  MakeStateFile(d.path, 1);
  const std::string previous = d.Get("save.qn");
  ASSERT_EQ(previous.size(), 14u * 176u);
  QirnProcess p(d.path);
  StartAndEnter(p, "5");
  p.Type("Q");
  ASSERT_TRUE(p.WaitForText(25, "Not saved: No space left on device")) << p.Row(25);
  p.Type("n");
  EXPECT_EQ(ExitStatus(p.Exit()), 0);
  EXPECT_EQ(d.Get("save.qn"), previous);
  EXPECT_EQ(d.Names(), std::set<std::string>{"save.qn"}) << "no temporary file left";
}

// A forced end cannot ask: after the terminal is restored the reason goes to
// standard error and the exit status is 1.
TEST(RealProcess, AFailedSaveAtATerminationSignalGoesToStandardErrorWithStatusOne) {
  for (int sig : {SIGTERM, SIGHUP}) {
    ScratchDir d;
    MakeStateFile(d.path, 1);
    const std::string previous = d.Get("save.qn");
    QirnProcess p(d.path, {.file_size_limit = 1000});
    StartAndEnter(p, "5");
    p.Signal(sig);
    EXPECT_EQ(ExitStatus(p.Exit()), 1) << sig;
    EXPECT_EQ(p.error(), "qirn: the state was not saved to SAVE.QN: File too large\n") << sig;
    EXPECT_TRUE(p.Cooked()) << sig;
    EXPECT_EQ(d.Get("save.qn"), previous) << sig;
    EXPECT_EQ(d.Names(), std::set<std::string>{"save.qn"}) << sig;
  }
}

// An immutable directory (chattr +i): the reason is shown; once the
// directory is writable again, Y saves.
TEST(RealProcess, AnImmutableDirectoryIsShownAndTryAgainSavesOnceItIsMended) {
  ScratchDir d;
  MakeStateFile(d.path, 1);
  const std::string previous = d.Get("save.qn");
  const std::string dir = d.path.string();
  if (std::system(("chattr +i '" + dir + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "chattr +i is not available here";
  struct Mend {
    std::string dir;
    ~Mend() { (void)!std::system(("chattr -i '" + dir + "' 2>/dev/null").c_str()); }
  } mend{dir};
  QirnProcess p(d.path);
  StartAndEnter(p, "5");
  p.Type("Q");
  ASSERT_TRUE(p.WaitForText(25, "Not saved: Operation not permitted")) << p.Row(25);
  EXPECT_EQ(d.Get("save.qn"), previous);
  ASSERT_EQ(std::system(("chattr -i '" + dir + "'").c_str()), 0);
  p.Type("y");
  EXPECT_EQ(ExitStatus(p.Exit()), 0);
  EXPECT_EQ(SavedX(d.path), 5);
}

// Two copies in one directory: the second is told on its start-up screen;
// each saves without a question only over the file it read itself, so the
// one that quits last is asked before it replaces the other's work.
TEST(RealProcess, TwoCopiesInOneDirectoryNeverOverwriteEachOtherUnseen) {
  ScratchDir d;
  MakeStateFile(d.path, 1);
  QirnProcess first(d.path);
  ASSERT_TRUE(first.WaitForText(21, "Press <ENTER> to start."));
  EXPECT_EQ(first.Row(23), std::string(80, ' ')) << "the first copy is alone";
  StartAndEnter(first, "5");

  QirnProcess second(d.path);
  ASSERT_TRUE(second.WaitForText(23, "Another QIRN is running here")) << second.Row(23);
  StartAndEnter(second, "7");
  second.Type("Q");
  EXPECT_EQ(ExitStatus(second.Exit()), 0);
  EXPECT_EQ(SavedX(d.path), 7) << "the file was as the second copy read it: saved at once";

  first.Type("Q");
  ASSERT_TRUE(first.WaitForText(25, "SAVE.QN was changed by another program.")) << first.Row(25);
  first.Type("n");
  EXPECT_EQ(ExitStatus(first.Exit()), 0);
  EXPECT_EQ(SavedX(d.path), 7) << "the second copy's work is kept";
}

// A FIFO named PRINTER.TXT: Alt+P reports the printer not ready at once
// instead of hanging in open, and the program goes on.
TEST(RealProcess, AFifoNamedPrinterTxtIsNotReadyAtOnce) {
  ScratchDir d;
  MakeStateFile(d.path, 1);
  ASSERT_EQ(::mkfifo((d.path / "PRINTER.TXT").c_str(), 0600), 0);
  QirnProcess p(d.path);
  StartAndEnter(p, "5");
  p.Type("\x1bp");  // Alt+P
  ASSERT_TRUE(p.WaitForText(25, "Print Stack")) << p.Row(25);
  p.Type("s");
  ASSERT_TRUE(p.WaitForText(25, "Turn the printer on")) << p.Row(25);
  p.Type("\r");
  ASSERT_TRUE(p.WaitForText(6, "PRINTER not ready", 3)) << p.Row(6);
  p.Type(" ");
  ASSERT_TRUE(p.WaitForText(6, "5")) << p.Row(6);
  p.Type("Q");
  EXPECT_EQ(ExitStatus(p.Exit()), 0);
  EXPECT_EQ(SavedX(d.path), 5);
}

}  // namespace
}  // namespace qirn::test

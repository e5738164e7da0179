// The real program: wires the terminal, the current directory and the
// printer file to a calculator and runs it.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/program.h"
#include "console/files.h"
#include "console/printer_file.h"
#include "console/trail_file.h"
#include "terminal/cp437.h"
#include "terminal/session.h"

namespace qirn {

int ProgramMain(int argc, char** argv) {
  Session session;
  if (argc >= 2) {
    bool full_screen = false;
    const int status = CommandLineMain(argc, argv, full_screen, session);
    if (!full_screen) return status;
  }
  TrailFile trail;
  if (!session.trail_name.empty()) {
    std::string error;
    if (!OpenTrail(trail, session, error)) {
      std::fprintf(stderr, "qirn: %s\n", error.c_str());
      return 2;
    }
  }
  Console con;
  Calc c(con);
  c.st.Use_Disk = UseDiskFromArgs(argc, argv);

  TerminalSession term;
  std::string error;
  if (!term.Open(error)) {
    std::fprintf(stderr, "qirn: %s\n", error.c_str());
    return 1;
  }
  con.keys = &term.Keys(con.screen);
  con.tone = &term.Bell();
  PosixFiles files;     // the state file in the current directory
  FilePrinter printer("PRINTER.TXT", Cp437ToUnicode);  // reports, appended, in UTF-8
  con.files = &files;
  con.printer = &printer;
  const RunEnd end = RunProgram(c, session);
  term.Close();
  int status = 0;
  // A forced end could not ask: the reason goes where the user still looks.
  if (!end.unsaved.empty()) {
    std::fprintf(stderr, "qirn: the state was not saved to SAVE.QN: %s\n", end.unsaved.c_str());
    status = 1;
  }
  if (!end.trail_written) {
    std::fprintf(stderr, "qirn: %s: the trail could not be written completely\n", session.trail_name.c_str());
    status = 1;
  }
  return status;
}

}  // namespace qirn

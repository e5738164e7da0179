// Program entry, start-up screen and the command loop.
#pragma once
#include <string>
#include <string_view>

#include "state/calc.h"
#include "storage/storage.h"

namespace qirn {

inline constexpr std::string_view Version = "1.0.0";

// Steps Alt+U can take back.
inline constexpr int kUndoLevels = 200;

class TrailSink;  // program/trail.h
class Trail;

// What the command line asks of a full-screen session besides the
// calculator itself.
struct Session {
  std::string trail_name;          // --trail FILE; empty: none
  TrailSink* trail = nullptr;      // the trail file, opened
  int trail_angle_unit = 0;        // where a program run through the file so far leaves the angle unit
  std::string date;                // when the session started, for the trail's header
};

// Use_Disk from the command line: false only when the first argument is
// exactly "/n".
bool UseDiskFromArgs(int argc, const char* const* argv);

void Write_Welcome_Screen(Calc& c);
// Draws what the start-up screen has to tell about the state file.
void Write_Notices(Calc& c, const StateFileNotice& notice);
// true: ENTER (start), false: Q (quit)
bool Welcome_Screen(Calc& c, const StateFileNotice& notice = {});
void Initialize(Calc& c);  // the state file when Use_Disk, else the defaults
// The working screen and the command loop until Q. Returns why the state
// could not be saved when the keys ran out (a forced end), else "". With
// c.undo set, the commands can be undone; with a trail, they are written to
// it (it needs c.undo: the history tells what changed).
std::string Main_Program(Calc& c, Trail* trail = nullptr);

// Writing the state at the end (when Use_Disk). At Q: asks on the dialog
// line when the save fails or would replace another program's file; false
// when the user chose to go back to the calculator. At a forced end: saves
// without asking, never over another program's file; the reason when not
// saved, else "".
bool SaveAtQuit(Calc& c);
std::string SaveAtForcedEnd(Calc& c);

// How a run ended: why the state could not be saved at a forced end ("" when
// it was, or when nothing needed saving), and whether every line of the
// trail was written.
struct RunEnd {
  std::string unsaved;
  bool trail_written = true;
};

// The whole run on an already wired console: start-up screen, Initialize,
// Main_Program with an undo history and the session's trail. A closed key
// source ends the run as Q does.
RunEnd RunProgram(Calc& c, const Session& session = {});

// The real program: arguments, terminal, files. Returns the exit status.
int ProgramMain(int argc, char** argv);

// Every command line but none: help, version, programs, tables and fits.
// Returns the exit status, or sets full_screen when the options ask for the
// full-screen calculator, with session.trail_name from --trail. "/n" first
// keeps its meaning, and further arguments are ignored as before, except
// --trail FILE.
int CommandLineMain(int argc, char** argv, bool& full_screen, Session& session);

class TrailFile;  // console/trail_file.h
// Opens the trail file session.trail_name and fills in the rest of the
// session's trail; false with a message.
bool OpenTrail(TrailFile& file, Session& session, std::string& error);

}  // namespace qirn

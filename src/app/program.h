// Program entry, start-up screen and the command loop.
#pragma once
#include <string>
#include <string_view>

#include "state/calc.h"
#include "storage/storage.h"

namespace qirn {

inline constexpr std::string_view Version = "1.0.0";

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
// could not be saved when the keys ran out (a forced end), else "".
std::string Main_Program(Calc& c);

// Writing the state at the end (when Use_Disk). At Q: asks on the dialog
// line when the save fails or would replace another program's file; false
// when the user chose to go back to the calculator. At a forced end: saves
// without asking, never over another program's file; the reason when not
// saved, else "".
bool SaveAtQuit(Calc& c);
std::string SaveAtForcedEnd(Calc& c);

// The whole run on an already wired console: start-up screen, Initialize,
// Main_Program. A closed key source ends the run as Q does. Returns why the
// state could not be saved at a forced end, else "".
std::string RunProgram(Calc& c);

// The real program: arguments, terminal, files. Returns the exit status.
int ProgramMain(int argc, char** argv);

// Every command line but none and "/n" first: help, version, programs,
// tables and fits. Returns the exit status, or sets full_screen when the
// options ask for the full-screen calculator.
int CommandLineMain(int argc, char** argv, bool& full_screen);

}  // namespace qirn

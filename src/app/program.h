// Program entry, start-up screen and the command loop.
#pragma once
#include <string_view>

#include "state/calc.h"

namespace qirn {

inline constexpr std::string_view Version = "1.0.0";

// Use_Disk from the command line: false only when the first argument is
// exactly "/n".
bool UseDiskFromArgs(int argc, const char* const* argv);

void Write_Welcome_Screen(Calc& c);
bool Welcome_Screen(Calc& c);  // true: ENTER (start), false: Q (quit)
void Initialize(Calc& c);      // the state file when Use_Disk, else the defaults
void Main_Program(Calc& c);    // the working screen and the command loop until Q

// The whole run on an already wired console: start-up screen, Initialize,
// Main_Program. A closed key source ends the run as Q does.
void RunProgram(Calc& c);

// The real program: arguments, terminal, files. Returns the exit status.
int ProgramMain(int argc, char** argv);

// Every command line but none and "/n" first: help, version, programs,
// tables and fits. Returns the exit status, or sets full_screen when the
// options ask for the full-screen calculator.
int CommandLineMain(int argc, char** argv, bool& full_screen);

}  // namespace qirn

// The parts of qirn_bench.
#pragma once
#include <cstdio>

#include "table.h"

namespace qirn::bench {

void AddArithmetic(Table& t);  // SxgAddition .. ComputeSqrt
void AddFormatting(Table& t);  // SxgToStr, RealToStr
void AddTrig(Table& t);        // the sexagesimal trigonometric commands

// The keystroke replay and the start-up times; prints Markdown tables and
// returns the number of goals not met.
int RunKeys(std::FILE* out, int passes);

// A one-line program as a process beside dc, and the runner's cost per step
// beside the command routines; prints Markdown tables and returns the number
// of goals not met.
int RunPrograms(std::FILE* out, int passes);

// `qirn fit` on a table of 90 rows, one parameter and two (run after the
// others: the benchmarks registered before are cleared); prints a Markdown
// table and returns the number of goals not met.
int RunFits(std::FILE* out, bool verbose);

}  // namespace qirn::bench

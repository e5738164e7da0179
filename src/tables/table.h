// `qirn table`: a program run over a range of arguments or over the
// arguments of an attested table, its differences, and the comparison with
// the attested values. Pure: the caller reads the files and writes the output.
#pragma once
#include <string>

#include "program/runner.h"

namespace qirn {

struct TableRequest {
  std::string program;           // the program text run for every argument
  const State* start = nullptr;  // --state: the loaded state file, else the defaults
  StartSettings settings;
  RunOptions run;                // --full, --work, --work-trunc, --set
  std::string from, to, step;    // keyboard notation; empty when not given
  int places = -1;               // --places N, -1 when not given
  bool trunc = false;            // --trunc
  bool compare = false;          // --compare FILE given
  std::string compare_name;      // the file's name, for messages
  std::string compare_text;      // the file's contents
  std::string format = "text";   // text, tsv, csv, tex, json
  bool plot = false;             // --plot FILE.svg given
  std::string columns;           // --columns LIST, empty for the default
};

struct TableOutput {
  int status = 0;    // 0, 1 (a calculator error), 2 (usage, a bad file)
  std::string out;   // standard output
  std::string err;   // standard error, whole lines with "qirn: "
  std::string svg;   // the plot, when asked for
};

TableOutput RunTable(const TableRequest& request);

}  // namespace qirn

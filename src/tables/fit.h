// `qirn fit`: the parameters of a program that best reproduce an attested
// table, and explanations of the entries that still disagree. Pure: the
// caller reads the files and writes the output.
#pragma once
#include <string>
#include <vector>

#include "program/runner.h"

namespace qirn {

struct FitRequest {
  std::string program;            // uses $NAME for every parameter
  const State* start = nullptr;   // --state: the loaded state file, else the defaults
  StartSettings settings;
  RunOptions run;                 // --work, --work-trunc, --set (fixed parameters)
  std::vector<std::string> params;  // "NAME=LOW..HIGH", one to three
  std::string compare_name;       // the attested file's name, for messages
  std::string compare_text;       // its contents
  int places = -1;                // --places N, -1: the attested values' own places
  bool trunc = false;             // --trunc
  std::string format = "text";    // text or json
};

struct FitOutput {
  int status = 0;   // 0, 1 (a calculator error), 2 (usage, a bad file)
  std::string out;  // standard output
  std::string err;  // standard error, whole lines with "qirn: "
};

FitOutput RunFit(const FitRequest& request);

}  // namespace qirn

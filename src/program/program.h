// The program language: tokens separated by blanks, tabs or line ends, "#"
// comments to the end of the line, numbers in any keyboard notation, the
// command words of the command table (any letter case) with their answers,
// "=" to print X, "$NAME" to push a parameter, and quoted texts for DESC.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "calculator/command_table.h"

namespace qirn {

struct Step {
  enum Kind { Number, Command, Print, Parameter } kind = Number;
  int line = 0;                 // 1-based line of the token in its source
  std::string text;           // the token as written (a number's text; the word)
  const qirn::Command* cmd = nullptr;  // Command
  std::string answer;         // the question's answer token ("" when none)
  std::string text_answer;    // DESC: the description text
};

struct Program {
  std::vector<Step> steps;
};

// A program that cannot run as written: `line: token: message`.
struct UsageError {
  int line = 0;
  std::string token;
  std::string message;
};

// Reads the program text; numbers are checked only for their form here (a
// digit, after an optional "-", then digits and the entry's marks). Returns
// false with the first error.
bool ParseProgram(std::string_view source, Program& out, UsageError& error);

// True when `token` has the form of a number token.
bool LooksLikeNumber(std::string_view token);

}  // namespace qirn

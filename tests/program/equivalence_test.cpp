// Programs compute what typing them computes. Random programs, over every
// command word and every notation of number, in all five starting modes,
// are turned into the keys a user would type (written here from the key
// map as the manual gives it, not from the command table) and run through
// the full-screen command loop; the runner runs the same text. The whole
// state must agree field by field, and each "=" must print the X row the
// screen shows at that point.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calculator/command_table.h"
#include "program/runner.h"
#include "support/rig.h"
#include "support/state_diff.h"

namespace qirn::test {
namespace {

// The keys of a command word as a user types them: letters, or an Alt key.
struct Typing {
  const char* word;
  const char* letters;  // "" for an extended key
  uint8_t scan;
  char ask;  // 0 none, 'p' place, 'r' radius, 'n' register, 's' store, 'm' mode, 'c' clear, 'd' description
};

constexpr Typing kTypings[] = {
    {"+", "+", 0, 0},       {"-", "-", 0, 0},       {"*", "*", 0, 0},       {"/", "/", 0, 0},
    {"ENTER", "\r", 0, 0},  {"CS", "CS", 0, 0},     {"SQ", "SQ", 0, 0},     {"SR", "SR", 0, 0},
    {"RE", "RE", 0, 0},     {"RM", "RM", 0, 0},     {"D", "D", 0, 0},       {"U", "U", 0, 0},
    {"X", "X", 0, 0},       {"Z", "Z", 0, 0},       {"P", "P", 0, 0},       {"M", "M", 0, 0},
    {"F", "F", 0, 'p'},     {"RO", "RO", 0, 'p'},   {"TR", "TR", 0, 'p'},   {"SI", "SI", 0, 0},
    {"CO", "CO", 0, 0},     {"TA", "TA", 0, 0},     {"CH", "CH", 0, 0},     {"ASI", "ASI", 0, 0},
    {"ACO", "ACO", 0, 0},   {"ATA", "ATA", 0, 0},   {"ACH", "ACH", 0, 0},   {"CD", "CD", 0, 0},
    {"CR", "CR", 0, 0},     {"RD", "RD", 0, 0},     {"CB", "CB", 0, 'r'},   {"ST", "ST", 0, 's'},
    {"RC", "RC", 0, 'n'},   {"MODE", "", 50, 'm'},  {"CONV", "", 47, 0},    {"CLEAR", "", 44, 'c'},
    {"DESC", "", 32, 'd'},  {"UNDESC", "", 46, 'n'},
};

int Pick(std::mt19937_64& rng, int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }

std::string Digits(std::mt19937_64& rng, int max_len) {
  std::string d(1, static_cast<char>('0' + Pick(rng, 10)));
  const int n = Pick(rng, max_len);
  for (int i = 0; i < n; ++i) d += static_cast<char>('0' + Pick(rng, 10));
  return d;
}

std::string Place(std::mt19937_64& rng, int limit = 60) { return std::to_string(Pick(rng, limit)); }

std::string Places(std::mt19937_64& rng, int max) {
  std::string t = Place(rng);
  const int n = Pick(rng, max);
  for (int i = 0; i < n; ++i) t += "," + Place(rng);
  return t;
}

// A number in one of the keyboard notations, sometimes negative.
std::string RandomNumber(std::mt19937_64& rng) {
  std::string t;
  switch (Pick(rng, 9)) {
    case 0: t = Digits(rng, 4); break;                                       // bare whole
    case 1: t = Digits(rng, 3) + "." + Digits(rng, 6); break;                // decimal
    case 2: t = Place(rng, 9) + ";" + Places(rng, 11); break;                // Greek
    case 3: t = Place(rng, 59) + "," + Place(rng) + ";" + Places(rng, 4); break;  // sexagesimal
    case 4: t = Digits(rng, 2) + "D" + Place(rng, 2) + "," + Place(rng) + "F" + Place(rng); break;
    case 5: t = Digits(rng, 2) + "F" + Place(rng); break;                    // fens
    case 6: t = Place(rng, 9) + "R" + Place(rng, 12) + "S" + Place(rng, 30) + ";" + Place(rng); break;
    case 7: t = Place(rng, 12) + "S" + Place(rng, 30); break;                // signs
    default: t = "0;" + Places(rng, 3); break;                               // a small angle
  }
  if (Pick(rng, 4) == 0) t = "-" + t;
  return t;
}

struct Token {
  std::string text;     // as written in the program
  const Typing* typing; // null for a number or "="
  std::string answer;   // the answer token
  std::string desc;     // DESC's text
};

Token RandomToken(std::mt19937_64& rng) {
  const int r = Pick(rng, 100);
  if (r < 35) return {RandomNumber(rng), nullptr, "", ""};
  if (r < 40) return {"=", nullptr, "", ""};
  const Typing& t = kTypings[Pick(rng, std::size(kTypings))];
  Token k{t.word, &t, "", ""};
  if (Pick(rng, 3) == 0)  // command words in any letter case
    for (char& ch : k.text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  switch (t.ask) {
    case 'p': k.answer = Pick(rng, 8) == 0 ? (Pick(rng, 2) ? "d" : "F") : std::to_string(Pick(rng, 12)); break;
    case 'r': k.answer = std::to_string(1 + Pick(rng, Pick(rng, 2) ? 60 : 9999)); break;
    case 'n': case 's': k.answer = std::to_string(Pick(rng, 10)); break;
    case 'm': k.answer = std::string(1, "GSCZDgsczd"[Pick(rng, 10)]); break;
    case 'c': k.answer = std::string(1, "SMAsma"[Pick(rng, 6)]); break;
    case 'd':
      k.answer = std::to_string(Pick(rng, 10));
      k.desc = "note " + Places(rng, 2);
      break;
    default: break;
  }
  return k;
}

std::string ProgramText(const std::vector<Token>& tokens) {
  std::string p;
  for (const Token& t : tokens) {
    p += t.text;
    if (!t.answer.empty()) p += " " + t.answer;
    if (!t.desc.empty()) p += " \"" + t.desc + "\"";
    p += "\n";
  }
  return p;
}

char Up(char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); }

// The keys a user types for one token; ESC after a command answers a
// message and is otherwise no command. After ST comes N, which says no to
// cancelling a description, and is no command when the question is not asked.
void TypeToken(ScriptedKeys& keys, const Token& t, std::mt19937_64& rng) {
  if (t.typing == nullptr) {
    std::string n = t.text;
    const bool negative = n[0] == '-';
    if (negative) n.erase(0, 1);
    for (char& ch : n) ch = Up(ch);
    // Upper-case C changes the sign anywhere after the first digit.
    if (negative) n.insert(1 + Pick(rng, static_cast<int>(n.size())), "C");
    keys.Type(n + "\r");
    return;
  }
  if (t.typing->scan != 0)
    keys.Ext(t.typing->scan);
  else
    keys.Type(t.typing->letters);
  switch (t.typing->ask) {
    case 'p':
      keys.Type(t.answer == "d" || t.answer == "F" ? std::string(1, Up(t.answer[0])) : t.answer + "\r");
      break;
    case 'r': keys.Type(t.answer + "\r"); break;
    case 's': keys.Type(t.answer + "N"); break;
    case 'd': keys.Type(t.answer + t.desc + "\r"); break;
    case 0: break;
    default: keys.Type(std::string(1, Up(t.answer[0]))); break;
  }
  keys.Type("\x1b");
}

std::string Trim(std::string t) {
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

TEST(Equivalence, TheRandomProgramsCoverEveryCommandWord) {
  for (const Command& cmd : Commands()) {
    if (cmd.word.empty()) continue;
    bool typed = false;
    for (const Typing& t : kTypings) typed = typed || cmd.word == t.word;
    EXPECT_TRUE(typed) << cmd.word;
  }
}

TEST(Equivalence, RandomProgramsComputeWhatTheirKeysCompute) {
  const uint64_t seed = 20261212;
  std::mt19937_64 rng(seed);
  int compared = 0, calc_errors = 0, usage_errors = 0;
  for (int p = 0; p < 3000; ++p) {
    const char mode = "GSCZD"[p % 5];
    std::vector<Token> tokens(1 + Pick(rng, 25));
    for (Token& t : tokens) t = RandomToken(rng);
    const std::string text = ProgramText(tokens);
    const std::string what = "seed " + std::to_string(seed) + " program " + std::to_string(p) + " mode " + mode +
                             ":\n" + text;

    Program program;
    UsageError usage;
    ASSERT_TRUE(ParseProgram(text, program, usage)) << what << usage.message;
    std::string error;
    auto machine = Machine::Create(nullptr, StartSettings{mode}, error);
    ASSERT_TRUE(machine) << error;
    const RunResult result = machine->Run(program, RunOptions{}, false);
    if (result.outcome == Outcome::UsageError) {
      ++usage_errors;  // an answer out of range in the mode reached: nothing to compare
      continue;
    }

    // The keyboard: the mode chosen with Alt+M, then the tokens; the command
    // loop is left at each "=" to read the X row off the screen.
    Rig rig;
    if (mode != 'G') {
      rig.keys.Ext(50);
      rig.keys.Type(std::string(1, mode));
    }
    std::vector<std::string> shown;
    size_t steps = 0;
    for (const Token& t : tokens) {
      ++steps;
      if (t.text == "=") {
        rig.Run();
        shown.push_back(Trim(rig.Text(6, 4, 58)));
        continue;
      }
      TypeToken(rig.keys, t, rng);
      // An error stops the program at its command.
      if (result.outcome == Outcome::CalcError &&
          result.error.rfind("line " + std::to_string(steps) + ":", 0) == 0)
        break;
    }
    rig.Run();
    if (result.outcome == Outcome::CalcError) ++calc_errors;
    EXPECT_EQ(StateDifference(machine->state(), rig.st()), "") << what;
    EXPECT_EQ(result.lines, shown) << what;
    ++compared;
    if (HasFailure()) break;
  }
  // The mix reached what it is meant to reach.
  EXPECT_GT(compared, 2500);
  EXPECT_GT(calc_errors, 100);
  std::printf("compared %d programs (%d ended by a calculator error), %d usage errors\n", compared,
              calc_errors, usage_errors);
}

}  // namespace
}  // namespace qirn::test

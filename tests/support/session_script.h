// Random sessions of whole commands, for the undo and trail tests: every
// kind of command with its answers (numbers in every notation, questions,
// errors, views, Alt+U and Alt+R), and a key source that calls back at the
// start of each command, when the one before has run to its end.
#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/keys.h"

namespace qirn::test {

inline constexpr uint8_t kAltU = 22, kAltR = 19;

struct ScriptCommand {
  enum Kind { Values, View, Undo, Redo } kind = Values;
  std::vector<Key> keys;
};

inline void AddText(std::vector<Key>& keys, std::string_view text) {
  for (char ch : text) keys.push_back(Key{static_cast<uint8_t>(ch), 0});
}

// One command. The blank after it is the key an error message waits for;
// without a message it is a key without a command. ST is followed by N, the
// answer when the register has a description, otherwise again no command.
inline ScriptCommand RandomCommand(std::mt19937_64& rng) {
  static const char* kTyped[] = {
      "12\r", "1;30\r", "1,40;30\r", "12.375\r", "365D14,41F15\r", "2R5S17;30\r", "3S10\r", "7C\r",
      "0;0,0,0,0,0,0,0,0,0,0,0,1\r", "123456789012345678.25\r", "0.000000000000000001\r", "59;59,59\r",
      "2\x1b", "45\r", "0\r", "1.5C\r",
  };
  static const char* kKeys[] = {
      "+", "-", "*", "/", "\r", "CS", "SQ", "SR", "RE", "RM", "D", "U", "X", "Z", "P", "M", "F3\r",
      "RO2\r", "TR4\r", "F\x1b", "SI", "CO", "TA", "CH", "ASI", "ACO", "ATA", "ACH", "CD", "CR", "RD",
      "CB60\r", "CB1\r", "CB7\r", "ST3N", "ST0N", "RC3", "RC0", "ST3Y", "S\x1b",
  };
  struct Ext {
    uint8_t scan;
    const char* answer;
  };
  static const Ext kExt[] = {
      {50, "G"}, {50, "S"}, {50, "C"}, {50, "Z"}, {50, "D"}, {50, "D"}, {47, ""}, {47, ""},
      {44, "S"}, {44, "M"}, {21, "A"}, {44, "\x1b"}, {32, "3the \"best\" value\r"}, {32, "0x\xF8\\y\r"},
      {32, "5\x1b"}, {46, "3"}, {46, "0"}, {72, ""}, {80, ""},
  };
  static const uint8_t kViews[] = {59, 60, 61, 62, 63, 68, 31, 20, 25};
  ScriptCommand c;
  const uint64_t r = rng() % 100;
  if (r < 25) {
    AddText(c.keys, kTyped[rng() % std::size(kTyped)]);
  } else if (r < 60) {
    AddText(c.keys, kKeys[rng() % std::size(kKeys)]);
  } else if (r < 72) {
    const Ext& e = kExt[rng() % std::size(kExt)];
    c.keys.push_back(Key{0, e.scan});
    AddText(c.keys, e.answer);
  } else if (r < 78) {
    c.kind = ScriptCommand::View;
    c.keys.push_back(Key{0, kViews[rng() % std::size(kViews)]});
  } else if (r < 92) {
    c.kind = ScriptCommand::Undo;
    c.keys.push_back(Key{0, kAltU});
  } else {
    c.kind = ScriptCommand::Redo;
    c.keys.push_back(Key{0, kAltR});
  }
  c.keys.push_back(Key{' ', 0});
  return c;
}

inline std::vector<ScriptCommand> RandomCommands(uint64_t seed, size_t n) {
  std::mt19937_64 rng(seed);
  std::vector<ScriptCommand> out;
  for (size_t i = 0; i < n; ++i) out.push_back(RandomCommand(rng));
  return out;
}

// The keys of a script; before handing out the first key of command i it
// calls at_start(i), and at the end (no keys left) at_start(size).
class ScriptKeys : public KeySource {
 public:
  ScriptKeys(const std::vector<ScriptCommand>& script, std::function<void(size_t)> at_start)
      : at_start_(std::move(at_start)) {
    for (const ScriptCommand& c : script) {
      starts_.push_back(keys_.size());
      keys_.insert(keys_.end(), c.keys.begin(), c.keys.end());
    }
  }
  Key ReadKey() override {
    while (next_ < starts_.size() && pos_ == starts_[next_]) at_start_(next_++);
    if (pos_ >= keys_.size()) {
      if (next_ == starts_.size()) at_start_(next_++);
      throw InputClosed{};
    }
    return keys_[pos_++];
  }

 private:
  std::function<void(size_t)> at_start_;
  std::vector<Key> keys_;
  std::vector<size_t> starts_;
  size_t pos_ = 0, next_ = 0;
};

}  // namespace qirn::test

// The program runner. Every token becomes the keys a user would type (a
// number and ENTER; a command's letters or extended key; its answer), and
// the keys go through the command table's dispatch, the one the command loop
// uses. Errors are learnt from the message the calculator shows.
#include "program/runner.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <string>

#include "calculator/command_table.h"
#include "calculator/entry.h"
#include "calculator/results.h"
#include "console/keys.h"
#include "screen/layout.h"
#include "sexagesimal/sxg_arith.h"
#include "sexagesimal/sxg_constants.h"
#include "sexagesimal/sxg_format.h"

namespace qirn {
namespace {

constexpr uint8_t kEnter = 13;

// Thrown when a command asks for more keys than its token supplied.
struct KeysExhausted {};

// The keys of one token. Once they are used up, the key a shown message
// waits for is supplied; any other read means the command wanted more.
class TokenKeys : public KeySource {
 public:
  explicit TokenKeys(const Calc& c) : c_(c) { keys_.reserve(128); }
  Key ReadKey() override {
    if (pos_ < keys_.size()) return keys_[pos_++];
    if (c_.messages != armed_) {
      armed_ = c_.messages;
      return Key{0, 0};  // "press any key"
    }
    throw KeysExhausted{};
  }
  void Start() {
    keys_.clear();
    pos_ = 0;
    armed_ = c_.messages;
  }
  void Char(char ch) { keys_.push_back(Key{static_cast<uint8_t>(ch), 0}); }
  void Text(std::string_view t) {
    for (char ch : t) Char(ch);
  }
  void Ext(uint8_t scan) { keys_.push_back(Key{0, scan}); }
  bool Done() const { return pos_ == keys_.size(); }

 private:
  const Calc& c_;
  std::vector<Key> keys_;
  size_t pos_ = 0;
  int armed_ = 0;
};

Step CommandStep(const Command& cmd, std::string answer) {
  Step step{};
  step.kind = Step::Command;
  step.text = cmd.word;
  step.cmd = &cmd;
  step.answer = std::move(answer);
  return step;
}

char UpperChar(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// The message without its "Press any key" tail and padding.
std::string MessageText(std::string_view m) {
  size_t cut = m.find("Press any key");
  if (cut != std::string_view::npos) m = m.substr(0, cut);
  while (!m.empty() && m.front() == ' ') m.remove_prefix(1);
  while (!m.empty() && m.back() == ' ') m.remove_suffix(1);
  return std::string(m);
}

std::string Trimmed(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return std::string(t);
}

String55& MemText(State& s, int n) { return IsDecimalMode(s) ? s.RealMemText[n] : s.SxgMemText[n]; }

// A place's two digits right-aligned, as the X row writes them.
void Place(std::string& t, int d) {
  t.push_back(d >= 10 ? static_cast<char>('0' + d / 10) : ' ');
  t.push_back(static_cast<char>('0' + d % 10));
}

bool AllDigits(std::string_view t) {
  if (t.empty()) return false;
  for (char ch : t)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// The keyboard takes at most 18 decimal digits before and after the point
// and 12 fractional places. A program may write a value the calculator holds
// with all its digits: a decimal number with more digits (the value nearest
// to it), or a Greek number with up to 15 places. `text` has no sign.
enum class Long { No, Decimal, Greek, Bad };

Long LongNumber(std::string_view text) {
  const size_t semi = text.find(';');
  if (semi == std::string_view::npos) {
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view frac = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (!AllDigits(whole) || (!frac.empty() && !AllDigits(frac))) return Long::No;
    return whole.size() > 18 || frac.size() > 18 ? Long::Decimal : Long::No;
  }
  const std::string_view whole = text.substr(0, semi);
  std::string_view places = text.substr(semi + 1);
  int count = 0;
  bool good = AllDigits(whole) && whole.size() <= 9;
  for (;;) {
    const size_t comma = places.find(',');
    const std::string_view p = places.substr(0, comma);
    ++count;
    good = good && AllDigits(p) && p.size() <= 2 && (p[0] - '0') * (p.size() == 2 ? 10 : 1) + (p.size() == 2 ? p[1] - '0' : 0) < 60;
    if (comma == std::string_view::npos) break;
    places.remove_prefix(comma + 1);
  }
  if (count <= 12) return Long::No;
  if (!good || count > 15) return Long::Bad;
  int64_t w = 0;
  for (char ch : whole) w = w * 10 + (ch - '0');
  return w <= 777599999 ? Long::Greek : Long::Bad;
}

}  // namespace

std::string FullSxgText(const Sxg& A, char mode) {
  Sxg whole = A;
  for (int i = 1; i <= 15; ++i) whole.Digits[i] = 0;
  std::string t;
  int last = 15;
  if (mode == 'C') {
    // Days, then the fraction of a day in fens: whole fens in places, and
    // the fraction of a fen in all fifteen places (the product by 10000 of
    // a value of fifteen places is exact).
    Sxg fens = A;
    for (int i = -4; i <= 0; ++i) fens.Digits[i] = 0;
    fens.Neg = false;
    SxgMultiplication(fens, Wan, fens);
    int64_t days = 0;
    for (int i = -4; i <= 0; ++i) days = days * 60 + A.Digits[i];
    t = (A.Neg ? "-" : "") + std::to_string(days) + "d ";
    std::string whole_fens;
    int first = -2;
    while (first < 0 && fens.Digits[first] == 0) ++first;
    for (int i = first; i <= 0; ++i) {
      if (i > first) whole_fens.push_back(',');
      Place(whole_fens, fens.Digits[i]);
    }
    t += Trimmed(whole_fens) + "f";
    while (last > 0 && fens.Digits[last] == 0) --last;
    for (int i = 1; i <= last; ++i) {
      t.push_back(i == 1 ? ' ' : ',');
      Place(t, fens.Digits[i]);
    }
    return t;
  }
  // The integer part as the display writes it (the display leaves out the
  // ";" of a value without places).
  t = Trimmed(SxgToStr(whole, mode));
  while (last > 0 && A.Digits[last] == 0) --last;
  // A zero integer part is shown without its sign; the places carry it.
  if (A.Neg && last > 0 && t.front() != '-') t.insert(0, "-");
  for (int i = 1; i <= last; ++i) {
    t.push_back(i == 1 ? ';' : ',');
    Place(t, A.Digits[i]);
  }
  return t;
}

struct Machine::Impl {
  Console con;
  Calc c{con};
  TokenKeys keys{c};
  CountingTone tone;
  State start;

  // Runs the keys loaded into `keys` through the dispatch, as the command
  // loop would run them. Returns the last command run.
  const Command* Dispatch() {
    const Command* last = nullptr;
    uint8_t ch = 0, scan_code = 0;
    bool read_flag = true, quit = false;
    while (!keys.Done() || !read_flag) {
      if (read_flag) ReadUpChar(keys, ch, scan_code);
      read_flag = true;
      if (const Command* cmd = DispatchKey(c, ch, scan_code, read_flag, quit)) last = cmd;
    }
    return last;
  }

  // Keys of a command: its first key and group letters, or its extended key.
  void CommandKeys(const Command& cmd) {
    if (cmd.first == 0)
      keys.Ext(cmd.scan);
    else
      keys.Char(static_cast<char>(cmd.first));
    keys.Text(cmd.letters);
  }

  // The keys of a question's answer; false with a message when the answer
  // does not fit the question as the calculator stands now.
  bool AnswerKeys(const Step& step, std::string& error) {
    const std::string& a = step.answer;
    switch (step.cmd->ask) {
      case Ask::Places: {
        const bool chinese = c.st.NumberMode == 'C';
        const bool letter = a.size() == 1 && (UpperChar(a[0]) == 'D' || UpperChar(a[0]) == 'F');
        if (letter) {
          if (!chinese) {
            error = "answer out of range: D and F only in the Chinese mode";
            return false;
          }
          keys.Char(UpperChar(a[0]));
          return true;
        }
        const long v = std::stol(a);
        const long high = IsDecimalMode(c.st) ? 19 : chinese ? 11 : 14;
        if (v > high) {
          error = "answer out of range: 0 to " + std::to_string(high) + " in this mode";
          return false;
        }
        keys.Text(a);
        keys.Char(kEnter);
        return true;
      }
      case Ask::Radius:
        keys.Text(a);
        keys.Char(kEnter);
        return true;
      case Ask::Store:
        keys.Text(a);
        // A program's store never cancels a description.
        if (!MemText(c.st, a[0] - '0').empty()) keys.Char('N');
        return true;
      case Ask::Description:
        keys.Text(a);
        keys.Text(step.text_answer);
        keys.Char(kEnter);
        return true;
      default:
        keys.Char(UpperChar(a[0]));
        return true;
    }
  }

  // Types a number; false when the entry refused a key or ended early.
  bool TypeNumber(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    switch (LongNumber(text)) {
      case Long::No: break;
      case Long::Bad: return false;
      case Long::Decimal: {
        // Converted as number entry converts, then pushed as it pushes.
        // strtold, not from_chars, which refuses the values that end among
        // the denormals; the program runs in the C locale.
        const std::string digits(text);
        char* end = nullptr;
        long double R = std::strtold(digits.c_str(), &end);
        if (end != digits.c_str() + digits.size() || !std::isfinite(R)) return false;
        if (negative && R != 0) R = -R;
        if (!IsDecimalMode(c.st)) SwitchSystem(c, 'D');
        PushRealStack(c, R);
        return true;
      }
      case Long::Greek:
        PushEntry(c, text, 'G', negative);
        return true;
    }
    keys.Start();
    for (char ch : text) keys.Char(UpperChar(ch));
    if (negative) keys.Char('C');
    keys.Char(kEnter);
    const int tones = tone.count;
    uint8_t ch = 0, scan_code = 0;
    ReadUpChar(keys, ch, scan_code);
    bool read_flag = true, quit = false;
    try {
      DispatchKey(c, ch, scan_code, read_flag, quit);
    } catch (const KeysExhausted&) {
      return false;
    }
    return tone.count == tones && read_flag && keys.Done() && ch == kEnter;
  }

  // Cuts X for historical arithmetic with the rounding or truncation command.
  bool Work(const RunOptions& o, std::string& error) {
    const Command* cmd = FindCommandWord(o.work_trunc ? "TR" : "RO");
    const Step step = CommandStep(*cmd, std::to_string(o.work));
    keys.Start();
    CommandKeys(*cmd);
    if (!AnswerKeys(step, error)) return false;
    Dispatch();
    return true;
  }
};

Machine::Machine() : impl_(std::make_unique<Impl>()) {}
Machine::~Machine() = default;

std::unique_ptr<Machine> Machine::Create(const State* start, const StartSettings& settings,
                                         std::string& error) {
  std::unique_ptr<Machine> m(new Machine());
  Impl& I = *m->impl_;
  I.con.keys = &I.keys;
  I.con.tone = &I.tone;
  I.c.st.Use_Disk = false;
  if (start != nullptr) I.c.st = *start;
  I.c.st.Use_Disk = false;  // a program never prints or saves
  InitializeScreen(I.c);
  // The settings go through their own commands.
  auto run = [&](std::string_view word, std::string answer) {
    const Command* cmd = FindCommandWord(word);
    const Step step = CommandStep(*cmd, std::move(answer));
    I.keys.Start();
    I.CommandKeys(*cmd);
    if (cmd->ask != Ask::None) I.AnswerKeys(step, error);
    I.Dispatch();
  };
  if (settings.mode != 0) {
    if (std::string_view("GSCZD").find(settings.mode) == std::string_view::npos) {
      error = "the mode must be G, S, C, Z or D";
      return nullptr;
    }
    if (settings.mode != I.c.st.NumberMode) run("MODE", std::string(1, settings.mode));
  }
  if (settings.radius != 0) {
    if (settings.radius < 1 || settings.radius > 9999) {
      error = "the radius must be 1 to 9999";
      return nullptr;
    }
    run("CB", std::to_string(settings.radius));
  }
  if (settings.radians >= 0 && settings.radians != I.c.st.TrigMode) run("RD", "");
  I.start = I.c.st;
  return m;
}

void Machine::Reset() {
  impl_->c.st = impl_->start;
}

bool Machine::Enter(std::string_view number, std::string& error) {
  if (!LooksLikeNumber(number) || !impl_->TypeNumber(number)) {
    error = "not a number that can be typed";
    return false;
  }
  return true;
}

const State& Machine::state() const { return impl_->c.st; }

std::string Machine::XText(bool full) const {
  const State& s = impl_->c.st;
  if (full && !IsDecimalMode(s)) return FullSxgText(s.SxgStack[0], s.NumberMode);
  return Trimmed(s.StackText[0]);
}

RunResult Machine::Run(const Program& program, const RunOptions& options, bool print_at_end) {
  Impl& I = *impl_;
  RunResult r;
  auto usage = [&](const Step& step, std::string_view token, std::string message) {
    r.outcome = Outcome::UsageError;
    r.error = "line " + std::to_string(step.line) + ": " + std::string(token) + ": " + message;
    return r;
  };
  // Every parameter must have a value before anything is computed.
  auto value_of = [&](const std::string& name) -> const std::string* {
    for (const auto& [n, v] : options.params)
      if (n == name) return &v;
    return nullptr;
  };
  for (const Step& step : program.steps)
    if (step.kind == Step::Parameter && value_of(step.text) == nullptr)
      return usage(step, "$" + step.text, "no value (give it with --set " + step.text + "=VALUE)");

  bool printed = false;
  for (const Step& step : program.steps) {
    std::string token = step.text;
    switch (step.kind) {
      case Step::Print:
        r.lines.push_back(XText(options.full));
        printed = true;
        continue;
      case Step::Parameter:
        if (!I.TypeNumber(*value_of(step.text)))
          return usage(step, "$" + step.text, "its value is not a number that can be typed");
        continue;
      case Step::Number:
        if (!I.TypeNumber(step.text)) return usage(step, step.text, "unknown command");
        continue;
      case Step::Command:
        break;
    }
    if (!step.answer.empty()) token += " " + step.answer;
    std::string error;
    const int messages = I.c.messages;
    I.keys.Start();
    I.CommandKeys(*step.cmd);
    if (step.cmd->ask != Ask::None && !I.AnswerKeys(step, error)) return usage(step, token, error);
    try {
      I.Dispatch();
      if (I.c.messages == messages && options.work >= 0 && step.cmd->effect == Effect::Values &&
          !I.Work(options, error))
        return usage(step, token, "--work " + std::to_string(options.work) + ": " + error);
    } catch (const KeysExhausted&) {
      return usage(step, token, "the calculator asked for more than the answer given");
    }
    if (I.c.messages != messages) {
      r.outcome = Outcome::CalcError;
      r.error = "line " + std::to_string(step.line) + ": " + step.text + ": " + MessageText(I.c.message);
      return r;
    }
  }
  if (!printed && print_at_end) r.lines.push_back(XText(options.full));
  return r;
}

}  // namespace qirn

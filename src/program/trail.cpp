// The trail writer. Command lines are composed in a fixed buffer, so that a
// session with a trail allocates nothing after its start; the header and
// the prologue are written once, before the first key.
#include "program/trail.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "program/program.h"
#include "sexagesimal/sxg_arith.h"

namespace qirn {
namespace {

// Where the comment with X starts on a command line.
constexpr size_t kCommentColumn = 26;
// Undone lines start with a comment mark in place of the two blanks.
constexpr std::string_view kActive = "  ", kUndone = "# ";

struct Line {
  char buf[1024];
  size_t n = 0;
  void Add(std::string_view t) {
    const size_t k = t.size() < sizeof buf - n ? t.size() : sizeof buf - n;
    std::memcpy(buf + n, t.data(), k);
    n += k;
  }
  void Add(char ch) { Add(std::string_view(&ch, 1)); }
  void Number(long v) {
    char t[24];
    const auto r = std::to_chars(t, t + sizeof t, v);
    Add(std::string_view(t, static_cast<size_t>(r.ptr - t)));
  }
  std::string_view view() const { return {buf, n}; }
};

constexpr char kHex[] = "0123456789ABCDEF";

// A description as a program's quoted text: a quote and a backslash are
// escaped with a backslash, and bytes outside printable ASCII are written
// \xHH, so that the trail is plain ASCII whatever the code page.
void AddQuoted(Line& l, std::string_view text) {
  l.Add('"');
  for (char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      l.Add('\\');
      l.Add(ch);
    } else if (u < ' ' || u >= 127) {
      l.Add("\\x");
      l.Add(kHex[u >> 4]);
      l.Add(kHex[u & 15]);
    } else {
      l.Add(ch);
    }
  }
  l.Add('"');
}

std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// The keys of a description can only be typed when every byte is a
// character: the dialog takes no control keys.
bool Typeable(std::string_view text) {
  for (char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < ' ' || u == 127) return false;
  }
  return true;
}

std::string_view ModeName(char m) {
  switch (m) {
    case 'D': return "Decimal";
    case 'G': return "Greek";
    case 'C': return "Chinese";
    case 'S': return "Sexagesimal";
    case 'Z': return "Zodiacal";
    default: return "?";
  }
}

// One number system's registers, descriptions and stack, after CLEAR A.
template <typename T, typename Token>
void SystemPrologue(std::string& t, const T (&stack)[4], const T (&mem)[10], const String55 (&text)[10],
                    const T& zero, Token token) {
  for (int n = 0; n < 10; ++n)
    if (!(mem[n] == zero)) t += token(mem[n]) + " ST " + std::to_string(n) + "\n";
  for (int n = 0; n < 10; ++n) {
    if (text[n].empty()) continue;
    Line l;
    if (Typeable(text[n].view())) {
      l.Add("DESC ");
      l.Number(n);
      l.Add(' ');
      AddQuoted(l, text[n].view());
    } else {
      l.Add("# the description of register ");
      l.Number(n);
      l.Add(" holds control characters, which cannot be typed: ");
      AddQuoted(l, text[n].view());
    }
    t += std::string(l.view()) + "\n";
  }
  t += token(stack[3]) + " " + token(stack[2]) + " " + token(stack[1]) + " " + token(stack[0]) +
       "    # T Z Y X\n";
}

}  // namespace

std::string ExactRealToken(long double v) {
  if (v == 0) return "0";
  // The shortest fixed-point text that reads back as v; a number token with
  // more digits than the keyboard takes is entered whole.
  std::string t(8000, '\0');
  const auto r = std::to_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
  t.resize(static_cast<size_t>(r.ptr - t.data()));
  return t;
}

std::string ExactSxgToken(const Sxg& v) {
  if (IsZero(v)) return "0";
  int64_t whole = 0;
  for (int i = -4; i <= 0; ++i) whole = whole * 60 + v.Digits[i];
  std::string t = (v.Neg ? "-" : "") + std::to_string(whole);
  int last = 15;
  while (last > 0 && v.Digits[last] == 0) --last;
  for (int i = 1; i <= last; ++i) t += (i == 1 ? ";" : ",") + std::to_string(v.Digits[i]);
  return t;
}

std::string QuotedText(std::string_view text) {
  Line l;
  AddQuoted(l, text);
  return std::string(l.view());
}

std::string PrologueText(const State& s, int angle_unit) {
  std::string t = "MODE D CLEAR A\n";
  SystemPrologue(t, s.RealStack, s.RealMem, s.RealMemText, 0.0L, ExactRealToken);
  t += "MODE G CLEAR A\n";
  SystemPrologue(t, s.SxgStack, s.SxgMem, s.SxgMemText, Sxg{}, ExactSxgToken);
  t += "CB " + std::to_string(s.Base) + "\n";
  if (s.TrigMode != angle_unit) t += "RD\n";
  // Through the sexagesimal mode to return to from D, to the mode.
  t += std::string("MODE ") + s.PrevSxgMode + " MODE D";
  if (s.NumberMode != 'D') t += std::string(" MODE ") + s.NumberMode;
  t += "\n";
  return t;
}

int AngleUnitAfter(std::string_view program_text) {
  Program p;
  UsageError error;
  if (!ParseProgram(program_text, p, error)) return 0;
  int unit = 0;
  for (const Step& step : p.steps)
    if (step.kind == Step::Command && step.cmd->word == "RD") unit ^= 1;
  return unit;
}

void Trail::Write(std::string_view line) {
  if (sink_.Append(line) < 0) ok_ = false;
}

void Trail::Start(const State& start, std::string_view date, int angle_unit) {
  std::string h = "\n# qirn session started " + std::string(date) + "\n";
  h += "# settings: " + std::string(ModeName(start.NumberMode)) + " mode, " +
       (start.TrigMode == 0 ? "degrees" : "radians") + ", radius " + std::to_string(start.Base) + "\n";
  h += "# replay with: qirn -f FILE   (undone commands stand as comments)\n";
  h += "# the state the session started from:\n";
  Write(h);
  Write(PrologueText(start, angle_unit));
  Write("# the session:\n");
}

int64_t Trail::Command(const Calc& c, const qirn::Command* cmd) {
  Line l;
  l.Add(kActive);
  if (cmd == nullptr) {
    if (c.typed.negative) l.Add('-');
    // Backspace can take the first digit away and leave ".5", which a
    // number token may not start with; the entry reads it as "0.5".
    if (!c.typed.text.empty() && c.typed.text[0] == '.') l.Add('0');
    l.Add(c.typed.text.view());
  } else {
    l.Add(ProgramWord(*cmd));
    const Answers& a = c.answers;
    auto value = [&](int i) -> int16_t { return i < a.n ? a.value[i] : -1; };
    switch (cmd->ask) {
      case Ask::None:
      case Ask::PrintWhat:
        break;
      case Ask::Places:
        l.Add(' ');
        if (value(0) == 'D' || value(0) == 'F')
          l.Add(static_cast<char>(value(0)));
        else
          l.Number(value(0));
        break;
      case Ask::Radius:
      case Ask::Register:
        l.Add(' ');
        l.Number(value(0));
        break;
      case Ask::Store:
        l.Add(' ');
        l.Number(value(0));
        // A program's store keeps the description; the answer Y cancels it.
        if (value(1) == 'Y') {
          l.Add(" UNDESC ");
          l.Number(value(0));
        }
        break;
      case Ask::Mode:
      case Ask::ClearWhat:
        l.Add(' ');
        l.Add(static_cast<char>(value(0)));
        break;
      case Ask::Description:
        l.Add(' ');
        l.Number(value(0));
        l.Add(' ');
        AddQuoted(l, a.text.view());
        break;
    }
  }
  l.Add(l.n < kCommentColumn ? std::string_view("                          ").substr(0, kCommentColumn - l.n)
                             : std::string_view("  "));
  l.Add("# X = ");
  l.Add(Trimmed(c.st.StackText[0].view()));
  l.Add('\n');
  const int64_t at = sink_.Append(l.view());
  if (at < 0) ok_ = false;
  return at;
}

void Trail::Refused(const qirn::Command& cmd, std::string_view message) {
  const size_t cut = message.find("Press any key");
  Line l;
  l.Add("# ");
  l.Add(ProgramWord(cmd));
  l.Add(" refused: ");
  l.Add(Trimmed(message.substr(0, cut)));
  l.Add('\n');
  Write(l.view());
}

void Trail::Moved(int direction, int64_t tag) {
  if (tag < 0 || direction == 0) return;
  if (!sink_.Overwrite(tag, direction < 0 ? kUndone : kActive)) ok_ = false;
}

}  // namespace qirn

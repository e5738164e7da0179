// Reading a program: tokens, comments, quoted texts, and the answers that
// follow the words of commands with a question.
#include <cctype>
#include <string>

#include "program/program.h"

namespace qirn {
namespace {

// text views the source string, so tokens live only as long as the source does.
struct Token {
  std::string_view text;
  int line;
  bool quoted;  // a "..." text, without its quotes
};

bool Blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\v'; }

// Counts lines at each newline; '#' skips to the end of the line, and a word ends at a blank or
// '#', so "12#x" gives the token "12" and a comment.
bool Tokenize(std::string_view src, std::vector<Token>& out, UsageError& error) {
  int line = 1;
  size_t i = 0;
  while (i < src.size()) {
    char ch = src[i];
    if (ch == '\n') {
      ++line;
      ++i;
    } else if (Blank(ch)) {
      ++i;
    } else if (ch == '#') {
      while (i < src.size() && src[i] != '\n') ++i;
    } else if (ch == '"') {
      size_t end = i + 1;
      while (end < src.size() && src[end] != '"' && src[end] != '\n') end += src[end] == '\\' ? 2 : 1;
      // A backslash as the last character can step one past the end; clamped here.
      if (end > src.size()) end = src.size();
      // The error shows the text from its opening quote, since it ended at a newline or the end of
      // the source.
      if (end >= src.size() || src[end] != '"') {
        error = {line, std::string(src.substr(i, end - i)), "text without its closing quote"};
        return false;
      }
      // The escapes are kept as written; Unescape handles them after DESC.
      out.push_back({src.substr(i + 1, end - i - 1), line, true});
      i = end + 1;
    } else {
      size_t end = i;
      while (end < src.size() && !Blank(src[end]) && src[end] != '#') ++end;
      out.push_back({src.substr(i, end - i), line, false});
      i = end;
    }
  }
  return true;
}

std::string Upper(std::string_view t) {
  std::string u(t);
  for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return u;
}

bool AllDigits(std::string_view t) {
  if (t.empty()) return false;
  for (char ch : t)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// Digits whose value lies within low..high (at most 15 of them, as the
// dialog takes).
bool NumberIn(std::string_view t, long low, long high) {
  if (!AllDigits(t) || t.size() > 15) return false;
  long v = 0;
  // Once the value exceeds high it stops growing, so it cannot overflow: with high 9999, "123456"
  // stops at 12345 and is rejected.
  for (char ch : t) v = v > high ? v : v * 10 + (ch - '0');
  return v >= low && v <= high;
}

// Whether `answer` can answer the question, and what a right answer is.
bool AnswerFits(Ask ask, std::string_view answer, std::string_view& what) {
  const std::string up = Upper(answer);
  switch (ask) {
    case Ask::Places:
      what = "a place: 0 to 14; 0 to 19 in the decimal mode; 0 to 11, D or F in the Chinese mode";
      // Accepts 0 to 19 in any mode; the tighter limits of each mode are not checked here.
      return NumberIn(answer, 0, 19) || up == "D" || up == "F";
    case Ask::Radius:
      what = "a radius, 1 to 9999";
      return NumberIn(answer, 1, 9999);
    case Ask::Register:
    case Ask::Store:
    case Ask::Description:
      what = "a register, 0 to 9";
      return answer.size() == 1 && AllDigits(answer);
    case Ask::Mode:
      what = "a mode: G, S, C, Z or D";
      return up.size() == 1 && std::string_view("GSCZD").find(up[0]) != std::string_view::npos;
    case Ask::ClearWhat:
      what = "S (stack), M (memory) or A (all)";
      return up.size() == 1 && std::string_view("SMA").find(up[0]) != std::string_view::npos;
    // Any other question never fits and leaves what empty.
    default:
      what = "";
      return false;
  }
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// A quoted text without its escapes: \" a quote, \\ a backslash, \xHH the
// byte HH (a character of the calculator's code page beyond ASCII). The
// source itself is printable ASCII; the result holds no control character.
bool Unescape(std::string_view src, std::string& out) {
  out.clear();
  for (size_t i = 0; i < src.size(); ++i) {
    const unsigned char u = static_cast<unsigned char>(src[i]);
    // The raw source must be printable ASCII, so even a tab inside the quotes fails.
    if (u < ' ' || u >= 127) return false;
    if (src[i] != '\\') {
      out.push_back(src[i]);
      continue;
    }
    if (i + 1 < src.size() && (src[i + 1] == '"' || src[i + 1] == '\\')) {
      out.push_back(src[++i]);
    } else if (i + 3 < src.size() && src[i + 1] == 'x' && HexDigit(src[i + 2]) >= 0 && HexDigit(src[i + 3]) >= 0) {
      const int b = HexDigit(src[i + 2]) * 16 + HexDigit(src[i + 3]);
      // An escape may give bytes 128 to 255 but no control character.
      if (b < ' ' || b == 127) return false;
      out.push_back(static_cast<char>(b));
      i += 3;
    } else {
      // Any other backslash, including one at the end, makes the text invalid.
      return false;
    }
  }
  return true;
}

}  // namespace

// An optional minus, then a digit, then only digits, separators and the letters shown: "-3.5" and
// "12D" pass, "D12" and "-" do not.
bool LooksLikeNumber(std::string_view t) {
  if (!t.empty() && t[0] == '-') t.remove_prefix(1);
  if (t.empty() || t[0] < '0' || t[0] > '9') return false;
  for (char ch : t)
    if (std::string_view("0123456789.,;CDFRScdfrs").find(ch) == std::string_view::npos) return false;
  return true;
}

bool ParseProgram(std::string_view source, Program& out, UsageError& error) {
  std::vector<Token> tokens;
  if (!Tokenize(source, tokens, error)) return false;
  out.steps.clear();
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    Step step{};
    step.kind = Step::Command;
    step.line = t.line;
    step.text = t.text;
    // A quoted token is accepted only when consumed as DESC's description below; anywhere else it
    // is an error.
    if (t.quoted) {
      error = {t.line, "\"" + step.text + "\"", "a text belongs after DESC and its register"};
      return false;
    }
    if (t.text == "=") {
      step.kind = Step::Print;
    } else if (t.text[0] == '$' && t.text.size() > 1) {
      step.kind = Step::Parameter;
      step.text = t.text.substr(1);
    } else if (LooksLikeNumber(t.text)) {
      step.kind = Step::Number;
    } else if (const qirn::Command* cmd = FindCommandWord(t.text)) {
      step.cmd = cmd;
      if (cmd->ask != Ask::None) {
        std::string_view what;
        // The answer must be the very next token and unquoted.
        const bool have = i + 1 < tokens.size() && !tokens[i + 1].quoted;
        if (!have) {
          // Called only to fill `what` for the message.
          AnswerFits(cmd->ask, "", what);
          error = {t.line, step.text, "missing answer: " + std::string(what)};
          return false;
        }
        const Token& a = tokens[++i];
        if (!AnswerFits(cmd->ask, a.text, what)) {
          // The error is reported on the answer's line, which may differ from the command's.
          error = {a.line, step.text + " " + std::string(a.text), "answer out of range: " + std::string(what)};
          return false;
        }
        step.answer = a.text;
        if (cmd->ask == Ask::Description) {
          if (i + 1 >= tokens.size() || !tokens[i + 1].quoted) {
            error = {a.line, step.text + " " + step.answer, "missing answer: the description in double quotes"};
            return false;
          }
          const Token& d = tokens[++i];
          // The length is checked after unescaping, so "\x41" counts as one character.
          if (!Unescape(d.text, step.text_answer) || step.text_answer.empty() || step.text_answer.size() > 55) {
            error = {d.line, step.text + " " + step.answer,
                     "the description must be 1 to 55 printable ASCII characters (\\\" \\\\ \\xHH escapes)"};
            return false;
          }
        }
      }
    } else {
      error = {t.line, step.text, "unknown command"};
      return false;
    }
    out.steps.push_back(std::move(step));
  }
  return true;
}

}  // namespace qirn

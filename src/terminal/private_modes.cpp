// Private modes: the query, its answers, and the bytes that set and restore.
#include "terminal/private_modes.h"

#include <cassert>
#include <cstdlib>

namespace qirn {
namespace {

constexpr uint8_t kEsc = 27;

std::string Csi(int mode, char final) { return "\x1b[?" + std::to_string(mode) + final; }

bool Sent(TerminalFamily family, const PrivateMode& m) {
  return family != TerminalFamily::LinuxConsole || m.on_linux_console;
}

}  // namespace

TerminalFamily FamilyOfTerm(std::string_view term) {
  if (term == "linux" || term.starts_with("linux-")) return TerminalFamily::LinuxConsole;
  return TerminalFamily::Dec;
}

std::string ModeQuery() {
  std::string q;
  for (const PrivateMode& m : kPrivateModes) q += "\x1b[?" + std::to_string(m.number) + "$p";
  return q + "\x1b[c";
}

void ModeAnswerReader::Feed(std::string_view bytes) {
  for (char c : bytes) Byte(static_cast<uint8_t>(c));
}

std::string ModeAnswerReader::TakeInput() {
  std::string out;
  out.swap(input_);
  out += pending_;
  pending_.clear();
  return out;
}

// Answers have the form ESC [ ? params [intermediates] final; keys never
// start with ESC [ ?, so anything else is typed input.
void ModeAnswerReader::Byte(uint8_t b) {
  if (complete_) {
    input_ += static_cast<char>(b);
    return;
  }
  if (pending_.empty()) {
    if (b == kEsc)
      pending_ += static_cast<char>(b);
    else
      input_ += static_cast<char>(b);
    return;
  }
  pending_ += static_cast<char>(b);
  const size_t n = pending_.size();
  if (n == 2 && b == '[') return;
  if (n == 3 && b == '?') return;
  if (n > 3 && b >= 0x20 && b <= 0x3F) return;  // parameters and intermediates
  if (n > 3 && b >= 0x40 && b <= 0x7E) {
    Answer(b);
    pending_.clear();
    return;
  }
  // Not an answer: the bytes so far are input; a new ESC may start one.
  bool esc = b == kEsc;
  if (esc) pending_.pop_back();
  input_ += pending_;
  pending_.clear();
  if (esc) pending_ += static_cast<char>(kEsc);
}

void ModeAnswerReader::Answer(uint8_t final) {
  // pending_ is ESC [ ? ... final.
  std::string_view body(pending_.data() + 3, pending_.size() - 4);
  if (final == 'c') {
    complete_ = true;
    return;
  }
  if (final != 'y' || body.empty() || body.back() != '$') return;  // some other answer
  const int number = std::atoi(std::string(body).c_str());
  const size_t semi = body.find(';');
  if (semi == std::string_view::npos) return;
  const int value = std::atoi(std::string(body.substr(semi + 1)).c_str());
  for (size_t i = 0; i < kModeCount; ++i) {
    if (kPrivateModes[i].number != number) continue;
    switch (value) {
      case 1: snapshot_.state[i] = ModeState::Set; break;
      case 2: snapshot_.state[i] = ModeState::Reset; break;
      case 3:
      case 4: snapshot_.state[i] = ModeState::Permanent; break;
      default: snapshot_.state[i] = ModeState::Unknown; break;  // 0: not recognized
    }
  }
}

std::string EnterModes(TerminalFamily family, const ModeSnapshot& before, bool again) {
  std::string out;
  const bool can_save = family != TerminalFamily::LinuxConsole;
  for (size_t i = 0; i < kModeCount; ++i) {
    const PrivateMode& m = kPrivateModes[i];
    if (!again && can_save && Sent(family, m) && before.state[i] == ModeState::Unknown)
      out += Csi(m.number, 's');
  }
  out += "\x1b[?1049h";
  for (size_t i = 0; i < kModeCount; ++i) {
    const PrivateMode& m = kPrivateModes[i];
    if (!Sent(family, m) || m.running < 0 || before.state[i] == ModeState::Permanent) continue;
    out += Csi(m.number, m.running ? 'h' : 'l');
  }
  return out;
}

std::string LeaveModes(TerminalFamily family, const ModeSnapshot& before) {
  // Ends an unfinished synchronized update, resets colours and the character
  // set, clears (so that a terminal without an alternate screen is not left
  // blue), then puts the modes back and returns to the main screen.
  std::string out = "\x1b[?2026l\x1b[0m\x1b(B\x1b[H\x1b[2J";
  const bool can_save = family != TerminalFamily::LinuxConsole;
  for (size_t i = 0; i < kModeCount; ++i) {
    const PrivateMode& m = kPrivateModes[i];
    if (!Sent(family, m)) continue;
    switch (before.state[i]) {
      case ModeState::Set: out += Csi(m.number, 'h'); break;
      case ModeState::Reset: out += Csi(m.number, 'l'); break;
      case ModeState::Permanent: break;
      case ModeState::Unknown:
        // The standard default for a terminal that ignores XTRESTORE; one
        // that knows it replaces it with the saved state.
        if (m.standard >= 0) out += Csi(m.number, m.standard ? 'h' : 'l');
        if (can_save) out += Csi(m.number, 'r');
        break;
    }
  }
  out += "\x1b[?1049l";
  assert(out.size() < 256);  // fits the signal handlers' buffer
  return out;
}

}  // namespace qirn

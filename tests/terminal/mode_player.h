// Plays the part of a terminal's private modes: reads what the program writes,
// tracks set, reset, save (XTSAVE) and restore (XTRESTORE) of the DEC private
// modes, and answers mode queries (DECRQM) and the device attributes (DA1) as
// the terminal being played would. Everything else written is ignored.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qirn {

struct PlayedTerminal {
  bool answers_decrqm = true;  // xterm, and VTE from 0.80 on
  bool saves_modes = true;     // XTSAVE / XTRESTORE: xterm, VTE
  bool answers_da1 = true;     // nearly every terminal
  bool alt_sends_esc = false;  // mode 1036 at the start: xterm false, VTE true
};

class ModePlayer {
 public:
  explicit ModePlayer(PlayedTerminal t) : t_(t) {
    modes_ = {{1036, t.alt_sends_esc}, {2004, false}, {7, true}, {25, true}, {1049, false}, {2026, false}};
  }

  // The program's output; returns the terminal's answers.
  std::string Output(std::string_view bytes) {
    std::string answers;
    for (char c : bytes) Byte(static_cast<unsigned char>(c), answers);
    return answers;
  }

  bool Mode(int n) const { return modes_.at(n); }
  // Mode 1036 each time the program returned to the main screen.
  const std::vector<bool>& AltSendsEscOnLeaving() const { return on_leaving_; }
  int queries() const { return queries_; }

 private:
  void Byte(unsigned char b, std::string& answers) {
    switch (state_) {
      case 0:
        if (b == 27) state_ = 1;
        return;
      case 1:
        state_ = b == '[' ? 2 : 0;
        seq_.clear();
        return;
      default:
        if (b >= 0x20 && b <= 0x3F) {
          seq_ += static_cast<char>(b);
          return;
        }
        state_ = 0;
        if (b >= 0x40 && b <= 0x7E) Csi(static_cast<char>(b), answers);
    }
  }

  void Csi(char final, std::string& answers) {
    if (final == 'c' && (seq_.empty() || seq_ == "0")) {
      if (t_.answers_da1) answers += "\x1b[?62;22c";
      return;
    }
    if (seq_.empty() || seq_[0] != '?') return;
    std::string body = seq_.substr(1);
    if (final == 'p' && !body.empty() && body.back() == '$') {
      ++queries_;
      int n = std::stoi(body);
      if (t_.answers_decrqm) {
        int v = modes_.count(n) ? (modes_[n] ? 1 : 2) : 0;
        answers += "\x1b[?" + std::to_string(n) + ";" + std::to_string(v) + "$y";
      }
      return;
    }
    std::vector<int> params;
    for (size_t at = 0; at < body.size();) {
      size_t semi = body.find(';', at);
      if (semi == std::string::npos) semi = body.size();
      params.push_back(std::stoi(body.substr(at, semi - at)));
      at = semi + 1;
    }
    for (int n : params) {
      if (!modes_.count(n)) continue;
      if (final == 'h') modes_[n] = true;
      if (final == 'l') {
        if (n == 1049 && modes_[n]) on_leaving_.push_back(modes_[1036]);
        modes_[n] = false;
      }
      if (final == 's' && t_.saves_modes) saved_[n] = modes_[n];
      if (final == 'r' && t_.saves_modes && saved_.count(n)) modes_[n] = saved_[n];
    }
  }

  PlayedTerminal t_;
  std::map<int, bool> modes_, saved_;
  std::vector<bool> on_leaving_;
  int state_ = 0;
  std::string seq_;
  int queries_ = 0;
};

}  // namespace qirn

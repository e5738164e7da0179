// The terminal's key source: mirrors the screen model before every blocking
// read, waits for bytes or signals, and hands out decoded keys one at a time.
#pragma once
#include <deque>

#include "console/devices.h"
#include "console/keys.h"
#include "console/screen.h"
#include "terminal/key_decoder.h"
#include "terminal/renderer.h"
#include "terminal/tty_mode.h"

namespace qirn {

class TtyKeys : public KeySource {
 public:
  TtyKeys(TtyMode& tty, const Screen& screen, Charset charset, bool colour_erase)
      : tty_(tty), screen_(screen), renderer_(charset, colour_erase) {}

  // Throws InputClosed at end of input, on Ctrl+C and on a termination signal,
  // and on every call after that. Ctrl+Z suspends and resumes in here.
  // Keys typed while the window is too small are refused with the tone.
  Key ReadKey() override;
  bool LastKeyPasted() const override { return last_pasted_; }

  // A BEL goes out with the next frame.
  void RingBell() { bell_ = true; }

 private:
  void HandleSignals();
  void Flush();
  void WaitForInput();
  void Decode(std::string_view bytes);
  void Take(std::vector<Key>& keys, bool pasted);
  void SuspendNow();

  struct Queued {
    Key key;
    bool pasted;
  };

  TtyMode& tty_;
  const Screen& screen_;
  Renderer renderer_;
  KeyDecoder decoder_;
  std::deque<Queued> queue_;
  bool closed_ = false;
  bool bell_ = false;
  bool last_pasted_ = false;
};

class TtyBell : public Tone {
 public:
  explicit TtyBell(TtyKeys* keys = nullptr) : keys_(keys) {}
  void Attach(TtyKeys* keys) { keys_ = keys; }
  void Sound(int, int) override {
    if (keys_) keys_->RingBell();
  }

 private:
  TtyKeys* keys_;
};

}  // namespace qirn

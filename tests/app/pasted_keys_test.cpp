// A pasted Q is text, not the command that ends the program: pasted keys
// (which the terminal marks) can never quit, at the start-up screen or in
// the command loop, while SQ and everything else pasted run as typed.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "support/rig.h"
#include "support/sxg_text.h"

namespace qirn::test {
namespace {

// Scripted keys, each marked as typed or pasted.
class MarkedKeys : public KeySource {
 public:
  void Typed(std::string_view s) { Add(s, false); }
  void Pasted(std::string_view s) { Add(s, true); }
  Key ReadKey() override {
    if (pos_ >= keys_.size()) throw InputClosed{};
    last_pasted_ = pasted_[pos_];
    return keys_[pos_++];
  }
  bool LastKeyPasted() const override { return last_pasted_; }
  size_t Remaining() const { return keys_.size() - pos_; }

 private:
  void Add(std::string_view s, bool pasted) {
    for (char c : s) {
      keys_.push_back(Key{static_cast<uint8_t>(c), 0});
      pasted_.push_back(pasted);
    }
  }
  std::vector<Key> keys_;
  std::vector<bool> pasted_;
  size_t pos_ = 0;
  bool last_pasted_ = false;
};

TEST(PastedKeys, APastedQNeverQuits) {
  Rig r;
  MarkedKeys keys;
  r.con.keys = &keys;
  keys.Pasted("qQ");
  keys.Typed("\r");  // the start-up screen: ENTER starts
  keys.Pasted("4\rSQ2+Q1Q\r");  // 4 squared, plus 2; a Q command ignored; 1 entered
  keys.Typed("Q");  // typed: ends
  keys.Pasted("7");  // never read
  RunProgram(r.c);
  EXPECT_EQ(keys.Remaining(), 1u);
  EXPECT_EQ(r.st().SxgStack[0], S("1"));
  EXPECT_EQ(r.st().SxgStack[1], S("18"));
}

TEST(PastedKeys, TypedQStillQuitsTheStartUpScreen) {
  Rig r;
  MarkedKeys keys;
  r.con.keys = &keys;
  keys.Pasted("Q");
  keys.Typed("Q");
  keys.Typed("\r");
  RunProgram(r.c);
  EXPECT_EQ(keys.Remaining(), 1u);
}

}  // namespace
}  // namespace qirn::test

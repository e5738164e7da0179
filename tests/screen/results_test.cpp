/*
 * Tests the routines that put a computed result on the stack: PushRealStack, RealUnary and
 * RealBinary, and their sexagesimal twins. It checks the stack values, the per-level texts and
 * which screen rows are redrawn. Stack draws a decimal screen and then writes "mark" into every
 * stack row, so a row that still shows the mark was not redrawn. Outcome and Operate run one
 * decimal operation with a spy that answers any waiting message with a space. They report whether
 * a message was shown and what the four levels hold afterwards, which the limit tables compare
 * case by case.
 */
#include "calculator/results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "decimal/real_format.h"
#include "screen/dialog.h"
#include "screen/layout.h"
#include "sexagesimal/sxg_format.h"
#include "support/rig.h"
#include "support/screen_spy.h"
#include "support/sxg_text.h"

namespace qirn::test {
namespace {

// A fresh decimal calculator with X..T = x, y, z, t on screen, and a mark in
// the content columns of every stack row so redrawn rows can be told apart.
struct Stack {
  Rig r;
  explicit Stack(long double x, long double y, long double z, long double t, int16_t display = 0) {
    State& s = r.st();
    s.NumberMode = 'D';
    s.DisplayMode = display;
    s.RealStack[0] = x;
    s.RealStack[1] = y;
    s.RealStack[2] = z;
    s.RealStack[3] = t;
    InitializeScreen(r.c);
    // The mark goes into content columns 4 to 7 of each level row (6, 8, 10, 12), after
    // InitializeScreen, so only later redraws can remove it.
    for (int row : {6, 8, 10, 12}) PutText(r.c, "mark", static_cast<int16_t>(row));
  }
  bool Marked(int row) { return r.Text(row, 4, 7) == "mark"; }
  std::string Shown(int row) { return r.Text(row, 4, 58); }
  static std::string Text(long double v) {
    std::string t(RealToStr(v).view());
    // Shown covers columns 4 to 58, which is 55 characters, so the expected text is padded with
    // blanks to that width.
    return t + std::string(55 - t.size(), ' ');
  }
};

TEST(Results, PushLosesTAndRedrawsAllLevels) {
  Stack k(1, 2, 3, 4);
  // Pushing 9 onto 1, 2, 3, 4 gives 9, 1, 2, 3. The old T of 4 is lost, and every level's row and
  // text change.
  PushRealStack(k.r.c, 9);
  const State& s = k.r.st();
  long double want[4] = {9, 1, 2, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.RealStack[i], want[i]) << i;
    EXPECT_EQ(s.StackText[i].view(), RealToStr(want[i]).view()) << i;
    EXPECT_EQ(k.Shown(6 + 2 * i), Stack::Text(want[i])) << i;
  }
}

TEST(Results, BinaryDropsLeavesZAndTEqualAndDoesNotDrawT) {
  Stack k(1, 2, 3, 4);
  // The binary result replaces X and Y. Z drops to Y (3) and T is copied into Z (4), so T keeps 4
  // and needs no redraw.
  RealBinary(k.r.c, 7);
  const State& s = k.r.st();
  long double want[4] = {7, 3, 4, 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.RealStack[i], want[i]) << i;
    EXPECT_EQ(s.StackText[i].view(), RealToStr(want[i]).view()) << i;
  }
  EXPECT_EQ(k.Shown(6), Stack::Text(7));
  EXPECT_EQ(k.Shown(8), Stack::Text(3));
  EXPECT_EQ(k.Shown(10), Stack::Text(4));
  EXPECT_TRUE(k.Marked(12));  // T did not change, so its row is not drawn
}

TEST(Results, UnaryDrawsOnlyX) {
  Stack k(1, 2, 3, 4);
  RealUnary(k.r.c, -0.5L);
  EXPECT_EQ(k.r.st().RealStack[0], -0.5L);
  EXPECT_EQ(k.r.st().RealStack[1], 2);
  EXPECT_EQ(k.Shown(6), Stack::Text(-0.5L));
  for (int row : {8, 10, 12}) EXPECT_TRUE(k.Marked(row)) << row;
}

// In the compact layout only the X row exists, yet StackText for every level must follow the
// stack, which the later full redraw proves.
TEST(Results, CompactLayoutDrawsOnlyXButShiftsEveryText) {
  Stack k(1, 2, 3, 4, /*display=*/1);
  PushRealStack(k.r.c, 9);  // X..T: 9 1 2 3
  RealBinary(k.r.c, 5);     // X..T: 5 2 3 3
  for (int row : {8, 10, 12}) EXPECT_TRUE(k.Marked(row)) << row;
  EXPECT_EQ(k.Shown(6), Stack::Text(5));
  // Back in the full layout every level shows its own text.
  k.r.st().DisplayMode = 0;
  WriteStackAndMemory(k.r.c);
  long double want[4] = {5, 2, 3, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(k.Shown(6 + 2 * i), Stack::Text(want[i])) << i;
}

TEST(Results, ArgumentIsCopiedBeforeTheStackMoves) {
  Stack k(1, 2, 3, 4);
  // The argument refers to Y itself. Getting 2 rather than 3 shows its value was taken before the
  // levels moved.
  RealBinary(k.r.c, k.r.st().RealStack[1]);  // as deleting X does
  EXPECT_EQ(k.r.st().RealStack[0], 2);
  EXPECT_EQ(k.r.st().RealStack[1], 3);
  // The stack is now 2, 3, 4, 4, so pushing T gives X = 4 and moves the old X of 2 into Y.
  PushRealStack(k.r.c, k.r.st().RealStack[3]);
  EXPECT_EQ(k.r.st().RealStack[0], 4);
  EXPECT_EQ(k.r.st().RealStack[1], 2);
}

TEST(Results, SexagesimalTwinsFormatInTheCurrentMode) {
  Rig r;
  r.st().NumberMode = 'Z';
  r.st().SxgStack[0] = S("1");
  r.st().SxgStack[1] = S("2");
  r.st().SxgStack[2] = S("3");
  r.st().SxgStack[3] = S("4");
  InitializeScreen(r.c);
  // Only T is marked. After SxgBinary it must still be marked, and after the push it must show the
  // old Z text.
  PutText(r.c, "mark", 12);
  SxgBinary(r.c, S("6,35;30"));
  EXPECT_EQ(r.st().SxgStack[0], S("6,35;30"));
  EXPECT_EQ(r.st().SxgStack[2], S("4"));
  EXPECT_EQ(r.st().SxgStack[3], S("4"));
  EXPECT_EQ(r.Text(6, 4, 23), "        1r  1s  5;30");
  EXPECT_EQ(r.Text(12, 4, 7), "mark");
  PushSxgStack(r.c, S("-0;30"));
  EXPECT_EQ(r.st().SxgStack[3], S("4"));
  EXPECT_EQ(r.st().StackText[0].view(), SxgToStr(S("-0;30"), 'Z').view());
  EXPECT_EQ(r.Text(12, 4, 20), SxgToStr(S("4"), 'Z').view());
  SxgUnary(r.c, S("2;0,30"));
  EXPECT_EQ(r.Text(6, 4, 26), "        0r  0s  2; 0,30");
  EXPECT_EQ(r.st().SxgStack[1], S("6,35;30"));
}

// One decimal operation on X and Y; reports what the user saw.
struct Outcome {
  // Set when the spy saw any key wait, since only a message waits for a key here.
  bool refused;
  std::string message;  // the X row while the key was awaited
  long double x, y, z, t;
};

Outcome Operate(void (*op)(Calc&), long double y, long double x) {
  Rig r;
  SpyKeys spy(r.scr());
  r.con.keys = &spy;
  // A single space closes the message, so a refused operation returns instead of waiting for more
  // input.
  spy.keys.Type(" ");
  r.st().NumberMode = 'D';
  r.st().RealStack[0] = x;
  r.st().RealStack[1] = y;
  // Z = 30 and T = 40 tell a drop apart: an accepted binary result leaves Y = 30 and Z = 40.
  r.st().RealStack[2] = 30;
  r.st().RealStack[3] = 40;
  InitializeScreen(r.c);
  op(r.c);
  Outcome o{!spy.seen.empty(), "", r.st().RealStack[0], r.st().RealStack[1], r.st().RealStack[2],
            r.st().RealStack[3]};
  if (o.refused) {
    o.message = RowChars(spy.seen[0], 6, 4, 57);
    // On refusal, the X text is still the one for x, and the row shows it again once the message
    // is closed.
    EXPECT_EQ(r.st().StackText[0].view(), RealToStr(x).view());  // texts unchanged
    EXPECT_EQ(r.Text(6, 4, 58).substr(0, r.st().StackText[0].size()), r.st().StackText[0].view());
  }
  return o;
}

TEST(DecimalArithmetic, LimitIsTenToTheEighteenth) {
  // Pairs show the boundary for each operation. For example, 1e9·−999999999 (≈ −9.99999999e17) is
  // accepted while 1e9·1e9 is refused. Also 5e17/0.5 is accepted at exactly 1e18, while 1e18/0.999
  // is refused.
  const std::string overflow(OverflowMessage(false)), divzero(ErrorMessage(1));
  const long double inf = INFINITY;
  struct Case {
    const char* name;
    void (*op)(Calc&);
    long double y, x;
    const std::string* message;  // null: accepted
    long double result;
  } cases[] = {
      {"5e17 + 5e17", RealAddition, 5e17L, 5e17L, &overflow, 0},
      {"5e17 / 0.5", RealDivision, 5e17L, 0.5L, nullptr, 1e18L},
      {"just below + ", RealAddition, 999999999999999998.0L, 1, nullptr, 999999999999999999.0L},
      {"-5e17 - 5e17", RealSubtraction, -5e17L, 5e17L, &overflow, 0},
      {"1e9 * 1e9", RealMultiplication, 1e9L, 1e9L, &overflow, 0},
      {"1e9 * -999999999", RealMultiplication, 1e9L, -999999999.0L, nullptr, -999999999e9L},
      {"-1e18 / 1", RealDivision, -1e18L, 1, nullptr, -1e18L},
      {"1e18 / 0.999", RealDivision, 1e18L, 0.999L, &overflow, 0},
      {"1 / 0", RealDivision, 1, 0, &divzero, 0},
      {"0 / -0", RealDivision, 0, -0.0L, &divzero, 0},
      {"inf - inf", RealSubtraction, inf, inf, &overflow, 0},
      {"1e4000 / 1e-4000", RealDivision, 1e4000L, 1e-4000L, &overflow, 0},
      {"nan + 1", RealAddition, NAN, 1, &overflow, 0},
      {"7 - 9", RealSubtraction, 7, 9, nullptr, -2},
  };
  for (const Case& k : cases) {
    Outcome o = Operate(k.op, k.y, k.x);
    EXPECT_EQ(o.refused, k.message != nullptr) << k.name;
    if (k.message) {
      EXPECT_EQ(o.message, *k.message) << k.name;
      // Nothing moved.
      EXPECT_TRUE(o.x == k.x || (std::isnan(o.x) && std::isnan(k.x))) << k.name;
      EXPECT_TRUE(o.y == k.y || (std::isnan(o.y) && std::isnan(k.y))) << k.name;
      EXPECT_EQ(o.z, 30) << k.name;
    } else {
      EXPECT_EQ(o.x, k.result) << k.name;
      EXPECT_EQ(o.y, 30) << k.name;
      EXPECT_EQ(o.z, 40) << k.name;
    }
    EXPECT_EQ(o.t, 40) << k.name;
  }
}

TEST(DecimalArithmetic, SquareReplacesXOnly) {
  Outcome o = Operate(RealSquare, 2, -3);
  EXPECT_FALSE(o.refused);
  EXPECT_EQ(o.x, 9);
  EXPECT_EQ(o.y, 2);
  EXPECT_EQ(o.z, 30);
  // 1e9 squared reaches 1e18 and is refused with X kept, while 999999999 squared (≈ 9.99999998e17)
  // is accepted.
  Outcome big = Operate(RealSquare, 2, 1e9L);
  EXPECT_TRUE(big.refused);
  EXPECT_EQ(big.x, 1e9L);
  EXPECT_FALSE(Operate(RealSquare, 2, 999999999.0L).refused);
}

TEST(DecimalArithmetic, ZeroResultHasNoSign) {
  // 5 × −0 and −0 / 5 give a negative zero in floating point, and the stored result must not carry
  // that sign. The same holds for a sexagesimal −0 through SxgUnary and SxgBinary.
  Outcome o = Operate(RealMultiplication, 5, -0.0L);
  EXPECT_EQ(o.x, 0);
  EXPECT_FALSE(std::signbit(o.x));
  Outcome d = Operate(RealDivision, -0.0L, 5);
  EXPECT_FALSE(std::signbit(d.x));
  Rig r;
  SxgUnary(r.c, S("-0"));
  EXPECT_FALSE(r.st().SxgStack[0].Neg);
  PushSxgStack(r.c, S("-0;0"));
  SxgBinary(r.c, S("-0"));
  EXPECT_FALSE(r.st().SxgStack[0].Neg);
  SxgUnary(r.c, S("-0;0,0,0,0,0,0,0,0,0,0,0,0,0,0,1"));  // not zero: keeps its sign
  EXPECT_TRUE(r.st().SxgStack[0].Neg);
}

// Through the keys: Decimal mode, digits, ENTER and the operators.
TEST(DecimalArithmetic, KeysRunTheOperations) {
  Rig r;
  r.st().NumberMode = 'D';
  // 7 ENTER 2 − gives 5, then 3 × gives 15. On the X row, 28 blanks from column 4 put "15." in
  // columns 32 to 34.
  r.Run("7\r2-3*");
  EXPECT_EQ(r.st().RealStack[0], 15);
  EXPECT_EQ(r.Text(6, 4, 34), std::string(28, ' ') + "15.");
  Rig q;
  q.st().NumberMode = 'D';
  q.Run("4\r3\rSQ");
  EXPECT_EQ(q.st().RealStack[0], 9);
  // Y stays 4 after the square, so the second ENTER did not leave a copy of 3 below X.
  EXPECT_EQ(q.st().RealStack[1], 4);
}

}  // namespace
}  // namespace qirn::test

namespace qirn::test {
namespace {

// Whatever a command computed, no infinity, NaN or marked sexagesimal value
// reaches a stack: each of the six routines shows the overflow message and
// leaves the state (values and texts) as it was.
TEST(Results, EveryRoutineRefusesANonFiniteOrMarkedValue) {
  // Each case writes one digit slot, one with SxgOverflowMark and the other with −60. The cases
  // are paired with NaN, +∞ and −∞ by index.
  Sxg marked{};
  marked.Digits[-4] = SxgOverflowMark;
  Sxg below{};
  below.Digits[3] = -60;
  using Apply = void (*)(Calc&, long double, const Sxg&);
  struct Case {
    const char* what;
    bool decimal;
    Apply apply;
  } cases[] = {
      {"PushRealStack", true, [](Calc& c, long double v, const Sxg&) { PushRealStack(c, v); }},
      {"RealUnary", true, [](Calc& c, long double v, const Sxg&) { RealUnary(c, v); }},
      {"RealBinary", true, [](Calc& c, long double v, const Sxg&) { RealBinary(c, v); }},
      {"PushSxgStack", false, [](Calc& c, long double, const Sxg& v) { PushSxgStack(c, v); }},
      {"SxgUnary", false, [](Calc& c, long double, const Sxg& v) { SxgUnary(c, v); }},
      {"SxgBinary", false, [](Calc& c, long double, const Sxg& v) { SxgBinary(c, v); }},
  };
  const long double reals[] = {std::nanl(""), HUGE_VALL, -HUGE_VALL};
  const Sxg sxgs[] = {marked, below, marked};
  for (const Case& k : cases) {
    for (int v = 0; v < 3; ++v) {
      Stack s(1, 2, 3, 4);
      s.r.st().NumberMode = k.decimal ? 'D' : 'G';
      // Distinct sexagesimal values on every level make any movement of that stack visible to the
      // == check below.
      for (int i = 0; i < 4; ++i) s.r.st().SxgStack[i].Digits[0] = static_cast<int16_t>(i + 1);
      InitializeScreen(s.r.c);
      // A full State copy taken after drawing, so values and texts can be compared afterwards.
      const State before = s.r.st();
      SpyKeys spy(s.r.scr());
      spy.keys.Type(" ");  // the key that closes the message
      s.r.con.keys = &spy;
      k.apply(s.r.c, reals[v], sxgs[v]);
      ASSERT_EQ(spy.seen.size(), 1u) << k.what << " " << v << ": the message waits for a key";
      // The sexagesimal routines show the other OverflowMessage variant. The trailing blank covers
      // column 58, past the message.
      EXPECT_EQ(RowChars(spy.seen[0], 6, 4, 58), std::string(OverflowMessage(!k.decimal)) + " ") << k.what;
      const State& after = s.r.st();
      for (int i = 0; i < 4; ++i) {
        // Compares the first 10 bytes instead of using ==, so a level that holds NaN or −0 still
        // counts as unchanged.
        EXPECT_EQ(std::memcmp(&after.RealStack[i], &before.RealStack[i], 10), 0) << k.what << " level " << i;
        EXPECT_TRUE(after.SxgStack[i] == before.SxgStack[i]) << k.what << " level " << i;
        EXPECT_EQ(after.StackText[i].view(), before.StackText[i].view()) << k.what << " level " << i;
      }
    }
  }
}

}  // namespace
}  // namespace qirn::test

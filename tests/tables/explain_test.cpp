// Explanations of disagreeing entries: every kind, in both number systems,
// with the carries and signs where a digit-wise comparison goes wrong.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "program/runner.h"
#include "tables/explain.h"

namespace qirn {
namespace {

// The value number entry gives for `text`, in the system it goes to.
TableNumber Typed(const std::string& text) {
  std::string error;
  static std::unique_ptr<Machine> m = Machine::Create(nullptr, {}, error);
  m->Reset();
  EXPECT_TRUE(m->Enter(text, error)) << text;
  const State& s = m->state();
  return IsDecimalMode(s) ? RealNumber(s.RealStack[0]) : SxgNumber(s.SxgStack[0]);
}

struct Case {
  const char* computed;
  const char* attested;
  int places;
  bool trunc;
  std::vector<std::string> expected;  // the texts, in order
};

TEST(Explain, EachKindMostLikelyFirst) {
  const Case cases[] = {
      // One unit up: rounding cannot give it from below, so nothing else.
      {"1;21,17,20", "1;21,18", 2, false, {"off by one in the last place"}},
      // One unit down where the table rounds up: also truncation, the more
      // likely the farther the value lies from the half.
      {"1;21,17,40", "1;21,17", 2, false, {"off by one in the last place", "truncated instead of rounded"}},
      {"1;21,17,55", "1;21,17", 2, false, {"truncated instead of rounded", "off by one in the last place"}},
      {"1;21,17,40", "1;21,18", 2, true, {"rounded instead of truncated", "off by one in the last place"}},
      {"1;21,17,50", "1;21,18", 2, true, {"off by one in the last place", "rounded instead of truncated"}},
      // A carry through two places is still one unit, not a miscopied place.
      {"1;21,59,50", "1;21,59", 2, false, {"truncated instead of rounded", "off by one in the last place"}},
      {"1;22,0,10", "1;21,59", 2, false, {"off by one in the last place"}},
      {"1;21,17", "1;21,47", 2, false, {"place 2: 47 for 17"}},
      {"1;21,17", "1;51,17", 2, false, {"place 1: 51 for 21"}},
      {"1;21,17", "3;21,17", 2, false, {"place 0: 3 for 1"}},
      {"1,1;21,17", "2,1;21,17", 2, false, {"place -1: 2 for 1"}},
      {"1;21,17", "1;17,21", 2, false, {"places 1 and 2 exchanged"}},
      {"0;17,21", "17;0,21", 2, false, {"places 0 and 1 exchanged"}},
      {"1;21,17", "-1;21,17", 2, false, {"sign reversed"}},
      {"1;21,17", "5;5,5", 2, false, {"unexplained"}},
      // Negative values round and truncate in magnitude.
      {"-0;2,10,40", "-0;2,10", 2, false, {"off by one in the last place", "truncated instead of rounded"}},
      {"-0;2,10,40", "-0;2,12", 2, false, {"off by one in the last place"}},
      {"-0;2,10", "-0;2,50", 2, false, {"place 2: 50 for 10"}},
      // Decimal values: a place is one digit.
      {"12.3456", "12.34", 2, false, {"off by one in the last place", "truncated instead of rounded"}},
      {"12.3456", "12.53", 2, false, {"places 1 and 2 exchanged"}},
      {"12.3456", "18.35", 2, false, {"place 0: 8 for 2"}},
      {"12.3456", "-12.35", 2, false, {"sign reversed"}},
      {"12.3456", "12.3", 1, false, {}},
      {"1;21,17,40", "1;21,18", 2, false, {}},
  };
  for (const Case& c : cases) {
    Disagreement d{Typed(c.computed), Typed(c.attested), c.places, c.trunc, std::nullopt, std::nullopt};
    std::vector<std::string> got;
    for (const Explanation& e : Explain(d)) got.push_back(e.text);
    EXPECT_EQ(got, c.expected) << c.computed << " attested as " << c.attested;
  }
}

TEST(Explain, NeighbouringRowsAreCutAsTheTableIs) {
  Disagreement d{Typed("1;21,17"), Typed("1;19,31"), 2, false, Typed("1;19,30,40"), Typed("1;23,10")};
  EXPECT_EQ(ExplainNote(d), "the value of the previous row");
  d.trunc = true;  // the previous row truncated is 1;19,30
  EXPECT_EQ(ExplainNote(d), "unexplained");
  d.attested = Typed("1;23,10");
  EXPECT_EQ(ExplainNote(d), "the value of the next row");
  // A value that one unit and a neighbour both explain gets both.
  d = {Typed("1;21,17"), Typed("1;21,18"), 2, false, std::nullopt, Typed("1;21,18,10")};
  EXPECT_EQ(ExplainNote(d), "off by one in the last place; the value of the next row");
  // A neighbour's value comes before a place that happens to give it.
  d = {Typed("1;21,17"), Typed("1;21,47"), 2, false, Typed("1;21,47"), std::nullopt};
  EXPECT_EQ(ExplainNote(d), "the value of the previous row; place 2: 47 for 17");
}

TEST(Explain, KindsAreReported) {
  const Disagreement d{Typed("1;21,17"), Typed("1;17,21"), 2, false, std::nullopt, std::nullopt};
  const std::vector<Explanation> e = Explain(d);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].why, Why::Exchanged);
}

TEST(Explain, CutEntryIsTheRoundingCommand) {
  // The cut entry must be what RO n and TR n give on the keyboard, the
  // Chinese mode's cut in places of a fen included (with a carry into the
  // next day).
  struct Value {
    char mode;
    const char* text;
  };
  const Value values[] = {{'G', "1;21,17,30"},      {'G', "1;21,17,29,59"},    {'G', "-0;2,10,30"},
                          {'G', "59;59,59,30"},     {'D', "12.345"},           {'D', "-12.345"},
                          {'D', "0.125"},           {'C', "1D2,46,36F57,40"},  {'C', "0D2,46,39F59,30"},
                          {'C', "3D1,0F0,29,59"}};
  std::string error;
  Program program;
  UsageError usage;
  for (const Value& v : values) {
    StartSettings settings;
    settings.mode = v.mode;
    auto m = Machine::Create(nullptr, settings, error);
    auto x = [&] {
      const State& s = m->state();
      return IsDecimalMode(s) ? RealNumber(s.RealStack[0]) : SxgNumber(s.SxgStack[0], s.NumberMode == 'C');
    };
    for (const char* cut : {"RO 1", "TR 1"}) {
      ASSERT_TRUE(ParseProgram(cut, program, usage));
      m->Reset();
      ASSERT_TRUE(m->Enter(v.text, error)) << v.text;
      const TableNumber value = x();
      m->Run(program, {}, false);
      const TableNumber keys = x();
      const TableNumber ours = CutEntry(value, 1, cut[0] == 'T');
      if (value.decimal)
        EXPECT_EQ(ours.real, keys.real) << v.text << " " << cut;
      else
        EXPECT_TRUE(ours.sxg == keys.sxg) << v.text << " " << cut;
      EXPECT_TRUE(SameEntry(ours, keys, 1));
      EXPECT_EQ(UnitsDifference(ours, keys, 1), 0);
    }
  }
}

}  // namespace
}  // namespace qirn

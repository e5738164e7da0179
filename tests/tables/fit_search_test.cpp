// The fit's searches on formula tables, against a brute-force count of the
// agreeing rows at every point of the grid: the intervals of exact agreement
// (narrow ones included, and rows that turn back inside a coarse cell), the
// regions of two parameters, least squares and minimax.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "tables/fit_search.h"

namespace qirn {
namespace {

// A table whose row r is f(r, t) rounded to whole units, with the attested
// values given; t = k / scale.
struct FormulaTable {
  std::function<double(int, const std::vector<double>&)> f;
  std::vector<double> attested;  // whole units
  double scale = 1;
  bool trunc = false;

  RowEvaluator Evaluator() const {
    return [this](int r, const GridPoint& k) {
      std::vector<double> t;
      for (int64_t v : k) t.push_back(static_cast<double>(v) / scale);
      const double value = f(r, t);
      const double entry = trunc ? std::floor(value) : std::floor(value + 0.5);
      RowEval e;
      e.ok = true;
      e.residual = attested[r] - value;
      e.agrees = entry == attested[r];
      e.side = e.agrees ? 0 : attested[r] > entry ? 1 : -1;
      e.gap = std::fabs(e.residual - (trunc ? -0.5 : 0)) - 0.5;
      return e;
    };
  }
};

// The grid points of [low, high] where the most rows agree, by counting.
std::vector<int64_t> BruteBest(const SearchSpace& space, const RowEvaluator& eval, int& best) {
  best = -1;
  std::vector<int64_t> at;
  for (int64_t k = space.low[0]; k <= space.high[0]; ++k) {
    const int n = AgreementAt(space, eval, {k});
    if (n > best) at.clear();
    if (n >= best) at.push_back(k);
    best = std::max(best, n);
  }
  return at;
}

std::vector<int64_t> Points(const std::vector<GridInterval>& intervals) {
  std::vector<int64_t> at;
  for (const GridInterval& i : intervals)
    for (int64_t k = i.low; k < i.high; ++k) at.push_back(k);
  return at;
}

TEST(FitSearch, IntervalsMatchBruteForce) {
  // Rows of a sine-like table with a parameter, planted errors, and a few
  // rows that bend back inside one coarse cell.
  std::mt19937 rng(7);
  for (int trial = 0; trial < 12; ++trial) {
    FormulaTable t;
    t.scale = 1000;
    t.trunc = trial % 3 == 2;
    const double truth = 2.5 + std::uniform_real_distribution<double>(-0.3, 0.3)(rng);
    const int rows = 40;
    t.f = [](int r, const std::vector<double>& p) {
      if (r % 13 == 5) return 20 + 400 * (p[0] - 2.4) * (p[0] - 2.4);  // turns back near 2.4
      return 3600 * p[0] * std::sin((r + 1) * 0.04) / (60 + p[0] * std::cos((r + 1) * 0.04));
    };
    for (int r = 0; r < rows; ++r) {
      const double v = t.f(r, {truth});
      t.attested.push_back(t.trunc ? std::floor(v) : std::floor(v + 0.5));
    }
    t.attested[3] += 1;
    t.attested[17] -= 7;
    t.attested[30] = -t.attested[30];
    const SearchSpace space{rows, {2000}, {3000}};
    const RowEvaluator eval = t.Evaluator();
    int best = 0, brute = 0;
    const std::vector<GridInterval> found = AgreementIntervals(space, eval, {0}, 0, best);
    const std::vector<int64_t> expected = BruteBest(space, eval, brute);
    EXPECT_EQ(best, brute) << "trial " << trial;
    EXPECT_EQ(Points(found), expected) << "trial " << trial;
    for (const GridInterval& i : found) EXPECT_EQ(i.agree, best);
  }
}

TEST(FitSearch, NarrowIntervalBetweenCoarseSamples) {
  // Two rows that agree together on three grid points only, far from any
  // coarse sample, and a third that never agrees there.
  FormulaTable t;
  t.f = [](int r, const std::vector<double>& p) {
    const double x = p[0];
    return r == 0 ? x / 10.0 : r == 1 ? (x + 7) / 10.0 - 0.3 : 5000 - x;
  };
  t.attested = {777, 777, 0};
  const SearchSpace space{3, {0}, {100000}};
  int best = 0;
  const std::vector<GridInterval> found = AgreementIntervals(space, t.Evaluator(), {0}, 0, best);
  int brute = 0;
  const std::vector<int64_t> expected = BruteBest(space, t.Evaluator(), brute);
  EXPECT_EQ(best, 2);
  EXPECT_EQ(brute, 2);
  EXPECT_EQ(Points(found), expected);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_LE(found[0].high - found[0].low, 10);
}

TEST(FitSearch, NoAgreementGivesTheWholeRange) {
  FormulaTable t;
  t.f = [](int, const std::vector<double>& p) { return p[0]; };
  t.attested = {-5, -9};
  int best = -1;
  const auto found = AgreementIntervals({2, {0}, {50}}, t.Evaluator(), {0}, 0, best);
  EXPECT_EQ(best, 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].low, 0);
  EXPECT_EQ(found[0].high, 51);
}

TEST(FitSearch, LeastSquaresAndMinimaxOfALinearTable) {
  // Residuals a + b t with a known least-squares solution.
  FormulaTable t;
  t.scale = 100;
  t.f = [](int r, const std::vector<double>& p) { return (r + 1) * p[0] * 10; };
  for (int r = 0; r < 10; ++r) t.attested.push_back(std::floor((r + 1) * 3.217 * 10 + 0.5));
  const SearchSpace space{10, {0}, {1000}};
  const Estimate ls = LeastSquares(space, t.Evaluator());
  ASSERT_TRUE(ls.ok);
  // Closed form: t = sum(a_r x_r) / sum(x_r^2) with x_r = 10 (r + 1).
  double sxy = 0, sxx = 0;
  for (int r = 0; r < 10; ++r) {
    sxy += t.attested[r] * 10 * (r + 1);
    sxx += 100.0 * (r + 1) * (r + 1);
  }
  EXPECT_NEAR(ls.value[0], 100 * sxy / sxx, 0.5);
  EXPECT_GT(ls.error[0], 0);
  const Estimate mm = Minimax(space, t.Evaluator());
  ASSERT_TRUE(mm.ok);
  // Brute-force minimax over the grid.
  double least = 1e300;
  int64_t at = 0;
  for (int64_t k = 0; k <= 1000; ++k) {
    double m = 0;
    for (int r = 0; r < 10; ++r) m = std::max(m, std::fabs(t.attested[r] - t.f(r, {k / 100.0})));
    if (m < least) least = m, at = k;
  }
  EXPECT_EQ(mm.value[0], at);
}

TEST(FitSearch, RegionsOfTwoParametersHoldTheTruth) {
  FormulaTable t;
  t.scale = 1;
  t.f = [](int r, const std::vector<double>& p) { return (p[0] * (r + 1) + p[1] * (9 - r)) / 100.0; };
  const double a = 1234, b = 877;
  for (int r = 0; r < 10; ++r) t.attested.push_back(std::floor(t.f(r, {a, b}) + 0.5));
  const SearchSpace space{10, {1000, 500}, {1500, 1000}};
  int best = 0;
  const std::vector<GridBox> regions = AgreementRegions(space, t.Evaluator(), best);
  EXPECT_EQ(best, 10);
  ASSERT_FALSE(regions.empty());
  // Every box's corners agree everywhere: the boxes are made of best points.
  for (const GridBox& box : regions) {
    EXPECT_EQ(AgreementAt(space, t.Evaluator(), box.low), 10);
    EXPECT_EQ(AgreementAt(space, t.Evaluator(), {box.high[0] - 1, box.high[1] - 1}), 10);
  }
  const Estimate ls = LeastSquares(space, t.Evaluator());
  EXPECT_NEAR(ls.value[0], a, 60);
  EXPECT_NEAR(ls.value[1], b, 60);
}

}  // namespace
}  // namespace qirn

// The searches of a fit, on a grid of parameter values: every parameter
// takes the values k * unit for whole numbers k between its bounds, and a
// row's recomputation at a grid point comes from an evaluator (the program
// runner, or a formula in the tests). Nothing here knows about texts.
//
// Exact agreement. A row agrees where its recomputed entry, cut as the
// table is, equals the attested one; as the parameter moves, the entry
// changes only where the unrounded value crosses a rounding boundary, so a
// row agrees on one interval of the grid or a few. Along one parameter the
// rows are sampled on a coarse grid and every change of agreement between
// two samples is found by bisection to one grid step; a cell whose two ends
// agree (or both disagree) is split further when the row's curvature, taken
// from the coarse second differences, could bring it across a boundary
// inside the cell. The rows' intervals are then swept for the largest
// number of agreements. With two or three parameters the best regions are
// found coarse to fine on the grid of all parameters (an approximation: a
// region narrower than the coarse cells around the best points can be
// missed), and each parameter's intervals are then found exactly along it
// with the others at the centre of the best region.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace qirn {

using GridPoint = std::vector<int64_t>;  // one whole number per parameter

struct RowEval {
  bool ok = false;        // false: the calculator refused (the row disagrees)
  double residual = 0;    // attested minus the unrounded recomputation, in units of the row's last place
  double gap = 0;         // distance of the unrounded value outside its agreement window (negative inside)
  bool agrees = false;    // the cut entry equals the attested one
  int side = 0;           // the sign of attested minus the cut entry (0 when it agrees)
};

using RowEvaluator = std::function<RowEval(int row, const GridPoint& k)>;

struct SearchSpace {
  int rows = 0;
  GridPoint low, high;  // inclusive bounds of one to three parameters, low < high
};

struct GridInterval {
  int64_t low = 0, high = 0;  // low included, high excluded
  int agree = 0;
};

// The intervals along parameter `dim` (the others as in `at`) on which the
// largest number of rows agree, and that number in `best`.
std::vector<GridInterval> AgreementIntervals(const SearchSpace& space, const RowEvaluator& eval,
                                             const GridPoint& at, int dim, int& best);

// The number of rows that agree at k.
int AgreementAt(const SearchSpace& space, const RowEvaluator& eval, const GridPoint& k);

struct GridBox {
  GridPoint low, high;  // every parameter's bounds, low included, high excluded
  int agree = 0;
};

// Two or three parameters: boxes of the grid whose points reach the largest
// agreement found, coarse to fine over the whole space and around the seeds
// (points where the best agreement is likely, such as the estimates).
std::vector<GridBox> AgreementRegions(const SearchSpace& space, const RowEvaluator& eval, int& best,
                                     const std::vector<GridPoint>& seeds = {});

struct Estimate {
  std::vector<double> value;  // grid units, per parameter
  std::vector<double> error;  // least squares: standard errors in grid units (NaN: undetermined)
  bool ok = false;            // false when no row could be recomputed anywhere tried
};

// Smallest sum of squared residuals (Gauss-Newton from the best of a coarse
// grid), with standard errors from the linearised problem.
Estimate LeastSquares(const SearchSpace& space, const RowEvaluator& eval);
// Smallest largest residual (a compass search, diagonals included, from the
// best of a coarse grid, its step halved down to one grid step).
Estimate Minimax(const SearchSpace& space, const RowEvaluator& eval);

}  // namespace qirn

// The searches of a fit on the parameter grid (see fit_search.h).
#include "tables/fit_search.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace qirn {
namespace {

constexpr int kCoarseCells = 32;      // samples along one parameter for the exact intervals
constexpr int kRowBudget = 3000;      // evaluations of one row along one parameter, at most
constexpr double kRefused = 1e12;     // the residual counted for a row the calculator refused
constexpr double kInf = std::numeric_limits<double>::infinity();

// cells + 1 whole numbers from lo to hi, evenly spread (fewer when the range is short).
std::vector<int64_t> Spread(int64_t lo, int64_t hi, int64_t cells) {
  cells = std::max<int64_t>(1, std::min<int64_t>(cells, hi - lo));
  std::vector<int64_t> s;
  for (int64_t j = 0; j <= cells; ++j)
    s.push_back(lo + static_cast<int64_t>(static_cast<__int128>(hi - lo) * j / cells));
  return s;
}

int Dims(const SearchSpace& space) {
  assert(!space.low.empty() && space.low.size() <= 3 && space.low.size() == space.high.size());
  for (size_t d = 0; d < space.low.size(); ++d) assert(space.low[d] < space.high[d]);
  return static_cast<int>(space.low.size());
}

GridPoint Clamp(const SearchSpace& space, GridPoint k) {
  for (int d = 0; d < Dims(space); ++d) k[d] = std::clamp(k[d], space.low[d], space.high[d]);
  return k;
}

GridPoint Rounded(const SearchSpace& space, const std::vector<double>& x) {
  GridPoint k(x.size());
  for (size_t d = 0; d < x.size(); ++d) k[d] = std::llround(x[d]);
  return Clamp(space, k);
}

// One row along one parameter: the evaluated points, refined until every
// change of agreement is pinned to one grid step.
class RowScan {
 public:
  RowScan(const RowEvaluator& eval, int row, GridPoint at, int dim)
      : eval_(eval), row_(row), at_(std::move(at)), dim_(dim) {}

  RowEval At(int64_t k) {
    at_[dim_] = k;
    ++used_;
    RowEval e = eval_(row_, at_);
    points_.push_back({k, e.ok && e.agrees});
    return e;
  }

  // The cell between a and b (both evaluated); `bulge` bounds how far the
  // residual can stray from the straight line between them inside it.
  void Refine(int64_t a, const RowEval& ea, int64_t b, const RowEval& eb, double bulge) {
    if (b - a <= 1 || used_ >= kRowBudget) return;
    const bool in_a = ea.ok && ea.agrees, in_b = eb.ok && eb.agrees;
    if (in_a == in_b) {
      if (!ea.ok || !eb.ok) return;  // refused at either end: taken as disagreeing throughout
      if (ea.side != eb.side) {      // from one side of the attested entry to the other
        Split(a, ea, b, eb, bulge);
        return;
      }
      const double margin = std::min(std::fabs(ea.gap), std::fabs(eb.gap));
      if (margin > bulge) return;
    }
    Split(a, ea, b, eb, bulge);
  }

  void Split(int64_t a, const RowEval& ea, int64_t b, const RowEval& eb, double bulge) {
    const int64_t mid = a + (b - a) / 2;
    const RowEval em = At(mid);
    Refine(a, ea, mid, em, bulge / 4);
    Refine(mid, em, b, eb, bulge / 4);
  }

  // The half-open runs of agreeing points.
  std::vector<std::pair<int64_t, int64_t>> Runs() {
    std::sort(points_.begin(), points_.end());
    std::vector<std::pair<int64_t, int64_t>> runs;
    for (size_t i = 0; i < points_.size(); ++i) {
      if (!points_[i].second) continue;
      size_t j = i;
      while (j + 1 < points_.size() && points_[j + 1].second) ++j;
      runs.push_back({points_[i].first, points_[j].first + 1});
      i = j;
    }
    return runs;
  }

 private:
  const RowEvaluator& eval_;
  int row_;
  GridPoint at_;
  int dim_;
  int used_ = 0;
  std::vector<std::pair<int64_t, bool>> points_;
};

double SumOfSquares(const std::vector<RowEval>& e) {
  double s = 0;
  for (const RowEval& r : e) s += r.ok ? r.residual * r.residual : kRefused * kRefused;
  return s;
}

double Largest(const std::vector<RowEval>& e) {
  double m = 0;
  for (const RowEval& r : e) m = std::max(m, r.ok ? std::fabs(r.residual) : kRefused);
  return m;
}

std::vector<RowEval> AllRows(const SearchSpace& space, const RowEvaluator& eval, const GridPoint& k) {
  std::vector<RowEval> e(space.rows);
  for (int r = 0; r < space.rows; ++r) e[r] = eval(r, k);
  return e;
}

// The points of a grid over the box [lo, hi] with `cells` cells along every parameter.
std::vector<GridPoint> BoxGrid(const GridPoint& lo, const GridPoint& hi, int64_t cells) {
  std::vector<std::vector<int64_t>> axes;
  for (size_t d = 0; d < lo.size(); ++d) axes.push_back(Spread(lo[d], hi[d], cells));
  std::vector<GridPoint> points(1);
  for (const auto& axis : axes) {
    std::vector<GridPoint> next;
    for (const GridPoint& p : points)
      for (int64_t v : axis) {
        GridPoint q = p;
        q.push_back(v);
        next.push_back(q);
      }
    points = std::move(next);
  }
  return points;
}

int64_t CoarseCells(int dims) { return dims == 1 ? 32 : dims == 2 ? 8 : 4; }

// The coarse grid point where `cost` is smallest, and the grid's spacing.
GridPoint BestOfGrid(const SearchSpace& space, const RowEvaluator& eval,
                     double (*cost)(const std::vector<RowEval>&), GridPoint& spacing) {
  const int64_t cells = CoarseCells(Dims(space));
  GridPoint best;
  double least = kInf;
  for (const GridPoint& p : BoxGrid(space.low, space.high, cells)) {
    const double c = cost(AllRows(space, eval, p));
    if (c < least) {
      least = c;
      best = p;
    }
  }
  spacing.clear();
  for (int d = 0; d < Dims(space); ++d)
    spacing.push_back(std::max<int64_t>(1, (space.high[d] - space.low[d] + cells - 1) / cells));
  return best;
}

// Solves the small symmetric system a x = b in place (Gaussian elimination
// with pivoting); false when it is singular.
bool Solve(std::vector<std::vector<double>> a, std::vector<double>& b) {
  const size_t n = b.size();
  for (size_t c = 0; c < n; ++c) {
    size_t p = c;
    for (size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    if (std::fabs(a[p][c]) < 1e-300) return false;
    std::swap(a[p], a[c]);
    std::swap(b[p], b[c]);
    for (size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      for (size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  for (size_t c = 0; c < n; ++c) b[c] /= a[c][c];
  return true;
}

// Compass search from k over its neighbours in every direction (diagonals
// too, for the ridges of a largest residual): at most `moves` moves to a
// better neighbour for each step length, the step halved from `step` down
// to one grid step. Returns the cost at k; k and its rows e are updated.
double Compass(const SearchSpace& space, const RowEvaluator& eval, double (*cost)(const std::vector<RowEval>&),
               GridPoint step, int moves, GridPoint& k, std::vector<RowEval>& e) {
  const int dims = Dims(space);
  std::vector<GridPoint> dirs(1);
  for (int d = 0; d < dims; ++d) {
    std::vector<GridPoint> next;
    for (const GridPoint& p : dirs)
      for (int64_t v : {-1, 0, 1}) {
        GridPoint q = p;
        q.push_back(v);
        next.push_back(q);
      }
    dirs = std::move(next);
  }
  double c = cost(e);
  for (;;) {
    for (int move = 0; move < moves; ++move) {
      bool better = false;
      for (const GridPoint& dir : dirs) {
        GridPoint q = k;
        for (int d = 0; d < dims; ++d) q[d] += dir[d] * step[d];
        q = Clamp(space, q);
        if (q == k) continue;
        std::vector<RowEval> eq = AllRows(space, eval, q);
        const double cq = cost(eq);
        if (cq < c) {
          c = cq;
          k = q;
          e = std::move(eq);
          better = true;
        }
      }
      if (!better) break;
    }
    bool done = true;
    for (int d = 0; d < dims; ++d) {
      done = done && step[d] <= 1;
      step[d] = std::max<int64_t>(1, step[d] / 2);
    }
    if (done) return c;
  }
}

}  // namespace

int AgreementAt(const SearchSpace& space, const RowEvaluator& eval, const GridPoint& k) {
  int n = 0;
  for (int r = 0; r < space.rows; ++r) {
    const RowEval e = eval(r, k);
    n += e.ok && e.agrees;
  }
  return n;
}

std::vector<GridInterval> AgreementIntervals(const SearchSpace& space, const RowEvaluator& eval,
                                             const GridPoint& at, int dim, int& best) {
  assert(dim >= 0 && dim < Dims(space) && static_cast<int>(at.size()) == Dims(space));
  const std::vector<int64_t> samples = Spread(space.low[dim], space.high[dim], kCoarseCells);
  const size_t m = samples.size();
  std::vector<std::pair<int64_t, int>> events;  // +1 where a row starts agreeing, -1 where it stops
  for (int row = 0; row < space.rows; ++row) {
    RowScan scan(eval, row, at, dim);
    std::vector<RowEval> e(m);
    for (size_t j = 0; j < m; ++j) e[j] = scan.At(samples[j]);
    // The second difference at a sample bounds the curvature of the cells
    // beside it; a quadratic strays c/8 from its chord, taken as c/2.
    std::vector<double> curve(m, 0);
    for (size_t j = 1; j + 1 < m; ++j)
      curve[j] = e[j - 1].ok && e[j].ok && e[j + 1].ok
                     ? std::fabs(e[j - 1].residual - 2 * e[j].residual + e[j + 1].residual)
                     : kInf;
    if (m >= 3) {
      curve[0] = curve[1];
      curve[m - 1] = curve[m - 2];
    }
    for (size_t j = 0; j + 1 < m; ++j)
      scan.Refine(samples[j], e[j], samples[j + 1], e[j + 1], std::max(curve[j], curve[j + 1]) / 2);
    for (const auto& [a, b] : scan.Runs()) {
      events.push_back({a, 1});
      events.push_back({b, -1});
    }
  }
  // Stops before starts at the same point: the intervals are half open.
  std::sort(events.begin(), events.end());
  best = 0;
  int cover = 0;
  for (const auto& ev : events) best = std::max(best, cover += ev.second);
  std::vector<GridInterval> out;
  if (best == 0) return {{space.low[dim], space.high[dim] + 1, 0}};
  cover = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    cover += events[i].second;
    if (cover == best) {
      const int64_t start = events[i].first;
      const int64_t end = events[i + 1].first;  // the next event ends it
      if (start == end) continue;
      if (!out.empty() && out.back().high == start)
        out.back().high = end;
      else
        out.push_back({start, end, best});
    }
  }
  return out;
}

std::vector<GridBox> AgreementRegions(const SearchSpace& space, const RowEvaluator& eval, int& best,
                                     const std::vector<GridPoint>& seeds) {
  const int dims = Dims(space);
  const int64_t cells = CoarseCells(dims);
  // Boxes looked into with a grid of `cells` cells each, first the whole
  // space and one coarse spacing around each seed; the centre of every box
  // of best points of a level becomes a look of one spacing around it at
  // the next (three at most), until the spacing is one grid step.
  struct Look {
    GridPoint lo, hi;
  };
  std::vector<Look> looks{{space.low, space.high}};
  for (const GridPoint& seed : seeds) {
    if (static_cast<int>(seed.size()) != dims) continue;
    Look around;
    for (int d = 0; d < dims; ++d) {
      const int64_t step = std::max<int64_t>(1, (space.high[d] - space.low[d] + cells - 1) / cells);
      around.lo.push_back(std::max(space.low[d], seed[d] - step));
      around.hi.push_back(std::min(space.high[d], seed[d] + step));
    }
    looks.push_back(around);
  }
  std::vector<GridBox> regions;
  best = -1;
  for (int level = 0; !looks.empty() && level < 64; ++level) {
    std::vector<std::vector<std::vector<int64_t>>> axes(looks.size());
    std::vector<std::vector<int>> counts(looks.size());
    bool finest = true;
    int top = 0;
    for (size_t l = 0; l < looks.size(); ++l) {
      for (int d = 0; d < dims; ++d) {
        axes[l].push_back(Spread(looks[l].lo[d], looks[l].hi[d], cells));
        finest = finest && looks[l].hi[d] - looks[l].lo[d] <= cells;
      }
      for (const GridPoint& p : BoxGrid(looks[l].lo, looks[l].hi, cells)) {
        counts[l].push_back(AgreementAt(space, eval, p));
        top = std::max(top, counts[l].back());
      }
    }
    if (top < best) break;  // the finer looks lost what a coarser one had: keep the coarser regions
    best = top;
    regions.clear();
    std::vector<Look> next;
    for (size_t l = 0; l < looks.size(); ++l) {
      // The lattice of this look, the last parameter varying fastest (the
      // order of BoxGrid); boxes grow from each best point not yet covered,
      // along the last parameter first, then along the others.
      std::vector<size_t> size(dims), stride(dims);
      for (int d = dims - 1; d >= 0; --d) {
        size[d] = axes[l][d].size();
        stride[d] = d == dims - 1 ? 1 : stride[d + 1] * size[d + 1];
      }
      std::vector<bool> covered(counts[l].size(), false);
      auto good = [&](size_t i) { return counts[l][i] == top && !covered[i]; };
      for (size_t i = 0; i < counts[l].size(); ++i) {
        if (!good(i)) continue;
        std::vector<size_t> from(dims), to(dims);
        for (int d = 0; d < dims; ++d) from[d] = to[d] = i / stride[d] % size[d];
        for (int d = dims - 1; d >= 0; --d) {
          for (;;) {
            if (to[d] + 1 >= size[d]) break;
            // The slab one further along d must be all good.
            bool all = true;
            std::vector<size_t> idx = from;
            idx[d] = to[d] + 1;
            std::function<void(int)> walk = [&](int e) {
              if (!all) return;
              if (e == dims) {
                size_t flat = 0;
                for (int q = 0; q < dims; ++q) flat += idx[q] * stride[q];
                all = good(flat);
                return;
              }
              if (e == d) return walk(e + 1);
              for (idx[e] = from[e]; idx[e] <= to[e] && all; ++idx[e]) walk(e + 1);
            };
            walk(0);
            if (!all) break;
            ++to[d];
          }
        }
        GridBox box;
        box.agree = top;
        std::vector<size_t> idx(dims);
        std::function<void(int)> cover = [&](int e) {
          if (e == dims) {
            size_t flat = 0;
            for (int q = 0; q < dims; ++q) flat += idx[q] * stride[q];
            covered[flat] = true;
            return;
          }
          for (idx[e] = from[e]; idx[e] <= to[e]; ++idx[e]) cover(e + 1);
        };
        cover(0);
        for (int d = 0; d < dims; ++d) {
          box.low.push_back(axes[l][d][from[d]]);
          box.high.push_back(axes[l][d][to[d]] + 1);
        }
        regions.push_back(box);
        if (finest || next.size() >= 3) continue;
        Look around;
        for (int d = 0; d < dims; ++d) {
          const int64_t step = std::max<int64_t>(1, (looks[l].hi[d] - looks[l].lo[d] + cells - 1) / cells);
          const int64_t centre = axes[l][d][(from[d] + to[d]) / 2];
          around.lo.push_back(std::max(space.low[d], centre - step));
          around.hi.push_back(std::min(space.high[d], centre + step));
        }
        next.push_back(around);
      }
    }
    if (finest) break;
    looks = std::move(next);
  }
  return regions;
}

Estimate LeastSquares(const SearchSpace& space, const RowEvaluator& eval) {
  const int dims = Dims(space);
  GridPoint spacing;
  GridPoint start = BestOfGrid(space, eval, SumOfSquares, spacing);
  Estimate out;
  if (start.empty()) return out;
  std::vector<double> x(start.begin(), start.end());
  std::vector<RowEval> e = AllRows(space, eval, start);
  double s = SumOfSquares(e);
  std::vector<std::vector<double>> jtj;
  for (int iter = 0; iter < 40; ++iter) {
    // The recomputation's slope by forward differences over a step that
    // is large against the grid, so that cut working values still show it.
    const GridPoint k = Rounded(space, x);
    std::vector<std::vector<double>> jac(space.rows, std::vector<double>(dims, 0));
    for (int d = 0; d < dims; ++d) {
      int64_t h = std::max<int64_t>(1, (space.high[d] - space.low[d]) / 4096);
      GridPoint kh = k;
      kh[d] = k[d] + h <= space.high[d] ? k[d] + h : k[d] - h;
      const double step = static_cast<double>(kh[d] - k[d]);
      for (int r = 0; r < space.rows; ++r) {
        const RowEval eh = eval(r, kh);
        if (e[r].ok && eh.ok) jac[r][d] = -(eh.residual - e[r].residual) / step;
      }
    }
    jtj.assign(dims, std::vector<double>(dims, 0));
    std::vector<double> jtr(dims, 0);
    for (int r = 0; r < space.rows; ++r) {
      if (!e[r].ok) continue;
      for (int a = 0; a < dims; ++a) {
        jtr[a] += jac[r][a] * e[r].residual;
        for (int b = 0; b < dims; ++b) jtj[a][b] += jac[r][a] * jac[r][b];
      }
    }
    std::vector<double> delta = jtr;
    if (!Solve(jtj, delta)) break;
    bool moved = false;
    for (double scale = 1; scale > 1e-3; scale /= 2) {
      std::vector<double> y = x;
      for (int d = 0; d < dims; ++d) y[d] += scale * delta[d];
      const GridPoint ky = Rounded(space, y);
      if (ky == k) break;
      std::vector<RowEval> ey = AllRows(space, eval, ky);
      const double sy = SumOfSquares(ey);
      if (sy < s) {
        x.assign(ky.begin(), ky.end());
        e = std::move(ey);
        s = sy;
        moved = true;
        break;
      }
    }
    if (!moved) break;
  }
  // Polish on the grid, a few steps at most (in a long valley of two
  // parameters single steps could walk for ever).
  {
    GridPoint k = Rounded(space, x);
    s = Compass(space, eval, SumOfSquares, GridPoint(dims, 8), 4, k, e);
    x.assign(k.begin(), k.end());
  }
  int used = 0;
  for (const RowEval& r : e) used += r.ok;
  out.ok = used > 0;
  out.value = x;
  out.error.assign(dims, std::numeric_limits<double>::quiet_NaN());  // too few rows to tell
  std::vector<std::vector<double>> inv(dims, std::vector<double>(dims, 0));
  if (used > dims && !jtj.empty()) {
    const double variance = s / (used - dims);
    for (int d = 0; d < dims; ++d) {
      std::vector<double> col(dims, 0);
      col[d] = 1;
      if (!Solve(jtj, col)) break;
      out.error[d] = std::sqrt(std::max(0.0, variance * col[d]));
    }
  }
  return out;
}

Estimate Minimax(const SearchSpace& space, const RowEvaluator& eval) {
  GridPoint spacing;
  GridPoint x = BestOfGrid(space, eval, Largest, spacing);
  Estimate out;
  if (x.empty()) return out;
  std::vector<RowEval> e = AllRows(space, eval, x);
  const double m = Compass(space, eval, Largest, spacing, 64, x, e);
  out.ok = m < kRefused;
  out.value.assign(x.begin(), x.end());
  return out;
}

}  // namespace qirn

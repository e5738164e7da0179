// The plot. Coordinates are doubles (a picture needs no more), but every
// label is written by the same formatting as the table's columns, so the
// axes read in the table's notation. Ticks fall on round values of that
// notation: multiples of 1, 2, 3, 5, 10, 15, 20 or 30 times a power of 60
// for sexagesimal axes, of 1, 2 or 5 times a power of ten for decimal ones.
#include "tables/table_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qirn {
namespace {

// Picture layout in SVG units. The plotting area is 820 - 110 - 30 = 680 wide. The upper panel
// starts at kTop + 20 = 70 and is 300 high, and the lower one starts 60 below it and is 150 high.
// That ends at 580, leaving room for the x labels and the caption within 630.
constexpr double kWidth = 820, kHeight = 630;
constexpr double kLeft = 110, kRight = 30, kTop = 50;
constexpr double kUpperHeight = 300, kGap = 60, kLowerHeight = 150;
constexpr int kMaxTicks = 8;
constexpr double kResidualClip = 5;  // larger residuals stand at the edge, labelled with their value

// Coordinates are written with one decimal.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string Escaped(const std::string& t) {
  std::string e;
  for (char ch : t) {
    switch (ch) {
      case '&': e += "&amp;"; break;
      case '<': e += "&lt;"; break;
      case '>': e += "&gt;"; break;
      case '"': e += "&quot;"; break;
      default:
        // Control characters other than tab are dropped, since XML 1.0 text does not allow most of
        // them.
        if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t') e += ch;
    }
  }
  return e;
}

struct Ticks {
  double step = 1;
  int places = 0;  // fractional places (sexagesimal) or decimals the labels need
};

Ticks ChooseTicks(double low, double high, bool decimal) {
  // The floor on span avoids dividing by zero when low equals high.
  const double span = std::max(high - low, 1e-12);
  Ticks best{span, 0};
  const double base = decimal ? 10 : 60;
  static constexpr double kDecimal[] = {1, 2, 5};
  static constexpr double kSexagesimal[] = {1, 2, 3, 5, 10, 15, 20, 30};
  // Tries steps from the smallest up and takes the first needing at most kMaxTicks intervals;
  // places counts the fractional places of a step below one unit. Example, decimal span 3.7: steps
  // 0.1 and 0.2 give 37 and 18.5 intervals and 0.5 gives 7.4, so step 0.5 with 1 place. For a
  // sexagesimal span of 2.5, 0;15 gives 10 and 0;20 gives 7.5, so step 0;20. A span too wide for
  // every step becomes the step itself.
  for (int k = -4; k <= 5; ++k) {
    const double unit = std::pow(base, k);
    const double* m = decimal ? kDecimal : kSexagesimal;
    const int count = decimal ? 3 : 8;
    for (int i = 0; i < count; ++i) {
      const double step = unit * m[i];
      if (span / step <= kMaxTicks) return {step, k < 0 ? -k : 0};
    }
  }
  return best;
}

// A tick value in the notation of `mode`.
std::string Label(double v, const Ticks& t, char mode) {
  if (mode == 'D') {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", t.places, v);
    std::string s = buf;
    // A label made only of '-', '0' and '.' loses its minus, so -0.0 reads 0.0.
    return s == "-0" || s.find_first_not_of("-0.") == std::string::npos ? s.substr(s[0] == '-') : s;
  }
  // Whole units of the last place needed, then the Sxg of that many units.
  long long units = std::llround(std::fabs(v) * std::pow(60.0, t.places));
  // places is at most 4 here, inside the fractional digits. Example: v = -1.25 with 1 place gives
  // units 75, filling Digits[1] = 15 and Digits[0] = 1. The sign is kept only for a nonzero
  // result, and ShownSxg then writes it in `mode`.
  Sxg x{};
  for (int i = t.places; i >= -4; --i) {
    x.Digits[i] = static_cast<int16_t>(units % 60);
    units /= 60;
  }
  bool zero = true;
  for (int i = -4; i <= 15; ++i) zero = zero && x.Digits[i] == 0;
  x.Neg = v < 0 && !zero;
  return ShownSxg(x, mode, -1, false);
}

struct Frame {
  double x0, y0, w, h;        // the plotting area in the picture
  double xlow, xhigh, ylow, yhigh;
  // Linear maps from data to picture; Y is flipped because SVG's y grows downward.
  double X(double x) const { return x0 + (x - xlow) / (xhigh - xlow) * w; }
  double Y(double y) const { return y0 + h - (y - ylow) / (yhigh - ylow) * h; }
};

void Widen(double& low, double& high) {
  // A flat range is padded by 5% of |low|, at least 1; otherwise each end moves out by 4% of the
  // span so no point sits on the frame. Example: 0..0 becomes -1..1, and 100..100 becomes 95..105.
  if (high - low < 1e-12) {
    const double pad = std::max(std::fabs(low) * 0.05, 1.0);
    low -= pad;
    high += pad;
  } else {
    const double pad = (high - low) * 0.04;
    low -= pad;
    high += pad;
  }
}

// The box, the grid, the tick labels and the axis captions of one panel.
std::string Axes(const Frame& f, char xmode, char ymode, bool integer_y, const std::string& ycaption,
                 bool xlabels) {
  std::string s = "<g class=\"axes\">\n";
  s += "<rect x=\"" + Num(f.x0) + "\" y=\"" + Num(f.y0) + "\" width=\"" + Num(f.w) + "\" height=\"" + Num(f.h) +
       "\" fill=\"white\" stroke=\"#444\"/>\n";
  const Ticks xt = ChooseTicks(f.xlow, f.xhigh, xmode == 'D');
  // Gridlines start at the first multiple of the step not below low; the tolerance of 1e-9 steps
  // keeps a tick that lands on high despite rounding.
  for (double v = std::ceil(f.xlow / xt.step) * xt.step; v <= f.xhigh + xt.step * 1e-9; v += xt.step) {
    const double x = f.X(v);
    s += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(f.y0) + "\" x2=\"" + Num(x) + "\" y2=\"" + Num(f.y0 + f.h) +
         "\" stroke=\"#ddd\"/>\n";
    // Only the lower panel labels the x axis; both panels are built from the same x range, so its
    // labels serve the upper one too.
    if (xlabels)
      s += "<text x=\"" + Num(x) + "\" y=\"" + Num(f.y0 + f.h + 16) + "\" text-anchor=\"middle\">" +
           Escaped(Label(v, xt, xmode)) + "</text>\n";
  }
  // The residual panel ticks at whole numbers at least 1 apart and labels them as integers.
  Ticks yt = integer_y ? Ticks{std::max(1.0, ChooseTicks(f.ylow, f.yhigh, true).step), 0}
                       : ChooseTicks(f.ylow, f.yhigh, ymode == 'D');
  for (double v = std::ceil(f.ylow / yt.step) * yt.step; v <= f.yhigh + yt.step * 1e-9; v += yt.step) {
    const double y = f.Y(v);
    s += "<line x1=\"" + Num(f.x0) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(f.x0 + f.w) + "\" y2=\"" + Num(y) +
         "\" stroke=\"#ddd\"/>\n";
    const std::string label = integer_y ? std::to_string(std::llround(v)) : Label(v, yt, ymode);
    s += "<text x=\"" + Num(f.x0 - 6) + "\" y=\"" + Num(y + 4) + "\" text-anchor=\"end\">" + Escaped(label) +
         "</text>\n";
  }
  s += "<text x=\"" + Num(f.x0) + "\" y=\"" + Num(f.y0 - 8) + "\" font-weight=\"bold\">" + Escaped(ycaption) +
       "</text>\n</g>\n";
  return s;
}

std::string Polyline(const Frame& f, const std::vector<std::pair<double, double>>& points, const char* colour) {
  // A line needs two points; the trailing space after the last pair is overwritten by the closing
  // quote.
  if (points.size() < 2) return "";
  std::string s = "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"1.5\" points=\"";
  for (const auto& [x, y] : points) s += Num(f.X(x)) + "," + Num(f.Y(y)) + " ";
  s.back() = '"';
  return s + "/>\n";
}

std::string Dot(const Frame& f, double x, double y, double r, const char* fill) {
  return "<circle cx=\"" + Num(f.X(x)) + "\" cy=\"" + Num(f.Y(y)) + "\" r=\"" + Num(r) + "\" fill=\"" + fill +
         "\"/>\n";
}

std::string Ring(const Frame& f, double x, double y) {
  return "<circle class=\"disagreement\" cx=\"" + Num(f.X(x)) + "\" cy=\"" + Num(f.Y(y)) +
         "\" r=\"6\" fill=\"none\" stroke=\"#c00\" stroke-width=\"2\"/>\n";
}

Frame MakeFrame(double y0, double h, double xlow, double xhigh, double ylow, double yhigh) {
  Widen(xlow, xhigh);
  Widen(ylow, yhigh);
  return {kLeft, y0, kWidth - kLeft - kRight, h, xlow, xhigh, ylow, yhigh};
}

}  // namespace

std::string PlotTable(const TableData& d, const std::string& title) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kWidth) + "\" height=\"" + Num(kHeight) +
      "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
      "\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\" font-size=\"12\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      "<text x=\"" + Num(kLeft) + "\" y=\"22\" font-size=\"15\" font-weight=\"bold\">qirn table " + Escaped(title) +
      "</text>\n";
  // With no rows the picture holds only the title.
  if (d.rows.empty()) return s + "</svg>\n";
  // Dots mark each point only up to 120 rows; beyond that the line alone is drawn.
  const bool dots = d.rows.size() <= 120;

  // The entries.
  double xlow = d.rows.front().x, xhigh = xlow, ylow = d.rows.front().y, yhigh = ylow;
  for (const TableRow& r : d.rows) {
    xlow = std::min(xlow, r.x);
    xhigh = std::max(xhigh, r.x);
    ylow = std::min(ylow, r.y);
    yhigh = std::max(yhigh, r.y);
  }
  const Frame upper = MakeFrame(kTop + 20, kUpperHeight, xlow, xhigh, ylow, yhigh);
  s += Axes(upper, d.argument_mode, d.mode, false, "entries", false);
  std::vector<std::pair<double, double>> points;
  for (const TableRow& r : d.rows) points.emplace_back(r.x, r.y);
  s += "<g class=\"entries\">\n" + Polyline(upper, points, "#1f4e9c");
  if (dots)
    for (const auto& [x, y] : points) s += Dot(upper, x, y, 2.5, "#1f4e9c");
  // Rows with a nonzero residual get a red ring in the upper panel.
  for (const TableRow& r : d.rows)
    if (r.residual && *r.residual != 0) s += Ring(upper, r.x, r.y);
  s += "</g>\n";

  // Below: the residuals, or the second differences.
  const double y0 = kTop + 20 + kUpperHeight + kGap;
  if (d.compared) {
    // The residual range starts at -1..1, so zero and one unit each side are always on the scale,
    // and each residual counts clipped to ±5.
    double rlow = -1, rhigh = 1;
    for (const TableRow& r : d.rows)
      if (r.residual) {
        const double v = std::clamp(static_cast<double>(*r.residual), -kResidualClip, kResidualClip);
        rlow = std::min(rlow, v);
        rhigh = std::max(rhigh, v);
      }
    const Frame lower = MakeFrame(y0, kLowerHeight, xlow, xhigh, rlow, rhigh);
    s += Axes(lower, d.argument_mode, d.mode, true, "residuals (attested minus entry, units of the last place)", true);
    s += "<line x1=\"" + Num(lower.x0) + "\" y1=\"" + Num(lower.Y(0)) + "\" x2=\"" + Num(lower.x0 + lower.w) +
         "\" y2=\"" + Num(lower.Y(0)) + "\" stroke=\"#888\"/>\n<g class=\"residuals\">\n";
    // Each residual is a stem from the zero line, red when nonzero. A clipped one stands at the
    // edge with its true value written beside it, above a negative point and below a positive one.
    for (const TableRow& r : d.rows) {
      if (!r.residual) continue;
      const double v = static_cast<double>(*r.residual);
      const double shown = std::clamp(v, -kResidualClip, kResidualClip);
      const bool off = *r.residual != 0;
      s += "<line x1=\"" + Num(lower.X(r.x)) + "\" y1=\"" + Num(lower.Y(0)) + "\" x2=\"" + Num(lower.X(r.x)) +
           "\" y2=\"" + Num(lower.Y(shown)) + "\" stroke=\"" + (off ? "#c00" : "#888") + "\"/>\n";
      s += Dot(lower, r.x, shown, off ? 3.5 : 2, off ? "#c00" : "#1f4e9c");
      if (shown != v)  // beyond the scale: the value written beside the point
        s += "<text x=\"" + Num(lower.X(r.x) + 6) + "\" y=\"" + Num(lower.Y(shown) + (v < 0 ? -4 : 12)) +
             "\" fill=\"#c00\">" + std::to_string(*r.residual) + "</text>\n";
    }
    s += "</g>\n";
  } else {
    // Rows without a second difference are left out; the range starts at 0..0 so the zero line is
    // always inside it.
    std::vector<std::pair<double, double>> d2;
    for (const TableRow& r : d.rows)
      if (r.d2_value) d2.emplace_back(r.x, *r.d2_value);
    double low = 0, high = 0;
    for (const auto& [x, y] : d2) {
      low = std::min(low, y);
      high = std::max(high, y);
    }
    const Frame lower = MakeFrame(y0, kLowerHeight, xlow, xhigh, low, high);
    s += Axes(lower, d.argument_mode, d.mode, false, "second differences", true);
    s += "<g class=\"second-differences\">\n" + Polyline(lower, d2, "#2e7d32");
    if (dots)
      for (const auto& [x, y] : d2) s += Dot(lower, x, y, 2, "#2e7d32");
    s += "</g>\n";
  }
  s += "<text x=\"" + Num(kLeft + (kWidth - kLeft - kRight) / 2) + "\" y=\"" + Num(kHeight - 8) +
       "\" text-anchor=\"middle\" font-weight=\"bold\">argument</text>\n";
  return s + "</svg>\n";
}

}  // namespace qirn

// The SVG plot: fixed layout in a 1060 x 600 viewBox (no width or height,
// so a browser scales it to its window), text as text.
#include "plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "evaluation/timeaxis.h"
#include "numerics/printed.h"
#include "output.h"

namespace korva::batch {

namespace {

constexpr double kWidth = 1060, kHeight = 600;
constexpr double kLeft = 90, kRight = 680, kTop = 60, kBottom = 500;  // the plot area
constexpr double kLegend = 700;     // the legend's left: room for kLegendChars after the swatch
constexpr double kCharWidth = 7.5;  // of a 13 px label, enough for spacing

// Tableau's ten, then two darker; the last six dashed as well, so that
// lines stay apart in grey too.
constexpr const char* kColours[kPlotLines] = {
    "#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b",
    "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#393b79", "#637939"};

std::string num(double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

std::string px(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Text for an element or attribute: UTF-8 (a byte that is none of it as
// U+FFFD), the five characters XML reserves as references, and no control
// character, which XML 1.0 has no place for.
std::string escaped(std::string_view s) {
  std::string out;
  for (char c : utf8text(s)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

// A name cut to what the legend holds, at a character boundary of UTF-8.
std::string shortened(const std::string& name) {
  std::size_t chars = 0, at = 0;
  while (at < name.size() && chars < kLegendChars) {
    ++at;
    while (at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) ++at;
    ++chars;
  }
  return at < name.size() ? name.substr(0, at) + "\u2026" : name;
}

// The value axis: a round top above the largest value and its step.
struct Scale {
  double top, step;
};
Scale valuescale(double largest) {
  if (!(largest > 0)) return {1, 0.2};
  const double mag = std::pow(10.0, std::floor(std::log10(largest / 5)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    const double step = m * mag;
    if (largest / step <= 6 + 1e-9) return {std::ceil(largest / step - 1e-9) * step, step};
  }
  return {largest, largest / 5};
}

std::string valuelabel(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// The time axis without a range given: from the round decade (of hours,
// days or years) at or below the earliest time shown to the one at or above
// the latest, so that both ends carry a label.
std::pair<double, double> roundends(double from, double to) {
  double lo = from, hi = to;
  double below = 0, above = std::numeric_limits<double>::infinity();
  for (const TimeMark& t : timemarks(0, std::numeric_limits<double>::infinity())) {
    if (t.rank > 2) continue;
    if (t.hours <= from * (1 + 1e-12)) below = std::max(below, t.hours);
    if (t.hours >= to * (1 - 1e-12)) above = std::min(above, t.hours);
  }
  if (below > 0) lo = below;
  if (std::isfinite(above)) hi = above;
  return {lo, hi};
}

// An end of the axis as a label: the round time's own, else three digits.
std::string endlabel(double hours) {
  for (const TimeMark& t : timemarks(hours, hours)) return t.label;
  return fmtduration(hours);
}

}  // namespace

std::string svgplot(std::span<const PlotLine> all, const PlotOptions& opt) {
  const std::span<const PlotLine> lines = all.first(std::min(all.size(), kPlotLines));
  double from = INFINITY, to = 0, largest = 0;
  auto take = [&](double hours, double v) {
    if (!(hours > 0) || !std::isfinite(hours) || !std::isfinite(v)) return;
    from = std::min(from, hours);
    to = std::max(to, hours);
    largest = std::max(largest, v);
  };
  bool bands = false;
  for (const PlotLine& l : lines) {
    for (std::size_t i = 0; i < l.hours.size() && i < l.fm.size(); ++i) take(l.hours[i], l.fm[i]);
    for (std::size_t i = 0; i < l.hours.size() && i < l.high.size(); ++i) take(l.hours[i], l.high[i]);
    take(l.own_hours, l.own_fm);
    bands = bands || !l.high.empty();
  }
  const bool ranged = opt.from_hours > 0 && opt.to_hours > opt.from_hours;
  if (ranged) {
    from = opt.from_hours;
    to = opt.to_hours;
  } else {
    if (!(from < to)) {  // nothing to plot, or a single time: a decade round it
      from = to > 0 ? to / 10 : 1;
      to = from * 100;
    }
    std::tie(from, to) = roundends(from, to);
  }
  if (std::isfinite(opt.limit)) largest = std::max(largest, opt.limit);
  const Scale y = valuescale(largest);
  const double lfrom = std::log10(from), lto = std::log10(to);
  const double sx = (kRight - kLeft) / (lto - lfrom), sy = (kBottom - kTop) / y.top;
  auto xof = [&](double hours) { return kLeft + (std::log10(hours) - lfrom) * sx; };
  auto yof = [&](double v) { return kBottom - v * sy; };
  const std::string title = !opt.title.empty() ? opt.title
                            : opt.mass         ? "Mass migrated over time"
                                               : "Fraction migrated over time";
  const std::string unit = opt.mass ? " mg/dm\u00B2" : "";

  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + num(kWidth) + " " +
       num(kHeight) +
       "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\" font-size=\"13\" "
       "role=\"img\" aria-labelledby=\"title\">\n";
  s += "<title id=\"title\">" + escaped(title) + "</title>\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  s += "<text x=\"" + px((kLeft + kRight) / 2) +
       "\" y=\"32\" text-anchor=\"middle\" font-size=\"18\">" + escaped(title) + "</text>\n";

  // Grid, ticks and labels of the value axis.
  s += "<g id=\"value-axis\">\n";
  for (int k = 0; k * y.step <= y.top * (1 + 1e-9); ++k) {
    const double v = k * y.step, yy = yof(v);
    s += "<line x1=\"" + px(kLeft) + "\" y1=\"" + px(yy) + "\" x2=\"" + px(kRight) + "\" y2=\"" +
         px(yy) + "\" stroke=\"#e0e0e0\"/>\n";
    s += "<text x=\"" + px(kLeft - 8) + "\" y=\"" + px(yy + 4) + "\" text-anchor=\"end\">" +
         valuelabel(v) + "</text>\n";
  }
  s += "<text transform=\"translate(24 " + px((kTop + kBottom) / 2) +
       ") rotate(-90)\" text-anchor=\"middle\">" +
       (opt.mass ? "Mass migrated per exposed area (mg/dm\u00B2)"
                 : "Fraction migrated (of the initial amount)") +
       "</text>\n";
  s += "</g>\n";

  // The time axis: both ends labelled, then round times where they leave
  // room, as korva's chart places them, the 2s and 5s only where the axis
  // is nearly bare.
  s += "<g id=\"time-axis\">\n";
  struct Placed {
    double first, last;
  };
  std::vector<Placed> placed;
  std::vector<std::pair<double, std::string>> ticks;
  auto place = [&](double hours, const std::string& label) {
    const double x = xof(hours), half = static_cast<double>(label.size()) * kCharWidth / 2;
    const bool free = std::none_of(placed.begin(), placed.end(), [&](const Placed& p) {
      return x - half < p.last + 12 && x + half > p.first - 12;
    });
    if (!free) return;
    placed.push_back({x - half, x + half});
    ticks.emplace_back(x, label);
  };
  place(from, endlabel(from));
  place(to, endlabel(to));
  for (const TimeMark& t : timemarks(from, to)) {
    if (t.rank == 3 && placed.size() >= 3) continue;
    place(t.hours, t.label);
  }
  std::sort(ticks.begin(), ticks.end());
  for (const auto& [x, label] : ticks) {
    s += "<line x1=\"" + px(x) + "\" y1=\"" + px(kTop) + "\" x2=\"" + px(x) + "\" y2=\"" +
         px(kBottom) + "\" stroke=\"#e0e0e0\"/>\n";
    s += "<line x1=\"" + px(x) + "\" y1=\"" + px(kBottom) + "\" x2=\"" + px(x) + "\" y2=\"" +
         px(kBottom + 5) + "\" stroke=\"black\"/>\n";
    s += "<text x=\"" + px(x) + "\" y=\"" + px(kBottom + 20) + "\" text-anchor=\"middle\">" +
         escaped(label) + "</text>\n";
  }
  s += "<text x=\"" + px((kLeft + kRight) / 2) + "\" y=\"" + px(kBottom + 48) +
       "\" text-anchor=\"middle\">Time (logarithmic scale; h hours, d days, y years)</text>\n";
  s += "</g>\n";
  s += "<rect x=\"" + px(kLeft) + "\" y=\"" + px(kTop) + "\" width=\"" + px(kRight - kLeft) +
       "\" height=\"" + px(kBottom - kTop) + "\" fill=\"none\" stroke=\"black\"/>\n";
  s += "<clipPath id=\"plot-area\"><rect x=\"" + px(kLeft) + "\" y=\"" + px(kTop) +
       "\" width=\"" + px(kRight - kLeft) + "\" height=\"" + px(kBottom - kTop) +
       "\"/></clipPath>\n";

  if (lines.empty())
    s += "<text x=\"" + px((kLeft + kRight) / 2) + "\" y=\"" + px((kTop + kBottom) / 2) +
         "\" text-anchor=\"middle\">" +
         (opt.mass ? "No scenario gave a mass migrated" : "No scenario gave a fraction migrated") +
         "</text>\n";

  // The lines and bands: drawn in plot coordinates, as every renderer
  // draws them (a stroke under a scaling transform needs vector-effect,
  // which librsvg and others ignore, so the lines came out decades wide);
  // the computed values themselves, (log10 hours, value), in data-points.
  s += "<g clip-path=\"url(#plot-area)\">\n";
  s += "<g id=\"curves\">\n";
  struct Points {
    std::string drawn, data;
    void add(double hours, double v, double x, double y) {
      // Far outside the clipped area a point only sets a segment's slope;
      // held within 1.0E+05 px it keeps its digits few.
      constexpr double kFar = 1.0e5;
      x = std::clamp(x, -kFar, kFar);
      y = std::clamp(y, -kFar, kFar);
      if (!data.empty()) {
        drawn += ' ';
        data += ' ';
      }
      drawn += px(x);
      drawn += ',';
      drawn += px(y);
      data += num(std::log10(hours));
      data += ',';
      data += num(v);
    }
    std::string attributes() const {
      return "points=\"" + drawn + "\" data-points=\"" + data + "\"";
    }
  };
  // The bands first, under every line: from the low values forward to
  // the high ones back, broken where a point has no value.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const PlotLine& l = lines[i];
    const std::size_t n = std::min({l.hours.size(), l.low.size(), l.high.size()});
    for (std::size_t k = 0; k < n;) {
      const auto has = [&](std::size_t j) {
        return l.hours[j] > 0 && std::isfinite(l.low[j]) && std::isfinite(l.high[j]);
      };
      if (!has(k)) {
        ++k;
        continue;
      }
      std::size_t end = k;
      while (end < n && has(end)) ++end;
      Points points;
      // The band's lower edge left to right, then its upper edge back.
      auto point = [&](std::size_t j, double v) {
        points.add(l.hours[j], v, xof(l.hours[j]), yof(v));
      };
      for (std::size_t j = k; j < end; ++j) point(j, l.low[j]);
      for (std::size_t j = end; j-- > k;) point(j, l.high[j]);
      s += "<polygon class=\"band\" data-line=\"" + std::to_string(i + 1) + "\" fill=\"" +
           kColours[i] + "\" fill-opacity=\"0.2\" stroke=\"none\" " + points.attributes() +
           "/>\n";
      k = end;
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const PlotLine& l = lines[i];
    std::string style = "fill=\"none\" stroke=\"" + std::string(kColours[i]) +
                        "\" stroke-width=\"2\" stroke-linejoin=\"round\"";
    if (i >= 6) style += " stroke-dasharray=\"7 4\"";
    // A point without a value breaks the line.
    Points points;
    auto flush = [&] {
      if (!points.data.empty())
        s += "<polyline class=\"curve\" data-line=\"" + std::to_string(i + 1) + "\" " + style +
             " " + points.attributes() + "/>\n";
      points = {};
    };
    for (std::size_t k = 0; k < l.hours.size() && k < l.fm.size(); ++k) {
      if (!(l.hours[k] > 0) || !std::isfinite(l.fm[k])) {
        flush();
        continue;
      }
      points.add(l.hours[k], l.fm[k], xof(l.hours[k]), yof(l.fm[k]));
    }
    flush();
  }
  s += "</g>\n";
  // The scenarios' own times, in plot coordinates (a circle stays round).
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const PlotLine& l = lines[i];
    if (!(l.own_hours > 0) || !std::isfinite(l.own_fm)) continue;
    s += "<circle cx=\"" + px(xof(l.own_hours)) + "\" cy=\"" + px(yof(l.own_fm)) +
         "\" r=\"4\" fill=\"" + kColours[i] + "\"><title>" + escaped(l.name) + ": " +
         fmttrim(l.own_fm) + unit + " at " + fmtduration(l.own_hours) + "</title></circle>\n";
  }
  s += "</g>\n";
  if (std::isfinite(opt.limit)) {
    const double yy = yof(opt.limit);
    const std::string label = "limit " + valuelabel(opt.limit) + unit;
    s += "<g id=\"limit\">\n<line x1=\"" + px(kLeft) + "\" y1=\"" + px(yy) + "\" x2=\"" +
         px(kRight) + "\" y2=\"" + px(yy) +
         "\" stroke=\"#c00000\" stroke-width=\"1.5\" stroke-dasharray=\"3 3\"/>\n";
    s += "<text x=\"" + px(kRight - 6) + "\" y=\"" + px(yy - 6) +
         "\" text-anchor=\"end\" fill=\"#c00000\">" + escaped(label) + "</text>\n</g>\n";
  }

  // The legend.
  s += "<g id=\"legend\">\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double yy = kTop + 10 + 24 * static_cast<double>(i);
    s += "<line x1=\"" + px(kLegend) + "\" y1=\"" + px(yy) + "\" x2=\"" + px(kLegend + 28) +
         "\" y2=\"" + px(yy) + "\" stroke=\"" + kColours[i] + "\" stroke-width=\"2\"" +
         (i >= 6 ? " stroke-dasharray=\"7 4\"" : "") + "/>\n";
    const std::string whole = utf8text(lines[i].name);
    const std::string name = shortened(whole);
    s += "<text x=\"" + px(kLegend + 36) + "\" y=\"" + px(yy + 4) + "\">" + escaped(name);
    if (name != whole) s += "<title>" + escaped(whole) + "</title>";
    s += "</text>\n";
  }
  if (!lines.empty())
    s += "<text x=\"" + px(kLegend) + "\" y=\"" +
         px(kTop + 10 + 24 * static_cast<double>(lines.size()) + 8) +
         "\" font-size=\"11\" fill=\"#555\">\u25CF the scenario's own time</text>\n";
  if (!lines.empty() && bands)
    s += "<text x=\"" + px(kLegend) + "\" y=\"" +
         px(kTop + 10 + 24 * static_cast<double>(lines.size()) + 24) +
         "\" font-size=\"11\" fill=\"#555\">lines: the samples' median; shaded: 5 to 95 %</text>\n";
  s += "</g>\n";
  s += "</svg>\n";
  return s;
}

}  // namespace korva::batch

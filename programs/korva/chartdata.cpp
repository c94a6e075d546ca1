// From a deck or a Course to the chart's plain data.
#include "chartdata.h"

#include <cmath>
#include <exception>
#include <vector>

#include "inputs/deck.h"
#include "numerics/printed.h"

namespace korva {

// Turns a computed Course into plain ChartData: the times come first, the curve is evaluated at
// them, then the scenario's own point and the limit times are added. chartofdeck gets here from a
// deck file.
std::optional<ChartData> chartdata(const Course& c) {
  if (!c.ready()) return std::nullopt;
  ChartData d;
  d.hours = logtimes(chartspan(c, SpanStart::visible), kChartPoints);
  if (d.hours.size() != static_cast<std::size_t>(kChartPoints)) return std::nullopt;
  const std::vector<Result> points = curve(c, d.hours);
  // A failed point becomes kNone but keeps its slot, so fm stays aligned with hours by index.
  for (const Result& r : points)
    d.fm.push_back(r.evaluated && !r.error ? r.fm.fm : kNone);
  d.scenario_hours = c.inputs.time_hours;
  d.scenario_fm = c.result.fm.fm;
  d.scenario_text = fmttrim(c.result.fm.printed);
  d.final_fm = c.final;
  for (double f : kChartLimits) {
    const TimeTo t = timeto(c, f);
    // A failed search carries kNone too; only the flag tells it from a limit not reached.
    d.limits.push_back({f, t.reach == Reach::reached ? t.hours : kNone, t.reach == Reach::failed});
  }
  return d;
}

std::optional<ChartData> chartofdeck(Module m, const std::string& deckfile) {
  try {
    Deck deck = opendeck(deckfile);
    return chartdata(course(m, readinputs(m, deck)));
  } catch (const std::exception&) {
    return std::nullopt;  // unreadable: the viewer says there is no chart
  }
}

}  // namespace korva

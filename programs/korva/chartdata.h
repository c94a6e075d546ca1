// The chart's data from the core: the scenario the deck describes, evaluated
// in process over the chart's span. The deck and the listing stay as they
// are; this only reads the deck back.
#pragma once

#include <optional>
#include <string>

#include "chart.h"
#include "evaluation/curve.h"
#include "inputs/inputs.h"

namespace korva {

// The fractions whose times the chart gives below the plot.
inline constexpr double kChartLimits[] = {0.01, 0.1, 0.5};

// The curve over the chart's span at kChartPoints log-spaced times, the
// scenario's own time and fraction (as the listing prints it), the final
// value and the times to 1 %, 10 % and 50 %. nullopt when the scenario has
// no fraction migrated.
std::optional<ChartData> chartdata(const Course& c);

// The same for the deck of module m in the file, read as the module reads
// it; nullopt when it cannot be read or has no result.
std::optional<ChartData> chartofdeck(Module m, const std::string& deckfile);

}  // namespace korva

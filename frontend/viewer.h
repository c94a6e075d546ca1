// The listing viewer: loads a text file as lines and shows it in a numbered,
// scrolling list until the user presses Enter or Escape. Over a listing that
// holds a fraction migrated it offers a chart of it over time (F5).
#pragma once

#include <functional>
#include <optional>

#include "chart.h"

namespace korva {

// Makes the chart's data when F5 is pressed; nullopt when it cannot be made.
using ChartMaker = std::function<std::optional<ChartData>()>;

// True for the listing line that holds the result ("FRACTION MIGRATED").
bool holdsfraction(const char* line);

// With a chart maker and a listing that holds a fraction migrated, the
// footer names F5, and F5 shows the chart over the viewer until Enter or
// Escape; the viewer is then as it was.
void viewfile(const char* name, const ChartMaker& chart = {});

}  // namespace korva

// The listing viewer: loads a text file as lines and shows it in a numbered,
// scrolling list until the user presses Enter or Escape. Over a listing that
// holds a fraction migrated, or the advice in its place, it offers a chart
// of it over time (F5).
#pragma once

#include <functional>
#include <optional>

#include "chart.h"

namespace korva {

// Makes the chart's data; nullopt when it cannot be made. Called once per
// viewing, on a thread of its own while the listing is shown.
using ChartMaker = std::function<std::optional<ChartData>()>;

// With a chart maker and a listing that holds a fraction migrated (or the
// advice in its place), the footer names F5, and F5 shows the chart over the
// viewer until Enter or Escape; the viewer is then as it was. The chart is made as soon as the
// listing is shown; leaving the viewer waits for it to be done.
void viewfile(const char* name, const ChartMaker& chart = {});

}  // namespace korva

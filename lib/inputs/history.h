// A temperature history: steps of constant temperature, in order, written
// as "hours@celsius" joined by ';' ("2@95;4380@25": 2 h at 95 C, then
// 4380 h at 25 C). Spaces around the numbers and separators are allowed;
// numbers as C writes them (1e3, 0.5). The history is the conditions of
// use; what temperature does to the migration is in models/history.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/problem.h"
#include "inputs/units.h"

namespace korva {

inline constexpr std::string_view kHistoryField = "temperature_history";
// More steps than this is taken for a mistake (a pasted column).
inline constexpr int kMaxHistorySteps = 1000;
// Absolute zero in Celsius: a temperature at or below it has no kelvin.
inline constexpr double kAbsoluteZeroC = -units::kZeroCelsiusK;

struct Step {
  double hours = 0;          // > 0
  double temperature_c = 0;  // > -273.15
};

struct TemperatureHistory {
  std::vector<Step> steps;  // at least one

  double hours() const;  // the total
  // Where a time (hours from the start) falls: the step (0-based) and the
  // hours already spent in it. A time at a step's end belongs to that
  // step; past the end, the last step.
  struct Place {
    int step = 0;
    double into = 0;
  };
  Place at(double hours) const;
};

// The history in text, or the problem with the step it is in (1-based):
// malformed text, a step of 0 or fewer hours, a temperature at or below
// absolute zero, a value that is no finite number, an empty history.
Checked<TemperatureHistory> parsehistory(std::string_view text);

// The text form again ("2@95;4380@25", shortest round-trip numbers).
std::string historytext(const TemperatureHistory& h);

}  // namespace korva

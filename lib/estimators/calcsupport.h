// Helpers internal to the three estimators (dpcalc.cpp, kcalc.cpp,
// rkcalc.cpp): their single-precision correlation constants and the form of
// their error reports. Not for the modules: they see estimators.h only.
#pragma once

#include <string>

#include "inputs/deck.h"
#include "evaluation/frame.h"

namespace korva::calc {

// A correlation constant: the nearest single-precision value, used as a double.
constexpr double sp(float f) { return static_cast<double>(f); }

using korva::fail;

// "line N", the deck line an input came from.
inline std::string lineof(int line) { return "line " + std::to_string(line); }

}  // namespace korva::calc

// Helpers internal to the three estimators (dpcalc.cpp, kcalc.cpp,
// rkcalc.cpp): their single-precision correlation constants. Not for the
// modules: they see estimators.h only.
#pragma once

namespace korva::calc {

// A correlation constant: the nearest single-precision value, used as a double.
constexpr double sp(float f) { return static_cast<double>(f); }

}  // namespace korva::calc

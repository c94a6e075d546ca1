// The mathematical and series constants the models share, each once. The
// listing's series stop as the models define them: a term at most
// kStopRatio of the running sum, at most kTermLimit terms (MG23 sums up to
// kTermLimit, the root series up to kTermLimit - 1).
#pragma once

#include <numbers>

namespace korva {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kSqrtPi = 1.7724538509055160;  // the double nearest sqrt(pi)
inline constexpr double kTwoOverSqrtPi = 2 * std::numbers::inv_sqrtpi;
static_assert(kSqrtPi * std::numbers::inv_sqrtpi > 1 - 1e-15 &&
              kSqrtPi * std::numbers::inv_sqrtpi < 1 + 1e-15);

inline constexpr int kTermLimit = 1000;
inline constexpr double kStopRatio = 1.0e-8;

}  // namespace korva

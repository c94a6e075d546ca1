// The exact fraction alone (exactfraction, what fraction_migrated takes)
// against the whole Model (fraction): the same number bit for bit, and the
// same refusals, over random points of every model's range and its edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

#include "evaluation/core.h"
#include "results/error.h"

namespace {

using korva::Module;

// The value, or nothing where the model refuses the point.
std::optional<std::uint64_t> whole(Module m, double tau, const korva::ModelValues& v) {
  try {
    const double fm = korva::fraction(m, tau, v).fm;
    std::uint64_t b;
    std::memcpy(&b, &fm, sizeof b);
    return b;
  } catch (const korva::Failure&) {
    return std::nullopt;
  }
}

std::optional<std::uint64_t> alone(Module m, double tau, const korva::ModelValues& v) {
  try {
    const double fm = korva::exactfraction(m, tau, v);
    std::uint64_t b;
    std::memcpy(&b, &fm, sizeof b);
    return b;
  } catch (const korva::Failure&) {
    return std::nullopt;
  }
}

TEST(ExactFraction, IsTheWholeModelsFmBitForBit) {
  std::mt19937_64 gen(2020);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  auto logu = [&](double lo, double hi) { return std::pow(10.0, lo + (hi - lo) * u(gen)); };
  // Every few points a value at an edge: 0, or far outside the test ranges.
  auto value = [&](int i, double lo, double hi) {
    if (i % 17 == 0) return 0.0;
    if (i % 5 == 0) return logu(-40, 25);
    return logu(lo, hi);
  };
  const Module models[] = {Module::MG23, Module::MG26, Module::MG20,
                           Module::MG17, Module::MG31, Module::MG29};
  for (Module m : models) {
    int refused = 0;
    for (int i = 0; i < 2000; ++i) {
      const double tau = i % 7 == 0 ? logu(-300, 40) : logu(-8, 3);
      const korva::ModelValues v{.alpha = value(i, -3, 6), .beta = value(i + 3, -3, 5),
                                 .gamma = value(i + 6, -4, 6)};
      SCOPED_TRACE(testing::Message() << korva::modulename(m) << " TAU " << tau << " ALPHA "
                                      << v.alpha << " BETA " << v.beta << " GAMMA " << v.gamma);
      const auto want = whole(m, tau, v);
      ASSERT_EQ(alone(m, tau, v), want);
      refused += !want;
    }
    EXPECT_LT(refused, 400) << korva::modulename(m);
  }
}

}  // namespace

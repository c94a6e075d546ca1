// Table tests of MG31's routines: ERFCA against erfc, SHANK on known
// sequences (and its zero-denominator guard), DOMDFI against worked values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "models/mg31/mg31.h"

namespace {

double erfca(double x) {
  double w;
  mg31::ERFCA(x, w);
  return w;
}

struct ErfcRow {
  double x;
  double tolerance;  // relative, against std::erfc
};

// Tight on the power series up to 3; near 4, 1 - erf cancels; the
// asymptotic branch above 4 is held to the routine's stated accuracy there
// (3E-08; measured, the worst is 5E-10).
TEST(Erfca, MatchesErfcWithinItsStatedAccuracy) {
  const std::array<ErfcRow, 18> rows{{
      {0.0, 1e-15}, {1e-6, 1e-15}, {0.1, 1e-14}, {0.5, 1e-13}, {1.0, 1e-13},
      {2.0, 1e-12}, {2.5, 1e-11}, {3.0, 1e-10}, {3.5, 1e-8}, {4.0, 3e-7},
      {4.0000001, 3e-8}, {4.2, 3e-8}, {4.5, 3e-8}, {5.0, 3e-8}, {6.0, 3e-8},
      {8.0, 3e-8}, {10.0, 3e-8}, {12.0, 3e-8},
  }};
  for (const auto& r : rows) {
    const double exact = std::erfc(r.x);
    EXPECT_NEAR(erfca(r.x) / exact, 1.0, r.tolerance) << "x = " << r.x;
  }
  // The worked values.
  EXPECT_NEAR(erfca(0.5), 0.4795, 5e-5);
  EXPECT_NEAR(erfca(2.0), 4.678e-3, 5e-7);
  EXPECT_NEAR(erfca(4.5), 1.966e-10, 5e-14);
  EXPECT_NEAR(erfca(5.0), 1.537e-12, 5e-16);
}

// Just above 4 the accelerated sums agree to the last digits; evaluated
// carelessly the transform turns their rounding into errors of several per
// cent at scattered x (4.4232436444024978 lost 7 %). Dense and random x
// there must all stay within the stated accuracy.
TEST(Erfca, NoScatteredLossAboveFour) {
  std::mt19937_64 rng(4);
  double worst = 0, where = 0;
  for (int i = 0; i < 200000; ++i) {
    const double x = 4.0 + 0.8 * static_cast<double>(rng() >> 11) * 0x1.0p-53;
    const double rel = std::abs(erfca(x) / std::erfc(x) - 1.0);
    if (rel > worst) worst = rel, where = x;
  }
  EXPECT_LT(worst, 3e-8) << "at x = " << where;
  EXPECT_NEAR(erfca(4.4232436444024978) / std::erfc(4.4232436444024978), 1.0,
              3e-8);
}

TEST(Erfca, PowerSeriesTightUpToThree) {
  for (double x = 0.0; x <= 3.0; x += 0.001) {
    EXPECT_NEAR(erfca(x) / std::erfc(x), 1.0, 1e-10) << "x = " << x;
  }
}

TEST(Erfca, ZeroOutsideItsRange) {
  EXPECT_EQ(erfca(12.5), 0.0);
  EXPECT_EQ(erfca(1e300), 0.0);
  EXPECT_EQ(erfca(-1.0), 0.0);
  EXPECT_EQ(erfca(std::nan("")), 0.0);
  EXPECT_GT(erfca(12.0), 0.0);
}

TEST(Shank, AcceleratesTheAlternatingSeriesForLn2) {
  std::vector<double> a{1.0, 0.5, 1.0 - 0.5 + 1.0 / 3,
                        1.0 - 0.5 + 1.0 / 3 - 0.25,
                        1.0 - 0.5 + 1.0 / 3 - 0.25 + 0.2, 99.0};
  double limit;
  const std::int32_t m = 5;
  mg31::SHANK(a, m, limit);
  EXPECT_NEAR(limit, 0.69328, 5e-6);
  EXPECT_EQ(a[5], 99.0);  // beyond m: untouched
}

TEST(Shank, CountsOtherThanFive) {
  // Four sums of the series for ln 2 (1, 1/2, 5/6, 7/12): one pass gives
  // 7/10 from the first three and 29/42 from the last three, and the
  // result is the second.
  std::vector<double> a{1.0, 0.5, 1.0 - 0.5 + 1.0 / 3,
                        1.0 - 0.5 + 1.0 / 3 - 0.25};
  double limit;
  std::int32_t m = 4;
  mg31::SHANK(a, m, limit);
  EXPECT_NEAR(limit, 29.0 / 42.0, 1e-15);
  // A geometric sequence is the transform's fixed point: one pass gives its
  // limit (1 - 1/2 + 1/4 - ... = 2/3) from any three sums.
  std::vector<double> g{1.0, 0.5, 0.75, 0.625};
  mg31::SHANK(g, m, limit);
  EXPECT_NEAR(limit, 2.0 / 3.0, 1e-15);
  // Two sums cannot be transformed: the last one stands.
  std::vector<double> b{3.0, 4.0};
  m = 2;
  mg31::SHANK(b, m, limit);
  EXPECT_EQ(limit, 4.0);
  m = 3;
  EXPECT_THROW(mg31::SHANK(b, m, limit), std::invalid_argument);
}

struct ShankGuardRow {
  std::vector<double> sums;
  double expected;
  const char* what;
};

// Three equally spaced sums make the denominator 0: no NaN, the last sum of
// the row being transformed is taken.
TEST(Shank, ZeroDenominatorTakesTheLastSumOfTheRow) {
  const std::vector<ShankGuardRow> rows{
      {{2.0, 2.0, 2.0, 2.0, 2.0}, 2.0, "converged in the first pass"},
      {{1.0, 2.0, 3.0, 4.0, 5.0}, 5.0, "arithmetic sums"},
      // A geometric series: the first pass gives its limit 2 three times,
      // so the second pass meets 0/0.
      {{1.0, 1.5, 1.75, 1.875, 1.9375}, 2.0, "converged after one pass"},
      // Zero only at i = 2 of the first pass: the first new value is kept
      // aside, the row's last sum is the result.
      {{0.0, 1.0, 3.0, 5.0, 7.5}, 7.5, "zero in mid-pass"},
  };
  for (const auto& r : rows) {
    std::vector<double> a = r.sums;
    double limit = -1;
    const std::int32_t m = 5;
    mg31::SHANK(a, m, limit);
    EXPECT_TRUE(std::isfinite(limit)) << r.what;
    EXPECT_DOUBLE_EQ(limit, r.expected) << r.what;
  }
}

struct DomdfiRow {
  double beta, tau;
  double fm;         // worked value
  double tolerance;  // absolute, at the worked value's digits
  int terms;         // 0: not stated
};

TEST(Domdfi, WorkedValues) {
  const std::array<DomdfiRow, 6> rows{{
      {1.0, 0.1, 0.178, 5e-4, 2},
      {1.0, 1.0, 0.514, 5e-4, 0},
      {0.5, 0.01, 3.76e-2, 5e-5, 1},
      {10.0, 1.0, 0.862, 5e-4, 0},
      {2.0, 4.0, 0.851, 5e-4, 7},
      {1.0, 1e-4, 5.64e-3, 5e-6, 1},
  }};
  for (const auto& r : rows) {
    const korva::SeriesOutcome s = mg31::domdfisum(r.beta, r.tau);
    EXPECT_FALSE(s.cutoff) << "BETA " << r.beta << " TAU " << r.tau;
    EXPECT_NEAR(s.fm, r.fm, r.tolerance) << "BETA " << r.beta << " TAU " << r.tau;
    if (r.terms) {
      EXPECT_EQ(s.terms, r.terms) << "BETA " << r.beta << " TAU " << r.tau;
    }
  }
}

// Early on, sheet and solid both act as if unbounded, and the fraction
// migrated is 2 BETA/(1 + BETA) sqrt(TAU/pi) (the transform's large-s
// limit); the series' one term is then 0 (exp(-1/TAU) underflows).
TEST(Domdfi, EarlyFractionIsTheUnboundedValue) {
  for (double beta : {1.0e-3, 0.5, 2.0, 1.0e5})
    for (double tau : {1.0e-30, 1.0e-12, 1.0e-4}) {
      const korva::SeriesOutcome s = mg31::domdfisum(beta, tau);
      const double early =
          2 * beta / (1 + beta) * std::sqrt(tau / 3.141592653589793);
      EXPECT_NEAR(s.fm / early, 1.0, 1e-13) << beta << " " << tau;
      EXPECT_EQ(s.terms, 1);
    }
}

// The model's pi is 3.1415926535898, 6.8E-15 above the double nearest pi:
// its F0 is 1.1E-15 below the one std::numbers::pi would give, about five
// ulps. References at 30 digits (mpmath) for BETA 2, TAU 1.0E-04.
TEST(Domdfi, EarlyFactorUsesTheModelsFourteenDigitPi) {
  const double fourteen = 0.007522527780636742397407493;  // pi = 3.1415926535898
  const double nearest = 0.007522527780636750492641059;   // pi to 30 digits
  const double fm = mg31::domdfisum(2.0, 1.0e-4).fm;
  EXPECT_NEAR(fm / fourteen, 1.0, 3e-16);
  EXPECT_GT(std::abs(fm / nearest - 1.0), 8e-16);
}

TEST(Domdfi, ZeroBetaIsZero) {
  const korva::SeriesOutcome s = mg31::domdfisum(0.0, 2.5);
  EXPECT_EQ(s.fm, 0.0);
  EXPECT_EQ(s.terms, 1);
  EXPECT_FALSE(s.cutoff);
}

}  // namespace

// DOMMFI: the series with its term counts, the Laplace evaluator that takes
// over when the series is cut off, and the listing lines of both paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "evaluation/frame.h"
#include "views/listing/listing.h"
#include "models/mg23/mg23.h"

namespace {

constexpr double kPi = 3.141592653589793;

double shorttime(double tau) { return 2 * std::sqrt(tau / kPi); }

// Expected sums from an independent summation of the same series in Python.
struct SeriesCase {
  double tau;
  int terms;
  bool converged;
  double fm;
  const char* printed;  // columns 60-69 of "FRACTION MIGRATED"
};

const SeriesCase kSeries[] = {
    {1.0e-2, 13, true, 0.1128379167276825, "  1.13E-01"},
    {1.0, 2, true, 0.9312596784633337, "  9.31E-01"},
    {10.0, 1, true, 0.9999999999844044, "  1.00E+00"},
    {1.0e6, 1, true, 1.0, "  1.00E+00"},  // exp underflows to 0: no error
    {1.0e-1, 5, true, 0.3568234004524548, "  3.57E-01"},
    {1.0e-6, 998, true, 1.1283796541605566e-3, "  1.13E-03"},
    {9.94e-7, 1000, true, 1.1249894332824204e-3, "  1.12E-03"},  // last term
    {9.9e-7, 1000, false, 1.1227236140837257e-3, nullptr},
    {1.0e-7, 1000, false, 3.752477134212578e-4, nullptr},
};

TEST(Dommfi, SeriesTermCountsAndSums) {
  for (const auto& c : kSeries) {
    SCOPED_TRACE("TAU = " + std::to_string(c.tau));
    const mg23::Series s = mg23::dommfiseries(c.tau);
    EXPECT_EQ(s.terms, c.terms);
    EXPECT_EQ(s.converged, c.converged);
    EXPECT_NEAR(s.sum, c.fm, 1e-14 * c.fm);
  }
}

TEST(Dommfi, ConvergedSeriesWritesTheResultLine) {
  for (const auto& c : kSeries) {
    if (!c.converged) continue;
    SCOPED_TRACE("TAU = " + std::to_string(c.tau));
    korva::Listing l;
    const korva::Fm r = mg23::DOMMFI(c.tau);
    korva::writefraction(l, r, false);
    const double fm = r.printed;
    EXPECT_NEAR(fm, c.fm, 1e-14 * c.fm);
    EXPECT_EQ(l.text, std::string(6, ' ') + "FRACTION MIGRATED" +
                          std::string(36, ' ') + c.printed + "\r\n");
  }
}

// Where the series is slow the transform is accurate, and vice versa; in
// between both converge and must agree far below the printed precision.
// (At TAU = 1.0E-06 the series stops with a tail of about 5E-10 left.)
TEST(FmLaplace, AgreesWithTheConvergedSeries) {
  for (double tau : {1.0e-6, 1.0e-5, 1.0e-4, 1.0e-3, 1.0e-2, 0.1, 0.5, 1.0,
                     2.0, 5.0, 10.0}) {
    SCOPED_TRACE("TAU = " + std::to_string(tau));
    const mg23::Series s = mg23::dommfiseries(tau);
    ASSERT_TRUE(s.converged);
    EXPECT_NEAR(mg23::fmlaplace(tau), s.sum, 1e-9);
  }
}

// Below TAU = 1.0E-03 the short-time form is exact to double precision:
// the inversion agrees with it down to where the contour leaves the range
// of doubles.
TEST(FmLaplace, MatchesTheShortTimeForm) {
  for (double tau : {1.0e-99, 1.0e-30, 1.0e-12, 1.0e-9, 7.85e-9,
                     1.0e-7, 9.9e-7, 1.0e-5, 9.9e-4}) {
    SCOPED_TRACE("TAU = " + std::to_string(tau));
    EXPECT_NEAR(mg23::fmlaplace(tau), shorttime(tau), 1e-11 * shorttime(tau));
  }
}

// Below that the short-time form is the value: checked against 2 sqrt(TAU/pi)
// worked out apart, at 40 digits.
TEST(FmLaplace, TinyTauGivesTheShortTimeValue) {
  const std::pair<double, double> cases[] = {
      {1.0e-150, 1.1283791670955125e-75},
      {1.0e-280, 1.1283791670955127e-140},
      {1.0e-300, 1.1283791670955126e-150},
      {4.9406564584124654e-324, 2.5081146663982348e-162},  // subnormal
      {0.0, 0.0},
  };
  for (auto [tau, want] : cases)
    EXPECT_NEAR(mg23::fmlaplace(tau), want, 1e-15 * want) << tau;
}

const char* const kAdvice =
    "\r\n"
    "      NOTE: GIVEN THE ABOVE INPUT AND THE ESTIMATED\r\n"
    "      TAU VALUE, MIGRATION IS VERY CLOSE TO ZERO {<1.0E-04}.\r\n"
    "\r\n"
    "      RECOMMENDATION: INCREASE EXPOSURE TIME, INCREASE     \r\n"
    "      MIGRANT-POLYMER DIFFUSION COEFFICIENT, OR REDUCE POLYMER\r\n"
    "      THICKNESS, AND RE-RUN SCENARIO.\r\n"
    "\r\n";

// The cut-off path: the advice's claim "<1.0E-04" only where it is true
// (FM = 1.0E-04 near TAU = 7.854E-09), the evaluator's value otherwise.
TEST(Dommfi, CutOffSeriesUsesTheEvaluator) {
  struct Case {
    double tau;
    const char* listing;
  };
  const std::string result = "      FRACTION MIGRATED" + std::string(36, ' ');
  const Case cases[] = {
      {1.0e-7, nullptr},   // 3.57E-04: the old note would claim < 1.0E-04
      {9.9e-7, nullptr},   // just below where the series converges
      {7.90e-9, nullptr},  // 1.0029E-04
      {7.80e-9, kAdvice},  // 9.9656E-05
      {1.0e-12, kAdvice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("TAU = " + std::to_string(c.tau));
    ASSERT_FALSE(mg23::dommfiseries(c.tau).converged);
    korva::Listing l;
    const korva::Fm r = mg23::DOMMFI(c.tau);
    korva::writefraction(l, r, false);
    const double fm = r.printed;
    EXPECT_TRUE(r.cutoff);
    EXPECT_EQ(r.advice(), c.listing != nullptr);
    EXPECT_NEAR(fm, shorttime(c.tau), 1e-10 * shorttime(c.tau));
    if (c.listing) {
      EXPECT_EQ(l.text, c.listing);
    } else {
      EXPECT_EQ(l.text, result + korva::fmtvalue(shorttime(c.tau)) + "\r\n");
    }
  }
}

TEST(Dommfi, CutOffValuesAsPrinted) {
  EXPECT_EQ(korva::fmtvalue(mg23::DOMMFI(1.0e-7).printed), "  3.57E-04");
  EXPECT_EQ(korva::fmtvalue(mg23::DOMMFI(7.90e-9).printed), "  1.00E-04");
}

}  // namespace

namespace {

// Far beyond any real deck, TAU from 1.0E-30 to 1.0E+40: every fraction lies
// in [0, 1] and none falls as TAU grows.
TEST(Dommfi, BetweenZeroAndOneAndRisingOverEveryTau) {
  double last = 0;
  for (double e = -30; e <= 40; e += 0.25) {
    const double tau = std::pow(10.0, e);
    const korva::Fm f = mg23::DOMMFI(tau);
    ASSERT_TRUE(f.fm >= 0 && f.fm <= 1) << "TAU " << tau << ": " << f.fm;
    EXPECT_GE(f.fm, last) << "TAU " << tau;
    last = f.fm;
  }
  EXPECT_EQ(last, 1.0);
}

}  // namespace

// MG20 tests: the root search against tabulated roots, an independent
// bisection and (for a small GAMMA) the first root's expansion, its guard
// and failure line, the series against worked values and against the
// Laplace-inversion evaluator, the cut-off mend, the short-time form
// against the inversion and its limits, the small- and large-GAMMA limits,
// the fast path against the full series, the Model's kept roots, the
// bounds of every fraction over a coarse grid far beyond real decks, and
// the error reports.
#include <gtest/gtest.h>

#include <limits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "evaluation/checks.h"
#include "inputs/deck.h"
#include "run.h"
#include "views/listing/sections.h"
#include "fmreference.h"
#include "golden.h"
#include "reports.h"
#include "models/mg20/mg20.h"

namespace {

using korva::testkit::lastvalue;
constexpr double kPi = 3.141592653589793;
const std::string kFailure =
    " RUNTIME ERROR.Root search failed in ROOTBFI. N = ";

// Independent root: bisection of x sin x - GAMMA cos x (beta tan beta =
// GAMMA without the pole) over ((n - 1)pi, (n - 1/2)pi).
double bisect(double gamma, int n) {
  auto g = [gamma](double x) { return x * std::sin(x) - gamma * std::cos(x); };
  double lo = (n - 1) * kPi, hi = (n - 0.5) * kPi;
  const bool lowneg = g(lo) < 0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    ((g(mid) < 0) == lowneg ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(Rootbfi, TabulatedRootsOfBetaTanBetaEqualsGamma) {
  struct Case {
    double gamma;
    double roots[4];
  };
  const Case cases[] = {
      {0.1, {0.3111, 3.1731, 6.2991, 9.4354}},
      {1.0, {0.8603, 3.4256, 6.4373, 9.5293}},
      {10.0, {1.4289, 4.3058, 7.2281, 10.2003}},
  };
  for (const Case& c : cases)
    for (int n = 1; n <= 4; ++n)
      EXPECT_NEAR(mg20::rootsearch(c.gamma, n).beta, c.roots[n - 1], 6e-5)
          << "GAMMA " << c.gamma << " n " << n;
  // A first step to the left: the tangent form finds beta_1 ~ sqrt(GAMMA).
  EXPECT_NEAR(mg20::rootsearch(1.0e-6, 1).beta, 0.001, 1e-9);
}

// Every root the series can ask for, over the GAMMA range of the model,
// agrees with bisection and settles in few steps.
TEST(Rootbfi, AgreesWithBisectionAndNeverNearsTheGuard) {
  int most = 0;
  for (double lg = -4; lg <= 6.001; lg += 0.5) {
    const double gamma = std::pow(10.0, lg);
    for (int n = 1; n < mg20::kTermLimit; ++n) {
      const mg20::Root r = mg20::rootsearch(gamma, n);
      const double want = bisect(gamma, n);
      ASSERT_NEAR(r.beta, want, want * 1e-12) << "GAMMA " << gamma << " n " << n;
      ASSERT_TRUE(r.settled);
      most = std::max(most, r.steps);
    }
  }
  EXPECT_LE(most, 20);  // measured 16; the guard is far away
  EXPECT_GT(mg20::kStepLimit, 10 * most);
}

// For a small GAMMA the first root is sqrt(GAMMA) (1 - GAMMA/6 + ...).
// The first tangent step from 0.001 lands near 2 GAMMA/0.001, far left of
// it, and the steps back double x: each was below 1.0E-12 while x was, so
// for GAMMA below about 5.0E-16 the search stopped there (GAMMA 2.0E-22
// printed FM -2.76E+02).
TEST(Rootbfi, SmallGammaFirstRootIsItsSquareRoot) {
  for (double gamma : {1.0e-6, 1.0e-8, 1.0e-10, 1.0e-12, 1.0e-14, 5.0e-16,
                       2.0e-16, 1.0e-16}) {
    const mg20::Root r = mg20::rootsearch(gamma, 1);
    EXPECT_TRUE(r.settled) << gamma;
    EXPECT_NEAR(r.beta, std::sqrt(gamma) * (1 - gamma / 6),
                std::sqrt(gamma) * 1e-13)
        << gamma;
    EXPECT_LE(r.steps, 40) << gamma;
  }
}

// The model's part of a listing (after GAMMA) for a result at TAU.
std::string modellines(double gamma, double tau, const korva::Fm& fm) {
  korva::Result r;
  r.module = korva::Module::MG20;
  r.evaluated = true;
  r.tau = tau;
  r.model.gamma = gamma;
  r.fm = fm;
  korva::Listing l;
  mg20::writelisting(korva::Inputs{}, r, l);
  const auto at = l.text.find("GAMMA");
  return l.text.substr(l.text.find("\r\n", at) + 2);
}

// A search that never settles is stopped by the guard and reported; the
// series goes on with the value returned and still ends with its result.
TEST(Rootbfi, GuardStopsASearchThatNeverSettles) {
  const mg20::Root r = mg20::rootsearch(std::nan(""), 3);
  EXPECT_FALSE(r.settled);
  EXPECT_EQ(r.steps, mg20::kStepLimit);
  EXPECT_TRUE(mg20::rootsearch(1.0, 3).settled);
  EXPECT_EQ(mg20::rootsearch(1.0, 0).beta, 0.0);
  // A NaN GAMMA: every search fails, each gives its line, then the result
  // line (not a number, so the run would end with an error report).
  const korva::Fm fm = mg20::DOMBFI(std::nan(""), 1.0);
  ASSERT_GE(fm.failed.size(), 3u);
  EXPECT_EQ(fm.failed[0], 1);
  EXPECT_EQ(fm.failed[2], 3);
  const std::string lines = modellines(1.0, 1.0, {.fm = 0.5, .printed = 0.5, .failed = {3}});
  EXPECT_EQ(lines, kFailure + "3\r\n      FRACTION MIGRATED" +
                       std::string(36, ' ') + "  5.00E-01\r\n");
}

TEST(Dombfi, WorkedValues) {
  struct Case {
    double gamma, tau, fm;
    int terms;  // 0: not checked
  };
  const Case cases[] = {
      {1, 1, 0.5296, 3},     {1, 0.1, 0.0804, 0}, {10, 0.1, 0.2739, 0},
      {0.1, 1, 0.0924, 0},   {1.0e4, 0.1, 0.3567, 0},
  };
  for (const Case& c : cases) {
    const korva::RootSeries s = mg20::series(c.gamma, c.tau);
    EXPECT_NEAR(s.fm, c.fm, 1e-4) << "GAMMA " << c.gamma << " TAU " << c.tau;
    EXPECT_FALSE(s.cutoff);
    if (c.terms) {
      EXPECT_EQ(s.terms, c.terms);
    }
  }
}

// The series cut off at 999 terms: the fraction migrated comes from the
// Laplace evaluator (the partial sum is off, twice too large at GAMMA
// 1.0E+06, TAU 1.0E-08); the advice block only below 1.0E-04, the result
// line always. Reference values by an independent inversion (mpmath).
TEST(Dombfi, CutOffSeriesUsesTheLaplaceValue) {
  struct Case {
    double gamma, tau;
    double fm;
    bool advice;
    bool partial_off;  // the partial sum differs by more than 1 %
  };
  const Case cases[] = {{1.0, 1.0e-7, 9.99762e-8, true, false},
                        {1.0e4, 1.0e-7, 2.738826e-4, false, true},
                        {1.0e6, 1.0e-8, 1.118436e-4, false, true},
                        {100.0, 1.0e-8, 9.92527e-7, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gamma);
    const korva::RootSeries s = mg20::series(c.gamma, c.tau);
    ASSERT_TRUE(s.cutoff);
    EXPECT_EQ(s.terms, mg20::kTermLimit - 1);
    EXPECT_NEAR(s.fm, c.fm, c.fm * 1e-5);
    EXPECT_EQ(std::fabs(s.partial / s.fm - 1) > 0.01, c.partial_off);
    const korva::Fm fm = mg20::DOMBFI(c.gamma, c.tau);
    EXPECT_TRUE(fm.cutoff);
    EXPECT_EQ(fm.advice(), c.advice);
    EXPECT_EQ(fm.printed, s.fm);
    const std::string lines = modellines(c.gamma, c.tau, fm);
    EXPECT_EQ(lines.find("VERY CLOSE TO ZERO") != std::string::npos, c.advice);
    EXPECT_EQ(korva::fmtvalue(lastvalue(lines)), korva::fmtvalue(fm.printed));
    EXPECT_NE(lines.find("FRACTION MIGRATED"), std::string::npos);
  }
}

// The printed fraction migrated against the Laplace inversion, over
// GAMMA 1.0E-04 .. 1.0E+06 and TAU 1.0E-08 .. 1.0E+03 (log-uniform,
// fixed seed): the same three digits, or one unit apart in the last digit.
// The value printed comes from the series or, where that is cut off and
// on the fast path, from the short-time form: never from the inversion it
// is held to.
TEST(Dombfi, PrintedValueAgreesWithLaplaceInversion) {
  std::mt19937 gen(2026);
  std::uniform_real_distribution<double> lg(-4, 6), lt(-8, 3);
  int cutoffs = 0, shorttime = 0;
  for (int i = 0; i < 3000; ++i) {
    const double gamma = std::pow(10.0, lg(gen)), tau = std::pow(10.0, lt(gen));
    SCOPED_TRACE(testing::Message() << "GAMMA " << gamma << " TAU " << tau);
    const korva::Fm r = mg20::DOMBFI(gamma, tau);
    ASSERT_TRUE(r.failed.empty());
    const double fm = r.printed;
    const double want = mg20::laplacefm(gamma, tau);
    const bool evaluated = r.cutoff || r.terms == 0;
    if (evaluated) {
      ASSERT_EQ(fm, mg20::shorttimefm(gamma, tau));
    } else {
      ASSERT_NE(fm, want);  // a series sum, not the cancellation rule's value
    }
    const double printed = std::stod(korva::fmtvalue(fm));
    const double unit = std::pow(10.0, std::floor(std::log10(want)) - 2);
    ASSERT_LE(std::fabs(printed - want), 1.0001 * unit)
        << "printed " << printed << " Laplace " << want;
    // 1 - sum cancels: a few 1.0E-16 absolute for the smallest fractions.
    ASSERT_NEAR(fm, want, want * 1e-5 + 1e-15);
    cutoffs += r.cutoff;
    shorttime += evaluated;
  }
  EXPECT_GT(cutoffs, 100);  // the sample covers the cut-off path too
  EXPECT_GT(shorttime, 1000);
}

// The short-time form against the inversion (an independent method) below
// kShortTime, against the converged series just below it, and against its
// limits: GAMMA TAU for GAMMA sqrt(TAU) far below 1, 2 sqrt(TAU/pi) -
// 1/GAMMA far above it.
TEST(ShortTime, AgreesWithTheInversionTheSeriesAndItsLimits) {
  for (double gamma : {1.0e-4, 1.0, 1.0e3, 1.0e6}) {
    for (double tau : {1.0e-8, 1.0e-6, 1.0e-4, 5.0e-3}) {
      const double want = mg20::laplacefm(gamma, tau);
      EXPECT_NEAR(mg20::shorttimefm(gamma, tau), want, want * 1e-9)
          << "GAMMA " << gamma << " TAU " << tau;
    }
    const double tau = 0.99 * mg20::kShortTime;
    const korva::RootSeries s = mg20::series(gamma, tau);
    ASSERT_FALSE(s.cutoff);
    EXPECT_NEAR(mg20::shorttimefm(gamma, tau), s.partial, s.partial * 1e-7)
        << "GAMMA " << gamma;
  }
  struct Case {
    double gamma, tau, fm;
  };
  const double rpi = std::sqrt(kPi);
  const Case limits[] = {
      {1.0, 1.0e-250, 1.0e-250},
      {1.0e-100, 1.0e-30, 1.0e-130},
      {1.0e200, 1.0e-300, 2 * 1.0e-150 / rpi - 1.0e-200},
      {1.0e25, 1.0e-30, 2 * 1.0e-15 / rpi - 1.0e-25},
      {1.0e140, 4.9e-320, 1.0e140 * 4.9e-320},  // a subnormal TAU
  };
  for (const Case& c : limits)
    EXPECT_NEAR(mg20::shorttimefm(c.gamma, c.tau), c.fm, c.fm * 1e-10)
        << "GAMMA " << c.gamma << " TAU " << c.tau;
}

// Below TAU 1.0E-200 the inversion underflows (it gave 0.00E+00 with the
// advice): the cut-off series now prints the short-time value with it.
TEST(ShortTime, TinyTauPrintsItsValueWithTheAdvice) {
  for (double tau : {1.0e-210, 1.0e-250, 1.0e-300}) {
    SCOPED_TRACE(tau);
    const korva::Fm fm = mg20::DOMBFI(1.0e6, tau);
    EXPECT_TRUE(fm.cutoff);
    EXPECT_TRUE(fm.advice());
    const std::string lines = modellines(1.0e6, tau, fm);
    EXPECT_NE(lines.find("VERY CLOSE TO ZERO"), std::string::npos);
    EXPECT_TRUE(lines.ends_with("FRACTION MIGRATED" + std::string(36, ' ') +
                                korva::fmtvalue(1.0e6 * tau) + "\r\n"))
        << lines;
  }
}

// Up to GAMMA 1.0E-16 FM = 1 - exp(-GAMMA TAU), and the series is not
// summed (GAMMA 2.0E-22 gave -2.76E+02; GAMMA 0 or a subnormal one 999
// failure lines and 20 ms). The limit is reached at the rate the Model
// assumes: within GAMMA/3 of the series for GAMMA 1.0E-04 and 1.0E-06.
TEST(Dombfi, TinyGammaIsOneMinusExpOfGammaTau) {
  for (double gamma : {1.0e-4, 1.0e-6}) {
    for (double lt = -8; lt <= 9; lt += 0.5) {
      const double tau = std::pow(10.0, lt);
      const double fm = mg20::DOMBFI(gamma, tau).fm;
      const double limit = -std::expm1(-gamma * tau);
      EXPECT_NEAR(fm, limit, limit * gamma * 0.34) << gamma << " " << tau;
    }
  }
  struct Case {
    double gamma, tau, fm;
  };
  const Case cases[] = {
      {2.0e-22, 3.6e-3, 7.2e-25},  {1.0e-20, 1.0e20, 1 - std::exp(-1.0)},
      {1.0e-30, 1.0e40, 1.0},      {4.9e-324, 1.0e300, 4.9406564584124654e-24},
      {0.0, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "GAMMA " << c.gamma << " TAU " << c.tau);
    const korva::Fm fm = mg20::DOMBFI(c.gamma, c.tau);
    EXPECT_NEAR(fm.fm, c.fm, c.fm * 1e-3);
    EXPECT_TRUE(fm.failed.empty());
    EXPECT_FALSE(fm.cutoff);
  }
}

// Worst case (GAMMA without limit): 1 - sum 2 exp(-u^2 TAU)/u^2,
// u = (n - 1/2)pi, summed until the terms are below 1.0E-18.
double unlimited(double tau) {
  double sum = 0;
  for (int n = 1;; ++n) {
    const double u = (n - 0.5) * kPi;
    const double t = 2 * std::exp(-u * u * tau) / (u * u);
    sum += t;
    if (t < 1e-18) break;
  }
  return 1 - sum;
}

// A GAMMA whose square overflows (it was an error report) is the
// unlimited transfer, the worst case.
TEST(Dombfi, LargeGammaGivesTheWorstCase) {
  for (double gamma : {1.0e10, 1.0e150, 1.0e200, 1.7e308}) {
    for (double tau : {3.6e-3, 0.1, 1.0, 10.0}) {
      SCOPED_TRACE(testing::Message() << "GAMMA " << gamma << " TAU " << tau);
      const korva::Fm fm = mg20::DOMBFI(gamma, tau);
      EXPECT_TRUE(fm.failed.empty());
      EXPECT_FALSE(fm.cutoff);  // the series itself, in a few terms
      EXPECT_NEAR(fm.fm, unlimited(tau), 1e-9);
    }
  }
}

// A tiny fraction is 1 - SUM with SUM within rounding of 1: 1.00E-15
// used to print as 5.55E-16, and some fell below 0. For GAMMA sqrt(TAU)
// far below 1.0E-04 the fraction is GAMMA TAU to four digits (short-time
// form GAMMA TAU - 4/3 GAMMA^2 TAU^1.5/sqrt(pi) + ...).
TEST(Dombfi, TinyFractionIsNotLostToCancellation) {
  struct Case {
    double gamma, tau;
  };
  const Case cases[] = {{1e-7, 1e-8},     {3.34352e-10, 1.55379e-15},
                        {1e-9, 1e-3},     {6.39255e-09, 1.78581e-19},
                        {2.97556e-07, 3.31489e-10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "GAMMA " << c.gamma << " TAU " << c.tau);
    const double fm = mg20::DOMBFI(c.gamma, c.tau).printed;
    EXPECT_NEAR(fm, c.gamma * c.tau, c.gamma * c.tau * 1e-4);
    EXPECT_EQ(korva::fmtvalue(fm), korva::fmtvalue(c.gamma * c.tau));
    EXPECT_EQ(korva::fmtvalue(mg20::series(c.gamma, c.tau).fm),
              korva::fmtvalue(c.gamma * c.tau));
  }
  // Larger fractions keep the sum itself.
  const korva::RootSeries s = mg20::series(1.0, 1.0);
  EXPECT_EQ(s.fm, s.partial);
}

// The fast path against the full series it stands for, over GAMMA
// 1.0E-04 .. 1.0E+06 (log-uniform, fixed seed): a third of the cases over
// TAU 1.0E-08 .. 1.0E+03, a third below the TAU where the fast path
// starts, a third over TAU 1.0E-10 .. 1.0E-08: the same printed digits,
// the same cut-off decision, the same advice.
TEST(FastPath, PrintsWhatTheFullSeriesPrints) {
  std::mt19937 gen(20260);
  std::uniform_real_distribution<double> lg(-4, 6);
  const double quick = mg20::Model({.gamma = 1}).quick;
  std::uniform_real_distribution<double> lt[] = {
      std::uniform_real_distribution<double>(-8, 3),
      std::uniform_real_distribution<double>(-8, std::log10(quick)),
      std::uniform_real_distribution<double>(-10, -8)};
  int fast = 0, summed = 0, cutoffs = 0, advice = 0, converged = 0;
  for (int i = 0; i < 6000; ++i) {
    const double gamma = std::pow(10.0, lg(gen));
    const double tau = std::pow(10.0, lt[i % 3](gen));
    SCOPED_TRACE(testing::Message() << "GAMMA " << gamma << " TAU " << tau);
    const korva::RootSeries want = mg20::series(gamma, tau);
    const korva::Fm got = mg20::DOMBFI(gamma, tau);
    ASSERT_EQ(got.cutoff, want.cutoff);
    ASSERT_EQ(got.advice(), want.cutoff && want.fm < korva::kAdviceLimit);
    ASSERT_EQ(korva::fmtvalue(got.printed), korva::fmtvalue(want.fm));
    ASSERT_EQ(got.failed, want.failed);
    fast += got.terms == 0;
    summed += tau < quick && got.terms != 0;
    cutoffs += got.cutoff;
    advice += got.advice();
    converged += got.terms == 0 && !got.cutoff;
  }
  std::printf("fast %d summed %d converged %d cutoffs %d advice %d\n", fast,
              summed, converged, cutoffs, advice);
  // The sample reaches every branch of the rule.
  EXPECT_GT(fast, 2000);
  EXPECT_GT(converged, 200);
  EXPECT_GT(cutoffs, 500);
  EXPECT_GT(advice, 50);
}

// Where the test at the last term is too close to call, the series is
// summed: on both sides of the TAU where GAMMA 1.0E+04 stops being cut off.
TEST(FastPath, SumsTheSeriesWhereItCannotDecide) {
  double lo = 1.0e-7, hi = 1.0e-5;  // cut off at lo, converging at hi
  while (hi / lo - 1 > 1e-13) {
    const double mid = std::sqrt(lo * hi);
    (mg20::series(1.0e4, mid).cutoff ? lo : hi) = mid;
  }
  for (double tau : {lo, hi}) {
    const korva::Fm fm = mg20::DOMBFI(1.0e4, tau);
    const korva::RootSeries s = mg20::series(1.0e4, tau);
    EXPECT_EQ(fm.cutoff, s.cutoff) << tau;
    EXPECT_EQ(fm.terms, s.terms) << tau;  // summed, not the evaluator
    EXPECT_EQ(fm.printed, s.fm) << tau;
  }
}

// A Model keeps its roots: each TAU gives exactly what a new Model gives,
// whatever it was asked before, in either order.
TEST(Model, SameResultWhateverWasAskedBefore) {
  const double taus[] = {1.0e-8, 1.0e-6, 3.0e-5, 1.0e-3, 0.1, 10, 1.0e-7};
  for (double gamma : {1.0e-4, 1.0, 50.0, 1.0e6}) {
    mg20::Model up({.gamma = gamma}), down({.gamma = gamma});
    std::vector<korva::Fm> first, second;
    for (double tau : taus) first.push_back(up.at(tau));
    for (auto it = std::rbegin(taus); it != std::rend(taus); ++it)
      second.insert(second.begin(), down.at(*it));
    for (std::size_t i = 0; i < std::size(taus); ++i) {
      SCOPED_TRACE(testing::Message() << "GAMMA " << gamma << " TAU " << taus[i]);
      const korva::Fm fresh = mg20::DOMBFI(gamma, taus[i]);
      for (const korva::Fm* fm : {&first[i], &second[i]}) {
        EXPECT_EQ(std::memcmp(&fm->fm, &fresh.fm, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&fm->printed, &fresh.printed, sizeof(double)), 0);
        EXPECT_EQ(fm->cutoff, fresh.cutoff);
        EXPECT_EQ(fm->terms, fresh.terms);
        EXPECT_EQ(fm->failed, fresh.failed);
      }
    }
  }
}

// A deck with K and KM given (GAMMA = KM x 0.1 / 1.0E-09) and the time set.
korva::Inputs deck(double hours, double km) {
  korva::Inputs in;
  in.title = "TITLE> CURVE";
  in.polymer_type = 3;
  in.molecular_weight = 100;
  in.diffusivity = 1.0e-9;
  in.time_hours = hours;
  in.thickness = 0.1;
  in.sides = 1;
  in.initial_concentration = 0.01;
  in.phase = 1;
  in.partition_coefficient = 1;
  in.polymer_saturation = 0.01;
  in.mass_transfer_coefficient = km;
  return in;
}

// evaluateat gives, for every time, exactly the Result evaluate gives for
// the deck with that time: the fraction bit for bit, the flags, TAU, and
// the report of a time that cannot be evaluated.
TEST(Core, EvaluateAtIsEvaluateAtEachTime) {
  // TAU = 1.0E-09 x 3600 h / 0.01 = 3.6E-04 h: from the cut-off (1.0E-08)
  // through the fast path's converging band to few terms, and times of 0
  // and below (an error report).
  std::vector<double> hours;
  for (int i = 0; i <= 60; ++i) hours.push_back(std::pow(10.0, -5 + 0.15 * i));
  hours.push_back(0.0);
  hours.push_back(-1.0);
  for (double km : {1.0e-8, 1.0e-4, 1.0e-12}) {  // GAMMA 1, 1.0E+04, 1.0E-04
    const korva::Inputs in = deck(24, km);
    std::vector<korva::Result> out(hours.size());
    korva::evaluateat(korva::Module::MG20, in, hours, out);
    for (std::size_t i = 0; i < hours.size(); ++i) {
      korva::Inputs at = in;
      at.time_hours = hours[i];
      const korva::Result want = korva::evaluate(korva::Module::MG20, at);
      const korva::Result& got = out[i];
      SCOPED_TRACE(testing::Message() << "KM " << km << " hours " << hours[i]);
      EXPECT_EQ(got.evaluated, want.evaluated);
      EXPECT_EQ(got.stop, want.stop);
      // (A time whose TAU cannot be computed keeps the scenario's own TAU
      // in evaluateat's Result, NaN in evaluate's; neither is listed.)
      if (got.evaluated) {
        EXPECT_EQ(std::memcmp(&got.tau, &want.tau, sizeof(double)), 0);
      }
      EXPECT_EQ(std::memcmp(&got.fm.fm, &want.fm.fm, sizeof(double)), 0);
      EXPECT_EQ(std::memcmp(&got.fm.printed, &want.fm.printed, sizeof(double)), 0);
      EXPECT_EQ(got.fm.cutoff, want.fm.cutoff);
      EXPECT_EQ(got.fm.advice(), want.fm.advice());
      EXPECT_EQ(got.fm.terms, want.fm.terms);
      EXPECT_EQ(got.fm.failed, want.fm.failed);
      EXPECT_EQ(got.error.has_value(), want.error.has_value());
      if (got.error && want.error) {
        EXPECT_EQ(korva::testkit::report(got), korva::testkit::report(want));
      }
      EXPECT_EQ(korva::listingtext(at, got, mg20::writelisting),
                korva::listingtext(at, want, mg20::writelisting));
    }
  }
}

// Every fraction over a coarse grid far beyond real decks (GAMMA
// 1.0E-40 .. 1.0E+25, TAU 1.0E-30 .. 1.0E+40, one point per decade), run
// as decks: between 0 and 1, never falling as TAU grows, and no error (an
// error would have to name its lines). Then the Model alone at the ends
// of the range of numbers.
TEST(Bounds, EveryFractionLiesInItsBoundsAndRisesWithTau) {
  std::vector<double> hours;
  for (int t = -30; t <= 40; ++t) hours.push_back(std::pow(10.0, t) / 3.6e-4);
  int errors = 0, cutoffs = 0;
  for (int g = -40; g <= 25; ++g) {
    const korva::Inputs in = deck(24, std::pow(10.0, g) * 1.0e-8);
    std::vector<korva::Result> out(hours.size());
    korva::evaluateat(korva::Module::MG20, in, hours, out);
    double previous = 0, previousexact = 0;
    for (std::size_t i = 0; i < hours.size(); ++i) {
      const korva::Result& r = out[i];
      SCOPED_TRACE(testing::Message() << "GAMMA 1.0E" << g << " TAU " << r.tau);
      if (r.error) {
        ++errors;
        EXPECT_FALSE(korva::testkit::lines(r).empty()) << korva::testkit::report(r);
        continue;
      }
      // The listed value and the exact one alike.
      const double fm = r.fm.printed, exact = r.fm.fm;
      ASSERT_GE(fm, 0);
      ASSERT_LE(fm, 1);
      ASSERT_GE(fm, previous);
      ASSERT_GE(exact, 0);
      ASSERT_LE(exact, 1);
      ASSERT_GE(exact, previousexact);
      previous = fm;
      previousexact = exact;
      cutoffs += r.fm.cutoff;
    }
  }
  EXPECT_EQ(errors, 0);
  EXPECT_GT(cutoffs, 500);  // the grid reaches the evaluator's side too

  const double gammas[] = {0.0, 4.9e-324, 1.0e-310, 1.0e-200, 1.0e200, 1.7e308};
  const double taus[] = {4.9e-324, 1.0e-300, 1.0e-200, 1.0e-100, 1.0e-50,
                         1.0,      1.0e50,   1.0e100,  1.0e300};
  for (double gamma : gammas) {
    mg20::Model m({.gamma = gamma});
    double previous = 0, previousexact = 0;
    for (double tau : taus) {
      SCOPED_TRACE(testing::Message() << "GAMMA " << gamma << " TAU " << tau);
      const korva::Fm fm = m.at(tau);
      ASSERT_TRUE(fm.failed.empty());
      ASSERT_GE(fm.printed, previous);
      ASSERT_LE(fm.printed, 1);
      ASSERT_GE(fm.fm, previousexact);
      ASSERT_LE(fm.fm, 1);
      previous = fm.printed;
      previousexact = fm.fm;
    }
  }
}

// A deck: lines 1-11, then 12 (K), 13-18, then 19 (KM), 20-28, with D on
// line 4, the polymer saturation on line 8, the air saturation on line 14
// and the surface length on line 22.
std::string gammadeck(const char* d, const char* k, const char* air,
                      const char* km, const char* length = "1.0000E+01",
                      const char* polymer = "1.0000E-02") {
  return std::string("TITLE> X\r\n03\r\n1.0000E+02\r\n") + d +
         "\r\n2.4000E+01\r\n1.0000E-01\r\n01\r\n" + polymer +
         "\r\n01\r\n0\r\n0\r\n" +
         k + "\r\n1.0000E-02\r\n" + air + "\r\n0\r\n0\r\n0\r\n0\r\n" + km +
         "\r\n01\r\n02\r\n" + length + "\r\n1.0000E+02\r\n0\r\n0\r\n0\r\n0\r\n0";
}

// Each report that ends a run before the model names the deck and its
// lines in the one layout ("MG20.INP line 12: ...", "lines 8 and 13-18:
// ..."), and the lines the front doors read from it.
TEST(Mg20, ErrorReportsNameTheirLines) {
  const char* d = "1.0000E-09";
  struct Case {
    const char* name;
    std::string deck;
    std::string expect;
    std::vector<int> lines;
  };
  const Case cases[] = {
      {"K estimated 0", gammadeck(d, "0", "0", "1.0000E-05"),
       "MG20.INP lines 8 and 13-18: the estimated partition coefficient 0.00E+00",
       {8, 13, 14, 15, 16, 17, 18}},
      {"K estimated below 0", gammadeck(d, "0", "-1.000E-04", "1.0000E-05"),
       "MG20.INP lines 3, 8 and 13-18: the estimated partition coefficient "
       "-1.00E-02 is less than 0",
       {3, 8, 13, 14, 15, 16, 17, 18}},
      {"K estimate beyond numbers",
       gammadeck(d, "0", "1.0E+300", "1.0000E-05", "1.0000E+01", "1.0E-300"),
       "MG20.INP lines 8 and 14: the estimated partition coefficient (the saturation "
       "concentration 1.00+300 over 1.00-300) is beyond the range of numbers",
       {8, 14}},
      {"negative K", gammadeck(d, "-5.000E-01", "0", "1.0000E-05"),
       "MG20.INP line 12: the partition coefficient -5.00E-01", {12}},
      {"negative KM", gammadeck(d, "5.0000E-01", "0", "-1.000E-05"),
       "MG20.INP line 19: the mass transfer coefficient -1.00E-05", {19}},
      {"KM estimate undefined", gammadeck(d, "5.0000E-01", "0", "0", "0.0000E+00"),
       "MG20.INP line 22: the surface length 0.00E+00", {22}},
      {"GAMMA beyond numbers", gammadeck("4.9E-324", "5.0000E-01", "0", "1.0000E-05"),
       "MG20.INP lines 4, 6, 12 and 19: GAMMA (KM x K x thickness / D) is "
       "beyond the range of numbers",
       {4, 6, 12, 19}},
      {"GAMMA below numbers", gammadeck(d, "1.0E-300", "0", "1.0E-300"),
       "MG20.INP lines 4, 6, 12 and 19: GAMMA (KM x K x thickness / D) is "
       "below the range of numbers",
       {4, 6, 12, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    korva::Deck deck = korva::deckfromtext("MG20.INP", c.deck);
    const korva::Result r = korva::evaluate(korva::Module::MG20, korva::readinputs(korva::Module::MG20, deck));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(korva::testkit::report(r).rfind(c.expect, 0), 0u) << korva::testkit::report(r);
    EXPECT_EQ(korva::testkit::lines(r), c.lines);
    std::string listing, report;
    EXPECT_EQ(korva::runtext(mg20::kDescription, c.deck, listing, &report),
              1);
    EXPECT_EQ(report, korva::testkit::report(r));
    EXPECT_EQ(listing.find("FRACTION MIGRATED"), std::string::npos);
  }
}

// Decks at the extremes, run whole: a result line of the right
// value, no failure line, no error.
TEST(Mg20, ExtremeDecksPrintTheirFraction) {
  // K 0.5, l 0.1: GAMMA = KM x 5.0E-02 / D; TAU = D x 8.64E+06.
  struct Case {
    const char* name;
    std::string deck;
    std::string fm;  // columns 60-69 of the result line
    bool advice;
  };
  const Case cases[] = {
      // GAMMA 2.0E-22, TAU 8.64E-03: GAMMA TAU.
      {"GAMMA 2.0E-22", gammadeck("1.0000E-09", "5.0000E-01", "0", "4.0000E-30"),
       "  1.73E-24", false},
      // GAMMA 5.0E+203, TAU 8.64-204: 2 sqrt(TAU/pi).
      {"GAMMA 5.0E+203", gammadeck("1.0E-210", "5.0000E-01", "0", "1.0000E-05"),
       "  3.32-102", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string listing, report;
    EXPECT_EQ(korva::runtext(mg20::kDescription, c.deck, listing, &report),
              0)
        << report;
    EXPECT_EQ(listing.find("RUNTIME ERROR"), std::string::npos);
    EXPECT_EQ(listing.find("VERY CLOSE TO ZERO") != std::string::npos, c.advice);
    EXPECT_TRUE(listing.ends_with("FRACTION MIGRATED" + std::string(36, ' ') +
                                  c.fm + "\r\n"))
        << listing;
  }
}

// From TAU 0.02 the Model's exact value is the series over its kept roots
// (where it does not cancel) and exactfm the inversion in extended
// precision: two exact forms, which agree to the rounding of the series'
// sum (measured 7E-15 at most in 100,000 random cases during development).
TEST(ExactFm, SeriesAndInversionAgreeWhereBothApply) {
  std::mt19937 gen(2020);
  std::uniform_real_distribution<double> lt(-1.7, 3), lg(-4, 6);
  for (int i = 0; i < 3000; ++i) {
    const double tau = std::pow(10.0, lt(gen)), g = std::pow(10.0, lg(gen));
    mg20::Model m({.gamma = g});
    const double series = m.exact(tau), inversion = mg20::exactfm(g, tau);
    ASSERT_NEAR(series, inversion, 2e-14 * inversion)
        << "GAMMA " << g << " TAU " << tau;
  }
}

// The exact fraction migrated (Fm.fm) against a 30-digit reference, over the
// test ranges and far outside them: mpmath's inversion of the transform the
// header gives, at 40 digits by de Hoog's method, each value checked against
// mpmath's Talbot method to 1.0E-30 (`lib/models/fmreference.py MG20 160 40`).
// Rows: TAU, ALPHA, BETA, GAMMA (kN where the model has none), FM.
using korva::testkit::kN;
using korva::testkit::ReferenceFm;
const ReferenceFm kReferenceFm[] = {
    // in the test ranges
    {8.78e-05, kN, kN, 146.1, 6.0858203144485677214e-3},
    {118.4, kN, kN, 377.4, 1.0},
    {1.616, kN, kN, 0.001054, 1.7012416744017313108e-3},
    {3.297e-06, kN, kN, 84630.0, 2.0370978515688962769e-3},
    {22.99, kN, kN, 0.01133, 2.2856184267601666324e-1},
    {3.697e-08, kN, kN, 0.05379, 1.9886008282984520078e-9},
    {1.814e-05, kN, kN, 0.000628, 1.1391897078753074077e-8},
    {0.09116, kN, kN, 0.0002624, 2.3918958474036935863e-5},
    {2.481e-05, kN, kN, 481.2, 3.9968715136995629944e-3},
    {0.03721, kN, kN, 0.0008734, 3.2495095576063307824e-5},
    {2.398e-05, kN, kN, 0.005351, 1.2831445070254848222e-7},
    {0.001218, kN, kN, 2.91, 3.2908186021139344801e-3},
    {28.62, kN, kN, 0.00316, 8.6383371497761642033e-2},
    {4.148e-08, kN, kN, 9999.0, 1.5496109861114455715e-4},
    {0.001033, kN, kN, 0.02009, 2.0742894008340889681e-5},
    {2.204e-05, kN, kN, 4356.0, 5.0741342080274536654e-3},
    {0.008043, kN, kN, 790700.0, 1.0119490943669215264e-1},
    {1.303e-05, kN, kN, 0.608, 7.9091796616537976813e-6},
    {0.004198, kN, kN, 51110.0, 7.3090352263203966694e-2},
    {4.637e-07, kN, kN, 49.88, 2.2551451011122022401e-5},
    {0.04134, kN, kN, 40.76, 2.065492169880297236e-1},
    {34.75, kN, kN, 157800.0, 1.0},
    {78.09, kN, kN, 0.7232, 9.9999999999999999998e-1},
    {3.235e-06, kN, kN, 0.06102, 1.9738340373965429776e-7},
    {2.653e-07, kN, kN, 1.867, 4.9495701939940596958e-7},
    {2.662e-06, kN, kN, 0.0001118, 2.9761155916247329439e-10},
    {1.017e-08, kN, kN, 0.08046, 8.1827320537434174824e-10},
    {2.535e-05, kN, kN, 1147.0, 4.8933632648981953315e-3},
    {1.69e-05, kN, kN, 0.05591, 9.4471565475429984424e-7},
    {10.87, kN, kN, 116.6, 9.9999999999710529765e-1},
    {9.207, kN, kN, 1.51, 9.9988324097422987235e-1},
    {1.03e-05, kN, kN, 0.6926, 7.1218691335396761176e-6},
    {0.1302, kN, kN, 9.624, 3.1949752110556826869e-1},
    {0.6717, kN, kN, 0.03545, 2.3285077350103545844e-2},
    {287.7, kN, kN, 204.5, 1.0},
    {793.7, kN, kN, 1989.0, 1.0},
    {1.488, kN, kN, 0.0317, 4.5623812671013736876e-2},
    {1.61e-05, kN, kN, 0.08518, 1.3710454836742347818e-6},
    {408.6, kN, kN, 0.0002127, 8.3234036915294839292e-2},
    {2.771e-05, kN, kN, 0.0005058, 1.4015689927863280661e-8},
    {23.73, kN, kN, 147200.0, 1.0},
    {0.002143, kN, kN, 47.11, 3.6047127164821768014e-2},
    {1.168e-06, kN, kN, 121.0, 1.2854506719730267435e-4},
    {3.397, kN, kN, 0.0003023, 1.0262846695191872437e-3},
    {3.408e-07, kN, kN, 17.88, 6.0459875926866226404e-6},
    {0.07732, kN, kN, 71030.0, 3.1374832946422759973e-1},
    {0.0004752, kN, kN, 8212.0, 2.4476241375422604845e-2},
    {0.001977, kN, kN, 189.7, 4.52503461501749505e-2},
    {0.1703, kN, kN, 0.005099, 8.6698699450931854629e-4},
    {0.3128, kN, kN, 0.0003283, 1.0267802508860625515e-4},
    {2.417, kN, kN, 1.041, 8.4383333088376799555e-1},
    {2.875e-05, kN, kN, 0.03942, 1.1331448257165121328e-6},
    {0.00686, kN, kN, 6.183, 3.0306777939986268914e-2},
    {0.001262, kN, kN, 0.0001257, 1.5863286712898361503e-7},
    {0.07666, kN, kN, 0.002988, 2.2891760474055547069e-4},
    {4.968e-05, kN, kN, 0.1642, 8.15035942972715381e-6},
    {2.633e-07, kN, kN, 6008.0, 4.4161938781282902128e-4},
    {0.1734, kN, kN, 1.066, 1.3743462468660373357e-1},
    {4.691e-05, kN, kN, 0.002629, 1.2332471953290923444e-7},
    {560.4, kN, kN, 247000.0, 1.0},
    {0.002894, kN, kN, 5929.0, 6.0533820657645784585e-2},
    {0.05419, kN, kN, 0.04746, 2.5506387237432691363e-3},
    {329.4, kN, kN, 0.01862, 9.9774714244672273199e-1},
    {56.38, kN, kN, 97.74, 1.0},
    {0.3288, kN, kN, 416400.0, 6.3981040640497006942e-1},
    {0.0003353, kN, kN, 0.004704, 1.5771490063542353039e-6},
    {0.6168, kN, kN, 310700.0, 8.2305169312397518882e-1},
    {1.595, kN, kN, 0.05113, 7.7103229008295801622e-2},
    {4.175e-05, kN, kN, 211900.0, 7.2862189594073340259e-3},
    {1.765e-07, kN, kN, 189.6, 3.1560490638003009288e-5},
    {52.1, kN, kN, 5069.0, 1.0},
    {1.06e-06, kN, kN, 1924.0, 7.7579831804851426694e-4},
    {0.001023, kN, kN, 19.25, 1.3278038030734291545e-2},
    {8.875e-06, kN, kN, 1.229, 1.0877406550920445501e-5},
    {230.8, kN, kN, 0.01767, 9.8265298573390312741e-1},
    {0.01061, kN, kN, 130.6, 1.0889181391011640292e-1},
    {0.6679, kN, kN, 982900.0, 8.4401428481048807441e-1},
    {2.279e-06, kN, kN, 79.12, 1.653126010042978012e-4},
    {3.608e-06, kN, kN, 17.11, 6.0255597853973386324e-5},
    {2.87e-05, kN, kN, 57.72, 1.3378625521958064515e-3},
    {0.001202, kN, kN, 4.056, 4.4040089201689239171e-3},
    {0.000343, kN, kN, 341.5, 1.8227681348720973823e-2},
    {379.7, kN, kN, 1362.0, 1.0},
    {0.2789, kN, kN, 0.001922, 5.356362318454152194e-4},
    {11.7, kN, kN, 135.4, 9.9999999999963891462e-1},
    {0.3376, kN, kN, 98200.0, 6.4754907869007063085e-1},
    {1.911e-07, kN, kN, 984500.0, 4.9225638232790035282e-4},
    {0.02954, kN, kN, 267.1, 1.9023892052195678607e-1},
    {1.414e-08, kN, kN, 1.701, 2.4048480783063254321e-8},
    {9.313, kN, kN, 59300.0, 9.9999999991497984999e-1},
    {0.02819, kN, kN, 112600.0, 1.8944460370937743966e-1},
    {7.539e-05, kN, kN, 0.07225, 5.4443581157209070792e-6},
    {0.000459, kN, kN, 15.31, 5.6083385051874224581e-3},
    {0.0003531, kN, kN, 20660.0, 2.1154990089072274846e-2},
    {43.61, kN, kN, 131700.0, 1.0},
    {0.01661, kN, kN, 2982.0, 1.450904157987861258e-1},
    {9.203e-05, kN, kN, 0.2848, 2.6156372789481494155e-5},
    {1.345, kN, kN, 0.0002034, 2.7351795917490634582e-4},
    {5.432e-06, kN, kN, 614.3, 1.5442840078349602238e-3},
    {5.143e-07, kN, kN, 0.03064, 1.5757891528767039863e-8},
    {1.093e-07, kN, kN, 0.4448, 4.8611262490909506148e-8},
    {8.741e-06, kN, kN, 1196.0, 2.6285651000347253636e-3},
    {0.001099, kN, kN, 0.09483, 1.0397222095978550464e-4},
    {2.028e-06, kN, kN, 0.0009354, 1.8969892990964886558e-9},
    {7.543, kN, kN, 14740.0, 9.9999999328573747254e-1},
    {0.09412, kN, kN, 0.01174, 1.1019821502461872451e-3},
    {0.2481, kN, kN, 0.04544, 1.108442961844796392e-2},
    {3.483e-05, kN, kN, 0.05521, 1.9224930672574422818e-6},
    {4.933e-08, kN, kN, 929.3, 3.9592332620759636838e-5},
    {7.622e-07, kN, kN, 0.002493, 1.9001614889202383827e-9},
    {1.697e-06, kN, kN, 0.02542, 4.3136665446365632728e-8},
    {0.0001344, kN, kN, 0.002782, 3.7389172873937474931e-7},
    {2.935, kN, kN, 171000.0, 9.9941957497004698299e-1},
    {68.97, kN, kN, 0.001448, 9.5000078428992716523e-2},
    {1.384e-06, kN, kN, 1174.0, 7.6713158525861058765e-4},
    {0.03691, kN, kN, 479.5, 2.1471119437196819383e-1},
    {0.0005463, kN, kN, 0.06064, 3.309234457169974177e-5},
    {3.058, kN, kN, 834.7, 9.9956322412492334418e-1},
    {3.192e-06, kN, kN, 496200.0, 2.0139672723236284352e-3},
    {2.089e-07, kN, kN, 3943.0, 3.326959064019869053e-4},
    {7.041e-05, kN, kN, 11580.0, 9.3824504245773412309e-3},
    {7.538e-05, kN, kN, 588.1, 8.2808562023113144517e-3},
    {0.03365, kN, kN, 244800.0, 2.0698507103266051371e-1},
    {9.884e-06, kN, kN, 3036.0, 3.2374756353282464734e-3},
    {486.0, kN, kN, 0.00184, 5.9085754260302743892e-1},
    {0.004901, kN, kN, 0.0001519, 7.4445594470427808909e-7},
    {826.1, kN, kN, 0.01061, 9.9983898490076683068e-1},
    {14.04, kN, kN, 1.91, 9.9999987545621628168e-1},
    {6.518e-06, kN, kN, 71.32, 4.0812983319805403838e-4},
    {1.245, kN, kN, 2956.0, 9.6235357459953150989e-1},
    {0.0001162, kN, kN, 0.01795, 2.085486438949829168e-6},
    {0.0009703, kN, kN, 152700.0, 3.5142055520395396735e-2},
    {557.5, kN, kN, 250.2, 1.0},
    {156.8, kN, kN, 1.902, 1.0},
    {41.75, kN, kN, 591300.0, 1.0},
    {66.76, kN, kN, 7.833, 1.0},
    {0.05614, kN, kN, 1238.0, 2.6655061676288325515e-1},
    {2.592e-08, kN, kN, 0.1071, 2.7759959927245998256e-9},
    {3.148, kN, kN, 0.3238, 6.0157288416829583227e-1},
    {0.006509, kN, kN, 4541.0, 9.0815919554207260689e-2},
    {4.613e-06, kN, kN, 0.0001744, 8.0450697331027519831e-10},
    {1.396e-06, kN, kN, 0.0001398, 1.9516077575030825035e-10},
    {9.014e-07, kN, kN, 65.43, 5.6332194224733988757e-5},
    {30.97, kN, kN, 37.61, 1.0},
    {16.72, kN, kN, 1.355, 9.9999977584089711079e-1},
    {143.8, kN, kN, 9718.0, 1.0},
    {3.124e-07, kN, kN, 166.9, 4.8695477017518127568e-5},
    {29.85, kN, kN, 0.000847, 2.4959069951486635583e-2},
    {0.602, kN, kN, 0.01483, 8.8491565681374284017e-3},
    {531.0, kN, kN, 0.001912, 6.3746176858437764997e-1},
    {0.0005601, kN, kN, 458300.0, 2.6702526878836171811e-2},
    {2.74e-06, kN, kN, 0.2727, 7.4694435305596082547e-7},
    {1.168, kN, kN, 4048.0, 9.545104437499268675e-1},
    {103.7, kN, kN, 0.0005314, 5.3606113911093451388e-2},
    {1.775e-05, kN, kN, 0.06687, 1.1866909972926337243e-6},
    {1.071e-05, kN, kN, 32880.0, 3.6624948802992673133e-3},
    {2.301e-07, kN, kN, 0.04474, 1.0294507802497673363e-8},
    {0.009655, kN, kN, 0.0001046, 1.0099051917696014319e-6},
    {0.1637, kN, kN, 214.4, 4.5177884482228798749e-1},
    {1.153, kN, kN, 15190.0, 9.5285330361993939699e-1},
    // far outside
    {1.065e-193, kN, kN, 6.381, 6.7957650000000000175e-193},
    {5.545e-61, kN, kN, 672300000000.0, 3.7279035000000000937e-49},
    {1.248e-30, kN, kN, 10310.0, 1.2866879999888518942e-26},
    {1.764e-233, kN, kN, 2.93e-22, 5.1685200000000002025e-255},
    {3.777e-217, kN, kN, 7.764e-31, 2.9324627999999999216e-247},
    {1.471e+29, kN, kN, 6.866e+23, 1.0},
    {4.759e-282, kN, kN, 7657000000.0, 3.6439662999999997362e-272},
    {2.177e-237, kN, kN, 0.07032, 1.5308663999999999016e-238},
    {1.083e+38, kN, kN, 1.188e+21, 1.0},
    {1.626e-130, kN, kN, 5.975, 9.7153499999999989568e-130},
    {2.143e-225, kN, kN, 2159000000.0, 4.6267370000000000941e-216},
    {1.932e-158, kN, kN, 4478000.0, 8.6514960000000007277e-152},
    {2.896e-83, kN, kN, 9.663e-16, 2.7984047999999997798e-98},
    {2.646e-288, kN, kN, 2.496e-10, 6.6044159999999997849e-298},
    {8.366e-80, kN, kN, 1.074e-23, 8.9850839999999992827e-103},
    {1.538e-173, kN, kN, 7.346e-09, 1.1298148000000000471e-181},
    {2.516e-126, kN, kN, 4.366e-13, 1.0984855999999999019e-138},
    {7.986e-115, kN, kN, 1889000000.0, 1.5085554000000000021e-105},
    {49.5, kN, kN, 1.203e-35, 5.9548499999999998688e-34},
    {7.708e-177, kN, kN, 212300.0, 1.6364083999999999653e-171},
    {1.753e-257, kN, kN, 3.494e-22, 6.124981999999999701e-279},
    {349800000000.0, kN, kN, 4.94e+17, 1.0},
    {5.866e-41, kN, kN, 6.375e-32, 3.7395750000000000659e-72},
    {1.998e-140, kN, kN, 3.498e-30, 6.989004000000000567e-170},
    {176.4, kN, kN, 460300000000.0, 1.0},
    {8.038e-62, kN, kN, 1.823e+20, 1.4653273999430283384e-41},
    {2.854e-265, kN, kN, 1.586e-32, 4.526444000000000214e-297},
    {1.189e-57, kN, kN, 1.281e-13, 1.5231090000000000765e-70},
    {0.6348, kN, kN, 0.003885, 2.460310241731337503e-3},
    {2.368e-265, kN, kN, 2818000000000.0, 6.6730239999999997424e-253},
    {2.921e-112, kN, kN, 34780000000000.0, 1.0159238000000000345e-98},
    {1.482e-288, kN, kN, 568800000000000.0, 8.4296160000000003851e-274},
    {2.338e-21, kN, kN, 1.02e-18, 2.3847600000000000636e-39},
    {1.667e-53, kN, kN, 2.911e+21, 4.8525936141430438028e-32},
    {2.918e-77, kN, kN, 1.493e-21, 4.356574000000000274e-98},
    {4.607e-231, kN, kN, 2253000.0, 1.0379571000000000023e-224},
    {1.903e-121, kN, kN, 1.35e-33, 2.5690499999999999506e-154},
    {8.389e-10, kN, kN, 2.549e-05, 2.1383560988124039501e-14},
    {3.466e+38, kN, kN, 4.15e-38, 9.9999943356301594989e-1},
    {1.087e-207, kN, kN, 2.81e-39, 3.0544699999999999637e-246},
};

TEST(ExactFm, WithinE13OfTheReference) {
  korva::testkit::expectreferencefm(
      "MG20", kReferenceFm, [](const ReferenceFm& r) { return mg20::Model({.gamma = r.gamma}).at(r.tau).fm; },
      [](const ReferenceFm& r) { return mg20::exactfm(r.gamma, r.tau); });
}

}  // namespace

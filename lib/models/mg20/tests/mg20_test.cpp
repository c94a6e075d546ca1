// MG20 tests: the root search against tabulated roots, an independent
// bisection and (for a small GAMMA) the first root's expansion, its guard
// and failure line, the series against worked values and against the
// Laplace-inversion evaluator, the cut-off mend, the short-time form
// against the inversion and its limits, the small- and large-GAMMA limits,
// the fast path against the full series, the Model's kept roots, the
// bounds of every fraction over a coarse grid far beyond real decks, and
// the error reports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "evaluation/frame.h"
#include "golden.h"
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
    mg20::evaluateat(in, hours, out);
    for (std::size_t i = 0; i < hours.size(); ++i) {
      korva::Inputs at = in;
      at.time_hours = hours[i];
      const korva::Result want = mg20::evaluate(at);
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
        EXPECT_EQ(got.error->message, want.error->message);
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
    mg20::evaluateat(in, hours, out);
    double previous = 0, previousexact = 0;
    for (std::size_t i = 0; i < hours.size(); ++i) {
      const korva::Result& r = out[i];
      SCOPED_TRACE(testing::Message() << "GAMMA 1.0E" << g << " TAU " << r.tau);
      if (r.error) {
        ++errors;
        EXPECT_FALSE(r.error->lines.empty()) << r.error->message;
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
    const korva::Result r = mg20::evaluate(korva::readinputs(korva::Module::MG20, deck));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message.rfind(c.expect, 0), 0u) << r.error->message;
    EXPECT_EQ(r.error->lines, c.lines);
    std::string listing, report;
    EXPECT_EQ(korva::runtext(korva::Module::MG20, c.deck, mg20::evaluate,
                             mg20::writelisting, listing, &report),
              1);
    EXPECT_EQ(report, r.error->message);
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
    EXPECT_EQ(korva::runtext(korva::Module::MG20, c.deck, mg20::evaluate,
                             mg20::writelisting, listing, &report),
              0)
        << report;
    EXPECT_EQ(listing.find("RUNTIME ERROR"), std::string::npos);
    EXPECT_EQ(listing.find("VERY CLOSE TO ZERO") != std::string::npos, c.advice);
    EXPECT_TRUE(listing.ends_with("FRACTION MIGRATED" + std::string(36, ' ') +
                                  c.fm + "\r\n"))
        << listing;
  }
}

}  // namespace

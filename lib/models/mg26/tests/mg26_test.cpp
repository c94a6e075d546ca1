// MG26 tests: the root search against known roots, an independent
// bisection and (for a large ALPHA) the roots' expansion near the
// asymptote, its guard and failure line, the series against worked values
// and against the Laplace-inversion evaluator, the cut-off mend, the
// short-time form against the inversion and its limits, the fast path
// against the full series, the Model's kept roots, the bounds of every
// fraction over a coarse grid far beyond real decks, and the error
// reports.
#include <gtest/gtest.h>

#include <limits>
#include <algorithm>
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
#include "models/mg26/mg26.h"

namespace {

using korva::testkit::lastvalue;
constexpr double kPi = 3.141592653589793;
const std::string kFailure =
    " RUNTIME ERROR.Root search failed in ROOTMFF. N = ";

// Independent root: bisection of ALPHA x cos x + sin x (tan x = -ALPHA x
// without the pole) over ((n - 1/2)pi, n pi), where it changes sign once.
double bisect(double alpha, int n) {
  auto g = [alpha](double x) { return alpha * x * std::cos(x) + std::sin(x); };
  double lo = (n - 0.5) * kPi, hi = n * kPi;
  const bool lowneg = g(lo) < 0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    ((g(mid) < 0) == lowneg ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(Rootmff, TabulatedRootsOfTanQEqualsMinusQ) {
  // ALPHA = 1: tan q = -q.
  const double roots[] = {2.028757838, 4.913180439, 7.978665712, 11.08553841,
                          14.20743673};
  for (int n = 1; n <= 5; ++n)
    EXPECT_NEAR(mg26::rootsearch(1.0, n).q, roots[n - 1], 1e-8) << "n " << n;
}

// Every root the series can ask for, over the ALPHA range of the model,
// agrees with bisection, is reported found, and settles in few steps.
// Near the pole (large ALPHA) the last Newton step below 1.0E-12 x can
// leave an error of a few 1.0E-12 x: the tolerance is 1.0E-10 relative.
TEST(Rootmff, AgreesWithBisectionAndNeverNearsTheGuard) {
  int most = 0;
  for (double lg = -3; lg <= 6.001; lg += 0.5) {
    const double alpha = std::pow(10.0, lg);
    for (int n = 1; n < mg26::kTermLimit; ++n) {
      const mg26::Root r = mg26::rootsearch(alpha, n);
      const double want = bisect(alpha, n);
      ASSERT_NEAR(r.q, want, want * 1e-10) << "ALPHA " << alpha << " n " << n;
      ASSERT_TRUE(r.found) << "ALPHA " << alpha << " n " << n;
      most = std::max(most, r.steps);
    }
  }
  EXPECT_LE(most, 20);  // measured 15; the guard is far away
  EXPECT_GT(mg26::kStepLimit, 10 * most);
}

// The old convergence test |f| > 1 raised the failure line for these
// roots although they are right (measured: ALPHA 10 from n 827, ALPHA 1000
// from n 50, ALPHA 1.0E+06 from n 3); the line now needs a root really
// missed.
TEST(Rootmff, NoFalseAlarmsWhereTheRootIsRight) {
  struct Case {
    double alpha;
    int first, last;
  };
  const Case cases[] = {{10, 827, 999}, {1000, 50, 999}, {1.0e6, 3, 999}};
  for (const Case& c : cases) {
    for (int n = c.first; n <= c.last; ++n) {
      const mg26::Root r = mg26::rootsearch(c.alpha, n);
      EXPECT_TRUE(r.found) << "ALPHA " << c.alpha << " n " << n;
      EXPECT_NEAR(r.q, bisect(c.alpha, n), r.q * 1e-10);
    }
  }
}

TEST(Rootmff, RealFailuresAreNotFound) {
  struct Case {
    const char* name;
    double alpha;
    int n;
    bool guard;  // stopped by the step guard
  };
  const Case cases[] = {
      {"negative root number", 1.0, -3, false},
      {"never settles (NaN ALPHA)", std::nan(""), 4, true},
      {"no root in the interval (ALPHA < 0)", -0.5, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const mg26::Root r = mg26::rootsearch(c.alpha, c.n);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.steps == mg26::kStepLimit, c.guard);
  }
  EXPECT_EQ(mg26::rootsearch(1.0, 0).q, 0.0);
  EXPECT_TRUE(mg26::rootsearch(1.0, 0).found);
}

// Where ALPHA (n - 1/2)pi is large the n-th root lies a distance
// e = atan(1/(ALPHA q)) right of the asymptote, e = 1/(ALPHA U) to a part
// in 1/(ALPHA U^2): below 1.0E-10, closer than Newton's nearest start.
// These used to be failures (from ALPHA 2.0E+11 on, and with errors up to
// 1.0E-09 below that), and their terms drove FM below 0.
TEST(Rootmff, LargeAlphaRootsLieJustRightOfTheAsymptote) {
  for (double alpha : {1.0e10, 3.0e10, 2.0e11, 1.0e15, 2.0e19, 1.0e25,
                       1.0e300, 1.7e308}) {
    for (int n = 1; n < mg26::kTermLimit; ++n) {
      const double u = (n - 0.5) * kPi;
      const mg26::Root r = mg26::rootsearch(alpha, n);
      ASSERT_TRUE(r.found) << "ALPHA " << alpha << " n " << n;
      ASSERT_NEAR(r.q, u + 1 / (alpha * u), u * 1e-15)
          << "ALPHA " << alpha << " n " << n;
      ASSERT_LE(r.steps, 60) << "ALPHA " << alpha << " n " << n;
    }
  }
}

// The model's part of a listing (after ALPHA) for a result at TAU.
std::string modellines(double alpha, double tau, const korva::Fm& fm) {
  korva::Result r;
  r.module = korva::Module::MG26;
  r.evaluated = true;
  r.tau = tau;
  r.model.alpha = alpha;
  r.fm = fm;
  korva::Listing l;
  mg26::writelisting(korva::Inputs{}, r, l);
  const auto at = l.text.find("ALPHA");
  return l.text.substr(l.text.find("\r\n", at) + 2);
}

// After a failed search the series goes on with the value returned: one
// failure line per root, then the result line.
TEST(Dommff, FailedSearchesAreReportedAndTheSeriesGoesOn) {
  const korva::Fm fm = mg26::DOMMFF(-0.5, 1.0);
  ASSERT_FALSE(fm.failed.empty());
  EXPECT_EQ(fm.failed.front(), 1);
  EXPECT_TRUE(std::is_sorted(fm.failed.begin(), fm.failed.end()));
  std::string want;
  for (int n : fm.failed) want += kFailure + std::to_string(n) + "\r\n";
  const std::string lines = modellines(-0.5, 1.0, fm);
  EXPECT_EQ(lines.substr(0, want.size()), want);
  EXPECT_EQ(lines.substr(want.size()).rfind("      FRACTION MIGRATED", 0), 0u)
      << lines;
}

TEST(Dommff, WorkedValues) {
  struct Case {
    double alpha, tau, fm, tol;
    int terms;  // 0: not checked
  };
  const Case cases[] = {
      {1, 10, 0.5, 1e-9, 1},
      {1, 1, 0.4947, 1e-4, 2},
      {1, 0.1, 0.2764, 1e-4, 5},
      {0.1, 10, 1.0 / 11, 1e-9, 0},
      {1.0e4, 0.1, 0.3568, 1e-4, 0},
  };
  for (const Case& c : cases) {
    const korva::RootSeries s = mg26::series(c.alpha, c.tau);
    EXPECT_NEAR(s.fm, c.fm, c.tol) << "ALPHA " << c.alpha << " TAU " << c.tau;
    EXPECT_FALSE(s.cutoff);
    if (c.terms) {
      EXPECT_EQ(s.terms, c.terms);
    }
  }
}

// The series cut off at 999 terms: its partial sum is wrong for small TAU
// (3.75E-04 at TAU 1.0E-07 against the true 3.57E-04, several times too
// large at 1.0E-09), so the fraction migrated comes from the Laplace
// evaluator; the advice block only below 1.0E-04, the result line always.
TEST(Dommff, CutOffSeriesUsesTheLaplaceValue) {
  struct Case {
    double tau;
    double fm;  // 2 sqrt(TAU/pi) (1 - ...) for ALPHA 1
    bool advice;
  };
  const Case cases[] = {{1.0e-7, 3.568e-4, false}, {7.2e-9, 9.57e-5, true},
                        {1.0e-9, 3.568e-5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tau);
    const korva::RootSeries s = mg26::series(1.0, c.tau);
    ASSERT_TRUE(s.cutoff);
    EXPECT_EQ(s.terms, mg26::kTermLimit - 1);
    EXPECT_NEAR(s.fm, c.fm, c.fm * 1e-3);
    EXPECT_GT(std::fabs(s.partial / s.fm - 1), 0.04);  // what was printed before
    const korva::Fm fm = mg26::DOMMFF(1.0, c.tau);
    EXPECT_TRUE(fm.cutoff);
    EXPECT_EQ(fm.advice(), c.advice);
    EXPECT_EQ(fm.printed, s.fm);
    const std::string lines = modellines(1.0, c.tau, fm);
    EXPECT_EQ(lines.find("VERY CLOSE TO ZERO") != std::string::npos, c.advice);
    EXPECT_EQ(korva::fmtvalue(lastvalue(lines)), korva::fmtvalue(fm.printed));
    EXPECT_NE(lines.find("FRACTION MIGRATED"), std::string::npos);
  }
}

// For ALPHA below about 5.0E-09 the terms stay near 2/W over about
// 1/ALPHA roots, so the first one already passes |TERM/SUM| <= 1.0E-08
// while the rest add up to the size of the sum: the series used to stop
// after one term and print ALPHA/(1 + ALPHA). References: the semi-infinite
// sheet (TAU far below 1), ALPHA (1 - exp(x^2) erfc(x)), x = sqrt(TAU)/ALPHA,
// at 40 digits.
TEST(Dommff, NoFalseConvergenceForATinyAlpha) {
  struct Case {
    double alpha, tau, fm;
  };
  const Case cases[] = {
      {1e-9, 7.344e-18, 8.03775e-10}, {1e-9, 1e-20, 1.03543e-10},
      {1e-10, 1e-20, 5.72416e-11},    {1e-10, 7.344e-18, 9.79195e-11},
      {1e-12, 1e-16, 9.99944e-13},    {1e-8, 1e-16, 5.72416e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ALPHA " << c.alpha << " TAU " << c.tau);
    const korva::RootSeries s = mg26::series(c.alpha, c.tau);
    EXPECT_NEAR(s.fm, c.fm, c.fm * 1e-5);
    // The bound is a true bound on what the series leaves out here.
    EXPECT_GE(mg26::tailbound(c.alpha, c.tau, 1), s.partial - c.fm);
  }
  // Where the tail is negligible the first term still ends the series.
  EXPECT_EQ(mg26::series(1e-12, 1e-10).terms, 1);
  EXPECT_NEAR(mg26::series(1e-12, 1e-10).fm, 1e-12, 1e-17);
}

// The printed fraction migrated against the Laplace inversion, over
// ALPHA 1.0E-03 .. 1.0E+06 and TAU 1.0E-08 .. 1.0E+03 (log-uniform,
// fixed seed): the same three digits, or one unit apart in the last digit
// where the true value sits at a rounding boundary. The value printed
// comes from the series or, where that is cut off and on the fast path,
// from the short-time form: never from the inversion it is held to.
TEST(Dommff, PrintedValueAgreesWithLaplaceInversion) {
  std::mt19937 gen(2026);
  std::uniform_real_distribution<double> la(-3, 6), lt(-8, 3);
  int cutoffs = 0, shorttime = 0;
  for (int i = 0; i < 3000; ++i) {
    const double alpha = std::pow(10.0, la(gen)), tau = std::pow(10.0, lt(gen));
    SCOPED_TRACE(testing::Message() << "ALPHA " << alpha << " TAU " << tau);
    const korva::Fm r = mg26::DOMMFF(alpha, tau);
    ASSERT_TRUE(r.failed.empty());
    const bool evaluated = r.cutoff || r.terms == 0;
    if (evaluated) {
      ASSERT_EQ(r.printed, mg26::shorttimefm(alpha, tau));
    }
    const double fm = r.printed;
    const double printed = std::stod(korva::fmtvalue(fm));
    const double want = mg26::laplacefm(alpha, tau);
    const double unit = std::pow(10.0, std::floor(std::log10(want)) - 2);
    ASSERT_LE(std::fabs(printed - want), 1.0001 * unit)
        << "printed " << printed << " Laplace " << want;
    ASSERT_NEAR(fm, want, want * 1e-5);
    cutoffs += r.cutoff;
    shorttime += evaluated;
  }
  EXPECT_GT(cutoffs, 100);  // the sample covers the cut-off path too
  EXPECT_GT(shorttime, 1000);
}

// Worst case (ALPHA without limit): 1 - sum 2 exp(-u^2 TAU)/u^2,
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

// An external phase of practically unlimited capacity: FM is the worst
// case, with no failure line (ALPHA 2.0E+19 used to give 23 failure lines
// and -3.59E-01 at TAU 3.6E-03, 1.0E+300 gave -1.60E+301).
TEST(Dommff, LargeAlphaGivesTheUnlimitedPhase) {
  for (double alpha : {1.0e10, 2.0e11, 2.0e19, 2.0e21, 1.0e300}) {
    for (double tau : {3.6e-3, 0.1, 1.0, 10.0}) {
      SCOPED_TRACE(testing::Message() << "ALPHA " << alpha << " TAU " << tau);
      const korva::Fm fm = mg26::DOMMFF(alpha, tau);
      EXPECT_TRUE(fm.failed.empty());
      EXPECT_FALSE(fm.cutoff);  // the series itself, in a few terms
      EXPECT_NEAR(fm.fm, unlimited(tau), 1e-9);
    }
  }
}

// The short-time form against the inversion (an independent method) below
// kShortTime, against the converged series just below it, and against its
// own limits where the inversion no longer works: 2 sqrt(TAU/pi) for TAU
// far below ALPHA^2, ALPHA far above it.
TEST(ShortTime, AgreesWithTheInversionTheSeriesAndItsLimits) {
  for (double alpha : {1.0e-3, 1.0, 1.0e3, 1.0e6}) {
    for (double tau : {1.0e-8, 1.0e-6, 1.0e-4, 5.0e-3}) {
      const double want = mg26::laplacefm(alpha, tau);
      EXPECT_NEAR(mg26::shorttimefm(alpha, tau), want, want * 1e-9)
          << "ALPHA " << alpha << " TAU " << tau;
    }
    const double tau = 0.99 * mg26::kShortTime;
    const korva::RootSeries s = mg26::series(alpha, tau);
    ASSERT_FALSE(s.cutoff);
    EXPECT_NEAR(mg26::shorttimefm(alpha, tau), s.partial, s.partial * 1e-7)
        << "ALPHA " << alpha;
  }
  struct Case {
    double alpha, tau, fm;
  };
  const Case limits[] = {
      {1.0, 1.0e-250, 2 * std::sqrt(1.0e-250) / std::sqrt(kPi)},
      {50.0, 4.27e-317, 2 * std::sqrt(4.27e-317) / std::sqrt(kPi)},
      {1.0e300, 1.0e-30, 2 * std::sqrt(1.0e-30) / std::sqrt(kPi)},
      {1.0e-120, 1.0e-200, 1.0e-120},
      {1.0e-300, 1.0e-30, 1.0e-300},
  };
  for (const Case& c : limits)
    EXPECT_NEAR(mg26::shorttimefm(c.alpha, c.tau), c.fm, c.fm * 1e-12)
        << "ALPHA " << c.alpha << " TAU " << c.tau;
}

// Below TAU 1.0E-200 the inversion underflows (it gave 0.00E+00 with the
// advice, and a TAU of 4.27-317 ended in "a computed value is not a finite
// number"): the cut-off series now prints the short-time value with the
// advice.
TEST(ShortTime, TinyTauPrintsItsValueWithTheAdvice) {
  for (double tau : {1.0e-210, 1.0e-250, 4.27e-317}) {
    SCOPED_TRACE(tau);
    const korva::Fm fm = mg26::DOMMFF(50.0, tau);
    EXPECT_TRUE(fm.cutoff);
    EXPECT_TRUE(fm.advice());
    const std::string lines = modellines(50.0, tau, fm);
    EXPECT_NE(lines.find("VERY CLOSE TO ZERO"), std::string::npos);
    EXPECT_TRUE(lines.ends_with("FRACTION MIGRATED" + std::string(36, ' ') +
                                korva::fmtvalue(2 * std::sqrt(tau) / std::sqrt(kPi)) +
                                "\r\n"))
        << lines;
  }
}

// The fast path against the full series it stands for, over ALPHA
// 1.0E-03 .. 1.0E+06 (log-uniform, fixed seed): a third of the cases over
// TAU 1.0E-08 .. 1.0E+03, a third below the TAU where the fast path
// starts, a third over TAU 1.0E-10 .. 1.0E-08 where the advice applies:
// the same printed digits, the same cut-off decision, the same advice.
TEST(FastPath, PrintsWhatTheFullSeriesPrints) {
  std::mt19937 gen(20260);
  std::uniform_real_distribution<double> la(-3, 6);
  const double quick = mg26::Model({.alpha = 1}).quick;
  const double lquick = std::log10(quick);
  std::uniform_real_distribution<double> lt[] = {
      std::uniform_real_distribution<double>(-8, 3),
      std::uniform_real_distribution<double>(-8, lquick),
      std::uniform_real_distribution<double>(-10, -8)};
  int fast = 0, summed = 0, cutoffs = 0, advice = 0, converged = 0;
  for (int i = 0; i < 6000; ++i) {
    const double alpha = std::pow(10.0, la(gen));
    const double tau = std::pow(10.0, lt[i % 3](gen));
    SCOPED_TRACE(testing::Message() << "ALPHA " << alpha << " TAU " << tau);
    const korva::RootSeries want = mg26::series(alpha, tau);
    const korva::Fm got = mg26::DOMMFF(alpha, tau);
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
  // The sample reaches every branch of the rule.
  std::printf("fast %d summed %d converged %d cutoffs %d advice %d\n", fast,
              summed, converged, cutoffs, advice);
  EXPECT_GT(fast, 2000);
  EXPECT_GT(converged, 200);
  EXPECT_GT(cutoffs, 500);
  EXPECT_GT(advice, 50);
}

// Where the test at the last term is too close to call, or the converged
// value sits at a rounding boundary of the printed digits, the series is
// summed: near the TAU where ALPHA 1 stops being cut off, and around a
// value that prints on either side of a boundary.
TEST(FastPath, SumsTheSeriesWhereItCannotDecide) {
  double lo = 1.0e-7, hi = 1.0e-5;  // cut off at lo, converging at hi
  while (hi / lo - 1 > 1e-13) {
    const double mid = std::sqrt(lo * hi);
    (mg26::series(1.0, mid).cutoff ? lo : hi) = mid;
  }
  for (double tau : {lo, hi}) {
    const korva::Fm fm = mg26::DOMMFF(1.0, tau);
    const korva::RootSeries s = mg26::series(1.0, tau);
    EXPECT_EQ(fm.cutoff, s.cutoff) << tau;
    EXPECT_EQ(fm.terms, s.terms) << tau;  // summed, not the evaluator
    EXPECT_EQ(fm.printed, s.fm) << tau;
  }
}

// A Model keeps its roots: each TAU gives exactly what a new Model gives,
// whatever it was asked before, in either order.
TEST(Model, SameResultWhateverWasAskedBefore) {
  const double taus[] = {1.0e-8, 1.0e-6, 3.0e-5, 1.0e-3, 0.1, 10, 1.0e-7};
  for (double alpha : {1.0e-3, 1.0, 50.0, 1.0e6}) {
    mg26::Model up({.alpha = alpha}), down({.alpha = alpha});
    std::vector<korva::Fm> first, second;
    for (double tau : taus) first.push_back(up.at(tau));
    for (auto it = std::rbegin(taus); it != std::rend(taus); ++it)
      second.insert(second.begin(), down.at(*it));
    for (std::size_t i = 0; i < std::size(taus); ++i) {
      SCOPED_TRACE(testing::Message() << "ALPHA " << alpha << " TAU " << taus[i]);
      const korva::Fm fresh = mg26::DOMMFF(alpha, taus[i]);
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

// A deck as the front-end writes it, with K given and the time set.
korva::Inputs deck(double hours, double alpha_volume) {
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
  in.phase_volume = alpha_volume;
  in.surface_area = 100;
  in.partition_coefficient = 1;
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
  for (double volume : {1.0e-5, 1.0e-3, 1.0e-9}) {  // ALPHA 1, 100, 1.0E-04
    const korva::Inputs in = deck(24, volume);
    std::vector<korva::Result> out(hours.size());
    korva::evaluateat(korva::Module::MG26, in, hours, out);
    for (std::size_t i = 0; i < hours.size(); ++i) {
      korva::Inputs at = in;
      at.time_hours = hours[i];
      const korva::Result want = korva::evaluate(korva::Module::MG26, at);
      const korva::Result& got = out[i];
      SCOPED_TRACE(testing::Message() << "volume " << volume << " hours " << hours[i]);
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
      EXPECT_EQ(korva::listingtext(at, got, mg26::writelisting),
                korva::listingtext(at, want, mg26::writelisting));
    }
  }
}

// Every fraction over a coarse grid far beyond real decks (ALPHA
// 1.0E-40 .. 1.0E+25, TAU 1.0E-30 .. 1.0E+40, one point per decade), run
// as decks: between 0 and ALPHA/(1+ALPHA), never falling as TAU grows,
// and no error (an error would have to name its lines). Then the Model
// alone at the ends of the range of numbers.
TEST(Bounds, EveryFractionLiesInItsBoundsAndRisesWithTau) {
  std::vector<double> hours;
  for (int t = -30; t <= 40; ++t) hours.push_back(std::pow(10.0, t) / 3.6e-4);
  int errors = 0, cutoffs = 0;
  for (int a = -40; a <= 25; ++a) {
    const korva::Inputs in = deck(24, std::pow(10.0, a) * 1.0e-5);
    std::vector<korva::Result> out(hours.size());
    korva::evaluateat(korva::Module::MG26, in, hours, out);
    double previous = 0, previousexact = 0;
    for (std::size_t i = 0; i < hours.size(); ++i) {
      const korva::Result& r = out[i];
      SCOPED_TRACE(testing::Message() << "ALPHA 1.0E" << a << " TAU " << r.tau);
      if (r.error) {
        ++errors;
        EXPECT_FALSE(korva::testkit::lines(r).empty()) << korva::testkit::report(r);
        continue;
      }
      // The listed value and the exact one alike.
      const double alpha = r.model.alpha, fm = r.fm.printed, exact = r.fm.fm;
      ASSERT_GE(fm, 0);
      ASSERT_LE(fm, alpha / (1 + alpha));
      ASSERT_GE(fm, previous);
      ASSERT_GE(exact, 0);
      ASSERT_LE(exact, alpha / (1 + alpha));
      ASSERT_GE(exact, previousexact);
      previous = fm;
      previousexact = exact;
      cutoffs += r.fm.cutoff;
    }
  }
  EXPECT_EQ(errors, 0);
  EXPECT_GT(cutoffs, 500);  // the grid reaches the evaluator's side too

  const double alphas[] = {4.9e-324, 1.0e-310, 1.0e-200, 1.0e200, 1.7e308};
  const double taus[] = {4.9e-324, 1.0e-300, 1.0e-200, 1.0e-100, 1.0e-50,
                         1.0,      1.0e50,   1.0e100,  1.0e300};
  for (double alpha : alphas) {
    mg26::Model m({.alpha = alpha});
    double previous = 0, previousexact = 0;
    for (double tau : taus) {
      SCOPED_TRACE(testing::Message() << "ALPHA " << alpha << " TAU " << tau);
      const korva::Fm fm = m.at(tau);
      ASSERT_TRUE(fm.failed.empty());
      ASSERT_GE(fm.printed, previous);
      ASSERT_LE(fm.printed, alpha / (1 + alpha));
      ASSERT_GE(fm.fm, previousexact);
      ASSERT_LE(fm.fm, alpha / (1 + alpha));
      previous = fm.printed;
      previousexact = fm.fm;
    }
  }
}

// Each report that ends a run before the model names the deck and its
// lines in the one layout ("MG26.INP line 11: ...", "lines 10-12: ..."),
// and the lines the front doors read from it.
TEST(Mg26, ErrorReportsNameTheirLines) {
  // Lines 1-9, then 10-18 as given; 16 vapor pressure (torr), 14 the air
  // saturation.
  const std::string head =
      "TITLE> X\r\n03\r\n1.0000E+02\r\n1.0000E-09\r\n2.4000E+01\r\n"
      "1.0000E-01\r\n01\r\n1.0000E-02\r\n01\r\n";
  auto tail = [](const char* volume, const char* area, const char* k,
                 const char* polymer, const char* air, const char* vp) {
    return std::string(volume) + "\r\n" + area + "\r\n" + k + "\r\n" +
           polymer + "\r\n" + air + "\r\n0\r\n" + vp + "\r\n0\r\n0";
  };
  struct Case {
    const char* name;
    std::string tail;  // lines 10-18
    std::string expect;
    std::vector<int> lines;
  };
  const Case cases[] = {
      {"volume 0", tail("0", "1.0000E+02", "5.0000E-01", "0", "0", "0"),
       "MG26.INP line 10: the volume of the external phase 0.00E+00", {10}},
      {"area 0", tail("1.0000E-03", "0", "5.0000E-01", "0", "0", "0"),
       "MG26.INP line 11: the surface area 0.00E+00", {11}},
      {"negative K", tail("1.0000E-03", "1.0000E+02", "-5.000E-01", "0", "0", "0"),
       "MG26.INP line 12: the partition coefficient -5.00E-01", {12}},
      {"K estimated 0", tail("1.0000E-03", "1.0000E+02", "0", "1.0000E-02", "0", "0"),
       "MG26.INP lines 13-18: the estimated partition coefficient 0.00E+00",
       {13, 14, 15, 16, 17, 18}},
      {"K estimated below 0",
       tail("1.0000E-03", "1.0000E+02", "0", "1.0000E-02", "-1.000E-04", "0"),
       "MG26.INP lines 3, 8 and 13-18: the estimated partition coefficient "
       "-1.00E-02 is less than 0",
       {3, 8, 13, 14, 15, 16, 17, 18}},
      {"K estimate beyond numbers",
       tail("1.0000E-03", "1.0000E+02", "0", "1.0E-300", "1.0E+300", "0"),
       "MG26.INP lines 13 and 14: the estimated partition coefficient (the saturation "
       "concentration 1.00+300 over 1.00-300) is beyond the range of numbers",
       {13, 14}},
      {"ALPHA beyond numbers", tail("1.0E+300", "1.0000E+02", "1.0E+300", "0", "0", "0"),
       "MG26.INP lines 6 and 10-12: ALPHA (volume x 1.0E+06 x K / area / "
       "thickness) is beyond the range of numbers",
       {6, 10, 11, 12}},
      {"ALPHA below numbers", tail("1.0E-300", "1.0000E+02", "1.0E-300", "0", "0", "0"),
       "MG26.INP lines 6 and 10-12: ALPHA (volume x 1.0E+06 x K / area / "
       "thickness) is below the range of numbers",
       {6, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    korva::Deck d = korva::deckfromtext("MG26.INP", head + c.tail);
    const korva::Result r = korva::evaluate(korva::Module::MG26, korva::readinputs(korva::Module::MG26, d));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(korva::testkit::report(r).rfind(c.expect, 0), 0u) << korva::testkit::report(r);
    EXPECT_EQ(korva::testkit::lines(r), c.lines);
    std::string listing, report;
    EXPECT_EQ(korva::runtext(mg26::kDescription, head + c.tail, listing, &report),
              1);
    EXPECT_EQ(report, korva::testkit::report(r));
    EXPECT_EQ(listing.find("FRACTION MIGRATED"), std::string::npos);
  }
}

// Decks at the extremes, run whole: a result line of the right
// value, no failure line, no error.
TEST(Mg26, ExtremeDecksPrintTheirFraction) {
  // GIVEN: ALPHA = volume x 5.0E+04, TAU 8.64E-03 (D 1.0E-09) or
  // 4.27-317 (D 4.9E-324).
  auto given = [](const char* d, const char* volume) {
    return "TITLE> X\r\n03\r\n1.0000E+02\r\n" + std::string(d) +
           "\r\n2.4000E+01\r\n1.0000E-01\r\n01\r\n1.0000E-02\r\n01\r\n" +
           volume +
           "\r\n1.0000E+02\r\n5.0000E-01\r\n1.0000E-02\r\n0\r\n0\r\n0\r\n0\r\n0";
  };
  struct Case {
    const char* name;
    std::string deck;
    std::string fm;  // columns 60-69 of the result line
    bool advice;
  };
  const Case cases[] = {
      {"ALPHA 2.0E+19", given("1.0000E-09", "4.0000E+14"), "  1.05E-01", false},
      {"ALPHA 5.0E+20 (no more failure lines)", given("1.0000E-09", "1.0000E+16"),
       "  1.05E-01", false},
      {"TAU 4.27-317", given("4.9E-324", "1.0000E-03"), "  7.37-159", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string listing, report;
    EXPECT_EQ(korva::runtext(mg26::kDescription, c.deck, listing, &report),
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
  std::uniform_real_distribution<double> lt(-1.7, 3), la(-3, 6);
  for (int i = 0; i < 3000; ++i) {
    const double tau = std::pow(10.0, lt(gen)), a = std::pow(10.0, la(gen));
    mg26::Model m({.alpha = a});
    const double series = m.exact(tau), inversion = mg26::exactfm(a, tau);
    ASSERT_NEAR(series, inversion, 2e-14 * inversion)
        << "ALPHA " << a << " TAU " << tau;
  }
}

// The exact fraction migrated (Fm.fm) against a 30-digit reference, over the
// test ranges and far outside them: mpmath's inversion of the transform the
// header gives, at 40 digits by de Hoog's method, each value checked against
// mpmath's Talbot method to 1.0E-30 (`lib/models/fmreference.py MG26 160 40`).
// Rows: TAU, ALPHA, BETA, GAMMA (kN where the model has none), FM.
using korva::testkit::kN;
using korva::testkit::ReferenceFm;
const ReferenceFm kReferenceFm[] = {
    // in the test ranges
    {0.6599, 0.3881, kN, kN, 2.7653378084704452957e-1},
    {17.63, 3563.0, kN, kN, 9.9971941638608305265e-1},
    {7.365e-08, 3598.0, kN, kN, 3.0622553768922007653e-4},
    {0.007923, 0.1858, kN, kN, 6.9381377543978600388e-2},
    {0.01581, 748700.0, kN, kN, 1.4187991827675850199e-1},
    {67.93, 1276.0, kN, kN, 9.9921691464369616288e-1},
    {8.193e-07, 196.7, kN, kN, 1.0213504054449770637e-3},
    {0.03615, 810.2, kN, kN, 2.1449585057988172088e-1},
    {0.002552, 4.519, kN, kN, 5.6442682927564948967e-2},
    {0.0004585, 15.45, kN, kN, 2.4131901076968733428e-2},
    {2.215e-07, 0.004004, kN, kN, 4.8027293850271745583e-4},
    {0.0003846, 5533.0, kN, kN, 2.2128824020946986582e-2},
    {0.004589, 0.001477, kN, kN, 1.4588354828146789145e-3},
    {1.702e-08, 0.0026, kN, kN, 1.4090209908013541986e-4},
    {1.462e-05, 4524.0, kN, kN, 4.3144796045676196358e-3},
    {1.409e-06, 3008.0, kN, kN, 1.3394003373654718198e-3},
    {5.304e-07, 0.01386, kN, kN, 7.8497542314921513307e-4},
    {37.96, 348800.0, kN, kN, 9.999971330357424434e-1},
    {0.3524, 438100.0, kN, kN, 6.6020819323198221307e-1},
    {7.42e-08, 0.002211, kN, kN, 2.7668057425897204302e-4},
    {1.573, 5.235, kN, kN, 8.3206087596871491533e-1},
    {11.16, 4.071, kN, kN, 8.0280023663971235037e-1},
    {185.5, 0.1454, kN, kN, 1.2694255281997555551e-1},
    {1.276e-08, 7.699, kN, kN, 1.2746024516765158208e-4},
    {0.114, 173100.0, kN, kN, 3.8097817618071878864e-1},
    {719.8, 7827.0, kN, kN, 9.9987225344915687276e-1},
    {1.081e-08, 52220.0, kN, kN, 1.1731887925655881585e-4},
    {1.222e-06, 8267.0, kN, kN, 1.2473565468246542254e-3},
    {727.3, 173.3, kN, kN, 9.9426276534710269687e-1},
    {0.02042, 7148.0, kN, kN, 1.6124090753115607556e-1},
    {16.73, 512700.0, kN, kN, 9.9999804954544656536e-1},
    {91.15, 2077.0, kN, kN, 9.9951876804619826756e-1},
    {1.534, 458900.0, kN, kN, 9.8159075831432440413e-1},
    {4.682e-05, 17.76, kN, kN, 7.718314928841666548e-3},
    {104.8, 485800.0, kN, kN, 9.9999794154396553321e-1},
    {1.59e-07, 0.09614, kN, kN, 4.4829028977582743135e-4},
    {0.02724, 0.8635, kN, kN, 1.5870723435147293407e-1},
    {5.855e-06, 26120.0, kN, kN, 2.7303509500366158867e-3},
    {1.112e-08, 646.9, kN, kN, 1.1898915768541936848e-4},
    {0.3301, 95060.0, kN, kN, 6.4096426986512704809e-1},
    {0.7487, 203000.0, kN, kN, 8.7220606681345721397e-1},
    {1.223e-05, 0.003707, kN, kN, 2.0627231286071182934e-3},
    {1.894e-07, 0.1322, kN, kN, 4.8964272044127663319e-4},
    {2.329e-06, 0.133, kN, kN, 1.7046651226468230564e-3},
    {6.823e-06, 2.574, kN, kN, 2.9447761624016726288e-3},
    {7.507e-05, 0.04121, kN, kN, 8.2073715293425276699e-3},
    {0.0002145, 3514.0, kN, kN, 1.6525975457020399318e-2},
    {0.4113, 0.002233, kN, kN, 2.2278499544910678162e-3},
    {0.04565, 27110.0, kN, kN, 2.4108623622429072902e-1},
    {3.197, 0.1884, kN, kN, 1.5853248064051345078e-1},
    {0.0001355, 23080.0, kN, kN, 1.3134831711350358808e-2},
    {1.141e-05, 643.2, kN, kN, 3.8114994395918578358e-3},
    {0.002699, 842000.0, kN, kN, 5.8621439383748331202e-2},
    {1.181e-07, 554.7, kN, kN, 3.8777496710407115516e-4},
    {4.223e-07, 882.4, kN, kN, 7.33272362687404885e-4},
    {2.615e-08, 450200.0, kN, kN, 1.8246976208026052886e-4},
    {14.06, 0.01863, kN, kN, 1.8289270883441485832e-2},
    {0.7429, 316.9, kN, kN, 8.6832112185161771207e-1},
    {0.01507, 2.45, kN, kN, 1.3259307736665576139e-1},
    {3.99e-06, 9867.0, kN, kN, 2.253935216595353734e-3},
    {4.899e-07, 5655.0, kN, kN, 7.8978472771104306788e-4},
    {0.001264, 0.01488, kN, kN, 1.1616020073552991578e-2},
    {1.655, 11.2, kN, kN, 9.088335169671121524e-1},
    {2.614e-08, 323600.0, kN, kN, 1.8243486966559719763e-4},
    {0.03445, 634.0, kN, kN, 2.0938087279442274069e-1},
    {2.405, 0.01168, kN, kN, 1.1545152617405617497e-2},
    {136.1, 72.35, kN, kN, 9.8636673483299250065e-1},
    {4.342e-07, 0.1094, kN, kN, 7.3958151131126999184e-4},
    {0.0336, 3.649, kN, kN, 1.9796399597990056459e-1},
    {4.326e-08, 648200.0, kN, kN, 2.3469201663865150265e-4},
    {0.07394, 50.71, kN, kN, 3.0537559216094399301e-1},
    {1.782e-05, 2500.0, kN, kN, 4.7633035575701584e-3},
    {0.9886, 6.704, kN, kN, 8.254514631884388657e-1},
    {4.353e-08, 73230.0, kN, kN, 2.3542327221928808452e-4},
    {40.11, 70430.0, kN, kN, 9.9998580170663486249e-1},
    {0.02207, 71.34, kN, kN, 1.6732284989005355332e-1},
    {0.02997, 0.1124, kN, kN, 7.6979526676146473161e-2},
    {0.0005138, 355500.0, kN, kN, 2.557714612993847342e-2},
    {6.882e-07, 1.841, kN, kN, 9.3570507331541549479e-4},
    {2.038e-05, 1378.0, kN, kN, 5.0939641976537366007e-3},
    {640.0, 334.5, kN, kN, 9.9701937406855439642e-1},
    {49.34, 3.722, kN, kN, 7.8822532825074121024e-1},
    {417.6, 0.001943, kN, kN, 1.9392320720839409682e-3},
    {5.653e-05, 3980.0, kN, kN, 8.4838664807106640874e-3},
    {7.432e-06, 90470.0, kN, kN, 3.0761527580839268634e-3},
    {6.077e-08, 0.0764, kN, kN, 2.7736971003758219447e-4},
    {0.002542, 2199.0, kN, kN, 5.6889747730402946392e-2},
    {1.12e-07, 987.5, kN, kN, 3.7762778413535923722e-4},
    {3.955e-06, 985600.0, kN, kN, 2.2440281596758022314e-3},
    {0.312, 0.1281, kN, kN, 1.1128014266734748624e-1},
    {8.278e-05, 22110.0, kN, kN, 1.0266386542417713548e-2},
    {4.478e-07, 9.788, kN, kN, 7.5504144485885215942e-4},
    {0.03451, 3118.0, kN, kN, 2.0960643341625020997e-1},
    {0.0001506, 101.8, kN, kN, 1.38458986892480067e-2},
    {247.4, 2.076, kN, kN, 6.7490247074122237384e-1},
    {6.813, 0.4259, kN, kN, 2.9868854758398204097e-1},
    {286.0, 10500.0, kN, kN, 9.9990477097419293401e-1},
    {0.0001867, 1.686, kN, kN, 1.5307906788897902727e-2},
    {6.735e-05, 0.001263, kN, kN, 1.1545913505540880367e-3},
    {0.002018, 0.02446, kN, kN, 1.7756999437706342026e-2},
    {0.0001126, 709800.0, kN, kN, 1.1973586302285962181e-2},
    {76.75, 0.007728, kN, kN, 7.6687360081291773469e-3},
    {0.06322, 29.98, kN, kN, 2.8161949376087619549e-1},
    {0.004583, 1133.0, kN, kN, 7.6384807977870490123e-2},
    {3.166e-07, 0.003179, kN, kN, 5.4716794736757237911e-4},
    {0.000414, 0.07965, kN, kN, 1.8613432640800454566e-2},
    {1.773, 28440.0, kN, kN, 9.8975994492648956947e-1},
    {7.938, 1.16, kN, kN, 5.3703703703702639191e-1},
    {1.455e-08, 0.04475, kN, kN, 1.3578442841925987999e-4},
    {7.669e-06, 345.2, kN, kN, 3.1247936295732400882e-3},
    {1.119e-05, 38.73, kN, kN, 3.7743038556865697488e-3},
    {6.295e-07, 0.112, kN, kN, 8.8967699718778462284e-4},
    {62.58, 14770.0, kN, kN, 9.9993229977658926274e-1},
    {3.262e-07, 66.99, kN, kN, 6.4445671948962709767e-4},
    {1.51e-06, 2879.0, kN, kN, 1.3865750098957131126e-3},
    {0.0007784, 1652.0, kN, kN, 3.1481105362372018494e-2},
    {172.2, 0.0582, kN, kN, 5.4999054999055000602e-2},
    {1.595e-07, 0.002921, kN, kN, 4.0118612114348490381e-4},
    {1.181e-08, 89.28, kN, kN, 1.2262514661157970024e-4},
    {1.674e-08, 9.285, kN, kN, 1.4599145030737732508e-4},
    {1.769e-06, 0.03214, kN, kN, 1.4474137021460312922e-3},
    {2.967e-05, 7442.0, kN, kN, 6.1462971197137445249e-3},
    {0.007613, 444200.0, kN, kN, 9.845389418062730074e-2},
    {2.27e-07, 7229.0, kN, kN, 5.3761077267064503428e-4},
    {4.649, 5255.0, kN, kN, 9.9980130494690160438e-1},
    {2.291e-08, 0.04558, kN, kN, 1.7029065144665097829e-4},
    {5.008e-07, 0.3438, kN, kN, 7.9706820493072176661e-4},
    {5.531e-07, 13.72, kN, kN, 8.3914309619131286068e-4},
    {1.507e-07, 0.09948, kN, kN, 4.3652745528861187087e-4},
    {0.7775, 1.294, kN, kN, 5.4385014504740840804e-1},
    {10.4, 0.001221, kN, kN, 1.2195109770969646861e-3},
    {0.001555, 18560.0, kN, kN, 4.4495842908495412588e-2},
    {431.3, 139.7, kN, kN, 9.9289267945984363837e-1},
    {0.003475, 260100.0, kN, kN, 6.6516957541584648645e-2},
    {1.369e-08, 0.02222, kN, kN, 1.3141150498095190256e-4},
    {2.189e-08, 4.264, kN, kN, 1.6694160537139562735e-4},
    {0.1302, 1694.0, kN, kN, 4.0705809209017215744e-1},
    {1.435e-07, 3155.0, kN, kN, 4.2744571092264244958e-4},
    {1.208e-07, 93460.0, kN, kN, 3.9218278390336105468e-4},
    {2.458e-07, 5.181, kN, kN, 5.5938287829851758497e-4},
    {7.192, 0.001009, kN, kN, 1.0079829452082847551e-3},
    {1.489e-06, 4.629, kN, kN, 1.3765784222147831474e-3},
    {0.07757, 13570.0, kN, kN, 3.1426352614671440465e-1},
    {0.0239, 0.2721, kN, kN, 1.1364328435953328142e-1},
    {1.236, 1204.0, kN, kN, 9.6088861585329041903e-1},
    {0.001416, 0.001613, kN, kN, 1.5740269767980965502e-3},
    {0.009949, 242.4, kN, kN, 1.1250878119111837203e-1},
    {0.2471, 238900.0, kN, kN, 5.5906811310757759465e-1},
    {246.0, 0.1029, kN, kN, 9.3299483180705417401e-2},
    {8.438e-08, 193.9, kN, kN, 3.2777380540307951637e-4},
    {5.162e-08, 0.08754, kN, kN, 2.5577962007665639538e-4},
    {4.83, 87.27, kN, kN, 9.8866634650024152592e-1},
    {1.65e-05, 2.991, kN, kN, 4.5779869253225346085e-3},
    {0.0009152, 32.16, kN, kN, 3.4107596619898305111e-2},
    {6.092, 0.09627, kN, kN, 8.7815957747635158266e-2},
    {3.089, 5499.0, kN, kN, 9.9942181273497831721e-1},
    {4.869e-08, 819.5, kN, kN, 2.4898595110270177765e-4},
    {36.34, 4.884, kN, kN, 8.3004758667573080523e-1},
    {26.61, 0.01583, kN, kN, 1.55833161060413655e-2},
    {1.59e-07, 109700.0, kN, kN, 4.4993898065026665862e-4},
    // far outside
    {1.58e-93, 1669000000000000.0, kN, kN, 4.4852184792733977187e-47},
    {1.938e-186, 1.185e-34, kN, kN, 1.5708399783863235312e-93},
    {1.041e-25, 1.416e-34, kN, kN, 1.4159999999999999352e-34},
    {1.093e-263, 0.0005689, kN, kN, 3.7304836447778898127e-132},
    {2.235e+19, 3.607e-25, kN, kN, 3.6069999999999998892e-25},
    {4.606e-72, 6.162e-13, kN, kN, 2.4216815114812599799e-36},
    {4.749e-40, 10530000.0, kN, kN, 2.4589864981222014932e-20},
    {3.085e-186, 2.188e-07, kN, kN, 1.9819041337834625542e-93},
    {12.78, 205600.0, kN, kN, 9.999951362104106255e-1},
    {1.265e-181, 1.118e-33, kN, kN, 4.0132879588810726759e-91},
    {5.068e-138, 809900000.0, kN, kN, 2.5402318816828128878e-69},
    {9.664e-175, 7.397e+19, kN, kN, 1.1092604275065712232e-87},
    {7.499e-104, 6.832e-36, kN, kN, 3.0899875964102161012e-52},
    {3.578e-93, 2.455e-22, kN, kN, 6.7495563491702267099e-47},
    {7.579e-256, 1.338e-10, kN, kN, 3.106426002586863155e-128},
    {1.71e-156, 2.374e+17, kN, kN, 1.475547227809780499e-78},
    {3.897e-224, 9.248e-22, kN, kN, 2.2275130764673255388e-112},
    {5.657e-99, 1.474e+19, kN, kN, 8.4868817032917430688e-50},
    {1.287e-222, 3.196e-26, kN, kN, 1.2801012827406096639e-111},
    {2.642e-132, 6.609e-22, kN, kN, 1.8340934755868632805e-66},
    {3.668e-168, 5.5e+22, kN, kN, 2.1610744203031456014e-84},
    {1.044e-185, 7.013e-11, kN, kN, 3.6459046678478989946e-93},
    {1.118e-176, 47030000.0, kN, kN, 1.1930975697795683314e-88},
    {6.539e+19, 2.669e-40, kN, kN, 2.6690000000000000894e-40},
    {4.132e-269, 1.21e-16, kN, kN, 7.2532929065671217718e-135},
    {7.408e-20, 14380000000.0, kN, kN, 3.0711819463193782628e-10},
    {2.955e-287, 2.395e-22, kN, kN, 6.1338591887101596691e-144},
    {4.49e-243, 8.918e+18, kN, kN, 7.5609824466539271978e-122},
    {5.01e-103, 1.806e-17, kN, kN, 7.9868204681983209371e-52},
    {2.122e-243, 1.909e-40, kN, kN, 5.1978979539117688186e-122},
    {8.663e+22, 1.43e-25, kN, kN, 1.4300000000000000837e-25},
    {1.08e-155, 5.717e-07, kN, kN, 3.7082323394226200547e-78},
    {7249.0, 2.736e+21, kN, kN, 1.0},
    {1.457e-29, 105900000000.0, kN, kN, 4.3070988108924690437e-15},
    {9.459e-211, 7.696e-38, kN, kN, 1.0974321324642313991e-105},
    {7.03e-57, 7.606e-31, kN, kN, 7.5670737851234941476e-31},
    {2.739e-98, 3.818e+21, kN, kN, 1.8674589990223642508e-49},
    {1.374e-213, 2.582e+20, kN, kN, 4.1826201530453533175e-107},
    {3.446e-81, 2.03e-37, kN, kN, 6.6221864900162845683e-41},
    {5.747e-77, 120100000000.0, kN, kN, 8.5541262929611814116e-39},
};

TEST(ExactFm, WithinE13OfTheReference) {
  korva::testkit::expectreferencefm(
      "MG26", kReferenceFm, [](const ReferenceFm& r) { return mg26::Model({.alpha = r.alpha}).at(r.tau).fm; },
      [](const ReferenceFm& r) { return mg26::exactfm(r.alpha, r.tau); });
}

}  // namespace

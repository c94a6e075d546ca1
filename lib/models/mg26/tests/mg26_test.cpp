// MG26 tests: the root search against known roots, an independent
// bisection and (for a large ALPHA) the roots' expansion near the
// asymptote, its guard and failure line, the series against worked values
// and against the Laplace-inversion evaluator, the cut-off mend, the
// short-time form against the inversion and its limits, the fast path
// against the full series, the Model's kept roots, the bounds of every
// fraction over a coarse grid far beyond real decks, and the error
// reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "evaluation/frame.h"
#include "golden.h"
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
    mg26::evaluateat(in, hours, out);
    for (std::size_t i = 0; i < hours.size(); ++i) {
      korva::Inputs at = in;
      at.time_hours = hours[i];
      const korva::Result want = mg26::evaluate(at);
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
        EXPECT_EQ(got.error->message, want.error->message);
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
    mg26::evaluateat(in, hours, out);
    double previous = 0, previousexact = 0;
    for (std::size_t i = 0; i < hours.size(); ++i) {
      const korva::Result& r = out[i];
      SCOPED_TRACE(testing::Message() << "ALPHA 1.0E" << a << " TAU " << r.tau);
      if (r.error) {
        ++errors;
        EXPECT_FALSE(r.error->lines.empty()) << r.error->message;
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
    const korva::Result r = mg26::evaluate(korva::readinputs(korva::Module::MG26, d));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message.rfind(c.expect, 0), 0u) << r.error->message;
    EXPECT_EQ(r.error->lines, c.lines);
    std::string listing, report;
    EXPECT_EQ(korva::runtext(korva::Module::MG26, head + c.tail, mg26::evaluate,
                             mg26::writelisting, listing, &report),
              1);
    EXPECT_EQ(report, r.error->message);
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
    EXPECT_EQ(korva::runtext(korva::Module::MG26, c.deck, mg26::evaluate,
                             mg26::writelisting, listing, &report),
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

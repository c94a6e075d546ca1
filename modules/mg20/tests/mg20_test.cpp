// MG20 tests: the root search against tabulated roots and an independent
// bisection, its guard and failure line, the series against worked values
// and against the Laplace-inversion evaluator, the cut-off mend, the fast
// path against the full series, the Model's kept roots, and golden
// listings of whole runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "frame.h"
#include "golden.h"
#include "mg20.h"

namespace {

namespace fs = std::filesystem;
using korva::testkit::lastvalue;
using korva::testkit::readfile;
using korva::testkit::samelisting;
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
  const std::string lines = modellines(1.0, 1.0, {.fm = 0.5, .failed = {3}});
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
    EXPECT_EQ(fm.fm, s.fm);
    const std::string lines = modellines(c.gamma, c.tau, fm);
    EXPECT_EQ(lines.find("VERY CLOSE TO ZERO") != std::string::npos, c.advice);
    EXPECT_EQ(korva::fmtvalue(lastvalue(lines)), korva::fmtvalue(fm.fm));
    EXPECT_NE(lines.find("FRACTION MIGRATED"), std::string::npos);
  }
}

// The printed fraction migrated against the Laplace evaluator, over
// GAMMA 1.0E-04 .. 1.0E+06 and TAU 1.0E-08 .. 1.0E+03 (log-uniform,
// fixed seed): the same three digits, or one unit apart in the last digit.
TEST(Dombfi, PrintedValueAgreesWithLaplaceInversion) {
  std::mt19937 gen(2026);
  std::uniform_real_distribution<double> lg(-4, 6), lt(-8, 3);
  int cutoffs = 0;
  for (int i = 0; i < 3000; ++i) {
    const double gamma = std::pow(10.0, lg(gen)), tau = std::pow(10.0, lt(gen));
    const korva::Fm r = mg20::DOMBFI(gamma, tau);
    ASSERT_TRUE(r.failed.empty());
    const double fm = r.fm;
    const double printed = std::stod(korva::fmtvalue(fm));
    const double want = mg20::laplacefm(gamma, tau);
    const double unit = std::pow(10.0, std::floor(std::log10(want)) - 2);
    ASSERT_LE(std::fabs(printed - want), 1.0001 * unit)
        << "GAMMA " << gamma << " TAU " << tau << " printed " << printed
        << " Laplace " << want;
    // 1 - sum cancels: a few 1.0E-16 absolute for the smallest fractions.
    ASSERT_NEAR(fm, want, want * 1e-5 + 1e-15) << "GAMMA " << gamma << " TAU " << tau;
    cutoffs += mg20::series(gamma, tau).cutoff;
  }
  EXPECT_GT(cutoffs, 100);  // the sample covers the cut-off path too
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
    const double fm = mg20::DOMBFI(c.gamma, c.tau).fm;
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
    ASSERT_EQ(korva::fmtvalue(got.fm), korva::fmtvalue(want.fm));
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
    EXPECT_EQ(fm.fm, s.fm) << tau;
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

// Golden listings: each deck under tests/golden run in memory and compared
// byte for byte with its approved listing.
TEST(Mg20, GoldenListings) {
  int checked = 0;
  for (const fs::path& inp : korva::testkit::goldendecks("tests/golden")) {
    fs::path lis = inp;
    lis.replace_extension(".LIS");
    const std::string want = readfile(lis);
    std::string got, report;
    const int status = korva::runtext(korva::Module::MG20, readfile(inp),
                                      mg20::evaluate, mg20::writelisting, got,
                                      &report);
    EXPECT_TRUE(samelisting(got, want)) << inp.filename();
    // An error run ends its listing with the report standard error shows.
    EXPECT_EQ(status != 0, !report.empty()) << inp.filename();
    if (status != 0) {
      EXPECT_TRUE(got.ends_with("      ERROR: " + report + "\r\n"))
          << inp.filename();
    }
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no decks found under tests/golden";
}

// Zero GAMMA: the report names the value and why.
TEST(Mg20, UndefinedGammaIsReported) {
  // Lines 1-11, then 12 (K), 13-18, then 19 (KM), 20-28.
  auto deck = [](const char* k, const char* line14, const char* km) {
    return std::string("TITLE> X\r\n03\r\n1.0000E+02\r\n1.0000E-09\r\n"
                       "2.4000E+01\r\n1.0000E-01\r\n01\r\n1.0000E-02\r\n"
                       "01\r\n0\r\n0\r\n") +
           k + "\r\n1.0000E-02\r\n" + line14 +
           "\r\n0\r\n0\r\n0\r\n0\r\n" + km +
           "\r\n01\r\n02\r\n1.0000E+01\r\n1.0000E+02\r\n0\r\n0\r\n"
           "0\r\n0\r\n0";
  };
  struct Case {
    const char* name;
    std::string deck;
    std::string expect;
  };
  const Case cases[] = {
      {"K estimated 0", deck("0", "0", "1.0000E-05"),
       "the estimated partition coefficient 0.00E+00"},
      {"negative K", deck("-5.000E-01", "0", "1.0000E-05"),
       "line 12: the partition coefficient -5.00E-01"},
      {"negative KM", deck("5.0000E-01", "0", "-1.000E-05"),
       "line 19: the mass transfer coefficient -1.00E-05"},
      {"KM estimate undefined", deck("5.0000E-01", "0", "0").replace(
           deck("5.0000E-01", "0", "0").find("1.0000E+01"), 10, "0.0000E+00"),
       "line 22: the surface length 0.00E+00"},
  };
  for (const Case& c : cases) {
    std::string listing, report;
    EXPECT_EQ(korva::runtext(korva::Module::MG20, c.deck, mg20::evaluate,
                             mg20::writelisting, listing, &report),
              1)
        << c.name;
    EXPECT_NE(report.find(c.expect), std::string::npos) << c.name << ": " << report;
    EXPECT_EQ(listing.find("FRACTION MIGRATED"), std::string::npos);
  }
}

// The program itself: run in a folder holding its deck, it writes MG20.LIS.
TEST(Mg20, ProgramWritesItsListing) {
  const korva::testkit::TempDir dir("mg20_program_test");
  ASSERT_FALSE(dir.path().empty());
  fs::copy_file("tests/golden/AIR11.INP", dir / "MG20.INP");
  EXPECT_EQ(korva::testkit::runprogram(dir.path(), "MG20"), 0);
  EXPECT_TRUE(samelisting(readfile(dir / "MG20.LIS"),
                          readfile("tests/golden/AIR11.LIS")));
}

}  // namespace

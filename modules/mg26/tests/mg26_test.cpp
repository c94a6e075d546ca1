// MG26 tests: the root search against known roots and an independent
// bisection, its guard and failure line, the series against worked values
// and against the Laplace-inversion evaluator, the cut-off mend, and golden
// listings of whole runs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "frame.h"
#include "golden.h"
#include "mg26.h"

namespace {

namespace fs = std::filesystem;
using korva::testkit::lastvalue;
using korva::testkit::readfile;
using korva::testkit::samelisting;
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
      korva::Listing l;
      double q = 0;
      mg26::ROOTMFF(c.alpha, n, q, l);
      EXPECT_EQ(l.text, "") << "ALPHA " << c.alpha << " n " << n;
      EXPECT_NEAR(q, bisect(c.alpha, n), q * 1e-10);
    }
  }
}

TEST(Rootmff, RealFailuresWriteTheLine) {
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
    korva::Listing l;
    double q = 1;
    mg26::ROOTMFF(c.alpha, c.n, q, l);
    EXPECT_EQ(l.text, kFailure + std::to_string(c.n) + "\r\n");
  }
  EXPECT_EQ(mg26::rootsearch(1.0, 0).q, 0.0);
  EXPECT_TRUE(mg26::rootsearch(1.0, 0).found);
}

// After a failed search the series goes on with the value returned and
// still ends with the result line.
TEST(Dommff, FailedSearchesAreReportedAndTheSeriesGoesOn) {
  korva::Listing l;
  double fm = 0;
  mg26::DOMMFF(-0.5, 1.0, fm, l);
  EXPECT_EQ(l.text.rfind(kFailure + "1\r\n", 0), 0u) << l.text;
  EXPECT_NE(l.text.find("FRACTION MIGRATED"), std::string::npos);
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
    const mg26::Series s = mg26::series(c.alpha, c.tau);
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
    const mg26::Series s = mg26::series(1.0, c.tau);
    ASSERT_TRUE(s.cutoff);
    EXPECT_EQ(s.terms, mg26::kTermLimit - 1);
    EXPECT_NEAR(s.fm, c.fm, c.fm * 1e-3);
    EXPECT_GT(std::fabs(s.partial / s.fm - 1), 0.04);  // what was printed before
    korva::Listing l;
    double fm = 0;
    mg26::DOMMFF(1.0, c.tau, fm, l);
    EXPECT_EQ(l.text.find("VERY CLOSE TO ZERO") != std::string::npos, c.advice);
    EXPECT_EQ(korva::fmtvalue(lastvalue(l.text)), korva::fmtvalue(fm));
    EXPECT_NE(l.text.find("FRACTION MIGRATED"), std::string::npos);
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
    const mg26::Series s = mg26::series(c.alpha, c.tau);
    EXPECT_NEAR(s.fm, c.fm, c.fm * 1e-5);
    // The bound is a true bound on what the series leaves out here.
    EXPECT_GE(mg26::tailbound(c.alpha, c.tau, 1), s.partial - c.fm);
  }
  // Where the tail is negligible the first term still ends the series.
  EXPECT_EQ(mg26::series(1e-12, 1e-10).terms, 1);
  EXPECT_NEAR(mg26::series(1e-12, 1e-10).fm, 1e-12, 1e-17);
}

// The printed fraction migrated against the Laplace evaluator, over
// ALPHA 1.0E-03 .. 1.0E+06 and TAU 1.0E-08 .. 1.0E+03 (log-uniform,
// fixed seed): the same three digits, or one unit apart in the last digit
// where the true value sits at a rounding boundary.
TEST(Dommff, PrintedValueAgreesWithLaplaceInversion) {
  std::mt19937 gen(2026);
  std::uniform_real_distribution<double> la(-3, 6), lt(-8, 3);
  int cutoffs = 0;
  for (int i = 0; i < 3000; ++i) {
    const double alpha = std::pow(10.0, la(gen)), tau = std::pow(10.0, lt(gen));
    korva::Listing l;
    double fm = 0;
    mg26::DOMMFF(alpha, tau, fm, l);
    ASSERT_EQ(l.text.find("RUNTIME"), std::string::npos);
    const double printed = lastvalue(l.text);
    const double want = mg26::laplacefm(alpha, tau);
    const double unit = std::pow(10.0, std::floor(std::log10(want)) - 2);
    ASSERT_LE(std::fabs(printed - want), 1.0001 * unit)
        << "ALPHA " << alpha << " TAU " << tau << " printed " << printed
        << " Laplace " << want;
    ASSERT_NEAR(fm, want, want * 1e-5) << "ALPHA " << alpha << " TAU " << tau;
    cutoffs += mg26::series(alpha, tau).cutoff;
  }
  EXPECT_GT(cutoffs, 100);  // the sample covers the cut-off path too
}

// Golden listings: each deck under tests/golden run in memory and compared
// byte for byte with its approved listing.
TEST(Mg26, GoldenListings) {
  int checked = 0;
  for (const fs::path& inp : korva::testkit::goldendecks("tests/golden")) {
    fs::path lis = inp;
    lis.replace_extension(".LIS");
    const std::string want = readfile(lis);
    std::string got;
    korva::runtext("MG26", readfile(inp), mg26::run, got);
    EXPECT_TRUE(samelisting(got, want)) << inp.filename();
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no decks found under tests/golden";
}

// The error report of a run that cannot evaluate the model names the
// value and why.
TEST(Mg26, UndefinedAlphaIsReported) {
  const std::string head =
      "TITLE> X\r\n03\r\n1.0000E+02\r\n1.0000E-09\r\n2.4000E+01\r\n"
      "1.0000E-01\r\n01\r\n1.0000E-02\r\n01\r\n";
  struct Case {
    const char* name;
    std::string tail;  // lines 10-18
    std::string expect;
  };
  const Case cases[] = {
      {"volume 0",
       "0.0000E+00\r\n1.0000E+02\r\n5.0000E-01\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0",
       "line 10: the volume of the external phase 0.00E+00"},
      {"area 0",
       "1.0000E-03\r\n0.0000E+00\r\n5.0000E-01\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0",
       "line 11: the surface area 0.00E+00"},
      {"negative K",
       "1.0000E-03\r\n1.0000E+02\r\n-5.000E-01\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0",
       "line 12: the partition coefficient -5.00E-01"},
      {"K estimated 0",
       "1.0000E-03\r\n1.0000E+02\r\n0\r\n1.0000E-02\r\n0\r\n0\r\n0\r\n0\r\n0",
       "the estimated partition coefficient 0.00E+00"},
  };
  for (const Case& c : cases) {
    std::string listing, report;
    EXPECT_EQ(korva::runtext("MG26", head + c.tail, mg26::run, listing, &report),
              1)
        << c.name;
    EXPECT_NE(report.find(c.expect), std::string::npos) << report;
    EXPECT_NE(report.find("ALPHA"), std::string::npos) << report;
    EXPECT_EQ(listing.find("FRACTION MIGRATED"), std::string::npos);
  }
}

// The program itself: run in a folder holding its deck, it writes MG26.LIS.
TEST(Mg26, ProgramWritesItsListing) {
  const korva::testkit::TempDir dir("mg26_program_test");
  ASSERT_FALSE(dir.path().empty());
  fs::copy_file("tests/golden/GIVEN.INP", dir / "MG26.INP");
  EXPECT_EQ(korva::testkit::runprogram(dir.path(), "MG26"), 0);
  EXPECT_TRUE(samelisting(readfile(dir / "MG26.LIS"),
                          readfile("tests/golden/GIVEN.LIS")));
}

}  // namespace

// Tests of MG17: golden listings of whole runs, the error reports, the root
// search against a bisection search, the series against worked values and
// against the Laplace-inversion evaluator, and the cut-off mend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "frame.h"
#include "golden.h"
#include "listing.h"
#include "mg17.h"

namespace {

const double kPi = 3.141592653589793;

using korva::testkit::readfile;
using korva::testkit::samelisting;

std::filesystem::path goldenpath(const std::string& name) {
  return korva::testkit::goldendir("MG17") / name;
}

// --- Golden listings ------------------------------------------------------

struct GoldenCase {
  const char* name;
  int status;  // exit status of the run
};

// Each deck shows one branch of the listing (see the deck's title).
const GoldenCase kGolden[] = {
    {"AIRGIVEN", 0},      // K and h given, air
    {"AIRESTIM", 0},      // D, K (from vapour pressure), h estimated: horizontal outdoors
    {"AIRSATPS0", 0},     // air saturation given, polymer saturation 0; horizontal indoors
    {"AIRVERTOUT", 0},    // vertical outdoors
    {"AIRVERTIN", 0},     // vertical indoors
    {"AIRPOS0", 0},       // position and location 0: no position/location/length lines
    {"WATPIPE", 0},       // water, K from melt point and Kow; laminar pipe
    {"WATPIPETURB", 0},   // water saturation given; turbulent pipe; two-sided
    {"WATPLATETURB", 0},  // K given; turbulent plate
    {"WATV10", 0},        // velocity exactly 10 passes; laminar plate
    {"WATV5", 0},         // stagnant-water message, h estimated
    {"WATV999", 0},       // stagnant-water message at 9.99
    {"WATHV0", 0},        // h given, velocity 0: counts as 10, run completes
    {"WATHV5", 0},        // h given, velocity 5: stagnant-water message
    {"CAT0D", 0},         // category 0 with D given: "UNDEFINED"
    {"CAT0STOP", 0},      // category 0 without D: the stop message
    {"CAT8", 0},          // category 8: no category line, D estimated
    {"CUTSMALL", 0},      // cut off, Laplace value below 1.0E-04: note + result
    {"CUTLARGE", 0},      // cut off, Laplace value above 1.0E-04: result only
    {"TINYALPHA", 0},     // ALPHA 1.0E-09: no stop on three small terms
    {"ERRVOL0", 1},       // volume 0: error report
};

TEST(Mg17Golden, ListingsMatchApproved) {
  for (const auto& c : kGolden) {
    const std::string deck = readfile(goldenpath(std::string(c.name) + ".INP"));
    const std::string want = readfile(goldenpath(std::string(c.name) + ".LIS"));
    ASSERT_FALSE(deck.empty()) << c.name;
    ASSERT_FALSE(want.empty()) << c.name;
    std::string got, report;
    const int status = korva::runtext(korva::Module::MG17, deck, mg17::evaluate,
                                      mg17::writelisting, got, &report);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_TRUE(samelisting(got, want)) << c.name;
    if (c.status != 0) {
      // The listing ends with the report that goes to standard error.
      const std::string tail = "      ERROR: " + report + "\r\n";
      ASSERT_GE(got.size(), tail.size()) << c.name;
      EXPECT_EQ(got.substr(got.size() - tail.size()), tail) << c.name;
    } else {
      EXPECT_EQ(report, "") << c.name;
    }
  }
}

TEST(Mg17Golden, ProgramWritesItsListingInTheCurrentFolder) {
  // The program itself: MG17.INP in, MG17.LIS out, in the current folder.
  const korva::testkit::TempDir dir("mg17_test");
  ASSERT_FALSE(dir.path().empty());
  korva::testkit::writefile(dir / "MG17.INP",
                            readfile(goldenpath("AIRESTIM.INP")));
  EXPECT_EQ(korva::testkit::runprogram(dir.path(), "MG17"), 0);
  EXPECT_TRUE(samelisting(readfile(dir / "MG17.LIS"),
                          readfile(goldenpath("AIRESTIM.LIS"))))
      << "AIRESTIM (program)";
}

// --- Decks built in the test, for the error reports -----------------------

// The 28 deck lines of an air run with K and h given; edit lines by number.
struct DeckText {
  std::vector<std::string> lines = {
      "TITLE> MG17 ERROR CASE", "03", "1.0000E+02", "1.0000E-09",
      "2.4000E+01", "1.0000E-01", "01", "1.0000E-02", "01",
      "1.0000E-03", "1.0000E+02", "5.0000E-01", "1.0000E-02", "0.0000E+00",
      "0.0000E+00", "1.0000E+00", "2.5000E+01", "1.0000E+03", "1.0000E-02",
      "01", "02", "1.0000E+01", "1.0000E+02", "5.0000E+01", "2.0000E+01",
      "02", "1.0000E+01", "1.0000E+00"};
  DeckText& set(int line, std::string v) {
    lines.at(line - 1) = std::move(v);
    return *this;
  }
  std::string text() const {
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i)
      s += (i ? "\r\n" : "") + lines[i];
    return s;
  }
};

TEST(Mg17Errors, ZeroModelValuesAreReportedNotComputed) {
  struct Case {
    const char* what;
    DeckText deck;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"volume 0", DeckText().set(10, "0.0000E+00"),
       "MG17.INP line 10: the volume of the external phase 0.00E+00 is not "
       "greater than 0, so ALPHA cannot be computed"},
      {"area 0", DeckText().set(11, "0.0000E+00"),
       "MG17.INP line 11: the surface area 0.00E+00 is not greater than 0, "
       "so ALPHA cannot be computed"},
      {"negative K", DeckText().set(12, "-5.000E-01"),
       "MG17.INP line 12: the partition coefficient -5.00E-01 is not greater "
       "than 0, so ALPHA and GAMMA cannot be computed"},
      {"negative h", DeckText().set(19, "-1.000E-02"),
       "MG17.INP line 19: the mass transfer coefficient -1.00E-02 is not "
       "greater than 0, so GAMMA cannot be computed"},
      // Vapour pressure 0: the estimated air saturation and so K are 0.
      {"K estimate 0", DeckText().set(12, "0.0000E+00").set(16, "0.0000E+00"),
       "MG17.INP lines 13-18: the estimated partition coefficient 0.00E+00 is "
       "not greater than 0, so ALPHA and GAMMA cannot be computed"},
      {"thickness 0", DeckText().set(6, "0.0000E+00"),
       "MG17.INP line 6: the thickness 0.00E+00 is not greater than 0, so "
       "TAU cannot be computed"},
  };
  for (const auto& c : cases) {
    std::string listing, report;
    EXPECT_EQ(korva::runtext(korva::Module::MG17, c.deck.text(), mg17::evaluate,
                             mg17::writelisting, listing, &report),
              1)
        << c.what;
    EXPECT_EQ(report, c.report) << c.what;
    EXPECT_EQ(listing.find("TAU  "), std::string::npos) << c.what;
    EXPECT_NE(listing.find("      ERROR: " + c.report + "\r\n"), std::string::npos)
        << c.what;
  }
}

TEST(Mg17Errors, ZeroEstimatedMassTransferCoefficientIsReported) {
  // Air velocity 0 leaves the estimate 0; RKCALC reports it.
  DeckText d;
  d.set(19, "0.0000E+00").set(23, "0.0000E+00");
  std::string listing, report;
  EXPECT_EQ(korva::runtext(korva::Module::MG17, d.text(), mg17::evaluate,
                           mg17::writelisting, listing, &report),
            1);
  EXPECT_NE(report.find("line 23"), std::string::npos) << report;
  EXPECT_EQ(listing.find("GAMMA"), std::string::npos);
}

// --- ROOTBFF ----------------------------------------------------------------

// F0 = cot x + (c - x^2)/(GAMMA x) falls from +inf to -inf on ((n-1)pi, n pi).
double f0(double x, double gamma, double c) {
  return 1 / std::tan(x) + (c - x * x) / (gamma * x);
}

// Independent root: bisection of F0 on ((n-1)pi, n pi) to the last bit.
double bisect(double gamma, double alpha, int n) {
  const double c = gamma / alpha;
  double lo = (n - 1) * kPi, hi = n * kPi;
  for (int i = 0; i < 80; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    (f0(mid, gamma, c) > 0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(Mg17Roots, KnownRootsForGammaOneAlphaOne) {
  const double want[] = {0, 1.2078, 3.4482, 6.4410, 9.5305};
  for (int n = 0; n < 5; ++n) {
    const mg17::RootResult r = mg17::ROOTBFF(1.0, 1.0, n);
    EXPECT_NEAR(r.x, want[n], 5e-5) << "n = " << n;
    EXPECT_FALSE(r.failed);
  }
}

TEST(Mg17Roots, AgreeWithBisectionOverWideRange) {
  // GAMMA 1e-4 .. 1e6 and ALPHA 1e-3 .. 1e6 on a log grid, every root a
  // series can use: the root lies in its own interval and is the bisection
  // root, and no search comes near the step guard.
  int worst_steps = 0;
  for (int ig = 0; ig <= 20; ++ig) {
    for (int ia = 0; ia <= 18; ++ia) {
      const double gamma = std::pow(10.0, -4 + 0.5 * ig);
      const double alpha = std::pow(10.0, -3 + 0.5 * ia);
      for (int n = 1; n < mg17::kTermLimit; n += (n < 50 ? 1 : 7)) {
        const mg17::RootResult r = mg17::rootsearch(gamma, alpha, n);
        ASSERT_FALSE(r.failed) << gamma << " " << alpha << " " << n;
        ASSERT_GT(r.x, (n - 1) * kPi) << gamma << " " << alpha << " " << n;
        ASSERT_LT(r.x, n * kPi) << gamma << " " << alpha << " " << n;
        const double b = bisect(gamma, alpha, n);
        ASSERT_NEAR(r.x, b, 1e-10 * b) << gamma << " " << alpha << " " << n;
        worst_steps = std::max(worst_steps, r.steps);
      }
    }
  }
  EXPECT_LT(worst_steps, mg17::kStepLimit / 10);
}

TEST(Mg17Roots, GuardAndBisectionFallbackForARootNearZero) {
  // GAMMA 1e-8, ALPHA 1e5: root 1 (about 1.0E-04) lies closer to 0 than the
  // starting offset 1.0E-03; the restarts cycle until the guard ends them.
  const mg17::RootResult r = mg17::rootsearch(1e-8, 1e5, 1);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.steps, mg17::kStepLimit);

  // ROOTBFF then takes the root from the bisection of its interval: the
  // right root, and no failure.
  const mg17::RootResult b = mg17::ROOTBFF(1e-8, 1e5, 1);
  EXPECT_FALSE(b.failed);
  const double x = b.x;
  EXPECT_NEAR(x, bisect(1e-8, 1e5, 1), 1e-12 * x);
  // Near 0, tan x = x gives x^2 = GAMMA (1 + 1/ALPHA).
  EXPECT_NEAR(x, 1.00000499999e-4, 1e-11);

  // The whole series: without the fallback root 1 was the last iterate
  // (-1.0E-03) and FM printed near 1 beside the failure line.
  const korva::Fm fm = mg17::DOMBFF(1e-8, 1e5, 1.0);
  EXPECT_TRUE(fm.failed.empty());
  EXPECT_EQ(korva::fmtvalue(fm.fm),
            korva::fmtvalue(mg17::laplacefm(1e-8, 1e5, 1.0)));
  EXPECT_EQ(korva::fmtvalue(fm.fm), "  1.00E-08");
}

TEST(Mg17Roots, FailureLineWhenNoRootCanBeFound) {
  // Only a root equation that does not evaluate to a number defeats both
  // searches; the root is failed and the series lists it, one line per
  // failed root, in order.
  EXPECT_TRUE(mg17::ROOTBFF(std::nan(""), 1.0, 3).failed);
  const korva::Fm fm = mg17::DOMBFF(std::nan(""), 1.0, 1.0);
  ASSERT_GE(fm.failed.size(), 3u);
  EXPECT_EQ(fm.failed[0], 1);
  EXPECT_EQ(fm.failed[2], 3);
  korva::Listing l;
  korva::writefailures(l, {.fm = 0, .cutoff = false, .terms = 0, .failed = {3}},
                       mg17::kRootFailure);
  EXPECT_EQ(l.text, " RUNTIME ERROR.Root search failed in ROOTBFF. N = 3\r\n");
}

TEST(Mg17Roots, FailureLinesStandBetweenTheModelValuesAndTheResult) {
  // No deck in range makes a search fail; the listing's place for the
  // lines is checked on a completed run given two failed roots.
  korva::Deck deck =
      korva::deckfromtext("MG17.INP", readfile(goldenpath("AIRGIVEN.INP")));
  const korva::Inputs in = korva::readinputs(korva::Module::MG17, deck);
  korva::Result r = mg17::evaluate(in);
  ASSERT_TRUE(r.completed());
  r.fm.failed = {3, 17};
  korva::Listing l;
  mg17::writelisting(in, r, l);
  const std::string failures =
      " RUNTIME ERROR.Root search failed in ROOTBFF. N = 3\r\n"
      " RUNTIME ERROR.Root search failed in ROOTBFF. N = 17\r\n";
  const auto at = l.text.find(failures);
  ASSERT_NE(at, std::string::npos) << l.text;
  EXPECT_LT(l.text.rfind("      GAMMA "), at);
  EXPECT_EQ(l.text.find("      FRACTION MIGRATED"), at + failures.size());
}

// --- DOMBFF -----------------------------------------------------------------

TEST(Mg17Series, WorkedValues) {
  struct Case {
    double tau;
    const char* printed;
    int terms;  // 0: not checked
  };
  const Case cases[] = {
      {0.1, "  7.70E-02", 0},
      {1.0, "  3.87E-01", 0},
      {10.0, "  5.00E-01", 0},  // ALPHA/(1 + ALPHA)
      {1.0e-4, "  9.92E-05", 84},
  };
  for (const auto& c : cases) {
    const mg17::SeriesResult r = mg17::series(1.0, 1.0, c.tau);
    EXPECT_FALSE(r.cutoff) << c.tau;
    EXPECT_EQ(korva::fmtvalue(r.fm), c.printed) << c.tau;
    if (c.terms) {
      EXPECT_EQ(r.terms, c.terms) << c.tau;
    }
    korva::Listing l;
    korva::writefraction(l, mg17::DOMBFF(1.0, 1.0, c.tau), true);
    std::string line = "      FRACTION MIGRATED";
    line.resize(59, ' ');
    EXPECT_EQ(l.text, line + c.printed + "\r\n") << c.tau;
  }
}

// Cancellation-free form of the same model, independent of both the series
// as summed by DOMBFF and of the Laplace evaluator: FM = sum over n >= 1 of
// G^2/DEN (1 - exp(-x^2 TAU)) with bisection roots (the weights sum to 1).
double longseries(double gamma, double alpha, double tau, int roots) {
  double fm = 0;
  for (int n = 1; n <= roots; ++n) {
    const double x = bisect(gamma, alpha, n);
    const double sn = std::sin(x), cs = std::cos(x);
    const double p = gamma * cs - x * sn;
    const double w = (sn / x) * (sn / x) /
                     (alpha * p * p / (gamma * gamma) + 0.5 + sn * cs / (2 * x));
    fm += -w * std::expm1(-x * x * tau);
  }
  return fm;
}

TEST(Mg17Series, TinyFractionIsNotLostToCancellation) {
  // FM = 1 - sum cancels: for FM far below 1.0E-09 the converged sum holds
  // only rounding (GAMMA 1e-12, ALPHA 1e-6, TAU 1e-8: 1.6E-16 instead of
  // 1.0E-20). The printed value then comes from the transform; it agrees
  // with the cancellation-free long series.
  struct Case {
    double gamma, alpha, tau;
  };
  const Case cases[] = {{1e-12, 1e-6, 1e-8}, {1.79e-12, 0.0851, 7.14e-8},
                        {1.6e-4, 8.9e4, 1.5e-8}};
  for (const auto& c : cases) {
    const korva::Fm fm = mg17::DOMBFF(c.gamma, c.alpha, c.tau);
    const double want = longseries(c.gamma, c.alpha, c.tau, 2000);
    EXPECT_NEAR(fm.fm, want, 1e-6 * want)
        << c.gamma << " " << c.alpha << " " << c.tau;
    EXPECT_FALSE(fm.advice());
  }
  const mg17::SeriesResult r = mg17::series(1e-12, 1e-6, 1e-8);
  EXPECT_FALSE(r.cutoff);
  EXPECT_GT(r.fm, 1e-17);  // the fault the replacement mends
}

// For ALPHA below about 1.0E-08 the terms stay near 2 GAMMA^2/(c^2 +
// GAMMA c) over many roots: three of them are soon below 1.0E-08 of the
// sum while all together are of its size, and the series used to stop
// there and print about ALPHA (3.15E-10 for a true 3.11E-14). References:
// mpmath's Talbot inversion of the transform at 40 digits.
TEST(Mg17Series, NoFalseConvergenceForATinyAlpha) {
  struct Case {
    double gamma, alpha, tau, fm;
  };
  const Case cases[] = {
      {31.3961, 3.15051e-10, 9.8982e-16, 3.1074932e-14},
      {276.824, 3.16277e-09, 6.35941e-12, 1.3494404e-9},
      {1.4372e9, 3.12173e-09, 1.37863e-15, 2.9739402e-9},
      {50, 1e-9, 1e-16, 4.9999856e-15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "GAMMA " << c.gamma << " ALPHA "
                                    << c.alpha << " TAU " << c.tau);
    const korva::Fm fm = mg17::DOMBFF(c.gamma, c.alpha, c.tau);
    EXPECT_NEAR(fm.fm, c.fm, 1e-5 * c.fm);
    EXPECT_TRUE(fm.failed.empty());
  }
  // The worked count stays where the rest of the series is negligible.
  EXPECT_EQ(mg17::series(1, 1, 1e-4).terms, 84);
}

TEST(Mg17Cutoff, LaplaceValueWhereTheSeriesIsCutOff) {
  // GAMMA 50, ALPHA 1, TAU 1.0E-07: the partial sum after 1000 terms is
  // 4.944E-06, the transform gives 4.941E-06; both print as 4.94E-06.
  const mg17::SeriesResult r = mg17::series(50, 1, 1e-7);
  EXPECT_TRUE(r.cutoff);
  EXPECT_EQ(r.terms, mg17::kTermLimit);
  EXPECT_NEAR(r.fm, 4.9445e-06, 1e-9);
  EXPECT_NEAR(mg17::laplacefm(50, 1, 1e-7), 4.9411e-06, 1e-9);

  struct Case {
    double gamma, alpha, tau;
  };
  const Case cases[] = {
      {50, 1, 1e-7},      {1e4, 1, 1e-7},  {1, 1, 1e-7},
      {300, 0.01, 3e-8},  {20, 1e4, 1e-8}, {1e3, 100, 4e-7},
  };
  for (const auto& c : cases) {
    const mg17::SeriesResult s = mg17::series(c.gamma, c.alpha, c.tau);
    ASSERT_TRUE(s.cutoff) << c.gamma << " " << c.alpha << " " << c.tau;
    // Enough roots for exp(-x^2 TAU) to vanish and for the weights beyond
    // the last root x (about 2 GAMMA^2 / (3 pi x^3) together) to stay below
    // 1.0E-07 of the value (sized from the value under test; only the count
    // of roots depends on it).
    const double fm = mg17::laplacefm(c.gamma, c.alpha, c.tau);
    const double xmax =
        std::max(8 / std::sqrt(c.tau),
                 std::cbrt(2 * c.gamma * c.gamma / (3 * kPi * 1e-7 * fm)));
    const double want =
        longseries(c.gamma, c.alpha, c.tau, static_cast<int>(xmax / kPi) + 1);
    EXPECT_NEAR(fm, want, 1e-5 * want)
        << c.gamma << " " << c.alpha << " " << c.tau;
  }
}

TEST(Mg17Cutoff, NoteOnlyWhenTheValueIsBelowTheLimit) {
  // Both sides of 1.0E-04; the result line always ends the listing.
  struct Case {
    double gamma;
    bool note;
    const char* printed;
  };
  const Case cases[] = {{50, true, "  4.94E-06"}, {1e4, false, "  2.74E-04"}};
  for (const auto& c : cases) {
    const korva::Fm fm = mg17::DOMBFF(c.gamma, 1.0, 1e-7);
    EXPECT_TRUE(fm.cutoff) << c.gamma;
    korva::Listing l;
    korva::writefraction(l, fm, true);
    EXPECT_EQ(korva::fmtvalue(fm.fm), c.printed) << c.gamma;
    EXPECT_EQ(l.text.find("NOTE: GIVEN THE ABOVE INPUT") != std::string::npos,
              c.note)
        << c.gamma;
    const std::string last = "FRACTION MIGRATED" + std::string(36, ' ') +
                             c.printed + "\r\n";
    ASSERT_GE(l.text.size(), last.size());
    EXPECT_EQ(l.text.substr(l.text.size() - last.size()), last) << c.gamma;
  }
}

// Printed values a and b agree to the printed 3 digits, allowing one unit
// of the last digit for rounding.
bool sameprinted(double a, double b) {
  const std::string pa = korva::fmtvalue(a), pb = korva::fmtvalue(b);
  if (pa == pb) return true;
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(b))) - 2);
  return std::fabs(a - b) <= unit;
}

// One log-uniform sweep: exponent ranges of ten for ALPHA, GAMMA and TAU.
struct Sweep {
  std::uint64_t seed;
  int count;
  double alpha_lo, alpha_span, gamma_lo, gamma_span, tau_lo, tau_span;
};

struct SweepCounts {
  int converged = 0, cut = 0, advice = 0;
  int fast = 0;      // TAU below kFastTau: the fast path is tried
  int answered = 0;  // ... and gives the Laplace value without the series
};

// Every printed fraction of the sweep matches the transform, and no run
// writes a failure line. The model (the fast path below kFastTau) gives
// what the full series gives: the same printed digits, the same cut-off
// decision, the same advice.
SweepCounts checksweep(const Sweep& w) {
  std::mt19937_64 rng(w.seed);
  std::uniform_real_distribution<double> u(0, 1);
  SweepCounts n;
  for (int i = 0; i < w.count; ++i) {
    const double alpha = std::pow(10.0, w.alpha_lo + w.alpha_span * u(rng));
    const double gamma = std::pow(10.0, w.gamma_lo + w.gamma_span * u(rng));
    const double tau = std::pow(10.0, w.tau_lo + w.tau_span * u(rng));
    SCOPED_TRACE(testing::Message() << "ALPHA " << alpha << " GAMMA " << gamma
                                    << " TAU " << tau);
    const korva::Fm fm = mg17::DOMBFF(gamma, alpha, tau);
    // (Where the series is cut off the printed value is the transform's;
    // Mg17Cutoff checks that one against the long series.)
    const double want = mg17::laplacefm(gamma, alpha, tau);
    EXPECT_TRUE(sameprinted(fm.fm, want))
        << "printed " << korva::fmtvalue(fm.fm) << ", transform "
        << korva::fmtvalue(want);
    EXPECT_TRUE(fm.failed.empty());

    const korva::ModelValues v{.alpha = alpha, .beta = korva::kNone,
                               .gamma = gamma};
    mg17::Model model(v);
    const korva::Fm fast = model.at(tau);
    EXPECT_EQ(korva::fmtvalue(fast.fm), korva::fmtvalue(fm.fm));
    EXPECT_EQ(fast.cutoff, fm.cutoff);
    EXPECT_EQ(fast.advice(), fm.advice());
    (fm.cutoff ? n.cut : n.converged)++;
    n.advice += fm.advice();
    if (tau < mg17::kFastTau) {
      ++n.fast;
      mg17::Model fresh(v);
      const mg17::Outcome o = mg17::predict(fresh, tau, want);
      if (o != mg17::Outcome::unsure) {
        EXPECT_EQ(o == mg17::Outcome::cutoff, fm.cutoff);
      }
      n.answered += o == mg17::Outcome::cutoff ||
                    (o == mg17::Outcome::converges && mg17::settled(want));
    }
  }
  return n;
}

TEST(Mg17Sweep, FastPathAndSeriesAgreeAndMatchTheLaplaceEvaluator) {
  // ALPHA 1e-3..1e6, GAMMA 1e-4..1e6, TAU 1e-8..1e3.
  const SweepCounts n = checksweep({17, 4000, -3, 9, -4, 10, -8, 11});
  // The sweep covers the converging and the cut-off regions, the advice,
  // and the fast path, which answers nearly everywhere it is tried.
  EXPECT_GT(n.converged, 1000);
  EXPECT_GT(n.cut, 300);
  EXPECT_GT(n.advice, 150);
  EXPECT_GT(n.fast, 1500);
  EXPECT_GT(n.answered, n.fast * 95 / 100);
}

TEST(Mg17Sweep, WiderRangeHasNoFailureLinesAndRightValues) {
  // GAMMA 1e-12..1e12, ALPHA 1e-6..1e9, TAU 1e-10..1e5: small GAMMA puts
  // root 1 near 0 (bisection fallback) and tiny fractions cancel (transform
  // value); every printed value still matches the transform, and the fast
  // path still agrees with the series (falling back to it more often).
  checksweep({1712, 2000, -6, 15, -12, 24, -10, 15});
}

}  // namespace

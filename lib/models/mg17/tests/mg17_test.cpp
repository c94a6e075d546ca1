// Tests of MG17: the error reports, the root search against a bisection
// search, the series against worked values and against the
// Laplace-inversion evaluator, the cut-off mend, and the fraction over the
// whole range of TAU, ALPHA and GAMMA. (The golden listings are run by
// tests/golden_test.cpp; golden/README.md says what each deck shows.)
#include <gtest/gtest.h>

#include <limits>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <filesystem>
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
#include "views/listing/listing.h"
#include "models/mg17/mg17.h"

namespace {

const double kPi = 3.141592653589793;

using korva::testkit::readfile;

std::filesystem::path goldenpath(const std::string& name) {
  return korva::testkit::goldendir("MG17") / name;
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
    EXPECT_EQ(korva::runtext(mg17::kDescription, c.deck.text(), listing, &report),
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
  EXPECT_EQ(korva::runtext(mg17::kDescription, d.text(), listing, &report),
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
  EXPECT_EQ(korva::fmtvalue(fm.printed),
            korva::fmtvalue(mg17::laplacefm(1e-8, 1e5, 1.0)));
  EXPECT_EQ(korva::fmtvalue(fm.printed), "  1.00E-08");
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
  korva::Result r = korva::evaluate(korva::Module::MG17, in);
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
  // FM = ALPHA/(1 + ALPHA) - sum cancels: for FM far below 1.0E-09 of that
  // the converged sum holds mostly rounding (GAMMA 1e-12, ALPHA 1e-6, TAU
  // 1e-8: 9.95E-21 for 1.0E-20; summed from 1 it was 1.6E-16). The printed
  // value then comes from the transform; it agrees with the
  // cancellation-free long series.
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
  // The sum's rounding bound holds, and is what sends the value to the
  // transform: it is above 1.0E-04 of the sum.
  const mg17::SeriesResult r = mg17::series(1e-12, 1e-6, 1e-8);
  const double want = longseries(1e-12, 1e-6, 1e-8, 2000);
  EXPECT_FALSE(r.cutoff);
  EXPECT_LE(std::fabs(r.fm - want), r.rounding);
  EXPECT_GT(r.rounding, 1e-4 * std::fabs(r.fm));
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
    EXPECT_EQ(korva::fmtvalue(fm.printed), c.printed) << c.gamma;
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
  int summed = 0;    // the series printed its own sum
  int fast = 0;      // TAU below kFastTau: the fast path is tried
  int answered = 0;  // ... and gives the Laplace value without the series
};

// Every fraction the series sums matches the transform, and no run writes
// a failure line. The model (the fast path below kFastTau) gives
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
    // The series' own sum against the transform. (Where the series is cut
    // off, or its sum too rounded, the printed value is the transform's
    // own; Mg17Cutoff and Mg17Range check that one independently.)
    const double want = mg17::laplacefm(gamma, alpha, tau);
    if (fm.terms > 0) {
      ++n.summed;
      EXPECT_TRUE(sameprinted(fm.printed, want))
          << "printed " << korva::fmtvalue(fm.printed) << ", transform "
          << korva::fmtvalue(want);
    }
    EXPECT_TRUE(fm.failed.empty());

    const korva::ModelValues v{.alpha = alpha, .beta = korva::kNone,
                               .gamma = gamma};
    mg17::Model model(v);
    const korva::Fm fast = model.at(tau);
    EXPECT_EQ(korva::fmtvalue(fast.printed), korva::fmtvalue(fm.printed));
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
                    (o == mg17::Outcome::converges &&
                     mg17::settled(want, alpha / (1 + alpha)));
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
  EXPECT_GT(n.summed, 1000);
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

// --- The whole range ------------------------------------------------------

// Deck values that give TAU, ALPHA and GAMMA as asked: 1 cm one-sided, D 1
// cm2/s, K 1 and 1 cm2 given, so that TAU = hours x 3600, ALPHA = volume x
// 1.0E+06 and GAMMA = h.
korva::Inputs scenario(double alpha, double gamma, double hours) {
  korva::Inputs in;
  in.title = "TITLE> MG17 RANGE";
  in.polymer_type = 3;
  in.molecular_weight = 100;
  in.diffusivity = 1;
  in.time_hours = hours;
  in.thickness = 1;
  in.sides = 1;
  in.initial_concentration = 0.01;
  in.phase = 1;
  in.phase_volume = alpha * 1e-6;
  in.surface_area = 1;
  in.partition_coefficient = 1;
  in.mass_transfer_coefficient = gamma;
  return in;
}

TEST(Mg17Range, FractionFromZeroToTheFinalValueAndRisingWithTau) {
  // TAU 1e-30 .. 1e40, one per decade, as a curve (the path a chart takes,
  // each time what one run gives); ALPHA and GAMMA 1e-40 .. 1e25, one per
  // two decades; off the round numbers. Every run completes, without a
  // failure line, with a fraction from 0 to ALPHA/(1 + ALPHA), no smaller
  // than at the TAU before. (Before: -9.59E-01 at TAU 4.24E+19, GAMMA
  // 1.76E-18; -1 for ALPHA 1e-12, GAMMA 1e-30 at every TAU; ALPHA 1e-10
  // ended a little above its final value.)
  std::vector<double> hours;
  for (int e = -30; e <= 40; ++e) hours.push_back(1.3 * std::pow(10.0, e) / 3600);
  std::vector<korva::Result> out(hours.size());
  for (int ea = -40; ea <= 25; ea += 2) {
    for (int eg = -40; eg <= 25; eg += 2) {
      const double alpha = 1.7 * std::pow(10.0, ea);
      const double gamma = 2.3 * std::pow(10.0, eg);
      korva::evaluateat(korva::Module::MG17, scenario(alpha, gamma, hours[0]), hours, out);
      double before = 0, beforeexact = 0;
      for (std::size_t i = 0; i < hours.size(); ++i) {
        const korva::Result& r = out[i];
        ASSERT_TRUE(r.completed())
            << "ALPHA " << alpha << " GAMMA " << gamma << " TAU " << r.tau
            << ": " << (r.error ? korva::testkit::report(r) : "no result");
        // The listed value and the exact one alike.
        const double fm = r.fm.printed, exact = r.fm.fm;
        const double final = r.model.alpha / (1 + r.model.alpha);
        if (fm >= 0 && fm <= final && fm >= before && exact >= 0 &&
            exact <= final && exact >= beforeexact && r.fm.failed.empty()) {
          before = fm;
          beforeexact = exact;
          continue;
        }
        ADD_FAILURE() << "ALPHA " << alpha << " GAMMA " << gamma << " TAU "
                      << r.tau << ": FM " << fm << " after " << before
                      << " (exact " << exact << " after " << beforeexact << ")"
                      << ", final value " << final << ", "
                      << r.fm.failed.size() << " failed roots";
        before = fm;
        beforeexact = exact;
      }
    }
  }
}

TEST(Mg17Range, ExtremeValuesAgreeWithAnIndependentInversion) {
  // References: mpmath's Talbot inversion of GAMMA / (s (s + GAMMA q coth q
  // + GAMMA/ALPHA)) at 50 digits. Each case was wrong before. None may
  // pass the final value ALPHA/(1 + ALPHA).
  struct Case {
    const char* what;
    double gamma, alpha, tau, fm;
  };
  const Case cases[] = {
      // Root 1 was the tangent form's zero at x = 0: printed -9.59E-01.
      {"zero of the tangent form", 1.76e-18, 1e-6, 4.24e19, 9.99999e-7},
      {"zero of the tangent form, ALPHA 1e-12", 1e-30, 1e-12, 1.0, 1.0e-30},
      // c = GAMMA/ALPHA below the range of numbers; root 1 near 1e-150,
      // beyond 200 halvings: stopped after 3 terms at 1.00E+00.
      {"c below the range", 1e-300, 1e300, 1e-6, 1.0e-306},
      // The transform in s overflowed: 0.00E+00 with the advice.
      {"GAMMA 1e306, cut off", 1e306, 1, 1e-12, 1.128378167e-6},
      // GAMMA/s^2 underflowed: 0.00E+00 with the advice.
      {"TAU 1e-300", 1, 1, 1e-300, 1.0e-300},
      // Root 1 with x^2 within rounding of c: (x^2 - c)/GAMMA as a
      // difference was all rounding.
      {"x^2 near c", 6.7441169160043587e-40, 6.7548798578989947e-27,
       9.0847672410093784e-05, 6.126873243e-44},
      {"x^2 near c, ALPHA near GAMMA", 1.3616743126267706e-36,
       3.1676159078008326e-35, 9.6968132599964307e-18, 1.320390153e-53},
      // Cut off where the phase is already at its final value ALPHA (1 -
      // 4.7E-15): the inversion's error put it at 1.0000000000003734E-50.
      {"cut off at the final value", 4.62e-42, 1e-50, 7.2e-8, 1e-50},
  };
  for (const auto& c : cases) {
    mg17::Model model({.alpha = c.alpha, .beta = korva::kNone, .gamma = c.gamma});
    const korva::Fm fm = model.at(c.tau);
    EXPECT_NEAR(fm.fm, c.fm, 1e-6 * c.fm) << c.what;
    EXPECT_LE(fm.fm, c.alpha / (1 + c.alpha)) << c.what;
    EXPECT_TRUE(fm.failed.empty()) << c.what;
    EXPECT_EQ(fm.advice(), fm.cutoff && c.fm < 1e-4) << c.what;
  }
}

TEST(Mg17Errors, ValuesBeyondTheModelAreReportedWithTheirLines) {
  // Each report names the deck and the lines the value came from, in the
  // layout of every report ("MG17.INP line(s) ...: ..."), and the listing
  // ends with it; the model values stand in it where they were computed.
  struct Case {
    const char* what;
    DeckText deck;
    std::string report;
    bool modelvalues;  // TAU, ALPHA and GAMMA are listed
  };
  const std::vector<Case> cases = {
      // Water saturation from the melt point: 10^y beyond the range.
      {"water saturation estimate",
       DeckText().set(9, "02").set(12, "0.0000E+00").set(17, "-9.999E+99"),
       "MG17.INP lines 3, 17 and 18: the saturation concentration in water "
       "estimated from the molecular weight 1.00E+02, melting temperature "
       "-1.00+100 and octanol-water coefficient 1.00E+03 is beyond the range "
       "of numbers",
       false},
      {"partition coefficient estimate",
       DeckText().set(12, "0.0000E+00").set(13, "1.00E-300").set(14, "1.00E+300"),
       "MG17.INP lines 13 and 14: the estimated partition coefficient (the "
       "saturation concentration 1.00+300 over 1.00-300) is beyond the range "
       "of numbers",
       false},
      // The initial concentration stands for a polymer saturation of 0.
      {"partition coefficient estimate from the initial concentration",
       DeckText().set(8, "1.00E-300").set(12, "0.0000E+00").set(13, "0.0000E+00")
           .set(16, "1.00E+300"),
       "MG17.INP lines 3, 8 and 16: the estimated partition coefficient (the "
       "saturation concentration 5.35+294 over 1.00-300) is beyond the range "
       "of numbers",
       false},
      // GAMMA = h K l / D: 1/GAMMA is beyond the range.
      {"GAMMA below the range",
       DeckText().set(4, "1.00E+300").set(19, "1.00E-10"),
       "MG17.INP lines 4, 6, 7, 12 and 19: GAMMA 5.00-312 is too small for "
       "the model: its reciprocal is beyond the range of numbers",
       false},
      // FM is about GAMMA TAU = 1.8E-298 / 1.0E+08.
      {"fraction below the range", DeckText().set(5, "1.00E-312"),
       "MG17.INP lines 4-7, 10-12 and 19: TAU 3.60-316, ALPHA 5.00E+01 and "
       "GAMMA 5.00E+05 give a fraction migrated below the range of numbers "
       "(about 2.2E-308)",
       true},
  };
  for (const auto& c : cases) {
    std::string listing, report;
    EXPECT_EQ(korva::runtext(mg17::kDescription, c.deck.text(), listing, &report),
              1)
        << c.what;
    EXPECT_EQ(report, c.report) << c.what;
    const std::string tail = "      ERROR: " + c.report + "\r\n";
    EXPECT_TRUE(listing.size() >= tail.size() &&
                listing.compare(listing.size() - tail.size(), tail.size(),
                                tail) == 0)
        << c.what;
    EXPECT_EQ(listing.find("      TAU  ") != std::string::npos, c.modelvalues)
        << c.what;
    EXPECT_EQ(listing.find("FRACTION MIGRATED"), std::string::npos) << c.what;
  }
}

// From TAU 0.02 the Model's exact value is the series over its kept roots
// (where it does not cancel) and exactfm the inversion in extended
// precision: two exact forms, which agree to the rounding of the series'
// sum (measured 7E-15 at most in 100,000 random cases during development).
TEST(ExactFm, SeriesAndInversionAgreeWhereBothApply) {
  std::mt19937 gen(2020);
  std::uniform_real_distribution<double> lt(-1.7, 3), la(-3, 6), lg(-4, 6);
  for (int i = 0; i < 3000; ++i) {
    const double tau = std::pow(10.0, lt(gen)), a = std::pow(10.0, la(gen)),
                 g = std::pow(10.0, lg(gen));
    mg17::Model m({.alpha = a, .beta = korva::kNone, .gamma = g});
    const double series = m.exact(tau), inversion = mg17::exactfm(g, a, tau);
    ASSERT_NEAR(series, inversion, 2e-14 * inversion)
        << "ALPHA " << a << " GAMMA " << g << " TAU " << tau;
  }
}

// The exact fraction migrated (Fm.fm) against a 30-digit reference, over the
// test ranges and far outside them: mpmath's inversion of the transform the
// header gives, at 40 digits by de Hoog's method, each value checked against
// mpmath's Talbot method to 1.0E-30 (`lib/models/fmreference.py MG17 160 40`).
// Rows: TAU, ALPHA, BETA, GAMMA (kN where the model has none), FM.
using korva::testkit::kN;
using korva::testkit::ReferenceFm;
const ReferenceFm kReferenceFm[] = {
    // in the test ranges
    {15.95, 0.07731, kN, 38.55, 7.1762074054821735109e-2},
    {1.14e-05, 0.00821, kN, 2.84, 3.2080918218316883805e-5},
    {0.02066, 2180.0, kN, 154.7, 1.5587971351938238924e-1},
    {2.805, 59920.0, kN, 0.0008275, 2.3178222521035974779e-3},
    {6.703e-06, 158.7, kN, 569900.0, 2.9195946843619311168e-3},
    {96.4, 0.009762, kN, 0.568, 9.6676246481844235034e-3},
    {0.0003951, 31.63, kN, 0.0001728, 6.8273103521341216211e-8},
    {50.42, 29060.0, kN, 1.848, 9.9996558962182994391e-1},
    {4.327e-07, 8.218, kN, 50.55, 2.1337686804847261674e-5},
    {0.001158, 101300.0, kN, 0.1078, 1.2448875788568384633e-4},
    {2.276e-06, 0.001097, kN, 0.009235, 2.1018438352156122448e-8},
    {0.3973, 0.003721, kN, 0.07441, 3.703822979844878029e-3},
    {0.0005294, 464300.0, kN, 6.79, 3.2122458456328841678e-3},
    {0.8546, 2568.0, kN, 5328.0, 9.0122103237321105848e-1},
    {2.42, 238.8, kN, 6.078, 9.8524432453924370214e-1},
    {1.041e-08, 0.0431, kN, 293300.0, 1.1155889454488556152e-4},
    {0.0001295, 60020.0, kN, 0.07794, 1.0086499716713136492e-5},
    {0.6499, 5.023, kN, 746.3, 7.3175512475883463976e-1},
    {1.028e-08, 3.004, kN, 15.15, 1.5556221839553458642e-7},
    {1.466e-07, 50.27, kN, 21.57, 3.1426236214530136431e-6},
    {0.0002662, 7.936, kN, 163900.0, 1.837066120002005578e-2},
    {365.2, 30220.0, kN, 18100.0, 9.999669104265246021e-1},
    {0.0001223, 113.6, kN, 1081.0, 1.1596212289399158827e-2},
    {275.2, 4.317, kN, 85.65, 8.1192401730299041416e-1},
    {0.02509, 272800.0, kN, 0.02985, 7.4628103540115031981e-4},
    {30.74, 0.07277, kN, 34.53, 6.7833738825656945346e-2},
    {0.1525, 3.436, kN, 0.0002384, 3.635326163575125667e-5},
    {1.167e-05, 0.1912, kN, 20910.0, 3.7488771662177992422e-3},
    {8.502e-07, 0.315, kN, 0.003771, 3.206095797632777945e-9},
    {0.04229, 0.001313, kN, 5360.0, 1.3082703463684506217e-3},
    {2.746e-05, 42.3, kN, 109.7, 2.0773376847061481632e-3},
    {0.01599, 6372.0, kN, 188700.0, 1.4267751078472246125e-1},
    {3.688, 38.87, kN, 0.0002498, 9.2075200966587639746e-4},
    {5.306e-07, 7.832, kN, 681.1, 2.6060577004310077546e-4},
    {576.7, 74170.0, kN, 0.000196, 1.068723176280541157e-1},
    {1.239e-07, 287600.0, kN, 0.0001804, 2.2351558932313358029e-11},
    {9.555e-07, 488300.0, kN, 0.005942, 5.6775561930451491905e-9},
    {0.0002409, 0.131, kN, 603.5, 1.46039528569818516e-2},
    {0.02052, 2.352, kN, 1135.0, 1.5253072465084937611e-1},
    {1.612e-07, 75740.0, kN, 19.45, 3.1170168093342370823e-6},
    {9.666e-08, 1302.0, kN, 59.34, 5.6571668534225477008e-6},
    {2.916e-06, 99410.0, kN, 0.9582, 2.7906757367953246997e-6},
    {0.002464, 18.46, kN, 1095.0, 5.4979685558731968024e-2},
    {1.341e-05, 376700.0, kN, 0.3992, 5.3473907963544869191e-6},
    {202.9, 0.02182, kN, 0.0001468, 1.6060663369366936939e-2},
    {3.145e-06, 199700.0, kN, 0.4901, 1.5403573054896766457e-6},
    {0.445, 519.4, kN, 0.6198, 2.0821346027449733048e-1},
    {0.0007066, 1104.0, kN, 31140.0, 2.9961787771443136602e-2},
    {33.78, 0.05374, kN, 382.3, 5.0999297739480329957e-2},
    {85.91, 325.3, kN, 345.8, 9.9693533558075390755e-1},
    {1.138e-08, 2208.0, kN, 0.01845, 2.0996068913675215638e-10},
    {6.461, 533400.0, kN, 23190.0, 9.9999802842687110345e-1},
    {1.584e-08, 266.0, kN, 0.003808, 6.031869825344620007e-11},
    {4.359e-05, 905.9, kN, 0.0001445, 6.2987504795504531819e-9},
    {0.01867, 679.5, kN, 2112.0, 1.5367989053952753676e-1},
    {1.684e-06, 0.01655, kN, 0.003535, 5.9529183868325915293e-9},
    {149.8, 0.06435, kN, 4570.0, 6.0459435336120640909e-2},
    {9.036e-07, 674600.0, kN, 795.1, 4.4981018814688561543e-4},
    {0.232, 5679.0, kN, 18460.0, 5.4210259858174447846e-1},
    {0.006632, 0.04859, kN, 69.01, 3.3294310310944141371e-2},
    {1.161e-05, 0.003747, kN, 0.08175, 9.487985027994734359e-7},
    {2.299e-08, 31.1, kN, 712900.0, 1.6969384384882218862e-4},
    {1.104e-08, 18.72, kN, 12.61, 1.3907576691892119075e-7},
    {1.957e-06, 0.004589, kN, 13.54, 2.6050276732036627347e-5},
    {4.785, 250200.0, kN, 15.96, 9.999714938832002303e-1},
    {5.086, 2828.0, kN, 395000.0, 9.9964365388735969583e-1},
    {0.3948, 2.475, kN, 0.2875, 9.7587982328115767213e-2},
    {4.178e-08, 76450.0, kN, 0.02066, 8.6317205794684202117e-10},
    {54.29, 2.245, kN, 6.118, 6.9183359013867489456e-1},
    {1.989e-06, 96870.0, kN, 15.34, 3.0021754180755561238e-5},
    {1.805e-07, 2391.0, kN, 451.2, 7.1037946444473679138e-5},
    {3.011e-08, 140.3, kN, 30.17, 9.0485359897549288046e-7},
    {241.0, 0.001277, kN, 125500.0, 1.2753713507850474179e-3},
    {259.8, 138.8, kN, 23310.0, 9.9284692417739628098e-1},
    {0.0007469, 0.03235, kN, 144.8, 1.5580609868375746982e-2},
    {5.858e-07, 1393.0, kN, 0.001127, 6.6019617161368065872e-10},
    {4.693, 6.81, kN, 15.71, 8.7195162311398795401e-1},
    {11.25, 485900.0, kN, 13580.0, 9.9999794196688578917e-1},
    {44.94, 2.171, kN, 8011.0, 6.8464206874802899491e-1},
    {476.9, 751900.0, kN, 0.0001273, 5.8900862732508213839e-2},
    {7.49e-07, 11050.0, kN, 2.617, 1.956798424091923932e-6},
    {0.604, 19.27, kN, 117600.0, 7.8930730475548528654e-1},
    {3.091e-06, 0.07536, kN, 1.424, 4.3931800445060382433e-6},
    {0.02308, 0.1368, kN, 89750.0, 8.2192249738829059247e-2},
    {9.369e-05, 23640.0, kN, 0.019, 1.7798637604016523252e-6},
    {0.002378, 3696.0, kN, 0.007328, 1.7421300687239382454e-5},
    {4.798e-08, 0.4274, kN, 0.0001213, 5.8199738836346507651e-12},
    {0.0005277, 8006.0, kN, 1168.0, 2.5082577793068413985e-2},
    {8.906e-07, 90750.0, kN, 28.65, 2.5005902956412987716e-5},
    {2.867e-05, 0.002319, kN, 0.005452, 1.5630013993315037504e-7},
    {0.001398, 0.7121, kN, 0.01383, 1.9326559390464188685e-5},
    {0.04663, 953.9, kN, 0.001197, 5.5805257221280360385e-5},
    {88.6, 7.887, kN, 609800.0, 8.8747608866884212346e-1},
    {0.03005, 1478.0, kN, 7710.0, 1.9545386208078309293e-1},
    {1.174e-06, 2490.0, kN, 0.5244, 6.1538255657787308005e-7},
    {2.614e-08, 21.91, kN, 36.84, 9.5869979257818008794e-7},
    {7.553e-08, 0.001465, kN, 0.0556, 4.1994137099521304486e-9},
    {103.8, 1.317, kN, 0.0001081, 1.1110355826620472711e-2},
    {6.557, 74960.0, kN, 3105.0, 9.999865826341962218e-1},
    {4.258e-08, 0.5721, kN, 11030.0, 1.6289120733613099454e-4},
    {3.161e-06, 469.3, kN, 0.1343, 4.2444605967448096061e-7},
    {0.006305, 0.002333, kN, 9.107, 2.2926098862959274855e-3},
    {1.355e-06, 6279.0, kN, 0.06772, 9.1755158934663857575e-8},
    {9.083e-07, 22860.0, kN, 314600.0, 1.0722265204426867437e-3},
    {0.0006503, 0.003704, kN, 14.4, 3.0433513852520213984e-3},
    {5.278e-07, 43630.0, kN, 19880.0, 7.7142419738916281052e-4},
    {0.0002352, 682400.0, kN, 1193.0, 1.6492670456981964043e-2},
    {210.2, 1.976, kN, 0.208, 6.6397849462365591157e-1},
    {0.0003125, 334.7, kN, 11230.0, 1.9857396799274353921e-2},
    {6.089, 250.9, kN, 0.0001032, 6.2816525534898040731e-4},
    {0.004011, 0.7493, kN, 0.7243, 2.8025669426994895159e-3},
    {1.823, 117.6, kN, 224.8, 9.8251868975948223791e-1},
    {0.007178, 24750.0, kN, 0.0113, 8.1053021817486064124e-5},
    {2.192e-07, 16.18, kN, 422.0, 8.036597193316545648e-5},
    {1.182e-07, 23480.0, kN, 11.63, 1.3705422104246152642e-6},
    {7.114e-05, 23.2, kN, 10530.0, 9.4199088758893687252e-3},
    {0.09717, 95.04, kN, 926.4, 3.4964920540588625622e-1},
    {314.6, 620800.0, kN, 11510.0, 9.9999838917785248413e-1},
    {0.02503, 96.68, kN, 0.009573, 2.393391753749620038e-4},
    {1.49e-05, 0.001622, kN, 26.49, 3.2684922094060410767e-4},
    {0.5689, 66620.0, kN, 0.3892, 1.7983559518386791917e-1},
    {88.41, 3495.0, kN, 5799.0, 9.9971395881006864989e-1},
    {0.5225, 1.183, kN, 180.3, 4.9304296202076018424e-1},
    {0.0002119, 336100.0, kN, 0.01697, 3.5952748828355216467e-6},
    {0.9397, 0.4829, kN, 0.5562, 2.4126709674767382678e-1},
    {24.68, 664.8, kN, 620.5, 9.9849804746170021017e-1},
    {0.02117, 16.74, kN, 0.0003039, 6.4333477736628821566e-6},
    {0.0025, 1.023, kN, 4.681, 9.8716522300230879617e-3},
    {2.567e-05, 393.2, kN, 49830.0, 5.696909296792451723e-3},
    {178.0, 2.972, kN, 4937.0, 7.4823766364551862884e-1},
    {2.314e-05, 325.6, kN, 342800.0, 5.4249740998547173776e-3},
    {0.7507, 415.0, kN, 29030.0, 8.7124330577383670806e-1},
    {69.49, 0.01078, kN, 0.1518, 1.0665030966184530418e-2},
    {8.662e-06, 273.7, kN, 11.17, 9.4413040841831781676e-5},
    {2.838, 8108.0, kN, 0.15, 3.3348739322627631756e-1},
    {0.0001353, 1.213, kN, 18.63, 2.1599960314109092827e-3},
    {2.723e-06, 0.002108, kN, 3.945, 1.0662744853880111265e-5},
    {5.905, 0.1144, kN, 9.612, 1.0265613783201723036e-1},
    {49.19, 3678.0, kN, 422300.0, 9.997281870073389508e-1},
    {0.04064, 2939.0, kN, 407.8, 2.2502526715393368362e-1},
    {1.358e-06, 400.9, kN, 4419.0, 1.1129888793595113013e-3},
    {3.751e-07, 931100.0, kN, 12920.0, 6.1915656045763245028e-4},
    {4.117e-08, 0.02721, kN, 0.03185, 1.3112580938171559006e-9},
    {3.863e-07, 0.003804, kN, 0.03364, 1.2994905415095068314e-8},
    {1.073e-07, 260100.0, kN, 0.01077, 1.1556179331412668767e-9},
    {0.0001274, 90.05, kN, 0.001752, 2.2320147939958657987e-7},
    {439.0, 0.03315, kN, 0.0006673, 3.2082853381227211773e-2},
    {1.008e-06, 226000.0, kN, 0.007485, 7.544837348330055252e-9},
    {9.035, 94.14, kN, 0.003849, 3.4128997233040430644e-2},
    {0.0003431, 16.66, kN, 25570.0, 2.084137967816195087e-2},
    {0.04649, 253400.0, kN, 0.0003809, 1.770694703959401994e-5},
    {0.005767, 261100.0, kN, 0.00836, 4.818910462074134239e-5},
    {15.75, 2.022, kN, 4.145, 6.6909331568497674656e-1},
    {5.259e-07, 0.1092, kN, 2.253, 1.1833915977851172764e-6},
    {1.306e-08, 14.18, kN, 0.0006744, 8.8076634893586349782e-12},
    {0.002613, 2.259, kN, 0.0002401, 6.2737542054620928598e-7},
    {3.08e-08, 0.06582, kN, 1.61, 4.9577443281324704443e-8},
    {6.707e-07, 16820.0, kN, 104.5, 6.5819995639943338364e-5},
    {1.065, 1.115, kN, 1205.0, 5.2204000706972305516e-1},
    {0.002601, 285300.0, kN, 0.001703, 4.4292136132746350814e-6},
    // far outside
    {4.609e-283, 85760.0, kN, 5.504e+16, 2.5367935999999998509e-266},
    {7.017e-215, 6.16e-37, kN, 3432000000000000.0, 2.4082344000000001331e-199},
    {2.165e-156, 3.93e-32, kN, 4.464e-31, 9.6645599999999997726e-187},
    {3.818e-193, 80320000.0, kN, 1972000000000000.0, 7.529096000000000071e-178},
    {7.9e-216, 6.067e+22, kN, 7.44, 5.8776000000000000271e-215},
    {8.046e-193, 355700000.0, kN, 45720000000000.0, 3.6786311999999998784e-179},
    {3.995e-101, 627400.0, kN, 1.464e-10, 5.8486800000000004564e-111},
    {1.331e-140, 0.0001041, kN, 5.106e+17, 6.7960860000000000516e-123},
    {1.169e-67, 5.264e+23, kN, 8.875e-15, 1.037487500000000077e-81},
    {1.455e-109, 8.116e-18, kN, 1.612e-08, 2.3454600000000002228e-117},
    {1.718e-104, 6.926e-33, kN, 0.0003051, 5.24161799999999963e-108},
    {5.526e-98, 8.081e-26, kN, 3.481e-14, 1.923600600000000041e-111},
    {2.619e+27, 2.985, kN, 14170.0, 7.4905897114178167347e-1},
    {1.054e-97, 2.853e-35, kN, 1.803e-16, 1.9003619999999999677e-113},
    {3.782e-06, 2975000000000000.0, kN, 2.517e-17, 9.5192940000000002283e-23},
    {2.638e-288, 18720.0, kN, 0.1714, 4.5215319999999996824e-289},
    {4.919e-83, 1.371e-35, kN, 1.498e-32, 7.3686619999999991106e-115},
    {1.815e+33, 63130000.0, kN, 9.069e-21, 9.9999998415967077206e-1},
    {9.003e-79, 8.905e+24, kN, 6.56e-13, 5.905968000000000033e-91},
    {2.246e-236, 0.002594, kN, 4.836e-28, 1.0861656000000000592e-263},
    {5.245e-274, 8.09e+24, kN, 0.0305, 1.599725000000000116e-275},
    {7.005e-99, 8941000000000.0, kN, 1.375e-18, 9.6318750000000000535e-117},
    {1.256e-54, 2.512e-18, kN, 5.989e-06, 7.5221839999999995833e-60},
    {2.57e-17, 9.34e-38, kN, 3.135e+16, 9.3399999999999997801e-38},
    {5.984e-117, 0.01098, kN, 4.541e-28, 2.7173344000000001577e-144},
    {2.78e-253, 1.207e-23, kN, 1.714e-12, 4.7649200000000000864e-265},
    {4.668e-67, 553600000.0, kN, 6.499e+18, 3.0337331999999899928e-48},
    {9.821e+35, 2.05e+22, kN, 36340000000.0, 1.0},
    {2.429e-147, 3.765e-08, kN, 7.514e-31, 1.8251505999999999481e-177},
    {2.351e-115, 179500000000.0, kN, 20130000000.0, 4.732563000000000374e-105},
    {2.188e-35, 6.841e-07, kN, 1.381e-05, 3.0216280000000000192e-40},
    {7.248e-28, 2.491e-23, kN, 2415000000000000.0, 2.4909999986996404886e-23},
    {1.27e-294, 4.326e-05, kN, 2.263e-32, 0.0 /* 2.8740e-326, below the doubles */},
    {5.8e-269, 1.823e-16, kN, 1.335e-07, 7.7430000000000000762e-276},
    {1.871e-129, 7.681e+18, kN, 3.669e+19, 6.8646989999999994536e-110},
    {1.112e-267, 8692000000000.0, kN, 2332000.0, 2.5931839999999999281e-261},
    {7.61e-19, 1.29, kN, 0.08409, 6.3992489996468743032e-20},
    {1.888e-117, 350800000000000.0, kN, 1.766e-33, 3.3342080000000000442e-150},
    {1.271e-92, 1.543e-38, kN, 1.097e-20, 1.3942870000000000683e-112},
    {7.927e-254, 629.0, kN, 3.041e-34, 2.4106006999999999145e-287},
};

TEST(ExactFm, WithinE13OfTheReference) {
  korva::testkit::expectreferencefm(
      "MG17", kReferenceFm, [](const ReferenceFm& r) { return mg17::Model({.alpha = r.alpha, .beta = korva::kNone, .gamma = r.gamma}).at(r.tau).fm; },
      [](const ReferenceFm& r) { return mg17::exactfm(r.gamma, r.alpha, r.tau); });
}

}  // namespace

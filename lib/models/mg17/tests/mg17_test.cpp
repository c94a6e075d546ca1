// Tests of MG17: the error reports, the root search against a bisection
// search, the series against worked values and against the
// Laplace-inversion evaluator, the cut-off mend, and the fraction over the
// whole range of TAU, ALPHA and GAMMA. (The golden listings are run by
// tests/golden_test.cpp; golden/README.md says what each deck shows.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "evaluation/frame.h"
#include "golden.h"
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
      mg17::evaluateat(scenario(alpha, gamma, hours[0]), hours, out);
      double before = 0, beforeexact = 0;
      for (std::size_t i = 0; i < hours.size(); ++i) {
        const korva::Result& r = out[i];
        ASSERT_TRUE(r.completed())
            << "ALPHA " << alpha << " GAMMA " << gamma << " TAU " << r.tau
            << ": " << (r.error ? r.error->message : "no result");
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
    EXPECT_EQ(korva::runtext(korva::Module::MG17, c.deck.text(), mg17::evaluate,
                             mg17::writelisting, listing, &report),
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

}  // namespace

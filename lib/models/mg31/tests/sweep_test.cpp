// The printed fraction migrated of DOMDFI against the inverted transform
// BETA tanh q / (s q (tanh q + BETA)) over the model's whole input range,
// and the cut-off path: the evaluator's value, the note only when true.
#include <gtest/gtest.h>

#include <limits>
#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "fmreference.h"
#include "golden.h"
#include "reports.h"
#include "evaluation/checks.h"
#include "inputs/deck.h"
#include "views/listing/sections.h"
#include "views/listing/listing.h"
#include "models/mg31/mg31.h"

namespace {

// The value at columns 60-69 of the "FRACTION MIGRATED" line, if any.
std::optional<double> printedfm(const std::string& listing) {
  const std::string label = "      FRACTION MIGRATED";
  const auto at = listing.find(label);
  if (at == std::string::npos) return std::nullopt;
  std::string field = listing.substr(at + 59, 10);
  // Three-digit exponents drop the letter: "1.23-100".
  if (field.find('E') == std::string::npos) {
    const auto sign = field.find_last_of("+-");
    if (sign != std::string::npos && sign > field.find_first_not_of(' '))
      field = field.substr(0, sign) + 'E' + field.substr(sign);
  }
  return std::strtod(field.c_str(), nullptr);
}

struct Outcome {
  std::optional<double> printed;
  bool advice;
};

Outcome domdfi(double beta, double tau) {
  korva::Listing l;
  korva::writefraction(l, mg31::DOMDFI(beta, tau), false);
  return {printedfm(l.text),
          l.text.find("MIGRATION IS VERY CLOSE TO ZERO") != std::string::npos};
}

// Log-uniform in [lo, hi], from the generator's bits (portable).
double loguniform(std::mt19937_64& rng, double lo, double hi) {
  const double u = static_cast<double>(rng() >> 11) * 0x1.0p-53;
  return lo * std::pow(hi / lo, u);
}

// One unit in the printed third digit, which covers the rounding of the
// printed value and the evaluator's own error near a rounding boundary.
void expectagrees(double beta, double tau) {
  const Outcome o = domdfi(beta, tau);
  const double exact = mg31::domdfilaplace(beta, tau);
  const std::string where =
      "BETA " + std::to_string(beta) + " TAU " + std::to_string(tau);
  if (!o.printed) {
    EXPECT_TRUE(o.advice) << where;
    EXPECT_LT(exact, 1.0e-4) << where;
    return;
  }
  const double v = *o.printed;
  EXPECT_GE(v, 0.0) << where;
  EXPECT_LE(v, 1.0) << where;
  EXPECT_FALSE(o.advice) << where;  // a result never comes with the note
  const double unit = v > 0 ? std::pow(10.0, std::floor(std::log10(v)) - 2) : 0;
  EXPECT_LE(std::abs(v - exact), unit) << where << " printed " << v
                                       << " exact " << exact;
}

TEST(Sweep, PrintedFractionAgreesWithTheInvertedTransform) {
  std::mt19937_64 rng(31);
  for (int i = 0; i < 4000; ++i) {
    const double beta = loguniform(rng, 1.0e-3, 1.0e5);
    const double tau = loguniform(rng, 1.0e-8, 1.0e3);
    expectagrees(beta, tau);
  }
  // The corners and the substitute for BETA 1.
  for (double beta : {1.0e-3, 1.0, 1.0e5})
    for (double tau : {1.0e-8, 1.0, 1.0e3}) expectagrees(beta, tau);
}

// Far outside ordinary inputs, where the series is cut off or its terms
// fall slowly: a small BETA with a TAU large enough that F0 exceeds 1 used
// to stop after one term with a fraction migrated above 1.
TEST(Sweep, NoFractionOutsideZeroToOneAnywhere) {
  std::mt19937_64 rng(2);
  for (int i = 0; i < 3000; ++i) {
    const double beta = loguniform(rng, 1.0e-12, 1.0e10);
    const double tau = loguniform(rng, 1.0e-6, 1.0e20);
    expectagrees(beta, tau);
  }
}

// Over the whole grid, as the core evaluates a deck's curve: BETA 0 and
// 1E-40 to 1E+25, TAU 1E-30 to 1E+40, one point a decade. Every printed
// fraction lies between 0 and the final value 1 and never falls as TAU
// grows (the note, FM below 1.0E-04, stands only before any printed value
// of 1.0E-04 or more); the values themselves keep within the series'
// stopping accuracy (1.0E-08) of that; no error is reported without the
// deck lines that cause it; no value passes 1.
TEST(Grid, EveryPrintedFractionIsInRangeAndRisesWithTau) {
  std::vector<double> hours;
  for (int e = -30; e <= 40; ++e) hours.push_back(std::pow(10.0, e) / 3600);
  std::vector<double> betas{0.0};
  for (int e = -40; e <= 25; ++e) betas.push_back(std::pow(10.0, e));
  int printed = 0, notes = 0;
  for (double beta : betas) {
    // D = Ds = 1, l = 1: TAU = 3600 t, BETA = K.
    const korva::Inputs in{.title = "TITLE> GRID", .polymer_type = 3,
                           .molecular_weight = 100, .diffusivity = 1,
                           .time_hours = 1, .thickness = 1, .sides = 1,
                           .initial_concentration = 0.01, .phase = 3,
                           .partition_coefficient = beta, .solid_type = 0,
                           .phase_diffusivity = 1};
    std::vector<korva::Result> curve(hours.size());
    korva::evaluateat(korva::Module::MG31, in, hours, curve);
    const double final = beta > 0 ? 1.0 : 0.0;
    double most = 0, shown = 0;  // the largest value and printed value so far
    double exact = 0;            // the last exact value
    for (std::size_t i = 0; i < hours.size(); ++i) {
      const korva::Result& r = curve[i];
      SCOPED_TRACE(::testing::Message() << "BETA " << beta << " TAU " << r.tau);
      if (r.error) {
        ADD_FAILURE() << korva::testkit::report(r);
        EXPECT_FALSE(korva::testkit::lines(r).empty()) << korva::testkit::report(r);
        continue;
      }
      ASSERT_TRUE(r.completed());
      EXPECT_GE(r.fm.printed, 0.0);
      EXPECT_LE(r.fm.printed, final);
      EXPECT_GE(r.fm.printed, most * (1 - 1e-8));
      most = std::max(most, r.fm.printed);
      // The exact value rises to the rounding of a double.
      EXPECT_GE(r.fm.fm, 0.0);
      EXPECT_LE(r.fm.fm, final);
      EXPECT_GE(r.fm.fm, exact);
      exact = r.fm.fm;
      korva::Inputs at = in;
      at.time_hours = hours[i];
      const std::optional<double> p =
          printedfm(korva::listingtext(at, r, mg31::writelisting));
      if (!p) {
        ++notes;
        EXPECT_TRUE(r.fm.advice());
        EXPECT_LT(shown, 1.0e-4);
        continue;
      }
      ++printed;
      EXPECT_GE(*p, 0.0);
      EXPECT_LE(*p, final);
      EXPECT_GE(*p, shown);
      shown = std::max(shown, *p);
    }
  }
  EXPECT_GT(printed, 2000);
  EXPECT_GT(notes, 500);
}

struct CutRow {
  double beta, tau;
  double exact;  // inverted with 30 digits, independently
  bool advice;
};

TEST(Cutoff, EvaluatorValueAndNoteOnlyWhenTrue) {
  const CutRow rows[] = {
      // Ordinary migration hidden behind the note before: now the result.
      {1.0e-3, 1.0e6, 0.5724163724, false},
      {1.0e4, 1.0e6, 0.9999999436, false},
      // Early stop above 1 before: the series now runs to its limit.
      {1.0e-9, 1.0e19, 0.8294222817, false},
      // Truly below 1.0E-04: the note, and no result line.
      {1.0e-8, 2.0e7, 5.046065051e-5, true},
  };
  for (const auto& r : rows) {
    const korva::SeriesOutcome s = mg31::domdfisum(r.beta, r.tau);
    EXPECT_TRUE(s.cutoff) << r.beta << " " << r.tau;
    EXPECT_NEAR(mg31::domdfilaplace(r.beta, r.tau) / r.exact, 1.0, 1e-9);
    const Outcome o = domdfi(r.beta, r.tau);
    EXPECT_EQ(o.advice, r.advice) << r.beta << " " << r.tau;
    EXPECT_EQ(o.printed.has_value(), !r.advice) << r.beta << " " << r.tau;
    if (o.printed) {
      EXPECT_EQ(korva::fmtvalue(*o.printed), korva::fmtvalue(r.exact));
    }
  }
}

// What the listing shows of a fraction: the result line or the note.
std::string listed(const korva::Fm& f) {
  korva::Listing l;
  korva::writefraction(l, f, false);
  return l.text;
}

// Long times: what is left in the sheet, 1 - FM, against an independent
// inversion (mpmath's Talbot method at 50 digits, of the transform of
// 1 - FM). The series lost its digits to rounding here: at BETA 4 it gave
// 1.05E+00 at TAU 3.6E+29 and -7.77E+00 at 3.6E+33.
TEST(LongTime, WhatIsLeftAgreesWithAnIndependentInversion) {
  struct Row {
    double beta, tau, left;
  } rows[] = {
      {4.0, 1.0e8, 1.4104739631302e-5},
      {1.00001, 2.0e8, 3.98938290686094e-5},  // the model's substitute for 1
      {0.01, 1.0e12, 5.64189580726996e-5},
      {0.001, 1.0e14, 5.6418958072681e-5},
      {1.0e4, 1.0e6, 5.64189771611108e-8},
      {1.0e-3, 1.0e6, 0.427583627613003},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "BETA " << r.beta << " TAU " << r.tau);
    for (const korva::Fm& f :
         {mg31::fraction(r.beta, r.tau), mg31::DOMDFI(r.beta, r.tau)}) {
      EXPECT_LE(f.fm, 1.0);
      EXPECT_NEAR((1.0 - f.fm) / r.left, 1.0, r.left > 1e-6 ? 1e-9 : 1e-6);
    }
  }
  // Where nothing measurable is left, FM is 1 to the last bits, never
  // above it, and finite however long the time.
  for (double tau : {3.6e29, 3.6e33, 1.0e37, 1.0e300, 1.7e308}) {
    SCOPED_TRACE(::testing::Message() << "TAU " << tau);
    const korva::Fm f = mg31::fraction(4.0, tau);
    EXPECT_LE(f.fm, 1.0);
    EXPECT_GE(f.fm, 1.0 - 1e-15);  // 1 - FM is 2.4E-16 at TAU 3.6E+29
    EXPECT_EQ(listed(f), listed(mg31::DOMDFI(4.0, tau)));
  }
}

// A BETA beyond any real one makes the solid a perfect sink: FM is that of
// a sheet whose surface is held at 0, 1 - sum 8/(m^2 pi^2) exp(-m^2 pi^2
// TAU/4) over odd m. From BETA about 1E+306, 2 BETA sqrt(TAU/pi) overflowed
// and FM came out infinite. Next to 1 neither the series (ERFCA's error:
// 1.000000004 at BETA 1E+10, TAU 1000) nor the inversion (its noise:
// 1.0000000000000022 at BETA 7E+35, TAU 7.55E+04) may pass it.
TEST(LongTime, HugeBetaIsThePerfectSink) {
  constexpr double pi = 3.141592653589793;
  auto sink = [](double tau) {
    double left = 0;
    for (int m = 1; m < 2001; m += 2)
      left += 8 / (m * m * pi * pi) * std::exp(-m * m * pi * pi * tau / 4);
    return 1 - left;
  };
  for (double beta : {1.0e10, 1.0e12, 1.0e16, 7.01e35, 1.0e306, 1.0e308})
    for (double tau : {1.0e-2, 0.3, 3.0, 3.0e2, 1.0e3, 3.0e4, 7.55e4, 1.0e7}) {
      SCOPED_TRACE(::testing::Message() << "BETA " << beta << " TAU " << tau);
      for (const korva::Fm& f :
           {mg31::fraction(beta, tau), mg31::DOMDFI(beta, tau)}) {
        EXPECT_NEAR(f.fm, sink(tau), 2e-8);
        EXPECT_LE(f.fm, 1.0);
      }
    }
}

// A tiny BETA keeps the solid from taking up much for a very long time:
// while TAU BETA^2 is far below 1, FM is the short-time value
// 2 BETA sqrt(TAU/pi)/(1 + BETA). Forming the transform's products
// directly, the inversion gave 0 from TAU 1E+250 at BETA 1E-200, and NaN at
// TAU 1E+300.
TEST(LongTime, TinyBetaKeepsTheShortTimeValue) {
  for (double beta : {1.0e-200, 1.0e-120, 1.0e-40})
    for (double tau : {1.0e10, 1.0e60, 1.0e200, 1.0e250, 1.0e300}) {
      if (tau * beta * beta > 1e-20) continue;
      SCOPED_TRACE(::testing::Message() << "BETA " << beta << " TAU " << tau);
      const double early = 2 * beta * std::sqrt(tau / 3.141592653589793);
      const korva::Fm f = mg31::fraction(beta, tau);
      EXPECT_NEAR(f.fm / early, 1.0, 1e-9);
      EXPECT_TRUE(f.advice());
    }
}

// The reference and the Model (as the core library's fraction() calls it)
// alike.
TEST(Domdfi, RejectsInputsOutsideTheModel) {
  for (double beta : {-1.0, std::nan(""), HUGE_VAL}) {
    EXPECT_THROW(mg31::DOMDFI(beta, 1.0), korva::Failure) << beta;
    EXPECT_THROW(mg31::Model({.beta = beta}).at(1.0), korva::Failure) << beta;
  }
  for (double tau : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    EXPECT_THROW(mg31::DOMDFI(1.0, tau), korva::Failure) << tau;
    EXPECT_THROW(mg31::Model({.beta = 1.0}).at(tau), korva::Failure) << tau;
  }
  try {
    mg31::Model({.beta = -1.0}).at(2.0);
    ADD_FAILURE() << "no report";
  } catch (const korva::Failure& e) {
    EXPECT_EQ(korva::reporttext(korva::Module::MG31, e.error),
                 "MG31.INP lines 4-7, 10 and 19: BETA -1.00E+00 and TAU "
                 "2.00E+00 are outside the model (BETA >= 0, TAU > 0)");
  }
}

void expectsameoutcome(double beta, double tau) {
  const korva::Fm got = mg31::fraction(beta, tau);
  const korva::Fm want = mg31::DOMDFI(beta, tau);
  const std::string where =
      "BETA " + std::to_string(beta) + " TAU " + std::to_string(tau);
  EXPECT_EQ(listed(got), listed(want)) << where;
  EXPECT_EQ(got.cutoff, want.cutoff) << where;
  EXPECT_EQ(got.advice(), want.advice()) << where;
  if (got.cutoff) {
    EXPECT_EQ(got.printed, want.printed) << where;  // the reference's own value
  }
}

// The fast path (inversion and term 999) against the series summed term by
// term: the same listing text, cut-off decision and advice, over the usual
// range and over the large TAU where the series is slow or cut off.
TEST(FastPath, SameDigitsCutOffAndAdviceAsTheSeries) {
  std::mt19937_64 rng(3131);
  int fast = 0, cut = 0;
  for (const double taumax : {1.0e3, 1.0e10}) {
    for (int i = 0; i < 5000; ++i) {
      const double beta = loguniform(rng, 1.0e-3, 1.0e5);
      const double tau = loguniform(rng, 1.0e-8, taumax);
      expectsameoutcome(beta, tau);
      const korva::Fm f = mg31::fraction(beta, tau);
      fast += f.terms == 0;
      cut += f.cutoff;
    }
  }
  // Beyond the test range of BETA, up to 1.0E+12.
  for (int i = 0; i < 2000; ++i) {
    const double beta = loguniform(rng, 1.0e5, 1.0e12);
    const double tau = loguniform(rng, 1.0e-8, 1.0e10);
    expectsameoutcome(beta, tau);
    fast += mg31::fraction(beta, tau).terms == 0;
  }
  EXPECT_GT(fast, 2500);
  EXPECT_GT(cut, 500);
}

// The fraction rises with TAU for every BETA up to 1.0E+12: where the
// series gave way to another form it fell, by up to 4.8E-09 (BETA 5.72E+09:
// 0.999999999999 at TAU 3.2E+04, 0.999999995203 at 4.0E+04; a fall at TAU
// 8.7 for BETA 3.3E+07), as the series carries ERFCA's error (3E-08 of a
// term). What a program gets (Fm.fm) is exact and rises, to within the
// rounding of the series of images next to 1 (some units of 2^-53; held to
// 1.0E-14 here); the listed value keeps the series' digits, which can only
// fall at a rounding tie within that error.
TEST(Sweep, ExactFractionRisesWithTauUpToBeta1E12) {
  for (double beta : {1.0e5, 1.0e6, 3.3e7, 5.72e9, 1.0e10, 1.0e12}) {
    mg31::Model model({.beta = beta});
    double previous = 0;
    for (int i = 0; i <= 600; ++i) {
      const double tau = std::pow(10.0, -1 + i * 0.01);
      const double fm = model.at(tau).fm;
      ASSERT_GE(fm, previous * (1 - 1e-14)) << "BETA " << beta << " TAU " << tau;
      ASSERT_LE(fm, 1.0);
      previous = fm;
    }
  }
}

// Where the decision is closest: TAU on either side of the one where the
// series starts to be cut off (found by bisection), and TAU where the
// fraction migrated lies on a rounding boundary of the three printed digits.
TEST(FastPath, AgreesAtTheCutOffEdgeAndAtRoundingBoundaries) {
  std::mt19937_64 rng(3132);
  const double offsets[] = {-1e-3, -1e-5, -1e-7, -1e-9, 0.0,
                            1e-9,  1e-7,  1e-5,  1e-3};
  for (int edges = 0; edges < 20;) {
    const double beta = loguniform(rng, 1.0e-3, 1.0e5);
    double lo = 1.0e2, hi = 1.0e14;  // converged at lo, cut off at hi
    if (mg31::domdfisum(beta, lo).cutoff || !mg31::domdfisum(beta, hi).cutoff)
      continue;
    for (int k = 0; k < 70; ++k) {
      const double mid = std::sqrt(lo * hi);
      (mg31::domdfisum(beta, mid).cutoff ? hi : lo) = mid;
    }
    ASSERT_EQ(mg31::domdfisum(beta, lo).terms, 999);
    for (double d : offsets) expectsameoutcome(beta, lo * (1 + d));
    ++edges;
  }
  for (int boundaries = 0; boundaries < 40;) {
    const double beta = loguniform(rng, 1.0e-3, 1.0e5);
    const double tau = loguniform(rng, 1.0e-8, 1.0e8);
    const korva::Fm f = mg31::fraction(beta, tau);
    if (f.cutoff || f.terms != 0) continue;  // the fast path's converged case
    // The next boundary d.dd5 above FM, reached by raising TAU.
    const double scale = std::pow(10.0, std::floor(std::log10(f.printed)) - 2);
    const double target = (std::floor(f.printed / scale - 0.5) + 1.5) * scale;
    if (target >= 1.0) continue;  // FM never gets there
    const double b = beta == 1.0 ? 1.00001 : beta;
    double lo = tau, hi = tau;
    while (mg31::domdfilaplace(b, hi) < target) hi *= 1.01;
    for (int k = 0; k < 80; ++k) {
      const double mid = 0.5 * (lo + hi);
      (mg31::domdfilaplace(b, mid) < target ? lo : hi) = mid;
    }
    for (double d : offsets) expectsameoutcome(beta, hi * (1 + d * 1e-3));
    ++boundaries;
  }
}

// The exact fraction migrated (Fm.fm) against a 30-digit reference, over the
// test ranges and far outside them: mpmath's inversion of the transform the
// header gives, at 40 digits by de Hoog's method, each value checked against
// mpmath's Talbot method to 1.0E-30 (`lib/models/fmreference.py MG31 160 40`),
// with 60 more at the long end of the series of images.
// Rows: TAU, ALPHA, BETA, GAMMA (kN where the model has none), FM.
using korva::testkit::kN;
using korva::testkit::ReferenceFm;
const ReferenceFm kReferenceFm[] = {
    // in the test ranges
    {0.6526, kN, 5575.0, kN, 8.3787656339295235663e-1},
    {5.028e-05, kN, 3.332, kN, 6.1541664541801093039e-3},
    {4.664e-05, kN, 0.7686, kN, 3.3489224408491792995e-3},
    {10.67, kN, 28.95, kN, 9.9383084342114660131e-1},
    {2.241e-05, kN, 0.001582, kN, 8.43715360328929137e-6},
    {0.01194, kN, 0.003647, kN, 4.4803505499683257747e-4},
    {2.543, kN, 0.004076, kN, 7.28686428533484367e-3},
    {0.0002143, kN, 95410.0, kN, 1.6518157127557718064e-2},
    {2.877e-07, kN, 1.794, kN, 3.886163130956145341e-4},
    {128.2, kN, 0.004017, kN, 4.9316849873455095821e-2},
    {7.757e-08, kN, 0.002707, kN, 8.484302881195147805e-7},
    {21.0, kN, 0.2452, kN, 6.0138718453226243842e-1},
    {282.9, kN, 0.002346, kN, 4.3010902084064742151e-2},
    {0.0169, kN, 1.545, kN, 8.9051063147793196603e-2},
    {0.003521, kN, 56080.0, kN, 6.6954585801259248845e-2},
    {0.0005769, kN, 32130.0, kN, 2.7101405369399221545e-2},
    {74.25, kN, 5.157, kN, 9.872492651112229921e-1},
    {0.05589, kN, 0.004724, kN, 1.2542532256908686809e-3},
    {0.003611, kN, 9.123, kN, 6.1107883437653471537e-2},
    {0.0001729, kN, 279.1, kN, 1.4784249516947822759e-2},
    {0.0003596, kN, 0.06498, kN, 1.3055790000142824279e-3},
    {0.0001591, kN, 0.0882, kN, 1.1535860954194004319e-3},
    {1.813e-06, kN, 2.413, kN, 1.0741748873781530052e-3},
    {0.004046, kN, 5074.0, kN, 7.1759997488241386035e-2},
    {0.0003476, kN, 0.007763, kN, 1.6205637504439200223e-4},
    {312.6, kN, 0.1302, kN, 7.732574606583993952e-1},
    {0.00388, kN, 55.05, kN, 6.9032345325741030406e-2},
    {0.02806, kN, 0.01451, kN, 2.7033979048718650465e-3},
    {0.0005799, kN, 0.04921, kN, 1.274449283685730506e-3},
    {274.6, kN, 642.8, kN, 9.9994696929149014656e-1},
    {0.02158, kN, 84550.0, kN, 1.6575843700975374011e-1},
    {2.933e-07, kN, 5.624, kN, 5.188431400659932826e-4},
    {55.96, kN, 0.00146, kN, 1.2204855707083623995e-2},
    {2.375e-08, kN, 22.42, kN, 1.6646984831845850195e-4},
    {1.135e-05, kN, 0.1232, kN, 4.1697172194129110055e-4},
    {2.205e-08, kN, 610.3, kN, 1.6728166034054904318e-4},
    {14.48, kN, 15590.0, kN, 9.9999025658909653699e-1},
    {9.015e-07, kN, 0.1515, kN, 1.4095698940125523263e-4},
    {7.3e-08, kN, 69.66, kN, 3.0055663959016854778e-4},
    {1.068e-05, kN, 0.002722, kN, 1.0010326964336380934e-5},
    {0.2639, kN, 1145.0, kN, 5.7657276453621208231e-1},
    {0.0001731, kN, 0.1844, kN, 2.3113521130545849125e-3},
    {29.95, kN, 652.4, kN, 9.9984016884242254927e-1},
    {0.004468, kN, 0.0832, kN, 5.7933039741257408321e-3},
    {0.1266, kN, 0.003577, kN, 1.4310015056001221818e-3},
    {2.295e-07, kN, 34.92, kN, 5.2551402530763957314e-4},
    {0.004332, kN, 0.005308, kN, 3.9213089346097539422e-4},
    {6.471e-06, kN, 1975.0, kN, 2.8689363883793541351e-3},
    {0.001577, kN, 3.113, kN, 3.3914960622330610567e-2},
    {2.021e-08, kN, 0.009987, kN, 1.5861983074662635151e-6},
    {0.02901, kN, 365.3, kN, 1.9166449856096725192e-1},
    {6.505e-08, kN, 2690.0, kN, 2.8768504888333589026e-4},
    {0.002465, kN, 613.1, kN, 5.59314064040113589e-2},
    {9.754e-07, kN, 1483.0, kN, 1.1136627281761506392e-3},
    {4.347e-08, kN, 0.00302, kN, 7.0834890930307793558e-7},
    {82.54, kN, 10.94, kN, 9.9430069766158594964e-1},
    {6.869e-08, kN, 205.3, kN, 2.9430086522781038087e-4},
    {56.69, kN, 0.6278, kN, 8.8252281857427922164e-1},
    {0.0003284, kN, 419.8, kN, 2.0399679141883079007e-2},
    {0.002884, kN, 0.216, kN, 1.0763979539066158787e-2},
    {2.226e-06, kN, 0.4998, kN, 5.6102283936671741775e-4},
    {0.126, kN, 1908.0, kN, 4.0030967909373653522e-1},
    {55.85, kN, 0.001044, kN, 8.7428642834400357046e-3},
    {0.0005037, kN, 1.322, kN, 1.4418174403813453314e-2},
    {21.29, kN, 0.005347, kN, 2.7232373367598973622e-2},
    {0.01188, kN, 0.001134, kN, 1.393105873563422452e-4},
    {679.7, kN, 0.002205, kN, 6.1698261692377484493e-2},
    {0.000411, kN, 10630.0, kN, 2.2873631310043019252e-2},
    {2.544e-05, kN, 6.45, kN, 4.9273913263816986366e-3},
    {1.074e-08, kN, 42290.0, kN, 1.1693564908812380185e-4},
    {0.02736, kN, 0.002695, kN, 5.0165255214779155234e-4},
    {3.909, kN, 8.28, kN, 9.6166749863604428449e-1},
    {3.139e-08, kN, 91.86, kN, 1.9776456526117037782e-4},
    {0.000531, kN, 0.01833, kN, 4.6803275345334398764e-4},
    {4.805e-08, kN, 0.01144, kN, 2.7976131124251381501e-6},
    {6.174e-05, kN, 66.7, kN, 8.7352539877025175662e-3},
    {3.937e-08, kN, 250.1, kN, 2.2299993975969175949e-4},
    {0.01278, kN, 1.148, kN, 6.8175463190712139e-2},
    {0.002222, kN, 0.01814, kN, 9.4766942552591930636e-4},
    {0.02262, kN, 59010.0, kN, 1.6970475066414755986e-1},
    {6.78e-08, kN, 44580.0, kN, 2.9380566437981967166e-4},
    {25.89, kN, 0.006109, kN, 3.4118799532637314484e-2},
    {0.217, kN, 0.8005, kN, 2.3352173863765996594e-1},
    {498.3, kN, 0.003438, kN, 8.1028006864305690695e-2},
    {0.03573, kN, 0.0015, kN, 3.1945660568096785913e-4},
    {8.558e-07, kN, 18050.0, kN, 1.0437996344413931869e-3},
    {4.162e-05, kN, 0.007152, kN, 5.169381491649782704e-5},
    {3.97e-08, kN, 0.03178, kN, 6.9249573074154807863e-6},
    {167.0, kN, 0.004828, kN, 6.6677217779279742524e-2},
    {0.02626, kN, 20610.0, kN, 1.8284426737839403007e-1},
    {1.973e-06, kN, 274.6, kN, 1.5792101316313571601e-3},
    {8.94e-08, kN, 0.3528, kN, 8.7987058816828816348e-5},
    {8.186, kN, 0.3222, kN, 5.4394172299022253196e-1},
    {0.03939, kN, 0.006184, kN, 1.3763856104217418922e-3},
    {0.002236, kN, 0.01483, kN, 7.7972024893597602322e-4},
    {107.5, kN, 15.95, kN, 9.9657778421297950363e-1},
    {27.22, kN, 0.003362, kN, 1.9485047939309108068e-2},
    {3.41e-06, kN, 3.739, kN, 1.6439969416014108894e-3},
    {1.272, kN, 0.07737, kN, 8.9685157354900972486e-2},
    {0.00537, kN, 0.0135, kN, 1.1014181215854714367e-3},
    {0.01879, kN, 0.104, kN, 1.4570777125314883953e-2},
    {0.001773, kN, 0.003176, kN, 1.5042249481063736663e-4},
    {133.3, kN, 554.6, kN, 9.9991166725095117246e-1},
    {93.49, kN, 5.542, kN, 9.8943525743867570784e-1},
    {0.01484, kN, 23480.0, kN, 1.3745277553577237472e-1},
    {0.0005514, kN, 430.1, kN, 2.6435033183328634373e-2},
    {0.01238, kN, 0.009447, kN, 1.1749672870559568452e-3},
    {6.313e-06, kN, 26760.0, kN, 2.8350239037965247341e-3},
    {19.18, kN, 0.006051, kN, 2.9202422647585999002e-2},
    {0.1329, kN, 7871.0, kN, 4.1127848632337677838e-1},
    {0.00825, kN, 0.3843, kN, 2.8452615773537983528e-2},
    {6.781e-08, kN, 0.01419, kN, 4.111165904422675641e-6},
    {2.915e-06, kN, 0.7971, kN, 8.5450558149162942414e-4},
    {3.57e-08, kN, 29.17, kN, 2.0613431115440522809e-4},
    {0.03516, kN, 3679.0, kN, 2.1152488210996275781e-1},
    {3.496e-06, kN, 1549.0, kN, 2.1084363302304676414e-3},
    {6.47e-07, kN, 46.5, kN, 8.8851863944595749978e-4},
    {2.048e-08, kN, 31.04, kN, 1.5644051632160951902e-4},
    {0.05209, kN, 1108.0, kN, 2.5730039455733117334e-1},
    {844.3, kN, 148.1, kN, 9.9986884247912551346e-1},
    {1.483e-07, kN, 0.08348, kN, 3.3480133122723994775e-5},
    {0.001421, kN, 2626.0, kN, 4.2519362774000810562e-2},
    {0.0005033, kN, 44.53, kN, 2.4758456675516677375e-2},
    {0.03339, kN, 2.688, kN, 1.5028015033490946204e-1},
    {1.777e-06, kN, 166.9, kN, 1.4952176459260926294e-3},
    {6.448e-05, kN, 14940.0, kN, 9.0602150372602134407e-3},
    {4.152e-07, kN, 42770.0, kN, 7.2706556739158569696e-4},
    {1.138e-07, kN, 1.857, kN, 2.4741604122746802445e-4},
    {3.298e-07, kN, 293.4, kN, 6.4580691185294916448e-4},
    {4.788, kN, 4.948, kN, 9.4372871920922742283e-1},
    {0.0004783, kN, 4.485, kN, 2.0178601571156275524e-2},
    {19.59, kN, 0.009439, kN, 4.5421901370052008806e-2},
    {0.004352, kN, 2129.0, kN, 7.4403876062268101717e-2},
    {1.473e-08, kN, 0.00485, kN, 6.6099311295858587355e-7},
    {1.895e-08, kN, 0.01015, kN, 1.5607733486185969324e-6},
    {0.0001443, kN, 0.3411, kN, 3.4475357767807940087e-3},
    {0.0003589, kN, 0.04066, kN, 8.3521887617524695314e-4},
    {2.657e-05, kN, 0.07482, kN, 4.0488603835897795678e-4},
    {1.02e-08, kN, 68620.0, kN, 1.139590489778104865e-4},
    {0.5958, kN, 0.001066, kN, 9.2740454686346033722e-4},
    {2.909e-07, kN, 389.3, kN, 6.0703365862623528383e-4},
    {0.1841, kN, 1.622, kN, 2.9938225055516139216e-1},
    {1.658e-08, kN, 0.01645, kN, 2.3514037393701818038e-6},
    {0.7194, kN, 3.507, kN, 6.8739120806508273792e-1},
    {1.795e-06, kN, 0.003068, kN, 4.6239408013804325575e-6},
    {478.8, kN, 36.67, kN, 9.992963778115862226e-1},
    {1.643e-05, kN, 109.0, kN, 4.5321852580367551098e-3},
    {0.0005577, kN, 0.01779, kN, 4.6577175639750452398e-4},
    {0.1115, kN, 0.003561, kN, 1.3369669516906446807e-3},
    {6.482e-08, kN, 0.4763, kN, 9.2686297605453899182e-5},
    {6.058e-07, kN, 0.04111, kN, 3.4679318362993318696e-5},
    {0.000467, kN, 22.4, kN, 2.3342408254610279983e-2},
    {840.5, kN, 0.09839, kN, 8.1255786075315429395e-1},
    {0.4639, kN, 1249.0, kN, 7.4138590958312244276e-1},
    {8.567, kN, 34690.0, kN, 9.9999420108020045261e-1},
    {76.46, kN, 27.02, kN, 9.9760155843432889878e-1},
    {1.264e-05, kN, 124.2, kN, 3.9796590222629991397e-3},
    {0.1942, kN, 2.234, kN, 3.4328390439350867213e-1},
    {1.096e-07, kN, 0.01492, kN, 5.4915804306191804816e-6},
    {0.009814, kN, 0.02866, kN, 3.1144575786048542188e-3},
    // far outside
    {2.492e-157, kN, 6.364e-13, kN, 3.5847531024688216394e-91},
    {2.931e-53, kN, 16930000000.0, kN, 6.1088993322675596122e-27},
    {7.628e-141, kN, 6.271e-18, kN, 6.180124188957095424e-88},
    {2.773e-164, kN, 1.795e-38, kN, 3.3728299606057064025e-120},
    {1.474e-126, kN, 6.596e-39, kN, 9.0361711489765218146e-102},
    {1.258e-250, kN, 5.822e-34, kN, 7.3683047699539303247e-159},
    {2.401e-112, kN, 15740.0, kN, 1.7483305581906947247e-56},
    {6.299e-219, kN, 5.739e+18, kN, 8.955521141891626461e-110},
    {9.892e-183, kN, 6.572e+18, kN, 1.1222693783811544733e-91},
    {1.643e-53, kN, 4.69e-33, kN, 2.1450957565331761649e-59},
    {1.763e-104, kN, 2.823e-38, kN, 4.229529842833566809e-90},
    {2.044e-93, kN, 1.664e+24, kN, 5.1014719733020904509e-47},
    {18510000000.0, kN, 8.143e-27, kN, 1.2500940943008977187e-21},
    {1.602e+37, kN, 3.444e-28, kN, 1.5554263697385785478e-9},
    {3.951e-76, kN, 6.317e-06, kN, 1.4168266188133893375e-43},
    {1.864e-39, kN, 3.397e-32, kN, 1.654906875140122647e-51},
    {6.942e-276, kN, 457200000.0, kN, 2.9730167979489211973e-138},
    {1.129e-104, kN, 2.154e-35, kN, 2.5825439982763444696e-87},
    {1.962e-283, kN, 2.547e-38, kN, 1.2730149554597052028e-179},
    {2.934e-232, kN, 1.188e-20, kN, 2.2961568680298129318e-136},
    {1.393e-261, kN, 8.339e-34, kN, 3.5119198144714571565e-164},
    {2.513e+35, kN, 0.00323, kN, 9.9999999999999965156e-1},
    {5.281e-223, kN, 3.294e-15, kN, 2.7010755883956946507e-126},
    {3.556e-11, kN, 326.1, kN, 6.7082029016086451623e-6},
    {2.515e-233, kN, 2.983e+19, kN, 5.6587962103339030945e-117},
    {1.29e-149, kN, 22.49, kN, 3.8802200293375447287e-75},
    {1.581e-161, kN, 6.716e-33, kN, 3.0132258307610326354e-113},
    {7.785e-247, kN, 1.98e+19, kN, 9.9559880754062983026e-124},
    {2.59e-118, kN, 31900000.0, kN, 1.8159543535321394204e-59},
    {3.934e-23, kN, 2.741e-12, kN, 1.9399086191590420825e-23},
    {3.474e-184, kN, 334400000000000.0, kN, 2.1031486344074516925e-92},
    {3.253e-143, kN, 1.57e-11, kN, 1.0104079237638834515e-82},
    {4.015e-125, kN, 4.922e-32, kN, 3.5191634911431206018e-94},
    {6.322e-200, kN, 3.647e-29, kN, 1.0347086229522469391e-128},
    {4.911e-255, kN, 4.429e-31, kN, 3.5022384093709640535e-158},
    {3.513e+34, kN, 117500000000.0, kN, 1.0},
    {3.034e-208, kN, 1.324e-15, kN, 2.6022608779476393939e-119},
    {2.307e-146, kN, 7.58e-05, kN, 1.2990179251227498896e-77},
    {1.05e-138, kN, 6.693e+17, kN, 1.1562445770562215812e-69},
    {4.056e-127, kN, 5.183e-11, kN, 3.724648047363609329e-74},
    // TAU 10..50, BETA 1.0E-03..1.0E+12
    {11.29, kN, 2831000000.0, kN, 9.9999999993814082499e-1},
    {15.55, kN, 134.3, kN, 9.9891046981418993503e-1},
    {42.62, kN, 121.5, kN, 9.9928304073204129129e-1},
    {44.13, kN, 324600000.0, kN, 9.9999999973634117713e-1},
    {34.4, kN, 0.001646, kN, 1.0800004973329312576e-2},
    {41.88, kN, 13340000000.0, kN, 9.9999999999341158833e-1},
    {42.04, kN, 18580.0, kN, 9.9999527883449031326e-1},
    {49.04, kN, 1403.0, kN, 9.9994217889809703131e-1},
    {12.67, kN, 0.04242, kN, 1.4949988582732638164e-1},
    {40.36, kN, 9149000.0, kN, 9.9999999021129122187e-1},
    {11.13, kN, 1374000000.0, kN, 9.9999999987195234577e-1},
    {11.91, kN, 1650000.0, kN, 9.9999989792358010847e-1},
    {15.89, kN, 112300.0, kN, 9.9999871168915956815e-1},
    {46.8, kN, 0.06601, kN, 3.5804392517132841588e-1},
    {30.73, kN, 6108.0, kN, 9.9998315135685736167e-1},
    {10.17, kN, 98.39, kN, 9.9813728228369506823e-1},
    {20.06, kN, 2876000.0, kN, 9.9999995543949496212e-1},
    {38.68, kN, 3.018, kN, 9.6972169570276691673e-1},
    {24.5, kN, 35360000000.0, kN, 9.9999999999673101837e-1},
    {45.64, kN, 83310.0, kN, 9.9999899010586396858e-1},
    {35.61, kN, 105900000.0, kN, 9.9999999909865860253e-1},
    {24.01, kN, 197100000000.0, kN, 9.9999999999940741174e-1},
    {19.94, kN, 12200000000.0, kN, 9.9999999998946271421e-1},
    {25.75, kN, 8277000.0, kN, 9.9999998638735674781e-1},
    {10.52, kN, 187000.0, kN, 9.999990375849644967e-1},
    {30.67, kN, 116300000000.0, kN, 9.9999999999911423546e-1},
    {22.45, kN, 0.4318, kN, 7.4690601369324761468e-1},
    {43.57, kN, 1333.0, kN, 9.9993537844675253896e-1},
    {22.88, kN, 2.801, kN, 9.5737990320367281685e-1},
    {40.36, kN, 7897000000.0, kN, 9.9999999998865937741e-1},
    {12.34, kN, 0.02746, kN, 9.9972561657801012385e-2},
    {11.51, kN, 0.9753, kN, 8.3226394476552594737e-1},
    {18.42, kN, 728600000000.0, kN, 9.9999999999981614989e-1},
    {12.66, kN, 212200000.0, kN, 9.9999999923157910943e-1},
    {38.28, kN, 0.3643, kN, 7.6783556352804262853e-1},
    {12.88, kN, 78790000.0, kN, 9.9999999794929786272e-1},
    {45.62, kN, 6265000000.0, kN, 9.9999999998656775758e-1},
    {13.92, kN, 1738.0, kN, 9.9991076829939127358e-1},
    {18.23, kN, 3900000000.0, kN, 9.9999999996546745033e-1},
    {13.24, kN, 1788000000.0, kN, 9.9999999991093649837e-1},
    {19.01, kN, 51220000.0, kN, 9.999999974272155128e-1},
    {18.84, kN, 153700000000.0, kN, 9.9999999999913862161e-1},
    {13.25, kN, 992800000.0, kN, 9.9999999983966787039e-1},
    {41.85, kN, 4493000000.0, kN, 9.999999999804314653e-1},
    {21.17, kN, 0.01812, kN, 8.7446045496224747498e-2},
    {27.37, kN, 6099.0, kN, 9.9998209572389206444e-1},
    {21.96, kN, 0.9801, kN, 8.7819363645114899781e-1},
    {31.02, kN, 645100000000.0, kN, 9.9999999999984123631e-1},
    {19.87, kN, 8034000000.0, kN, 9.9999999998396946828e-1},
    {13.37, kN, 21.85, kN, 9.9275046401669488233e-1},
    {11.9, kN, 990400.0, kN, 9.9999982986544311407e-1},
    {27.2, kN, 297.2, kN, 9.9963140088829974902e-1},
    {48.96, kN, 0.001614, kN, 1.2615911655019549339e-2},
    {16.36, kN, 210500000.0, kN, 9.9999999932308889516e-1},
    {30.77, kN, 0.003678, kN, 2.2607085589135279172e-2},
    {12.55, kN, 742000000.0, kN, 9.9999999977920303624e-1},
    {20.44, kN, 0.003996, kN, 2.0058368449252795324e-2},
    {33.54, kN, 0.3258, kN, 7.3025921250803323183e-1},
    {19.13, kN, 0.00667, kN, 3.2071734949816554849e-2},
    {21.65, kN, 58.05, kN, 9.9787772480906684685e-1},
};

TEST(ExactFm, WithinE13OfTheReference) {
  korva::testkit::expectreferencefm(
      "MG31", kReferenceFm, [](const ReferenceFm& r) { return mg31::Model({.beta = r.beta}).at(r.tau).fm; },
      [](const ReferenceFm& r) { return mg31::exactfm(r.beta, r.tau); });
}

}  // namespace

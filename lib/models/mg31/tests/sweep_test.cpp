// The printed fraction migrated of DOMDFI against the inverted transform
// BETA tanh q / (s q (tanh q + BETA)) over the model's whole input range,
// and the cut-off path: the evaluator's value, the note only when true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "evaluation/frame.h"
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
    mg31::evaluateat(in, hours, curve);
    const double final = beta > 0 ? 1.0 : 0.0;
    double most = 0, shown = 0;  // the largest value and printed value so far
    double exact = 0;            // the last exact value
    for (std::size_t i = 0; i < hours.size(); ++i) {
      const korva::Result& r = curve[i];
      SCOPED_TRACE(::testing::Message() << "BETA " << beta << " TAU " << r.tau);
      if (r.error) {
        ADD_FAILURE() << r.error->message;
        EXPECT_FALSE(r.error->lines.empty()) << r.error->message;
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
    const mg31::SeriesSum s = mg31::domdfisum(r.beta, r.tau);
    EXPECT_TRUE(s.cut_off) << r.beta << " " << r.tau;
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
    EXPECT_THROW(mg31::DOMDFI(beta, 1.0), korva::RunError) << beta;
    EXPECT_THROW(mg31::Model({.beta = beta}).at(1.0), korva::RunError) << beta;
  }
  for (double tau : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    EXPECT_THROW(mg31::DOMDFI(1.0, tau), korva::RunError) << tau;
    EXPECT_THROW(mg31::Model({.beta = 1.0}).at(tau), korva::RunError) << tau;
  }
  try {
    mg31::Model({.beta = -1.0}).at(2.0);
    ADD_FAILURE() << "no report";
  } catch (const korva::RunError& e) {
    EXPECT_STREQ(e.what(),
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
  EXPECT_GT(fast, 2000);
  EXPECT_GT(cut, 500);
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
    if (mg31::domdfisum(beta, lo).cut_off || !mg31::domdfisum(beta, hi).cut_off)
      continue;
    for (int k = 0; k < 70; ++k) {
      const double mid = std::sqrt(lo * hi);
      (mg31::domdfisum(beta, mid).cut_off ? hi : lo) = mid;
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

}  // namespace

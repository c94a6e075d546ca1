// The printed fraction migrated of DOMDFI against the inverted transform
// BETA tanh q / (s q (tanh q + BETA)) over the model's whole input range,
// and the cut-off path: the evaluator's value, the note only when true.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "frame.h"
#include "listing.h"
#include "mg31.h"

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
                 "DOMDFI: BETA -1.00E+00 and TAU 2.00E+00 are outside the "
                 "model (BETA >= 0, TAU > 0)");
  }
}

// What the listing shows of a fraction: the result line or the note.
std::string listed(const korva::Fm& f) {
  korva::Listing l;
  korva::writefraction(l, f, false);
  return l.text;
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
    EXPECT_EQ(got.fm, want.fm) << where;  // the reference's own value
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
    const double scale = std::pow(10.0, std::floor(std::log10(f.fm)) - 2);
    const double target = (std::floor(f.fm / scale - 0.5) + 1.5) * scale;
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

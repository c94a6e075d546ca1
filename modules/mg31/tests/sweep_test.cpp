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

TEST(Domdfi, RejectsInputsOutsideTheModel) {
  for (double beta : {-1.0, std::nan(""), HUGE_VAL})
    EXPECT_THROW(mg31::DOMDFI(beta, 1.0), korva::RunError) << beta;
  for (double tau : {0.0, -1.0, std::nan("")})
    EXPECT_THROW(mg31::DOMDFI(1.0, tau), korva::RunError) << tau;
}

}  // namespace

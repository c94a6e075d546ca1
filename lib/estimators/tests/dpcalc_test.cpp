// DPCALC: every rule of every category, both sides of each threshold (the
// thresholds compared in their single-precision form), the worked values
// and the failure for a molecular weight without a logarithm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "inputs/deck.h"
#include "estimators/estimators.h"
#include "evaluation/checks.h"
#include "views/listing/sections.h"
#include "views/listing/listing.h"

namespace {

constexpr korva::Module kMG23 = korva::Module::MG23;

// The estimate and its listing line.
double estimate(double mw, int cat, korva::Listing& l) {
  const double d = korva::DPCALC(mw, cat);
  korva::writediffusivityestimate(l, d);
  return d;
}

struct DpCase {
  int cat;
  double x;  // log10 of the molecular weight
  double d;  // expected coefficient (independent single-precision calculation)
};

// "between": x lies between the decimal threshold and its single-precision
// value, so only a comparison with the single-precision value picks the rule.
const DpCase kDp[] = {
    {1, 1, 3.1332865258861424e-05},  // interior, rule 1
    {1, 1.4999998999999999, 2.0137249353355689e-05},  // just below 1.5, rule 1
    {1, 1.5000001000000001, 2.0183660651157542e-05},  // just above 1.5, rule 2
    {1, 1.8125, 7.8636664630273903e-06},  // interior, rule 2
    {1, 2.1249999000000002, 3.0637281963118608e-06},  // just below 2.125, rule 2
    {1, 2.1250000999999998, 1.5803369207707502e-06},  // just above 2.125, rule 3
    {1, 2.625, 6.8194594282786945e-08},  // interior, rule 3
    {2, 0.9375, 3.8792680756553271e-06},  // interior, rule 1
    {2, 1.3749998999999999, 1.5048731288746095e-06},  // just below 1.375, rule 1
    {2, 1.3750001000000001, 1.5399253846177702e-06},  // just above 1.375, rule 2
    {2, 1.8425, 2.8109286111940283e-07},  // interior, rule 2
    {2, 2.3099998427795412, 5.1309767219864014e-08},  // just below 2.31, rule 2
    {2, 2.3100000427795409, 4.989991652702827e-08},  // just above 2.31, rule 3
    {2, 2.3099999713897708, 4.9899945154107794e-08},  // between 2.31 and its single-precision form, rule 3
    {2, 2.8100000000000001, 8.9763538380924221e-10},  // interior, rule 3
    {3, 1.165, 1.7741900618770168e-07},  // interior, rule 1
    {3, 1.8299999429153442, 2.0796978267617903e-08},  // just below 1.83, rule 1
    {3, 1.8300001429153443, 2.0497434217832016e-08},  // just above 1.83, rule 2
    {3, 1.8300000214576722, 2.0796973002020295e-08},  // between 1.83 and its single-precision form, rule 1
    {3, 2.1899999999999999, 3.8734663904472947e-09},  // interior, rule 2
    {3, 2.5499998523162843, 7.3198147873498262e-10},  // just below 2.55, rule 2
    {3, 2.550000052316284, 7.0631808858901658e-10},  // just above 2.55, rule 3
    {3, 2.549999976158142, 7.0631861127992687e-10},  // between 2.55 and its single-precision form, rule 3
    {3, 3.0499999999999998, 5.482777908451067e-12},  // interior, rule 3
    {4, 1.2749999999999999, 8.912509381337459e-08},  // interior, rule 1
    {4, 2.0499998523162843, 2.5118881398658314e-09},  // just below 2.05, rule 1
    {4, 2.050000052316284, 2.5118851866811185e-09},  // just above 2.05, rule 2
    {4, 2.049999976158142, 2.5118869486245355e-09},  // between 2.05 and its single-precision form, rule 2
    {4, 2.5499999999999998, 2.5118863970352577e-11},  // interior, rule 2
    {5, 1.0625, 1.7782794100389227e-07},  // interior, rule 1
    {5, 1.6249998999999999, 1.000000921034464e-09},  // just below 1.625, rule 1
    {5, 1.6250001000000001, 1.1220168761548445e-09},  // just above 1.625, rule 2
    {5, 1.7250000000000001, 1.0232940933435518e-10},  // interior, rule 2
    {5, 1.8249999476837158, 9.3325655614649458e-12},  // just below 1.825, rule 2
    {5, 1.8250001476837159, 4.122857339689426e-11},  // just above 1.825, rule 3
    {5, 1.825000023841858, 9.3325485412121505e-12},  // between 1.825 and its single-precision form, rule 2
    {5, 2.3250000000000002, 1.1566445120485002e-16},  // interior, rule 3
    {6, 0.96499999999999997, 1.4893606100277417e-06},  // interior, rule 1
    {6, 1.4299998475479125, 3.5156122093297265e-10},  // just below 1.43, rule 1
    {6, 1.4300000475479127, 5.0547492696775456e-10},  // just above 1.43, rule 2
    {6, 1.4299999737739562, 5.0547573496214576e-10},  // between 1.43 and its single-precision form, rule 2
    {6, 1.9299999999999997, 9.9701144079194178e-15},  // interior, rule 2
};

TEST(Dpcalc, EachRuleAndThreshold) {
  for (const auto& c : kDp) {
    char where[64];
    std::snprintf(where, sizeof where, "category %d, log10(MW) = %.10f",
                  c.cat, c.x);
    SCOPED_TRACE(where);
    const double mw = std::pow(10.0, c.x);
    double d = 0;
    korva::Listing l;
    d = estimate(mw, c.cat, l);
    EXPECT_NEAR(d, c.d, 1e-12 * c.d);
    EXPECT_EQ(l.text, "      ESTD. DIFFUSION COEFFICIENT IN POLYMER (CM2/S)" +
                          std::string(7, ' ') + korva::fmtvalue(c.d) + "\r\n");
  }
}

TEST(Dpcalc, WorkedValuesAsListed) {
  struct Case {
    int cat;
    double mw;
    const char* shown;
  };
  const Case cases[] = {
      {3, 100.0, "  9.33E-09"},  // LDPE, Y = -8.03
      {1, 10.0, "  3.13E-05"},   // silicone rubber, Y = -4.504
  };
  for (const auto& c : cases) {
    korva::Listing l;
    estimate(c.mw, c.cat, l);
    EXPECT_EQ(l.text.substr(59), std::string(c.shown) + "\r\n") << c.cat;
  }
}

// Silicone rubber jumps at X = 2.125 by a factor of about 1.9.
TEST(Dpcalc, SiliconeRubberJumpsAtItsUpperThreshold) {
  double below, above;
  korva::Listing l;
  below = estimate(std::pow(10.0, 2.125 - 1e-9), 1, l);
  above = estimate(std::pow(10.0, 2.125 + 1e-9), 1, l);
  EXPECT_NEAR(below / above, 1.9387, 1e-3);
}

TEST(Dpcalc, CodesOutsideOneToSixTakeTheSiliconeRubberRule) {
  for (double mw : {10.0, 60.0, 500.0}) {
    double want;
    korva::Listing l;
    want = estimate(mw, 1, l);
    for (int cat : {0, 7, 8, -1, 99}) {
      double d;
      d = estimate(mw, cat, l);
      EXPECT_EQ(d, want) << "code " << cat << ", MW " << mw;
    }
  }
}

TEST(Dpcalc, MolecularWeightWithoutALogarithmIsAReportNotAValue) {
  struct Case {
    double mw;
    const char* shown;
  };
  for (const Case& c : {Case{0.0, "0.00E+00"}, Case{-50.0, "-5.00E+01"}}) {
    double d = 7;
    korva::Listing l;
    try {
      d = estimate(c.mw, 3, l);
      ADD_FAILURE() << "no error for molecular weight " << c.mw;
    } catch (const korva::Failure& e) {
      EXPECT_EQ(korva::reporttext(kMG23, e.error),
                std::string("MG23.INP line 3: the molecular weight ") +
                    c.shown +
                    " is not greater than 0, so the diffusion coefficient "
                    "cannot be estimated from it");
    }
    EXPECT_EQ(l.text, "");  // no estimate line
    EXPECT_EQ(d, 7);
  }
}

// log10(1.0E-300) = -300 gives 10^2341 in the PVC rule.
TEST(Dpcalc, EstimateBeyondTheRangeOfNumbersIsAReport) {
  korva::Listing l;
  try {
    estimate(1.0e-300, 6, l);
    ADD_FAILURE() << "no error";
  } catch (const korva::Failure& e) {
    EXPECT_EQ(korva::reporttext(kMG23, e.error),
              "MG23.INP line 3: the molecular weight 1.00-300 gives a "
              "diffusion coefficient beyond the range of numbers");
  }
  EXPECT_EQ(l.text, "");
}

}  // namespace

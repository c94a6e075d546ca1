// DOMMFI: the series with its term counts, the Laplace evaluator that takes
// over when the series is cut off, and the listing lines of both paths.
#include <gtest/gtest.h>

#include <limits>
#include <cstdio>
#include <cmath>
#include <random>
#include <string>

#include "fmreference.h"
#include "evaluation/checks.h"
#include "inputs/deck.h"
#include "views/listing/sections.h"
#include "views/listing/listing.h"
#include "models/mg23/mg23.h"

namespace {

constexpr double kPi = 3.141592653589793;

double shorttime(double tau) { return 2 * std::sqrt(tau / kPi); }

// Expected sums from an independent summation of the same series in Python.
struct SeriesCase {
  double tau;
  int terms;
  bool converged;
  double fm;
  const char* printed;  // columns 60-69 of "FRACTION MIGRATED"
};

const SeriesCase kSeries[] = {
    {1.0e-2, 13, true, 0.1128379167276825, "  1.13E-01"},
    {1.0, 2, true, 0.9312596784633337, "  9.31E-01"},
    {10.0, 1, true, 0.9999999999844044, "  1.00E+00"},
    {1.0e6, 1, true, 1.0, "  1.00E+00"},  // exp underflows to 0: no error
    {1.0e-1, 5, true, 0.3568234004524548, "  3.57E-01"},
    {1.0e-6, 998, true, 1.1283796541605566e-3, "  1.13E-03"},
    {9.94e-7, 1000, true, 1.1249894332824204e-3, "  1.12E-03"},  // last term
    {9.9e-7, 1000, false, 1.1227236140837257e-3, nullptr},
    {1.0e-7, 1000, false, 3.752477134212578e-4, nullptr},
};

TEST(Dommfi, SeriesTermCountsAndSums) {
  for (const auto& c : kSeries) {
    SCOPED_TRACE("TAU = " + std::to_string(c.tau));
    const korva::SeriesOutcome s = mg23::dommfiseries(c.tau);
    EXPECT_EQ(s.terms, c.terms);
    EXPECT_EQ(!s.cutoff, c.converged);
    EXPECT_NEAR(s.fm, c.fm, 1e-14 * c.fm);
  }
}

TEST(Dommfi, ConvergedSeriesWritesTheResultLine) {
  for (const auto& c : kSeries) {
    if (!c.converged) continue;
    SCOPED_TRACE("TAU = " + std::to_string(c.tau));
    korva::Listing l;
    const korva::Fm r = mg23::DOMMFI(c.tau);
    korva::writefraction(l, r, false);
    const double fm = r.printed;
    EXPECT_NEAR(fm, c.fm, 1e-14 * c.fm);
    EXPECT_EQ(l.text, std::string(6, ' ') + "FRACTION MIGRATED" +
                          std::string(36, ' ') + c.printed + "\r\n");
  }
}

// Where the series is slow the transform is accurate, and vice versa; in
// between both converge and must agree far below the printed precision.
// (At TAU = 1.0E-06 the series stops with a tail of about 5E-10 left.)
TEST(FmLaplace, AgreesWithTheConvergedSeries) {
  for (double tau : {1.0e-6, 1.0e-5, 1.0e-4, 1.0e-3, 1.0e-2, 0.1, 0.5, 1.0,
                     2.0, 5.0, 10.0}) {
    SCOPED_TRACE("TAU = " + std::to_string(tau));
    const korva::SeriesOutcome s = mg23::dommfiseries(tau);
    ASSERT_FALSE(s.cutoff);
    EXPECT_NEAR(mg23::fmlaplace(tau), s.fm, 1e-9);
  }
}

// Below TAU = 1.0E-03 the short-time form is exact to double precision:
// the inversion agrees with it down to where the contour leaves the range
// of doubles.
TEST(FmLaplace, MatchesTheShortTimeForm) {
  for (double tau : {1.0e-99, 1.0e-30, 1.0e-12, 1.0e-9, 7.85e-9,
                     1.0e-7, 9.9e-7, 1.0e-5, 9.9e-4}) {
    SCOPED_TRACE("TAU = " + std::to_string(tau));
    EXPECT_NEAR(mg23::fmlaplace(tau), shorttime(tau), 1e-11 * shorttime(tau));
  }
}

// Below that the short-time form is the value: checked against 2 sqrt(TAU/pi)
// worked out apart, at 40 digits.
TEST(FmLaplace, TinyTauGivesTheShortTimeValue) {
  const std::pair<double, double> cases[] = {
      {1.0e-150, 1.1283791670955125e-75},
      {1.0e-280, 1.1283791670955127e-140},
      {1.0e-300, 1.1283791670955126e-150},
      {4.9406564584124654e-324, 2.5081146663982348e-162},  // subnormal
      {0.0, 0.0},
  };
  for (auto [tau, want] : cases)
    EXPECT_NEAR(mg23::fmlaplace(tau), want, 1e-15 * want) << tau;
}

const char* const kAdvice =
    "\r\n"
    "      NOTE: GIVEN THE ABOVE INPUT AND THE ESTIMATED\r\n"
    "      TAU VALUE, MIGRATION IS VERY CLOSE TO ZERO {<1.0E-04}.\r\n"
    "\r\n"
    "      RECOMMENDATION: INCREASE EXPOSURE TIME, INCREASE     \r\n"
    "      MIGRANT-POLYMER DIFFUSION COEFFICIENT, OR REDUCE POLYMER\r\n"
    "      THICKNESS, AND RE-RUN SCENARIO.\r\n"
    "\r\n";

// The cut-off path: the advice's claim "<1.0E-04" only where it is true
// (FM = 1.0E-04 near TAU = 7.854E-09), the evaluator's value otherwise.
TEST(Dommfi, CutOffSeriesUsesTheEvaluator) {
  struct Case {
    double tau;
    const char* listing;
  };
  const std::string result = "      FRACTION MIGRATED" + std::string(36, ' ');
  const Case cases[] = {
      {1.0e-7, nullptr},   // 3.57E-04: the old note would claim < 1.0E-04
      {9.9e-7, nullptr},   // just below where the series converges
      {7.90e-9, nullptr},  // 1.0029E-04
      {7.80e-9, kAdvice},  // 9.9656E-05
      {1.0e-12, kAdvice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("TAU = " + std::to_string(c.tau));
    ASSERT_TRUE(mg23::dommfiseries(c.tau).cutoff);
    korva::Listing l;
    const korva::Fm r = mg23::DOMMFI(c.tau);
    korva::writefraction(l, r, false);
    const double fm = r.printed;
    EXPECT_TRUE(r.cutoff);
    EXPECT_EQ(r.advice(), c.listing != nullptr);
    EXPECT_NEAR(fm, shorttime(c.tau), 1e-10 * shorttime(c.tau));
    if (c.listing) {
      EXPECT_EQ(l.text, c.listing);
    } else {
      EXPECT_EQ(l.text, result + korva::fmtvalue(shorttime(c.tau)) + "\r\n");
    }
  }
}

TEST(Dommfi, CutOffValuesAsPrinted) {
  EXPECT_EQ(korva::fmtvalue(mg23::DOMMFI(1.0e-7).printed), "  3.57E-04");
  EXPECT_EQ(korva::fmtvalue(mg23::DOMMFI(7.90e-9).printed), "  1.00E-04");
}

}  // namespace

namespace {

// Far beyond any real deck, TAU from 1.0E-30 to 1.0E+40: every fraction lies
// in [0, 1] and none falls as TAU grows.
TEST(Dommfi, BetweenZeroAndOneAndRisingOverEveryTau) {
  double last = 0;
  for (double e = -30; e <= 40; e += 0.25) {
    const double tau = std::pow(10.0, e);
    const korva::Fm f = mg23::DOMMFI(tau);
    ASSERT_TRUE(f.fm >= 0 && f.fm <= 1) << "TAU " << tau << ": " << f.fm;
    EXPECT_GE(f.fm, last) << "TAU " << tau;
    last = f.fm;
  }
  EXPECT_EQ(last, 1.0);
}

// The early-time form (images of the far face) and the series are one
// function written two ways (their sum over images and over eigenvalues):
// where both are exact to the rounding of a double, between TAU 0.01 (the
// series' terms fall below 1.0E-18 within about 20) and 1 (the images
// within 6), they agree to it (to the rounding of 1 - SUM at the short end).
TEST(EarlyForm, AgreesWithTheSeriesWhereBothAreExact) {
  double worst = 0;
  for (double lt = -2; lt <= 0; lt += 0.01) {
    const double tau = std::pow(10.0, lt);
    const double image = mg23::imagefm(tau), series = mg23::longfm(tau);
    // (1 - SUM rounds to a few units of 2^-53 absolute.)
    EXPECT_NEAR(image, series, 4e-16 * series + 4 * 0x1p-53) << "TAU " << tau;
    worst = std::fmax(worst, std::fabs(image / series - 1));
  }
  std::printf("early form against the series: worst %.2e\n", worst);
  // Below TAU 0.024 no image counts: FM is 2 sqrt(TAU/pi) to the last bits.
  for (double tau : {1.0e-300, 1.0e-30, 1.0e-8, 1.0e-3, 0.02}) {
    const double early = 2 * std::sqrt(tau) / std::sqrt(kPi);
    EXPECT_NEAR(mg23::imagefm(tau), early, 3e-16 * early) << tau;
  }
}

// The fast path below TAU 1.0E-03 lists what the full series lists: the
// same three digits, cut-off decision and advice, over a random sweep
// (6,000 cases, TAU 1.0E-12 .. 1.0E-03; 200,000 during its making), at
// TAU on either side of where the series stops being cut off (by
// bisection), and at TAU where FM lies on a rounding boundary of the
// printed digits; the sweep reaches every branch.
TEST(FastPath, ListsWhatTheFullSeriesLists) {
  auto same = [](double tau) {
    SCOPED_TRACE(testing::Message() << "TAU " << tau);
    const korva::Fm got = mg23::fraction(tau), want = mg23::DOMMFI(tau);
    EXPECT_EQ(korva::fmtvalue(got.printed), korva::fmtvalue(want.printed));
    EXPECT_EQ(got.cutoff, want.cutoff);
    EXPECT_EQ(got.advice(), want.advice());
    EXPECT_EQ(got.fm, want.fm);  // the exact value either way
    return got;
  };
  std::mt19937 gen(2323);
  std::uniform_real_distribution<double> lt(-12, -3);
  int fast = 0, converged = 0, cutoffs = 0, advice = 0;
  for (int i = 0; i < 6000; ++i) {
    const korva::Fm f = same(std::pow(10.0, lt(gen)));
    fast += f.terms == 0;
    converged += f.terms == 0 && !f.cutoff;
    cutoffs += f.cutoff;
    advice += f.advice();
  }
  EXPECT_GT(fast, 5900);
  EXPECT_GT(converged, 1500);
  EXPECT_GT(cutoffs, 3000);
  EXPECT_GT(advice, 1500);
  double lo = 9.0e-7, hi = 1.0e-6;  // cut off at lo, converging at hi
  for (int k = 0; k < 60; ++k) {
    const double mid = std::sqrt(lo * hi);
    (!mg23::dommfiseries(mid).cutoff ? hi : lo) = mid;
  }
  for (double d : {-1e-3, -1e-6, -1e-9, 0.0, 1e-9, 1e-6, 1e-3}) {
    same(lo * (1 + d));
    same(hi * (1 + d));
  }
  // Boundaries d.dd5 of the printed digits: 1.125E-03 (converged) and
  // 1.005E-04 and 9.995E-05 (cut off, either side of the advice).
  for (double fm : {1.125e-3, 1.005e-4, 9.995e-5, 1.0e-4}) {
    const double tau = kPi * (fm / 2) * (fm / 2);
    for (double d : {-1e-12, -1e-14, 0.0, 1e-14, 1e-12}) same(tau * (1 + d));
  }
}

// What the fast path's cut-off case rests on: the evaluator a cut-off
// series lists is within 2.0E-12 of the early form (measured 7.1E-13).
TEST(FmLaplace, WithinItsBoundOfTheEarlyForm) {
  std::mt19937 gen(2324);
  std::uniform_real_distribution<double> lt(-100, -3);
  for (int i = 0; i < 20000; ++i) {
    const double tau = std::pow(10.0, lt(gen));
    ASSERT_NEAR(mg23::fmlaplace(tau), mg23::exactfm(tau), 2e-12 * mg23::exactfm(tau))
        << "TAU " << tau;
  }
}

// The exact fraction migrated (Fm.fm) against a 30-digit reference, over the
// test ranges and far outside them: mpmath's inversion of the transform the
// header gives, at 40 digits by de Hoog's method, each value checked against
// mpmath's Talbot method to 1.0E-30 (`lib/models/fmreference.py MG23 160 40`).
// Rows: TAU, ALPHA, BETA, GAMMA (kN where the model has none), FM.
using korva::testkit::kN;
using korva::testkit::ReferenceFm;
const ReferenceFm kReferenceFm[] = {
    // in the test ranges
    {0.4107, kN, kN, kN, 7.0575613055476526497e-1},
    {312.9, kN, kN, kN, 1.0},
    {84.09, kN, kN, kN, 1.0},
    {0.008151, kN, kN, kN, 1.0187333080417225361e-1},
    {0.5969, kN, kN, kN, 8.1414883208361748844e-1},
    {1.108e-07, kN, kN, kN, 3.7559944296638144114e-4},
    {291.7, kN, kN, kN, 1.0},
    {4.867e-07, kN, kN, kN, 7.872011727777110765e-4},
    {0.02073, kN, kN, kN, 1.6246309046167969681e-1},
    {135.2, kN, kN, kN, 1.0},
    {1.402e-06, kN, kN, kN, 1.3360695497311126867e-3},
    {0.0008749, kN, kN, kN, 3.3375998527217036435e-2},
    {22.22, kN, kN, kN, 1.0},
    {2.926e-06, kN, kN, kN, 1.930155151249527414e-3},
    {1.462e-05, kN, kN, kN, 4.3144828362189690456e-3},
    {119.0, kN, kN, kN, 1.0},
    {0.0009238, kN, kN, kN, 3.4296044836487243321e-2},
    {1.596e-07, kN, kN, kN, 4.5078712419470452796e-4},
    {3.241e-08, kN, kN, kN, 2.0313959152480990188e-4},
    {3.019e-07, kN, kN, kN, 6.1999275685732461999e-4},
    {2.965e-08, kN, kN, kN, 1.9429758748218562136e-4},
    {494.3, kN, kN, kN, 1.0},
    {0.06355, kN, kN, kN, 2.8445451602188267493e-1},
    {10.16, kN, kN, kN, 9.9999999998949125564e-1},
    {0.003963, kN, kN, kN, 7.1034134863356013176e-2},
    {0.002933, kN, kN, kN, 6.1109832144330358642e-2},
    {1.59, kN, kN, kN, 9.8396827936113470955e-1},
    {0.142, kN, kN, kN, 4.2516156938937947931e-1},
    {0.0001888, kN, kN, kN, 1.5504438914259320137e-2},
    {1.935e-08, kN, kN, kN, 1.5696236870863474429e-4},
    {0.0007893, kN, kN, kN, 3.1701229828816798933e-2},
    {7.286e-07, kN, kN, kN, 9.6316267177151312834e-4},
    {1.288e-07, kN, kN, kN, 4.0496080472298666592e-4},
    {3.215e-07, kN, kN, kN, 6.3980193312645970842e-4},
    {65.64, kN, kN, kN, 1.0},
    {0.002052, kN, kN, kN, 5.111445535067896855e-2},
    {3.935, kN, kN, kN, 9.9995078152808940211e-1},
    {345.5, kN, kN, kN, 1.0},
    {0.1348, kN, kN, kN, 4.1425742925711292692e-1},
    {26.84, kN, kN, kN, 1.0},
    {2.54, kN, kN, kN, 9.9846191481829809514e-1},
    {3.615, kN, kN, kN, 9.9989159899605360131e-1},
    {109.0, kN, kN, kN, 1.0},
    {6.028e-08, kN, kN, kN, 2.7703949133045201958e-4},
    {0.001772, kN, kN, kN, 4.7499268134053478054e-2},
    {9.574e-05, kN, kN, kN, 1.1040831219294337058e-2},
    {0.0003029, kN, kN, kN, 1.9638336439227248479e-2},
    {0.0539, kN, kN, kN, 2.6196872218081353142e-1},
    {2.927e-07, kN, kN, kN, 6.1047294349871243422e-4},
    {0.005369, kN, kN, kN, 8.2680246224131964692e-2},
    {0.04167, kN, kN, kN, 2.3033864597361095348e-1},
    {281.9, kN, kN, kN, 1.0},
    {430.0, kN, kN, kN, 1.0},
    {1.308e-05, kN, kN, kN, 4.0809279882320795612e-3},
    {0.005161, kN, kN, kN, 8.1062872453288838257e-2},
    {0.0001006, kN, kN, kN, 1.1317592420667806221e-2},
    {4.054e-06, kN, kN, kN, 2.2719403852998319974e-3},
    {0.0009421, kN, kN, kN, 3.4634072458996165916e-2},
    {417.8, kN, kN, kN, 1.0},
    {2.546e-08, kN, kN, kN, 1.8004632406399538394e-4},
    {0.1326, kN, kN, kN, 4.1086668631427754178e-1},
    {0.009496, kN, kN, kN, 1.0995764055673941157e-1},
    {0.02049, kN, kN, kN, 1.6151990054362801351e-1},
    {26.9, kN, kN, kN, 1.0},
    {2.089e-05, kN, kN, kN, 5.1573223759541685773e-3},
    {0.0002863, kN, kN, kN, 1.9092628987587778053e-2},
    {0.04306, kN, kN, kN, 2.3414887314683209431e-1},
    {3.863e-05, kN, kN, kN, 7.0132192046961811773e-3},
    {0.3061, kN, kN, kN, 6.1902659046922733981e-1},
    {38.97, kN, kN, kN, 1.0},
    {0.001917, kN, kN, kN, 4.9404455338130254267e-2},
    {1.692e-08, kN, kN, kN, 1.467760644550702992e-4},
    {0.01399, kN, kN, kN, 1.3346393232197576333e-1},
    {6.615e-06, kN, kN, kN, 2.9021508555592180682e-3},
    {0.1133, kN, kN, kN, 3.7980769747472071552e-1},
    {0.004155, kN, kN, kN, 7.2734519372678890043e-2},
    {40.42, kN, kN, kN, 1.0},
    {0.05107, kN, kN, kN, 2.5499871280112569825e-1},
    {1.544, kN, kN, kN, 9.8204138848298095357e-1},
    {0.0005496, kN, kN, kN, 2.6453212541890738041e-2},
    {1.802e-05, kN, kN, kN, 4.7899662416480172873e-3},
    {1.306e-05, kN, kN, kN, 4.0778068191420281022e-3},
    {20.4, kN, kN, kN, 1.0},
    {0.4908, kN, kN, kN, 7.585304253230849117e-1},
    {54.05, kN, kN, kN, 1.0},
    {0.122, kN, kN, kN, 3.9411454392457295141e-1},
    {0.03292, kN, kN, kN, 2.0473164340834414314e-1},
    {3.137, kN, kN, kN, 9.9964742792254810788e-1},
    {1.326, kN, kN, kN, 9.6924774914831211214e-1},
    {3.055, kN, kN, kN, 9.9956836429086107447e-1},
    {88.92, kN, kN, kN, 1.0},
    {1.296e-05, kN, kN, kN, 4.0621650015438452007e-3},
    {128.8, kN, kN, kN, 1.0},
    {116.4, kN, kN, kN, 1.0},
    {954.7, kN, kN, kN, 1.0},
    {6.74e-08, kN, kN, kN, 2.9294426998176625597e-4},
    {1.145e-07, kN, kN, kN, 3.8181923454977504189e-4},
    {0.001469, kN, kN, kN, 4.3247992915463187222e-2},
    {4.864e-08, kN, kN, kN, 2.4885813520140005629e-4},
    {0.0007443, kN, kN, kN, 3.0784284840586789858e-2},
    {9.139e-05, kN, kN, kN, 1.0787092379012359383e-2},
    {0.001611, kN, kN, kN, 4.5290053064313659637e-2},
    {0.9853, kN, kN, kN, 9.2872064421862878653e-1},
    {0.0002356, kN, kN, kN, 1.7319793207183633648e-2},
    {0.0647, kN, kN, kN, 2.8701671841790638176e-1},
    {0.6534, kN, kN, kN, 8.3833319656260014331e-1},
    {0.002111, kN, kN, kN, 5.1844080461861105977e-2},
    {12.51, kN, kN, kN, 9.9999999999996813302e-1},
    {1.471e-08, kN, kN, kN, 1.3685522899419752897e-4},
    {7.671e-07, kN, kN, kN, 9.8828237602738992624e-4},
    {3.232e-07, kN, kN, kN, 6.4149124768651719912e-4},
    {0.01869, kN, kN, kN, 1.5426226723051942885e-1},
    {5.049e-05, kN, kN, kN, 8.0178466319628715668e-3},
    {0.01768, kN, kN, kN, 1.5003624612378729435e-1},
    {1.831e-06, kN, kN, kN, 1.526860048075815878e-3},
    {1.057e-05, kN, kN, kN, 3.6685340379844740043e-3},
    {0.0001128, kN, kN, kN, 1.1984215478959244596e-2},
    {0.04072, kN, kN, kN, 2.2769785739336604668e-1},
    {0.00722, kN, kN, kN, 9.5879035836766080873e-2},
    {0.00106, kN, kN, kN, 3.6737364051048523725e-2},
    {0.2066, kN, kN, kN, 5.1222582232761245166e-1},
    {4.6e-07, kN, kN, kN, 7.653039857325811828e-4},
    {0.4683, kN, kN, kN, 7.4474479250906511663e-1},
    {0.1702, kN, kN, kN, 4.6533489174682424833e-1},
    {0.0001133, kN, kN, kN, 1.2010746871801683921e-2},
    {0.01244, kN, kN, kN, 1.2585348599266300575e-1},
    {1.612e-08, kN, kN, kN, 1.4326416670309021937e-4},
    {0.01754, kN, kN, kN, 1.4944103055939742e-1},
    {4.392e-06, kN, kN, kN, 2.3647553954852992444e-3},
    {0.07407, kN, kN, kN, 3.0709743689823365721e-1},
    {1.03, kN, kN, kN, 9.3616421568168149791e-1},
    {0.199, kN, kN, kN, 5.0284148326116112218e-1},
    {0.00114, kN, kN, kN, 3.8098465598998674163e-2},
    {0.05234, kN, kN, kN, 2.5814987456656251707e-1},
    {5.619e-07, kN, kN, kN, 8.4583290323011664814e-4},
    {2.157e-08, kN, kN, kN, 1.65721987014208407e-4},
    {3.79, kN, kN, kN, 9.9992961063700598618e-1},
    {3.202e-06, kN, kN, kN, 2.0191367022175568705e-3},
    {1.818e-08, kN, kN, kN, 1.5214300813144605142e-4},
    {399.4, kN, kN, kN, 1.0},
    {1.512e-05, kN, kN, kN, 4.3876396748588709556e-3},
    {1.049e-06, kN, kN, kN, 1.155693853244528468e-3},
    {3.47, kN, kN, kN, 9.9984497126140855249e-1},
    {4.565e-08, kN, kN, kN, 2.4108792009795965493e-4},
    {0.04789, kN, kN, kN, 2.4693205906220678014e-1},
    {2.735e-05, kN, kN, kN, 5.9011101962687241776e-3},
    {17.99, kN, kN, kN, 9.9999999999999999996e-1},
    {0.1205, kN, kN, kN, 3.9168541876710047435e-1},
    {0.001683, kN, kN, kN, 4.629105911284898269e-2},
    {2.582e-05, kN, kN, kN, 5.7336763987045781579e-3},
    {0.03691, kN, kN, kN, 2.1678392836225016809e-1},
    {0.07551, kN, kN, kN, 3.100682098598300798e-1},
    {5.727, kN, kN, kN, 9.9999940863022080314e-1},
    {250.2, kN, kN, kN, 1.0},
    {6.303, kN, kN, kN, 9.999998572323516724e-1},
    {0.01983, kN, kN, kN, 1.5889726294715801863e-1},
    {1.661e-08, kN, kN, kN, 1.4542526891173711596e-4},
    {1.749e-06, kN, kN, kN, 1.4922787821790536364e-3},
    {155.0, kN, kN, kN, 1.0},
    {1.517e-06, kN, kN, kN, 1.3897857350553148672e-3},
    // far outside
    {7.521e-155, kN, kN, kN, 9.7857215451662830151e-78},
    {3.657e-115, kN, kN, kN, 6.8236625173703380992e-58},
    {2.64e-24, kN, kN, kN, 1.8333991376950162972e-12},
    {3.01e-180, kN, kN, kN, 1.9576646877473270232e-90},
    {9.54e-27, kN, kN, kN, 1.1021209215314557299e-13},
    {2.187e-115, kN, kN, kN, 5.2769071285515353281e-58},
    {5.1e-207, kN, kN, kN, 8.0582390620713965729e-104},
    {3.394e-111, kN, kN, kN, 6.573716616063656965e-56},
    {9.622e-207, kN, kN, kN, 1.1068473652424590455e-103},
    {1.471e-40, kN, kN, kN, 1.3685522899419752542e-20},
    {1.273e-19, kN, kN, kN, 4.0259581970604984902e-10},
    {4.579e-232, kN, kN, kN, 2.4145732284075192115e-116},
    {6.34e-159, kN, kN, kN, 8.9846194764279980891e-80},
    {3.526e-118, kN, kN, kN, 2.1188304874945006778e-59},
    {1.518e-295, kN, kN, kN, 4.3963366896860584596e-148},
    {5.43e-147, kN, kN, kN, 8.3148606289654266227e-74},
    {1.857e-117, kN, kN, kN, 4.8625156396388045507e-59},
    {1.538e-51, kN, kN, kN, 4.4252032945421619353e-26},
    {1.382e-105, kN, kN, kN, 4.1947789582098300928e-53},
    {1.133e-242, kN, kN, kN, 1.2010746871801683517e-121},
    {1.062e-118, kN, kN, kN, 1.1628329185694490162e-59},
    {2.522e-173, kN, kN, kN, 5.6666658025880439838e-87},
    {1.712e-117, kN, kN, kN, 4.6688179452475960541e-59},
    {9.342e-254, kN, kN, kN, 3.4488554372307184281e-127},
    {5.812e-300, kN, kN, kN, 2.7203066433769495004e-150},
    {3.673e-187, kN, kN, kN, 6.8385735704255261494e-94},
    {2.596e-124, kN, kN, kN, 1.8180566157665394539e-62},
    {1.174e+34, kN, kN, kN, 1.0},
    {1.685e-25, kN, kN, kN, 4.6318556031883692461e-13},
    {6.431e-12, kN, kN, kN, 2.8615037152154514894e-6},
    {1.204e-61, kN, kN, kN, 3.9153293754946541942e-31},
    {1.794e-262, kN, kN, kN, 1.5113542745679723012e-131},
    {3.583e-187, kN, kN, kN, 6.7542707147301164324e-94},
    {1.087e+39, kN, kN, kN, 1.0},
    {1.371e-182, kN, kN, kN, 1.3212158853994709788e-91},
    {5.598e-209, kN, kN, kN, 8.4425084965473627019e-105},
    {1.685e-230, kN, kN, kN, 1.4647213499088313286e-115},
    {4.883e-19, kN, kN, kN, 7.8849405178110251936e-10},
    {8.165e-46, kN, kN, kN, 3.2242830028957760297e-23},
    {1.914e-139, kN, kN, kN, 4.936578256872974257e-70},
};

TEST(ExactFm, WithinE13OfTheReference) {
  korva::testkit::expectreferencefm(
      "MG23", kReferenceFm, [](const ReferenceFm& r) { return mg23::Model({}).at(r.tau).fm; },
      [](const ReferenceFm& r) { return mg23::exactfm(r.tau); });
}

}  // namespace

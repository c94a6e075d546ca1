// The inverse distribution functions against mpmath: each quantile solved
// from its distribution function at 60 digits (tests/references.py), and
// what makes a distribution.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "uncertainty/distribution.h"

namespace {

namespace u = korva::uncertainty;
// The gap between 1 and the next double, so twice the largest relative error 2^-53 of a single
// correct rounding. A bound of one kEps therefore leaves room for two roundings.
constexpr double kEps = std::numeric_limits<double>::epsilon();  // 2^-52

// The probabilities run from 1e-300 to the last double below 1, so both tails and the centre are
// covered. A method that formed 1 - p for a tiny p would lose p altogether and miss the first
// rows.
TEST(Distribution, NormalQuantileToTheLastDigits) {
  // {p, Phi^-1(p)}: references.py, findroot on log ncdf from the nearer tail.
  const struct {
    // z belongs to the double that p is stored as, not to the decimal written. So 0.1 and 0.9 have
    // quantiles that differ in size from the 16th digit on, while 2^-53 and 1 - 2^-53 are exact
    // complements and share their digits.
    double p, z;
  } cases[] = {
      {1e-300, -3.7047096299361199237e+1},
      {1e-100, -2.1273453560965324294e+1},
      {1e-30, -1.146402468844361572e+1},
      {1.1102230246251565e-16, -8.2095361516013868556},
      {1e-10, -6.3613409024040561991},
      {1e-05, -4.2648907939228246102},
      {0.001, -3.0902323061678135354},
      {0.01, -2.3263478740408410931},
      {0.025, -1.9599639845400542118},
      {0.05, -1.644853626951472688},
      {0.1, -1.2815515655446004353},
      {0.2, -8.4162123357291416552e-1},
      {0.3, -5.2440051270804081597e-1},
      {0.4, -2.5334710313579974132e-1},
      {0.45, -1.2566134685507400616e-1},
      {0.49, -2.5068908258711058033e-2},
      {0.4999999, -2.5066282747031065135e-7},
      {0.5, 0.0},
      {0.51, 2.5068908258711058033e-2},
      {0.75, 6.744897501960817432e-1},
      {0.9, 1.2815515655446005935},
      {0.975, 1.9599639845400538556},
      {0.999, 3.0902323061678132778},
      {0.9999999999, 6.3613408896974218642},
      {0.9999999999999999, 8.2095361516013868556},
  };
  for (const auto& c : cases) {
    // At p = 0.5 the reference is 0 and so is the tolerance: the result there must be exactly
    // zero.
    const double z = u::normalquantile(c.p);
    // Two units of 2^-53 relative (one of erfc_inv, one of the sqrt 2 product).
    EXPECT_LE(std::abs(z - c.z), kEps * std::abs(c.z)) << "p = " << c.p;
  }
  // The ends stand apart from the table because a difference of two equal infinities is NaN, which
  // fails the comparison with the tolerance.
  EXPECT_EQ(u::normalquantile(0), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(u::normalquantile(1), std::numeric_limits<double>::infinity());
}

// Both laws are checked through the same quantile call, from 2^-53 to 1 - 2^-53. Worked by hand: a
// log-uniform from 0.001 to 100 at 0.3 gives 0.001 * 100000^0.3 = 0.0316, and a log-normal of
// median 2.5e-9 and geometric standard deviation 3 at 0.05 gives 2.5e-9 * 3^-1.645 = 4.10e-10.
TEST(Distribution, LogNormalAndLogUniformDrawsAgainstTheirFormulas) {
  // {a, b, u, x}: median gsd^Phi^-1(u) and min (max/min)^u at 60 digits.
  const struct {
    // a and b are the median and the geometric standard deviation in the first table, but the
    // least and the greatest value in the second. u is the cumulative probability and x the
    // expected quantile.
    double a, b, u, x;
  } lognormal[] = {
      {2.5e-09, 3.0, 1.1102230246251565e-16, 3.0268842902824241169e-13},
      {2.5e-09, 3.0, 1e-06, 1.348901501923015734e-11},
      {2.5e-09, 3.0, 0.05, 4.1034144394346672229e-10},
      {2.5e-09, 3.0, 0.3, 1.4051975310934644311e-9},
      {2.5e-09, 3.0, 0.5, 2.5000000000000000523e-9},
      {2.5e-09, 3.0, 0.95, 1.5231218031345301228e-8},
      {2.5e-09, 3.0, 0.999999, 4.6333998376086007249e-7},
      {2.5e-09, 3.0, 0.9999999999999999, 2.0648295080407063103e-5},
      {1.0, 10.0, 1.1102230246251565e-16, 6.1725390821478896277e-9},
      {1.0, 10.0, 1e-06, 1.7643132316771949341e-5},
      {1.0, 10.0, 0.05, 2.2654077037956911035e-2},
      {1.0, 10.0, 0.3, 2.9895063985390900503e-1},
      {1.0, 10.0, 0.5, 1.0},
      {1.0, 10.0, 0.95, 4.4142164711654279786e+1},
      {1.0, 10.0, 0.999999, 5.6679277921415193306e+4},
      {1.0, 10.0, 0.9999999999999999, 1.6200788471184939745e+8},
      {1000.0, 1.0001, 1.1102230246251565e-16, 9.9917942428632547685e+2},
      {1000.0, 1.0001, 1e-06, 9.995247942806759372e+2},
      {1000.0, 1.0001, 0.05, 9.9983553638664782283e+2},
      {1000.0, 1.0001, 0.3, 9.9994756394537495072e+2},
      {1000.0, 1.0001, 0.5, 1.0e+3},
      {1000.0, 1.0001, 0.95, 1.0001644906660814836e+3},
      {1000.0, 1.0001, 0.999999, 1.0004754316471613604e+3},
      {1000.0, 1.0001, 0.9999999999999999, 1.0008212496111603059e+3},
  }, loguniform[] = {
      {0.001, 100.0, 1.1102230246251565e-16, 1.000000000000001299e-3},
      {0.001, 100.0, 1e-06, 1.0000115129917389718e-3},
      {0.001, 100.0, 0.05, 1.7782794100389228932e-3},
      {0.001, 100.0, 0.3, 3.1622776601683789739e-2},
      {0.001, 100.0, 0.5, 3.1622776601683793649e-1},
      {0.001, 100.0, 0.95, 5.6234132519034879347e+1},
      {0.001, 100.0, 0.999999, 9.9998848714080817076e+1},
      {0.001, 100.0, 0.9999999999999999, 9.9999999999999872181e+1},
      {0.5, 0.5000001, 1.1102230246251565e-16, 5.0e-1},
      {0.5, 0.5000001, 1e-06, 5.0000000000009999999e-1},
      {0.5, 0.5000001, 0.05, 5.0000000499999952237e-1},
      {0.5, 0.5000001, 0.3, 5.0000002999999788421e-1},
      {0.5, 0.5000001, 0.5, 5.0000004999999747368e-1},
      {0.5, 0.5000001, 0.95, 5.00000094999999475e-1},
      {0.5, 0.5000001, 0.999999, 5.0000009999989994735e-1},
      {0.5, 0.5000001, 0.9999999999999999, 5.0000009999999994736e-1},
      {1e-12, 1000000000000.0, 1.1102230246251565e-16, 1.0000000000000061152e-12},
      {1e-12, 1000000000000.0, 1e-06, 1.0000552635692066206e-12},
      {1e-12, 1000000000000.0, 0.05, 1.584893192461113698e-11},
      {1e-12, 1000000000000.0, 0.3, 1.5848931924611124905e-5},
      {1e-12, 1000000000000.0, 0.5, 9.9999999999999998994e-1},
      {1e-12, 1000000000000.0, 0.95, 6.3095734448019170035e+10},
      {1e-12, 1000000000000.0, 0.999999, 9.999447394846850827e+11},
      {1e-12, 1000000000000.0, 0.9999999999999999, 9.9999999999999386468e+11},
  };
  // exp(y) carries y's rounding as relative error: (4 + |ln(x/a)|) units.
  for (const auto& c : lognormal) {
    const double x = u::quantile(u::lognormal(c.a, c.b), c.u);
    // An absolute error in the exponent becomes a relative error of the result, and the exponent's
    // rounding grows with its size. For median 1 and geometric standard deviation 10 at the last
    // u, ln(1.62e8) = 18.9 allows about 23 units; at the median the logarithm vanishes and 4
    // remain.
    EXPECT_LE(std::abs(x - c.x), (4 + std::abs(std::log(c.x / c.a))) * kEps * c.x)
        << "log-normal " << c.a << " " << c.b << " at " << c.u;
  }
  for (const auto& c : loguniform) {
    const double x = u::quantile(u::loguniform(c.a, c.b), c.u);
    // The widest range, 1e-12 to 1e12, has a logarithm of 55 at its top, so about 59 units are
    // allowed there.
    EXPECT_LE(std::abs(x - c.x), (4 + std::abs(std::log(c.x / c.a))) * kEps * c.x)
        << "log-uniform " << c.a << " " << c.b << " at " << c.u;
    // The bounds are held without tolerance, since the check above would let a draw fall slightly
    // outside them. For 0.5 to 0.5000001 at u = 2^-53 the reference is 0.5 to all its digits, so
    // one rounding downwards would already leave the range.
    EXPECT_GE(x, c.a);
    EXPECT_LE(x, c.b);
  }
}

// The normal is conditioned on being above 0: u is spread over the probability that remains after
// the cut. For mean 0.001 and sd 1 the cut removes 0.4996, so u = 0.5 becomes 0.4996 + 0.5 *
// 0.5004 = 0.7498, whose normal quantile 0.6739 plus the mean gives 0.6749.
TEST(Distribution, NormalCutAtZeroKeepsBothEnds) {
  // {mean, sd, u, x}: mean + sd Phi^-1(Phi(-mean/sd) + u (1 - Phi(-mean/sd))).
  const struct {
    // The pairs range from a heavy cut to one that hardly matters: with mean 1 and sd 3 about 37 %
    // is removed and the median moves to 2.44, while with mean 10 and sd 1 the median stays at 10.
    double mean, sd, u, x;
  } cases[] = {
      {1.0, 0.5, 1.1102230246251565e-16, 1.0047655880155501756e-15},
      {1.0, 0.5, 1e-06, 9.0499600505268235685e-6},
      {1.0, 0.5, 0.05, 2.6805727714303437961e-1},
      {1.0, 0.5, 0.3, 7.6043783679895449406e-1},
      {1.0, 0.5, 0.5, 1.0142584632954587376},
      {1.0, 0.5, 0.95, 1.8279921783569138987},
      {1.0, 0.5, 0.999999, 3.3790364209722787707},
      {1.0, 0.5, 0.9999999999999999, 5.1061495130307610552},
      {1.0, 3.0, 1.1102230246251565e-16, 5.5651180905938189559e-16},
      {1.0, 3.0, 1e-06, 5.0126113559122653668e-6},
      {1.0, 3.0, 0.05, 2.474828397277109339e-1},
      {1.0, 3.0, 0.3, 1.4423299257168067794},
      {1.0, 3.0, 0.5, 2.4428220384036944753},
      {1.0, 3.0, 0.95, 6.5763920977677785394},
      {1.0, 3.0, 0.999999, 1.5537356410373016819e+1},
      {1.0, 3.0, 0.9999999999999999, 2.5794187757482992329e+1},
      {0.001, 1.0, 1.1102230246251565e-16, 1.3925691314598631334e-16},
      {0.001, 1.0, 1e-06, 1.2543147635197350566e-6},
      {0.001, 1.0, 0.05, 6.2754936761127143547e-2},
      {0.001, 1.0, 0.3, 3.8556663333310856272e-1},
      {0.001, 1.0, 0.5, 6.7486217433694346336e-1},
      {0.001, 1.0, 0.95, 1.9606228019130267205},
      {0.001, 1.0, 0.999999, 4.8924815261843491106},
      {0.001, 1.0, 0.9999999999999999, 8.2932662361796052035},
      {10.0, 1.0, 1.1102230246251565e-16, 1.7904638566399378647},
      {10.0, 1.0, 1e-06, 5.2465756911771010442},
      {10.0, 1.0, 0.05, 8.355146373048527312},
      {10.0, 1.0, 0.3, 9.475599487291959184},
      {10.0, 1.0, 0.5, 1.0e+1},
      {10.0, 1.0, 0.95, 1.1644853626951472284e+1},
      {10.0, 1.0, 0.999999, 1.4753424308817087766e+1},
      {10.0, 1.0, 0.9999999999999999, 1.8209536151601386856e+1},
      {1.0, 0.001, 1.1102230246251565e-16, 9.9179046384839861297e-1},
      {1.0, 0.001, 1e-06, 9.9524657569117710094e-1},
      {1.0, 0.001, 0.05, 9.9835514637304852728e-1},
      {1.0, 0.001, 0.3, 9.9947559948729195917e-1},
      {1.0, 0.001, 0.5, 1.0},
      {1.0, 0.001, 0.95, 1.0016448536269514723},
      {1.0, 0.001, 0.999999, 1.0047534243088170879},
      {1.0, 0.001, 0.9999999999999999, 1.008209536151601387},
  };
  for (const auto& c : cases) {
    const double x = u::quantile(u::normal(c.mean, c.sd), c.u);
    // x = mean + sd z: an absolute error of a few units of mean + sd where
    // x falls towards 0, relative elsewhere.
    EXPECT_LE(std::abs(x - c.x), 4 * kEps * (c.x + c.mean + c.sd)) << c.mean << " " << c.sd << " at " << c.u;
    // Needed beside the tolerance, which near 0 is wider than x itself: for mean 1 and sd 3 at u =
    // 2^-53 it is about 3.6e-15 against x = 5.6e-16, so a negative draw would pass the check
    // above.
    EXPECT_GT(x, 0);
  }
}

TEST(Distribution, NoSpreadGivesTheValueEverywhere) {
  // Each law's own way of having no spread: a fixed value, a geometric standard deviation of 1,
  // equal ends, and a standard deviation of 0. In all of them a is the value itself.
  const u::Distribution none[] = {u::fixed(0), u::fixed(-3), u::lognormal(2.5, 1),
                                   u::loguniform(4, 4), u::normal(7, 0)};
  for (const auto& d : none) {
    EXPECT_FALSE(u::spread(d));
    // Equality is exact, so a value that went through a logarithm and back with a rounding would
    // fail. 1 - 1e-16 rounds to 1 - 2^-53, still below 1.
    for (double x : {1e-16, 0.5, 1 - 1e-16}) EXPECT_EQ(u::quantile(d, x), d.a);
  }
  // The smallest departures count as spread. For normal(7, 1e-300) the draws at ordinary
  // probabilities round to 7, so the answer has to come from the parameters and not from comparing
  // quantiles.
  for (const auto& d : {u::lognormal(2.5, 1.0000001), u::loguniform(4, 4.0000001), u::normal(7, 1e-300)})
    EXPECT_TRUE(u::spread(d));
}

// Parameters without spread are still distributions, and a fixed value may even be NaN. The NaN
// and infinity rows expect the message about numbers, not one about order or sign, and the texts
// quote the offending value in short form, -1e-3 as -0.001.
TEST(Distribution, WhatIsNoDistributionSaysWhy) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const struct {
    u::Distribution d;
    const char* why;  // nullptr: a distribution
  } cases[] = {
      {u::fixed(nan), nullptr},
      {u::lognormal(1, 1), nullptr},
      {u::lognormal(1, 0.5), "the geometric standard deviation 0.5 is below 1"},
      {u::lognormal(0, 2), "the median 0 of a log-normal is not above 0"},
      {u::lognormal(1, inf), "the median and geometric standard deviation must be numbers"},
      {u::loguniform(2, 2), nullptr},
      {u::loguniform(2, 1), "the greatest value 1 is below the least 2"},
      {u::loguniform(-1, 1), "the least value -1 of a log-uniform is not above 0"},
      {u::loguniform(nan, 1), "the least and greatest values must be numbers"},
      {u::normal(1, 0), nullptr},
      {u::normal(1, -0.25), "the standard deviation -0.25 is below 0"},
      {u::normal(-1e-3, 1), "the mean -0.001 of a normal cut at 0 is not above 0"},
      {u::normal(1, nan), "the mean and standard deviation must be numbers"},
  };
  for (const auto& c : cases) {
    const auto why = u::problem(c.d);
    if (c.why) {
      // ASSERT rather than EXPECT, because the next line dereferences the result: a missing
      // message must end the test here.
      ASSERT_TRUE(why) << c.why;
      EXPECT_EQ(*why, c.why);
    } else {
      // The streamed text is evaluated only when the expectation fails, which is when there is a
      // message to dereference.
      EXPECT_FALSE(why) << *why;
    }
  }
}

}  // namespace

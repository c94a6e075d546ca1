// Tests of MG29 (its golden listings are checked, with every module's, by
// tests/golden_test.cpp): the error reports, ROOTDFF's roots
// against an independent bracketing search, DOMDFF against worked values,
// and the printed fraction migrated against Laplace inversion.
#include <gtest/gtest.h>

#include <limits>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "evaluation/core.h"
#include "evaluation/checks.h"
#include "inputs/deck.h"
#include "run.h"
#include "views/listing/sections.h"
#include "fmreference.h"
#include "golden.h"
#include "reports.h"
#include "models/mg29/mg29.h"
#include "models/mg31/mg31.h"

namespace {

constexpr double kPi = 3.141592653589793;
const std::string kGoldenDir = korva::testkit::goldendir("MG29").string() + "/";
using korva::testkit::readfile;
using korva::testkit::splitlines;

// ---------------------------------------------------------- error reports

// Replaces deck line n (1-based) of a CR LF deck.
std::string withline(const std::string& deck, int n, const std::string& text) {
  auto lines = splitlines(deck);
  lines.at(n - 1) = text;
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

TEST(Mg29Errors, UndefinedModelValuesAreReportedByName) {
  const std::string base = readfile(kGoldenDir + "AIRGIVEN.INP");
  ASSERT_FALSE(base.empty());
  struct Edit {
    int line;
    const char* text;
  };
  // Line 12 at 0 asks for K to be estimated; line 13 then gives the
  // saturation concentration in the polymer unless an edit clears it.
  constexpr Edit kEstimateK{12, "0.0000E+00"}, kPolymerSat{13, "1.0000E-02"};
  struct Case {
    std::vector<Edit> edits;
    const char* message;
    std::vector<int> lines;  // the lines the report names
  } cases[] = {
      {{{10, "0.0000E+00"}}, "line 10: the volume of the external phase 0.00E+00", {10}},
      {{{11, "0.0000E+00"}}, "line 11: the surface area 0.00E+00", {11}},
      {{{6, "0.0000E+00"}}, "line 6: the thickness 0.00E+00", {6}},
      {{{12, "-2.000E+00"}}, "line 12: the partition coefficient -2.00E+00", {12}},
      {{{21, "-4.000E-09"}}, "line 21: the diffusion coefficient in the external "
                             "phase -4.00E-09",
       {21}},
      // K estimated from a vapor pressure of 0 (air saturation estimated 0)
      {{kEstimateK, kPolymerSat},
       "line 17: the vapor pressure 0.00E+00 gives an "
       "estimated partition coefficient of 0.00E+00",
       {17}},
      // The estimates KCALC puts in place of the deck's zeros are not the
      // cause: the report names the deck line that is.
      {{kEstimateK, kPolymerSat, {17, "-7.600E+00"}},
       "line 17: the vapor pressure -7.60E+00 gives an estimated partition "
       "coefficient of -4.06E-03",
       {17}},
      {{kEstimateK, kPolymerSat, {17, "7.6000E+00"}, {3, "-1.000E+02"}},
       "line 3: the molecular weight -1.00E+02 gives an estimated partition "
       "coefficient of -4.06E-03",
       {3}},
      {{kEstimateK, {17, "7.6000E+00"}, {8, "-2.000E-02"}},
       "line 8: the initial concentration -2.00E-02 gives an estimated "
       "partition coefficient of -2.03E-03",
       {8}},
      // A water estimate that underflows to 0 (melting point 4.0E+04).
      {{kEstimateK, kPolymerSat, {9, "02"}, {18, "4.0000E+04"},
        {19, "1.0000E+03"}},
       "lines 3, 18 and 19: the water saturation estimate from the molecular "
       "weight 1.00E+02, melting temperature 4.00E+04 and octanol-water "
       "coefficient 1.00E+03 gives an estimated partition coefficient of "
       "0.00E+00",
       {3, 18, 19}},
      // A water estimate beyond the range of numbers (melting point
      // -1.0E+09): KCALC's own report named no line.
      {{kEstimateK, kPolymerSat, {9, "02"}, {18, "-1.000E+09"},
        {19, "1.0000E+03"}},
       "lines 3, 18 and 19: the saturation concentration in water estimated "
       "from the molecular weight 1.00E+02, melting temperature -1.00E+09 "
       "and octanol-water coefficient 1.00E+03 is beyond the range of numbers",
       {3, 18, 19}},
      // ALPHA and BETA out of the range of numbers, each with the lines it
      // is made from ("lines 6 and 10-21" for either before).
      {{{10, "1.0000E+99"}, {11, "1.0000E-99"}, {12, "1.0000E+99"},
        {6, "1.0000E-99"}},
       "lines 6, 7 and 10-12: ALPHA = V*K/A/l is beyond the range of numbers",
       {6, 7, 10, 11, 12}},
      {{{10, "1.0000E-99"}, {11, "1.0000E+99"}, {12, "1.0000E-99"},
        {6, "1.0000E+99"}},
       "lines 6, 7 and 10-12: ALPHA = V*K/A/l is below the range of numbers",
       {6, 7, 10, 11, 12}},
      // 1E-311: not 0, but below the normal numbers, with too few digits.
      {{{10, "1.0000E-99"}, {11, "1.0000E+99"}, {12, "1.0000E-99"},
        {6, "1.0000E+20"}},
       "lines 6, 7 and 10-12: ALPHA = V*K/A/l is below the range of numbers",
       {6, 7, 10, 11, 12}},
      // D estimated for PVC at a molecular weight of 3.0E+34 (10^-320):
      // Ds/D is beyond the range of numbers, and so is BETA with K 1E+99.
      {{{2, "06"}, {3, "3.0000E+34"}, {4, "0.0000E+00"}, {12, "1.0000E+99"},
        {21, "1.0000E+99"}},
       "lines 2, 3, 12 and 21: BETA = sqrt(DS/D)*K is beyond the range of "
       "numbers",
       {2, 3, 12, 21}},
      // Ds estimated for PVC at 1.0E+99: 10^-927 is 0.
      {{{3, "1.0000E+99"}, {20, "06"}, {21, "0.0000E+00"}},
       "lines 3, 4, 12 and 20: BETA = sqrt(DS/D)*K is below the range of "
       "numbers",
       {3, 4, 12, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string deck = base;
    for (const Edit& e : c.edits) deck = withline(deck, e.line, e.text);
    std::string listing, report;
    EXPECT_EQ(korva::runtext(mg29::kDescription, deck, listing, &report),
              1);
    EXPECT_NE(report.find(c.message), std::string::npos) << report;
    EXPECT_NE(listing.find("      ERROR: MG29.INP"), std::string::npos);
    EXPECT_EQ(listing.find("FRACTION MIGRATED"), std::string::npos);
    EXPECT_EQ(listing.find("nan"), std::string::npos);
  }
}

// Failed root searches are listed, one line each in free format, between
// the BETA line and the result.
TEST(Mg29Listing, FailedRootSearchesStandBetweenBetaAndTheResult) {
  const std::string base = kGoldenDir + "AIRGIVEN";
  const std::string want = readfile(base + ".LIS");
  korva::Deck d = korva::deckfromtext("MG29.INP", readfile(base + ".INP"));
  const korva::Inputs in = korva::readinputs(korva::Module::MG29, d);
  korva::Result r = korva::evaluate(korva::Module::MG29, in);
  ASSERT_TRUE(r.completed());
  r.fm.failed = {5, 17};
  const std::string got = korva::listingtext(in, r, mg29::writelisting);
  const std::string result = "      FRACTION MIGRATED";
  const auto at = want.find(result);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(got, want.substr(0, at) +
                     " Root search failed in routine ROOTDFF, N = 5\r\n"
                     " Root search failed in routine ROOTDFF, N = 17\r\n" +
                     want.substr(at));
}

// ------------------------------------------------------------- curves

using korva::testkit::expectsameresult;

korva::Inputs goldeninputs(const std::string& name) {
  korva::Deck d =
      korva::deckfromtext("MG29.INP", readfile(kGoldenDir + name + ".INP"));
  return korva::readinputs(korva::Module::MG29, d);
}

// One Model serves every time of a curve, its roots found for the first
// time that needs them and kept: each Result must still be exactly the one
// a deck with that time gives on its own, whatever the order of the times
// (more roots asked after fewer, cut-off and converging times mixed). A
// time that cannot give a TAU (0, negative) in a scenario whose own time
// can: the shared evaluateat reports the same error and no fraction, but
// keeps the scenario's own TAU, ALPHA and BETA beside it where evaluate has
// none; only what the listing and the error report show is compared there.
TEST(Mg29Curve, EveryTimeGivesWhatEvaluateGives) {
  for (const char* name : {"AIRGIVEN", "WATEREST", "CUTRESULT", "CUTADVICE",
                           "SOLIDPVC", "STOP", "ZEROAREA"}) {
    SCOPED_TRACE(name);
    const korva::Inputs in = goldeninputs(name);
    std::vector<double> hours;
    for (double f : {1.0, 10.0, 0.1, 1e-3, 3.0, 1e-6, 0.5, 1e2, 1e-9, 2e-2,
                     1e4, 0.0, -1.0, 0.7})
      hours.push_back(in.time_hours * f);
    std::vector<korva::Result> curve(hours.size());
    korva::evaluateat(korva::Module::MG29, in, hours, curve);
    const bool modelled = korva::evaluate(korva::Module::MG29, in).evaluated;
    for (std::size_t i = 0; i < hours.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "hours " << hours[i]);
      korva::Inputs at = in;
      at.time_hours = hours[i];
      const korva::Result want = korva::evaluate(korva::Module::MG29, at);
      if (modelled && !want.evaluated) {
        ASSERT_TRUE(want.error.has_value());
        EXPECT_FALSE(curve[i].evaluated);
        ASSERT_TRUE(curve[i].error.has_value());
        EXPECT_EQ(korva::testkit::report(curve[i]), korva::testkit::report(want));
        EXPECT_EQ(korva::listingtext(at, curve[i], mg29::writelisting),
                  korva::listingtext(at, want, mg29::writelisting));
        continue;
      }
      expectsameresult(curve[i], want);
    }
  }
}

// Many threads at once, each with its own scenarios and curves: the same
// listings as one thread gives (no state shared between evaluations).
TEST(Mg29Curve, ManyThreadsGiveWhatOneGives) {
  std::vector<korva::Inputs> decks;
  for (const auto& inp : korva::testkit::goldendecks(kGoldenDir)) {
    korva::Deck d = korva::deckfromtext("MG29.INP", readfile(inp));
    decks.push_back(korva::readinputs(korva::Module::MG29, d));
  }
  ASSERT_FALSE(decks.empty());
  const std::vector<double> factors{1.0, 1e-3, 10.0, 1e-6};
  auto listings = [&](const korva::Inputs& in) {
    std::vector<double> hours;
    for (double f : factors) hours.push_back(in.time_hours * f);
    std::vector<korva::Result> curve(hours.size());
    korva::evaluateat(korva::Module::MG29, in, hours, curve);
    std::string out = korva::listingtext(in, korva::evaluate(korva::Module::MG29, in), mg29::writelisting);
    for (std::size_t i = 0; i < hours.size(); ++i) {
      korva::Inputs at = in;
      at.time_hours = hours[i];
      out += korva::listingtext(at, curve[i], mg29::writelisting);
    }
    return out;
  };
  std::vector<std::string> want;
  for (const auto& in : decks) want.push_back(listings(in));
  std::vector<int> mismatches(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < decks.size(); ++i) {
          const std::size_t k = (i + t) % decks.size();
          mismatches[t] += listings(decks[k]) != want[k];
        }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// The Model's series at many TAU against the series with every root found
// afresh.
TEST(Mg29Curve, KeptRootsGiveTheFreshSeriesBitForBit) {
  std::mt19937_64 gen(2913);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int c = 0; c < 40; ++c) {
    const double beta = std::pow(10.0, -3 + 8 * u(gen));
    const double alpha = std::pow(10.0, -3 + 9 * u(gen));
    mg29::Model model({.alpha = alpha, .beta = beta});
    for (int k = 0; k < 6; ++k) {
      const double tau = std::pow(10.0, -4 + 7 * u(gen));
      SCOPED_TRACE(::testing::Message() << "BETA " << beta << " ALPHA "
                                        << alpha << " TAU " << tau);
      const korva::Fm got = model.series(tau);  // the listed value alone
      const korva::Fm want = mg29::DOMDFF(beta, alpha, tau);
      EXPECT_EQ(got.fm, want.printed);
      EXPECT_EQ(got.cutoff, want.cutoff);
      EXPECT_EQ(got.terms, want.terms);
      EXPECT_EQ(got.failed, want.failed);
    }
  }
}

// The Model as the core library's fraction() calls it, with values no deck
// gets past prepare: ALPHA and TAU must be numbers greater than 0, BETA a
// number of 0 or more; BETA 0 is the limit where nothing crosses into the
// solid, FM 0 (MG31 gives the same).
TEST(Mg29Errors, ModelValuesOutsideTheModelAreReported) {
  const double bad[] = {0.0, -1.0, std::nan(""), HUGE_VAL};
  for (double v : bad) {
    if (v != 0.0) {
      EXPECT_THROW(mg29::Model({.alpha = 1.0, .beta = v}).at(1.0), korva::Failure) << v;
    }
    EXPECT_THROW(mg29::Model({.alpha = v, .beta = 1.0}).at(1.0), korva::Failure) << v;
    EXPECT_THROW(mg29::Model({.alpha = 1.0, .beta = 1.0}).at(v), korva::Failure) << v;
  }
  for (double alpha : {1.0e-3, 1.0, 1.0e6})
    for (double tau : {1.0e-8, 1.0, 1.0e3}) {
      const korva::Fm none = mg29::Model({.alpha = alpha, .beta = 0.0}).at(tau);
      const korva::Fm sink = mg31::Model({.beta = 0.0}).at(tau);
      EXPECT_EQ(none.fm, 0.0);
      EXPECT_EQ(none.printed, 0.0);
      EXPECT_FALSE(none.cutoff);
      EXPECT_EQ(none.fm, sink.fm);
      EXPECT_EQ(none.printed, sink.printed);
      EXPECT_EQ(mg29::DOMDFF(0.0, alpha, tau).printed, 0.0);
    }
  try {
    mg29::Model({.alpha = 0.0, .beta = 2.0}).at(0.5);
    ADD_FAILURE() << "no report";
  } catch (const korva::Failure& e) {
    EXPECT_EQ(korva::reporttext(korva::Module::MG29, e.error),
                 "MG29.INP lines 4-7, 10-12 and 21: BETA 2.00E+00, ALPHA "
                 "0.00E+00 and TAU 5.00E-01 are outside the model (each a "
                 "number greater than 0)");
  }
}

// ------------------------------------------------------------------ roots

// The first m poles of F in x, both families, merged by sorting.
std::vector<double> mergedpoles(double r, int m) {
  std::vector<double> p;
  for (int k = 0; k < m; ++k) {
    p.push_back((k + 0.5) * kPi);
    p.push_back((k + 0.5) * kPi * r);
  }
  std::sort(p.begin(), p.end());
  p.resize(m);
  return p;
}

double ftan(double x, double beta, double r) {
  return std::tan(x) + beta * std::tan(x / r);
}

// Plain bisection of F between two poles (F rises from -inf to +inf).
double bisectroot(double lo, double hi, double beta, double r) {
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    (ftan(mid, beta, r) < 0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(Mg29Roots, WorkedRootsForBeta2Alpha1) {
  const double want[] = {1.91063, 4.37254, 6.28315, 8.19380,
                         10.65571, 12.56631, 14.47697};
  const double beta = 2.0, ap = 1.00001;
  for (int n = 1; n <= 7; ++n) {
    double x = 0;
    EXPECT_FALSE(mg29::ROOTDFF(beta, ap, n, x));
    EXPECT_NEAR(x, want[n - 1], 1e-5) << "root " << n;
  }
}

TEST(Mg29Roots, RootFourOfTheMisplacedBracketCase) {
  // The v1/v2 estimate of the bracket gave 7.80314 here, with no failure.
  double x = 0;
  EXPECT_FALSE(mg29::ROOTDFF(241.0075, 94.5174 * 1.00001, 4, x));
  EXPECT_NEAR(x, 8.06096, 1e-5);
}

// Every root lies strictly between its two neighbouring merged poles (the
// coinciding-pole returns: at a pole) and agrees with plain bisection there.
TEST(Mg29Roots, AgreeWithBisectionBetweenMergedPoles) {
  std::mt19937_64 gen(29);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int fallbacks = 0, maxsteps = 0;
  for (int c = 0; c < 400; ++c) {
    const double beta = std::pow(10.0, -3 + 8 * u(gen));
    const double alpha = std::pow(10.0, -3 + 9 * u(gen));
    const double ap = 1.00001 * alpha, r = beta / ap;
    const std::vector<double> poles = mergedpoles(r, 1000);
    mg29::PoleWalk walk = mg29::startwalk(beta, ap);
    for (int n = 1; n <= 999; ++n) {
      // DOMDFF's order (one walk for the series), a fresh ROOTDFF for some.
      mg29::walkto(walk, n);
      const mg29::RootSearch s = mg29::findroot(beta, ap, walk);
      const double x = s.x;
      if (n % 97 == 0) {
        double fresh = 0;
        ASSERT_FALSE(mg29::ROOTDFF(beta, ap, n, fresh));
        ASSERT_EQ(fresh, x) << "n " << n;
      }
      ASSERT_FALSE(s.failed);
      const double lo = poles[n - 1], hi = poles[n];
      fallbacks += s.fallback;
      if (!s.fallback) maxsteps = std::max(maxsteps, s.steps);
      SCOPED_TRACE(::testing::Message() << "beta " << beta << " alpha "
                                        << alpha << " n " << n);
      if (x < 0) {  // coinciding or nearly coinciding poles
        ASSERT_LT(hi - lo, 1e-10 * std::max(1.0, hi));
        ASSERT_GE(-x, lo * (1 - 1e-15));
        ASSERT_LE(-x, hi * (1 + 1e-15));
        continue;
      }
      ASSERT_GT(x, lo);
      ASSERT_LT(x, hi);
      const double ref = bisectroot(lo, hi, beta, r);
      ASSERT_NEAR(x, ref, 1e-12 + 1e-15 * ref);
    }
  }
  // The step bound is far from what a converging Newton search needs.
  EXPECT_LT(maxsteps, mg29::kRootSteps / 4);
  // The bracketed search does take over now and then (large BETA).
  EXPECT_GT(fallbacks, 0);
}

TEST(Mg29Roots, CoincidingPolesReturnThePoleNegated) {
  // r = 3 exactly: (k + 1/2) pi = (j + 1/2) 3 pi for 2k + 1 = 3 (2j + 1).
  const double ap = 1.00001, beta = 3 * ap;
  const std::vector<double> poles = mergedpoles(beta / ap, 40);
  int coinciding = 0;
  for (int n = 1; n < 39; ++n) {
    double x = 0;
    EXPECT_FALSE(mg29::ROOTDFF(beta, ap, n, x)) << "n " << n;
    if (poles[n] - poles[n - 1] < 1e-12) {
      ++coinciding;
      EXPECT_NEAR(x, -poles[n], 1e-12) << "n " << n;
    } else {
      EXPECT_GT(x, poles[n - 1]) << "n " << n;
      EXPECT_LT(x, poles[n]) << "n " << n;
    }
  }
  EXPECT_GT(coinciding, 5);
}

// The fast path looks up poles near the term limit without walking: the
// same brackets bit for bit as the walk, for ties (r = 1, r = 3 exactly),
// huge and tiny r.
TEST(Mg29Roots, PoleLookupIsTheWalk) {
  std::mt19937_64 gen(2914);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<std::pair<double, double>> cases{
      {1.0, 1.0}, {3.0, 1.0}, {1.0, 3.0}, {1e-12, 1.0}, {1e12, 1.0}};
  for (int c = 0; c < 60; ++c)
    cases.emplace_back(std::pow(10.0, -3 + 8 * u(gen)),
                       1.00001 * std::pow(10.0, -3 + 9 * u(gen)));
  for (const auto& [beta, ap] : cases) {
    mg29::PoleWalk walk = mg29::startwalk(beta, ap);
    for (int n = 0; n <= 1100; ++n) {
      mg29::walkto(walk, n);
      const mg29::PoleWalk at = mg29::walkat(beta, ap, n);
      ASSERT_EQ(at.lo, walk.lo) << "beta " << beta << " a' " << ap << " n " << n;
      ASSERT_EQ(at.hi, walk.hi) << "beta " << beta << " a' " << ap << " n " << n;
      ASSERT_EQ(at.nshort, walk.nshort);
      ASSERT_EQ(at.nlong, walk.nlong);
    }
  }
}

TEST(Mg29Roots, ExhaustedStepBoundIsAFailedSearch) {
  double x = 0;
  const double beta = 2.0, ap = 1.00001;
  EXPECT_TRUE(mg29::ROOTDFF(beta, ap, 5, x, nullptr, 2));
  // The last iterate, negated, still inside root 5's bracket.
  const std::vector<double> poles = mergedpoles(beta / ap, 6);
  EXPECT_LT(x, -poles[4]);
  EXPECT_GT(x, -poles[5]);
}

// ----------------------------------------------------------------- series

// The listing value of the fraction migrated ("" when the advice block
// stands in its place).
std::string printedfm(const korva::Listing& l) {
  const std::string label = "FRACTION MIGRATED";
  auto p = l.text.find(label);
  if (p == std::string::npos) return "";
  return l.text.substr(p - 6 + 59, 10);
}

TEST(Mg29Series, WorkedValuesAndMendedCases) {
  struct Case {
    double beta, alpha, tau;
    const char* printed;  // column 60-69, "" for the advice block
    bool cutoff;
  } cases[] = {
      {1, 1, 0.1, "  1.78E-01", false},
      {1, 1, 100, "  5.00E-01", false},
      {2, 1, 0.01, "  7.52E-02", false},
      {0.5, 3, 1, "  3.54E-01", false},
      {10, 0.2, 0.5, "  1.65E-01", false},
      {5, 5, 0.001, "  2.97E-02", false},
      // misplaced bracket (listing printed -1.84E-02 and -3.15E-02)
      {241.0075, 94.5174, 3.4653e-6, "  2.09E-03", false},
      {13.7503, 34.2405, 7.952e-4, "  2.97E-02", false},
      // the small-term rule stopped at 9.22E-03
      {1288.83, 42354.9, 3.006e-7, "  6.18E-04", true},
      // cut off at ordinary times: inversion instead of the note
      {0.0316, 100, 10, "  1.03E-01", true},
      // cut off; worst-case-like early migration 2 sqrt(TAU/pi)/2
      {1, 1, 1e-6, "  5.64E-04", true},
      // cut off and truly below 1.0E-04: the note alone
      {0.01, 0.02, 1e-8, "", true},
      // beyond the usual range. r = 1.0E+15: a coinciding-pole threshold of
      // r*1.0E-13 took every root for a pole (printed -1.86E-01)
      {1e7, 1e-8, 1e-5, "  1.00E-08", false},
      // BETA 1.0E-08: roots 1.0E-13 from a pole failed the sign check
      {1e-8, 1e-8, 1e-5, "  3.57E-11", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "BETA " << c.beta << " ALPHA "
                                      << c.alpha << " TAU " << c.tau);
    const korva::SeriesOutcome s = mg29::domseries(c.beta, c.alpha, c.tau);
    EXPECT_EQ(s.cutoff, c.cutoff) << s.terms << " terms";
    korva::Listing l;
    const korva::Fm r = mg29::DOMDFF(c.beta, c.alpha, c.tau);
    korva::writefraction(l, r, false);
    EXPECT_EQ(printedfm(l), c.printed);
    const bool advice =
        l.text.find("MIGRATION IS VERY CLOSE TO ZERO") != std::string::npos;
    EXPECT_EQ(advice, std::string(c.printed).empty());
    EXPECT_TRUE(r.failed.empty());
  }
}

TEST(Mg29Series, CoincidingAndNearlyCoincidingPolesKeepTheirWeight) {
  // The pole roots carry the term 2/((a'/b^2 + 1) x^2); dropping or
  // misplacing them shows against the inversion.
  for (double f : {1.0, 1.0 + 1e-9, 1.0 + 1e-6}) {
    const double alpha = 1.0, beta = 3 * 1.00001 * alpha * f;
    for (double tau : {1e-4, 1e-3, 1e-2}) {
      SCOPED_TRACE(::testing::Message() << "r factor " << f << " TAU " << tau);
      const korva::SeriesOutcome s = mg29::domseries(beta, alpha, tau);
      ASSERT_FALSE(s.cutoff);
      EXPECT_TRUE(s.failed.empty());
      const double ref = mg29::laplacefm(beta, alpha, tau, 32);
      EXPECT_NEAR(s.fm, ref, 1e-7 * ref);
    }
  }
}

// Far outside the usual range, against an independent inversion (mpmath's
// Talbot method at 60 digits, ALPHA' = 1.00001 ALPHA): the Model and the
// reference DOMDFF alike, with no failed root search.
TEST(Mg29Series, ExtremeValuesAgreeWithAnIndependentInversion) {
  struct Case {
    double beta, alpha, tau, fm;
  } cases[] = {
      // Roots next to zeros of tan x: tan x kept no digit (-8.30E-31).
      {1, 2e-40, 1, 2.00002e-40},
      {2, 1e-38, 1e-2, 1.00001e-38},
      // Roots crowding next to 0 (r 1E-12), found to 1E-12 absolute
      // (-1.54E-03, converged).
      {1e-12, 1, 1e18, 0.00112737991884859},
      {1e-12, 1, 1e16, 0.000112827917461754},
      // The inversion's s q overflowed (0).
      {1, 1, 1e-300, 5.64189583547756e-151},
      // r below the range of numbers: 999 failed root searches.
      {1e-300, 1e300, 1, 1.12837916709551e-300},
      {1e-300, 1e300, 1e300, 1.12837916709551e-150},
      // r above it (2E+308): tan(x/r) = 0 left tan x = 0 as the equation.
      {1e308, 0.5, 1, 0.332391599094145},
      {1e300, 0.5, 1e-5, 0.00354834318521578},
      {1e-10, 1e-8, 1, 1.12837916696218e-10},
      // An equilibrium below 1E-45: every term fell under e^-120 (FM was
      // the equilibrium itself, 1.00E-290).
      {1e-290, 1e-290, 1, 9.31265598794472e-291},
      {1e-60, 1e-60, 1, 9.31265598794472e-61},
      // Roots next to poles of tan x, closer than x can tell: tan x kept
      // no digit (1.140E-01), or u^2 overflowed (1.00E+00).
      {1e24, 1e22, 1e-2, 0.112837916709551},
      {1.7e308, 1e300, 0.3, 0.613236070560931},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "BETA " << c.beta << " ALPHA "
                                      << c.alpha << " TAU " << c.tau);
    mg29::Model model({.alpha = c.alpha, .beta = c.beta});
    const korva::Fm got = model.at(c.tau);
    const korva::Fm want = mg29::DOMDFF(c.beta, c.alpha, c.tau);
    for (const korva::Fm& f : {got, want}) {
      EXPECT_NEAR(f.fm / c.fm, 1.0, 1e-6);
      EXPECT_TRUE(f.failed.empty()) << f.failed.size() << " failed";
    }
    EXPECT_EQ(got.cutoff, want.cutoff);
  }
}

// A value as the listing prints it, read back. Three-digit exponents drop
// the letter: "1.23-100".
double asprinted(std::string field) {
  if (field.find('E') == std::string::npos) {
    const auto sign = field.find_last_of("+-");
    if (sign != std::string::npos && sign > field.find_first_not_of(' '))
      field = field.substr(0, sign) + 'E' + field.substr(sign);
  }
  return std::strtod(field.c_str(), nullptr);
}

// The printed value of the "FRACTION MIGRATED" line of a listing, if any.
std::optional<double> printedvalue(const std::string& listing) {
  const auto at = listing.find("      FRACTION MIGRATED");
  if (at == std::string::npos) return std::nullopt;
  return asprinted(listing.substr(at + 59, 10));
}

// Over the whole grid, as the core evaluates a deck's curve: BETA and ALPHA
// 1E-40 to 1E+26 and TAU 1E-30 to 1E+40, one point in two decades. Every
// printed fraction lies between 0 and the equilibrium a'/(a'+1) and never
// falls as TAU grows (the note, FM below 1.0E-04, stands only before any
// printed value of 1.0E-04 or more); the values never pass the equilibrium
// and never fall by more than 1.0E-08; a value the series gives agrees
// with the inversion; no root search fails; no error comes without its
// deck lines.
TEST(Mg29Grid, EveryPrintedFractionIsInRangeAndRisesWithTau) {
  std::vector<double> hours;
  for (int e = -30; e <= 40; e += 2) hours.push_back(std::pow(10.0, e) / 3600);
  int printed = 0, notes = 0, compared = 0;
  for (int eb = -40; eb <= 26; eb += 2)
    for (int ea = -40; ea <= 26; ea += 2) {
      const double beta = std::pow(10.0, eb), alpha = std::pow(10.0, ea);
      // D = Ds = 1, l = 1, A = 1: TAU = 3600 t, BETA = K, ALPHA = 1E+06 V K.
      const korva::Inputs in{
          .title = "TITLE> GRID", .polymer_type = 3, .molecular_weight = 100,
          .diffusivity = 1, .time_hours = 1, .thickness = 1, .sides = 1,
          .initial_concentration = 0.01, .phase = 3,
          .phase_volume = alpha / beta / 1.0e6, .surface_area = 1,
          .partition_coefficient = beta, .solid_type = 3,
          .phase_diffusivity = 1};
      std::vector<korva::Result> curve(hours.size());
      korva::evaluateat(korva::Module::MG29, in, hours, curve);
      const double ap = 1.00001 * curve[0].model.alpha;
      const double final = ap / (ap + 1);
      const double top = asprinted(korva::fmtvalue(final));
      double most = 0, shown = 0;  // the largest value and printed value so far
      double exact = 0;            // the last exact value
      for (std::size_t i = 0; i < hours.size(); ++i) {
        const korva::Result& r = curve[i];
        SCOPED_TRACE(::testing::Message() << "BETA " << beta << " ALPHA "
                                          << alpha << " TAU " << r.tau);
        if (r.error) {
          ADD_FAILURE() << korva::testkit::report(r);
          EXPECT_FALSE(korva::testkit::lines(r).empty()) << korva::testkit::report(r);
          continue;
        }
        ASSERT_TRUE(r.completed());
        EXPECT_TRUE(r.fm.failed.empty()) << r.fm.failed.size() << " failed";
        EXPECT_GE(r.fm.printed, 0.0);
        EXPECT_LE(r.fm.printed, final);
        EXPECT_GE(r.fm.printed, most * (1 - 1e-8));
        most = std::max(most, r.fm.printed);
        // The exact value rises to the rounding of a double (next to the
        // equilibrium the inversion's error is a unit or two of its last
        // place).
        EXPECT_GE(r.fm.fm, 0.0);
        EXPECT_LE(r.fm.fm, final);
        EXPECT_GE(r.fm.fm, exact * (1 - 0x1p-51));
        exact = r.fm.fm;
        korva::Inputs at = in;
        at.time_hours = hours[i];
        const std::optional<double> p =
            printedvalue(korva::listingtext(at, r, mg29::writelisting));
        if (!p) {
          ++notes;
          EXPECT_TRUE(r.fm.advice());
          EXPECT_LT(shown, 1.0e-4);
          continue;
        }
        ++printed;
        EXPECT_GE(*p, 0.0);
        EXPECT_LE(*p, top);
        EXPECT_GE(*p, shown);
        shown = std::max(shown, *p);
        // A series value against the inversion (one unit in the third
        // digit), except next to the equilibrium, where what is left is
        // below the inversion's error, which is on the equilibrium's scale.
        if (r.fm.terms > 0 && final - r.fm.fm > 1e-3 * final) {
          ++compared;
          const double lap = mg29::laplacefm(beta, alpha, r.tau, 32);
          EXPECT_LE(std::abs(*p - lap),
                    std::pow(10.0, std::floor(std::log10(lap)) - 2))
              << *p << " against " << lap;
        }
      }
    }
  std::printf("grid: %d printed (%d against the inversion), %d notes\n",
              printed, compared, notes);
  EXPECT_GT(compared, 300);
  EXPECT_GT(printed, 15000);
  EXPECT_GT(notes, 5000);
}

// Printed value (or advice) against the inversion at 32 nodes, on a
// log-spaced grid over the whole input range (corners included); the
// printed value never leaves [0, 1].
TEST(Mg29Series, PrintedFractionAgreesWithInversion) {
  constexpr int kSteps = 14;
  auto grid = [](double lo, double hi, int i) {
    return std::pow(10.0, lo + (hi - lo) * i / (kSteps - 1));
  };
  int series = 0, inverted = 0, advice = 0;
  for (int i = 0; i < kSteps; ++i)
    for (int j = 0; j < kSteps; ++j)
      for (int k = 0; k < kSteps; ++k) {
        const double beta = grid(-3, 5, i), alpha = grid(-3, 6, j);
        const double tau = grid(-8, 3, k);
        SCOPED_TRACE(::testing::Message() << "BETA " << beta << " ALPHA "
                                          << alpha << " TAU " << tau);
        korva::Listing l;
        const korva::Fm r = mg29::DOMDFF(beta, alpha, tau);
        korva::writefraction(l, r, false);
        const double fm = r.printed;
        ASSERT_TRUE(r.failed.empty());
        const double ref = mg29::laplacefm(beta, alpha, tau, 32);
        const std::string shown = printedfm(l);
        if (shown.empty()) {  // the note: only for a cut-off value < 1.0E-04
          ASSERT_LT(ref, 1e-4);
          ++advice;
          continue;
        }
        const double p = std::stod(shown);
        ASSERT_GE(p, 0.0);
        ASSERT_LE(p, 1.0);
        // 3 digits, off by at most one in the last (rounding at a boundary).
        const double unit = std::pow(10.0, std::floor(std::log10(ref)) - 2);
        ASSERT_LE(std::abs(p - ref), unit) << shown << " vs " << ref;
        // DOMDFF's cut-off value is the 24-node inversion, bit for bit.
        const bool cut = fm == mg29::laplacefm(beta, alpha, tau, 24);
        ++(cut ? inverted : series);
      }
  // The grid reaches both paths and the note.
  EXPECT_GT(series, 200);
  EXPECT_GT(inverted, 200);
  EXPECT_GT(advice, 50);
  std::printf("printed vs inversion: %d series, %d inverted, %d notes\n",
              series, inverted, advice);
}

// The inversion itself, where the series is trustworthy (converged with
// every root bracketed): 24 nodes are enough everywhere in the range,
// including ALPHA/BETA up to 1.0E+09 where tanh(q ALPHA/BETA) turns fast.
TEST(Mg29Laplace, InversionAgreesWithConvergedSeries) {
  std::mt19937_64 gen(2911);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int compared = 0;
  double worst = 0;
  for (int c = 0; c < 2500; ++c) {
    const double beta = std::pow(10.0, -3 + 8 * u(gen));
    const double alpha = std::pow(10.0, -3 + 9 * u(gen));
    const double tau = std::pow(10.0, -8 + 11 * u(gen));
    const korva::SeriesOutcome s = mg29::domseries(beta, alpha, tau);
    if (s.cutoff) continue;
    ++compared;
    const double lap = mg29::laplacefm(beta, alpha, tau, mg29::kLaplaceNodes);
    const double rel = std::abs(lap - s.fm) / s.fm;
    worst = std::max(worst, rel);
    ASSERT_LT(rel, 2e-6) << "BETA " << beta << " ALPHA " << alpha << " TAU "
                         << tau << " series " << s.fm << " inversion " << lap;
  }
  EXPECT_GT(compared, 300);
  std::printf("inversion vs series: %d cases, worst relative %.2e\n", compared,
              worst);
}

// Where the series is cut off only the inversion speaks. Reference values
// from an independent inversion (mpmath's Talbot method at 40 digits, the
// same transform with ALPHA' = 1.00001 ALPHA), at corners of the range.
TEST(Mg29Laplace, InversionAgreesWithHighPrecisionReference) {
  struct Case {
    double beta, alpha, tau, fm;
  } cases[] = {
      {0.001, 1000000.0, 1000.0, 0.03470546948278},
      {100000.0, 0.001, 1e-08, 0.0001035431063458},
      {0.001, 0.001, 1e-08, 1.12725191518e-7},
      {100000.0, 1000000.0, 1e-08, 0.0001128367883417},
      {0.0316, 100.0, 10.0, 0.1032079859878},
      {1.0, 1000000.0, 0.01, 0.05641895835478},
      {3.16, 1000000.0, 100.0, 0.9820949817734},
      {0.001, 1000000.0, 1.0, 0.001127047388623},
      {0.01, 1000000.0, 1000.0, 0.2764045124087},
      {100000.0, 1000000.0, 1000.0, 0.999999000011},
      {0.001, 1.0, 1000.0, 0.03470546948278},
      {10.0, 100000.0, 0.3, 0.5578842401156},
      {0.01, 3000.0, 30.0, 0.05889363125411},
  };
  for (const Case& c : cases) {
    const double fm =
        mg29::laplacefm(c.beta, c.alpha, c.tau, mg29::kLaplaceNodes);
    EXPECT_NEAR(fm, c.fm, 1e-10 * c.fm)
        << "BETA " << c.beta << " ALPHA " << c.alpha << " TAU " << c.tau;
  }
}

// Next to the equilibrium FM is the equilibrium less what is left, and what
// is left must keep its own digits: inverted as the difference of the two
// transforms it kept none, and FM came out 1.0000000000002 at BETA 18.79,
// ALPHA 5E+21, TAU 1E+30. References: mpmath's Talbot method at 80 digits
// of the difference as written.
TEST(Mg29Laplace, WhatIsLeftKeepsItsDigitsNextToEquilibrium) {
  struct Case {
    double beta, alpha, tau, left;
  } cases[] = {
      {18.79, 5e21, 1e30, 3.002585553940053e-17},
      {18.79, 5e21, 1e25, 9.495072264891681e-15},
      {18.79, 5e21, 1e20, 3.002605553540057e-12},
      {3.16, 1e6, 100.0, 0.01790401823755475},
      {10.0, 1e5, 0.3, 0.4421057600843581},
      {1.0, 1.0, 3.0, 0.0002472057208646274},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "BETA " << c.beta << " ALPHA "
                                      << c.alpha << " TAU " << c.tau);
    EXPECT_NEAR(mg29::laplaceleft(c.beta, c.alpha, c.tau, mg29::kLaplaceNodes),
                c.left, 1e-9 * c.left);
    const double ap = mg29::kAlphaFactor * c.alpha;
    EXPECT_LE(mg29::laplacefm(c.beta, c.alpha, c.tau, mg29::kLaplaceNodes),
              ap / (ap + 1));
  }
}

// With r = BETA/a' below the range of numbers the solid is semi-infinite
// on the time scale of the sheet: H(q) is BETA tanh q / (tanh q + BETA),
// the model of MG31, whose values (its own code) are the reference. What
// is left came out as 1 there (a'/b beyond the range lost G to 0), and FM
// as -1.9E-13 at TAU 1.94E+307.
TEST(Mg29Laplace, AnRBelowTheRangeIsTheSemiInfiniteSolid) {
  struct Case {
    double tau, fm;
  } cases[] = {
      {1e306, 0.26125585228074766},
      {1e307, 0.5524210806496477},
      {1.94e307, 0.6413494605408537},
  };
  for (const Case& c : cases) {
    mg29::Model model({.alpha = 7.65e212, .beta = 2.94e-154});
    EXPECT_NEAR(model.at(c.tau).fm, c.fm, 1e-10 * c.fm) << "TAU " << c.tau;
  }
}

TEST(Mg29Laplace, NodeCountDoesNotMatterAcrossTheRange) {
  // 24 and 32 nodes tell the same value everywhere in the range.
  std::mt19937_64 gen(2912);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int c = 0; c < 20000; ++c) {
    const double beta = std::pow(10.0, -3 + 8 * u(gen));
    const double alpha = std::pow(10.0, -3 + 9 * u(gen));
    const double tau = std::pow(10.0, -8 + 11 * u(gen));
    const double a = mg29::laplacefm(beta, alpha, tau, 24);
    const double b = mg29::laplacefm(beta, alpha, tau, 32);
    if (b < 1e-4) {
      ASSERT_LT(a, 1e-4);
      continue;
    }
    ASSERT_NEAR(a, b, 1e-8 * b) << "BETA " << beta << " ALPHA " << alpha
                                << " TAU " << tau;
  }
}

// ------------------------------------------------------------ fast path

// What the listing shows of a fraction: the result line or the note.
std::string listed(const korva::Fm& f) {
  korva::Listing l;
  korva::writefraction(l, f, false);
  return l.text;
}

// The Model (fast path where the series needs many roots) against DOMDFF
// (every root found and summed): the same listing text, the same cut-off
// decision, the same advice, on random cases over the whole input range.
TEST(Mg29FastPath, SameDigitsCutOffAndAdviceAsTheSeries) {
  std::mt19937_64 gen(2915);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int fast = 0, cut = 0;
  for (int c = 0; c < 3000; ++c) {
    const double beta = std::pow(10.0, -3 + 8 * u(gen));
    const double alpha = std::pow(10.0, -3 + 9 * u(gen));
    const double tau = std::pow(10.0, -8 + 11 * u(gen));
    SCOPED_TRACE(::testing::Message() << "BETA " << beta << " ALPHA " << alpha
                                      << " TAU " << tau);
    mg29::Model model({.alpha = alpha, .beta = beta});
    const korva::Fm got = model.at(tau);
    const korva::Fm want = mg29::DOMDFF(beta, alpha, tau);
    ASSERT_EQ(listed(got), listed(want));
    ASSERT_EQ(got.cutoff, want.cutoff);
    ASSERT_EQ(got.advice(), want.advice());
    // A cut-off value is the reference's own.
    if (got.cutoff) {
      ASSERT_EQ(got.printed, want.printed);
    }
    fast += model.roots.empty();
    cut += got.cutoff;
  }
  // Most cases take the fast path; the range holds both outcomes.
  EXPECT_GT(fast, 2000);
  EXPECT_GT(cut, 1000);
}

// Where the decision is closest: TAU on either side of the one where the
// series stops being cut off (found by bisection), and TAU where the
// fraction migrated lies on a rounding boundary of the three printed
// digits.
TEST(Mg29FastPath, AgreesAtTheCutOffEdgeAndAtRoundingBoundaries) {
  std::mt19937_64 gen(2916);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double offsets[] = {-1e-3, -1e-5, -1e-7, 0.0, 1e-7, 1e-5, 1e-3};
  auto expectsamefm = [](double beta, double alpha, double tau) {
    SCOPED_TRACE(::testing::Message() << "BETA " << beta << " ALPHA " << alpha
                                      << " TAU " << tau);
    mg29::Model model({.alpha = alpha, .beta = beta});
    const korva::Fm got = model.at(tau);
    const korva::Fm want = mg29::DOMDFF(beta, alpha, tau);
    EXPECT_EQ(listed(got), listed(want));
    EXPECT_EQ(got.cutoff, want.cutoff);
  };
  int edges = 0, boundaries = 0;
  while (edges < 8) {
    const double beta = std::pow(10.0, -3 + 8 * u(gen));
    const double alpha = std::pow(10.0, -3 + 9 * u(gen));
    double lo = 1e-12, hi = 1e4;  // cut off at lo, converged at hi
    if (!mg29::domseries(beta, alpha, lo).cutoff ||
        mg29::domseries(beta, alpha, hi).cutoff)
      continue;
    for (int k = 0; k < 60; ++k) {
      const double mid = std::sqrt(lo * hi);
      (mg29::domseries(beta, alpha, mid).cutoff ? lo : hi) = mid;
    }
    ASSERT_EQ(mg29::domseries(beta, alpha, hi).terms, 999);
    for (double d : offsets) expectsamefm(beta, alpha, hi * (1 + d));
    ++edges;
  }
  while (boundaries < 20) {
    const double beta = std::pow(10.0, -3 + 8 * u(gen));
    const double alpha = std::pow(10.0, -3 + 9 * u(gen));
    const double tau = std::pow(10.0, -8 + 11 * u(gen));
    mg29::Model model({.alpha = alpha, .beta = beta});
    const korva::Fm f = model.at(tau);
    if (f.cutoff || f.terms != 0) continue;  // the fast path's converged case
    // The next boundary d.dd5 above FM, reached by raising TAU.
    const double scale = std::pow(10.0, std::floor(std::log10(f.printed)) - 2);
    const double target = (std::floor(f.printed / scale - 0.5) + 1.5) * scale;
    // FM never gets beyond the equilibrium a'/(a'+1).
    if (target >= 1.00001 * alpha / (1.00001 * alpha + 1.0)) continue;
    double lo = tau, hi = tau;
    while (mg29::laplacefm(beta, alpha, hi, mg29::kLaplaceNodes) < target)
      hi *= 1.01;
    for (int k = 0; k < 80; ++k) {
      const double mid = 0.5 * (lo + hi);
      (mg29::laplacefm(beta, alpha, mid, mg29::kLaplaceNodes) < target ? lo : hi) =
          mid;
    }
    for (double d : offsets) expectsamefm(beta, alpha, hi * (1 + d * 1e-3));
    ++boundaries;
  }
}

// The exact fraction migrated (Fm.fm) against a 30-digit reference, over the
// test ranges and far outside them: mpmath's inversion of the transform the
// header gives, at 40 digits by de Hoog's method, each value checked against
// mpmath's Talbot method to 1.0E-30 (`lib/models/fmreference.py MG29 160 40`).
// Rows: TAU, ALPHA, BETA, GAMMA (kN where the model has none), FM.
using korva::testkit::kN;
using korva::testkit::ReferenceFm;
const ReferenceFm kReferenceFm[] = {
    // in the test ranges
    {237.1, 0.4187, 27.76, kN, 2.9513142403942169497e-1},
    {0.0004467, 124.4, 2041.0, kN, 2.3836928684300202e-2},
    {0.108, 502200.0, 2.117, kN, 2.5185370987429563063e-1},
    {0.000152, 1991.0, 0.1765, kN, 2.0870345154446434121e-3},
    {2.027, 6.045, 0.3801, kN, 3.884403511444883549e-1},
    {0.0001597, 380.8, 0.0195, kN, 2.7274380730061154431e-4},
    {53.91, 3.708, 75.21, kN, 7.8759725486274208342e-1},
    {6.211e-07, 0.1756, 90320.0, kN, 8.8574938701883203601e-4},
    {0.001601, 491.8, 202.5, kN, 4.4927405489420123875e-2},
    {0.01699, 0.01206, 43.91, kN, 1.1433228416889621439e-2},
    {2.578e-07, 425.2, 0.001931, kN, 1.1041827944445777047e-6},
    {8.782e-05, 0.05739, 4860.0, kN, 9.2134870709092434291e-3},
    {36.69, 0.003796, 1.651, kN, 3.7816825494894682953e-3},
    {1.846e-05, 11.99, 0.07171, kN, 3.2439439901084807172e-4},
    {0.0006196, 49.76, 3838.0, kN, 2.8073778144450107494e-2},
    {41.56, 0.01868, 0.002452, kN, 1.5873310020121917135e-2},
    {0.02453, 0.03072, 54.09, kN, 2.7382640262723114853e-2},
    {0.0001959, 182.0, 30320.0, kN, 1.5792135617820736067e-2},
    {0.0002316, 751.3, 0.01517, kN, 2.5660856173259243899e-4},
    {74.32, 0.009423, 0.1433, kN, 9.3351284351068366503e-3},
    {1.028, 0.001698, 0.06674, kN, 1.6951383710993144154e-3},
    {2.231e-05, 515.2, 0.001503, kN, 7.9985556449806091373e-6},
    {1.484e-05, 7.387, 322.4, kN, 4.3333825221497514586e-3},
    {0.2267, 852700.0, 2217.0, kN, 5.358712374666808483e-1},
    {2.882, 8773.0, 11.55, kN, 9.6560113023694148296e-1},
    {156.9, 0.9112, 0.0133, kN, 1.6331617899241269972e-1},
    {0.01114, 0.007477, 94090.0, kN, 7.1789741328777840293e-3},
    {1.302, 36360.0, 3086.0, kN, 9.6715324248044580006e-1},
    {6.805e-07, 251300.0, 5.283, kN, 7.8267718628888579003e-4},
    {1.278e-08, 13.09, 8548.0, kN, 1.2754683391998060012e-4},
    {7.001e-08, 159300.0, 0.08396, kN, 2.3125667217329768427e-5},
    {16.54, 0.001701, 0.4689, kN, 1.6981284645965561132e-3},
    {8.728e-05, 7.054, 1927.0, kN, 1.0528751095568892944e-2},
    {12.96, 0.002489, 0.0457, kN, 2.4828450269299585063e-3},
    {0.001432, 47.27, 153.6, kN, 4.2423675717315081624e-2},
    {0.0002936, 106.1, 0.08678, kN, 1.5438712975864038949e-3},
    {906.8, 454700.0, 0.003445, kN, 1.0707799723361819141e-1},
    {3.449e-05, 57.46, 0.1204, kN, 7.1212305004772692589e-4},
    {1.691e-08, 0.137, 45.02, kN, 1.4354422982023706641e-4},
    {4.071e-05, 54.06, 0.001101, kN, 7.9179915562911271077e-6},
    {11.78, 1977.0, 0.05587, kN, 1.8361674586568617651e-1},
    {0.0004268, 3789.0, 16320.0, kN, 2.3309913092761290117e-2},
    {0.000518, 2532.0, 0.001093, kN, 2.8039203750525971374e-5},
    {8.717e-07, 0.4547, 16.92, kN, 9.947201962039082441e-4},
    {5.311e-06, 1.596, 885.4, kN, 2.5964178703603633368e-3},
    {7.237e-06, 0.01295, 0.04481, kN, 1.3018830386473839921e-4},
    {0.693, 823900.0, 5.485, kN, 7.3290886813931491997e-1},
    {869.8, 667300.0, 1.37, kN, 9.8603540984280020633e-1},
    {193.8, 271500.0, 76610.0, kN, 9.9999631680914568701e-1},
    {3.175, 189.8, 3.273, kN, 8.9190079917025505549e-1},
    {0.614, 2692.0, 442.5, kN, 8.2011375820603990337e-1},
    {5.181, 0.005354, 0.785, kN, 5.3255403120399102645e-3},
    {24.71, 407.6, 8.239, kN, 9.8603616469660521028e-1},
    {0.1095, 0.001342, 2.627, kN, 1.3389421349880873637e-3},
    {6.962, 0.04235, 2680.0, kN, 4.0629736934145351558e-2},
    {2.139e-05, 0.7353, 35370.0, kN, 5.1897244018396324676e-3},
    {3.507, 0.04399, 521.6, kN, 4.2136822540457001709e-2},
    {0.1189, 72.55, 0.01051, kN, 4.0467649912002093099e-3},
    {1.576, 0.001591, 3.028, kN, 1.588488598432536496e-3},
    {44.29, 92.31, 0.4134, kN, 8.0527610242374769822e-1},
    {0.3342, 1491.0, 232.0, kN, 6.4185259985927957741e-1},
    {0.0005101, 7171.0, 1.492, kN, 1.5258207133150406409e-2},
    {7.137e-08, 0.002139, 552.0, kN, 2.7097368421881279528e-4},
    {0.03096, 0.008422, 293.0, kN, 8.1949054891923762726e-3},
    {0.000374, 0.001403, 0.01221, kN, 2.6323031338260156773e-4},
    {5.199e-08, 0.01976, 0.001541, kN, 3.9586661186396714371e-7},
    {10.67, 0.04844, 664.5, kN, 4.6202416942838149994e-2},
    {0.01661, 170.0, 49730.0, kN, 1.4532759682391885248e-1},
    {2.664e-06, 163800.0, 284.9, kN, 1.8352721041431751343e-3},
    {1.56e-08, 0.1078, 75730.0, kN, 1.4078992159521230953e-4},
    {4.681e-05, 26.55, 0.001591, kN, 1.2263209455872673578e-5},
    {0.0002503, 561300.0, 315.4, kN, 1.7795520627520792881e-2},
    {6.726e-07, 2315.0, 72510.0, kN, 9.2539575168378628038e-4},
    {1.599e-08, 11190.0, 365.7, kN, 1.4229621281152877925e-4},
    {18.67, 326.8, 0.01661, kN, 7.6019658999718609216e-2},
    {0.02295, 944000.0, 26.56, kN, 1.6473855858554882285e-1},
    {0.009437, 0.4272, 0.1025, kN, 1.0191011791572842702e-2},
    {12.7, 14.66, 39.16, kN, 9.3614363737820535575e-1},
    {4.329e-07, 0.01308, 52670.0, kN, 7.1053431251787195943e-4},
    {202.6, 0.001499, 216.0, kN, 1.4967713073736449074e-3},
    {0.0001928, 199.6, 0.001363, kN, 2.1326171118019449164e-5},
    {0.837, 0.6377, 0.01299, kN, 1.3215302896207732334e-2},
    {1.317, 206600.0, 0.1669, kN, 1.7802884063431045879e-1},
    {0.3685, 0.2099, 98.47, kN, 1.6899697667719989969e-1},
    {3.444e-06, 0.2467, 44.06, kN, 2.0475750726622493945e-3},
    {0.0003649, 0.02382, 101.3, kN, 1.2185527622342737015e-2},
    {56.43, 0.0358, 0.9181, kN, 3.4562990564249253274e-2},
    {258.5, 6534.0, 51.99, kN, 9.9932417202317480787e-1},
    {0.01032, 1143.0, 337.3, kN, 1.1429026807030460195e-1},
    {0.0004616, 178.5, 1.566, kN, 1.4795275792543427554e-2},
    {0.002143, 5692.0, 40200.0, kN, 5.2234247381062803553e-2},
    {2.208e-06, 62.43, 68970.0, kN, 1.6766572841745263543e-3},
    {5.299, 37200.0, 8.99, kN, 9.7069295888280455269e-1},
    {4.069, 2578.0, 0.001222, kN, 2.7748827613575946977e-3},
    {0.01171, 0.0164, 0.2889, kN, 1.4855289894788893623e-2},
    {0.004485, 12420.0, 2.357, kN, 5.3057224086337666898e-2},
    {1.475e-07, 3489.0, 0.00431, kN, 1.8597756303375364889e-6},
    {6.983, 120.2, 1.143, kN, 8.1468937174041155635e-1},
    {0.002481, 1.114, 14230.0, kN, 5.4049808234250284306e-2},
    {0.7497, 909100.0, 15.34, kN, 8.2505306568424540432e-1},
    {4.102e-06, 51080.0, 474.0, kN, 2.2805396079565667374e-3},
    {37.36, 21740.0, 0.003515, kN, 2.3784698005509758074e-2},
    {0.1892, 189.8, 479.6, kN, 4.8916898521855937276e-1},
    {0.002132, 4.915, 1551.0, kN, 5.166992173669695271e-2},
    {0.0001057, 384.8, 0.004118, kN, 4.7576681104353169078e-5},
    {278.9, 0.001498, 452.2, kN, 1.4957742877103111067e-3},
    {6.398, 32430.0, 0.004049, kN, 1.1447035558883022527e-2},
    {0.001088, 1.639, 0.8521, kN, 1.7123622325194609261e-2},
    {4.213e-08, 0.01422, 1313.0, kN, 2.286730270282220542e-4},
    {4.693e-05, 0.002591, 1.582, kN, 2.0635284802051696917e-3},
    {7.787, 1076.0, 0.2304, kN, 4.4589144873235309573e-1},
    {1.472e-08, 0.2033, 4.455, kN, 1.1180517810263438769e-4},
    {0.08922, 253800.0, 0.08038, kN, 2.507596182050281756e-2},
    {42.81, 38.57, 149.5, kN, 9.7472857587031303582e-1},
    {3.135e-05, 1482.0, 15.25, kN, 5.9291209571450964414e-3},
    {1.416e-07, 88.47, 5.5, kN, 3.5928246262618496208e-4},
    {2.061, 7666.0, 30.0, kN, 9.7829857843559113678e-1},
    {64.7, 0.004151, 13830.0, kN, 4.1338815958980025208e-3},
    {2.115e-07, 64.8, 39.34, kN, 5.0606780222575659512e-4},
    {2.926, 1107.0, 5348.0, kN, 9.985077347509244059e-1},
    {177.6, 0.06033, 21.04, kN, 5.6897917604412127209e-2},
    {1.261e-06, 0.001039, 0.1995, kN, 2.1074401526136376486e-4},
    {1.179, 0.01532, 219.1, kN, 1.5088981821749063908e-2},
    {0.0004302, 1854.0, 0.02349, kN, 5.3714269692309266284e-4},
    {0.01981, 38.66, 18.01, kN, 1.5046271462937491211e-1},
    {2.853e-05, 11280.0, 0.03742, kN, 2.1739778355108097851e-4},
    {2.367e-06, 0.009916, 64.84, kN, 1.521989030949993335e-3},
    {116.3, 4993.0, 0.0583, kN, 4.4446849801961772646e-1},
    {0.3968, 0.04623, 1.315, kN, 4.4074897466532737358e-2},
    {0.03442, 858.3, 31980.0, kN, 2.0930361234758479632e-1},
    {0.07741, 9811.0, 0.2682, kN, 6.6393353003613369302e-2},
    {7.28e-05, 0.003431, 2203.0, kN, 2.7043679597670859387e-3},
    {0.008524, 68.61, 0.06325, kN, 6.1972914129585698908e-3},
    {0.03951, 32.71, 0.5979, kN, 8.3924261984691003753e-2},
    {1.268e-05, 32.88, 3636.0, kN, 4.0169389872620813979e-3},
    {0.0008673, 0.2623, 1332.0, kN, 3.0183941582990911499e-2},
    {9.687e-06, 247100.0, 14430.0, kN, 3.5117178376455795129e-3},
    {1.889e-08, 259400.0, 0.2032, kN, 2.6191291771687742621e-5},
    {2.148e-06, 0.01406, 5908.0, kN, 1.5121851598573270569e-3},
    {1.424e-07, 2183.0, 950.7, kN, 4.2535689645964486225e-4},
    {7.264e-05, 0.8966, 16.26, kN, 9.0598858736316203434e-3},
    {1.751e-06, 1.304, 6.279, kN, 1.2880030636414640346e-3},
    {14.27, 2628.0, 6283.0, kN, 9.9961963103693239658e-1},
    {0.0001838, 4043.0, 0.4928, kN, 5.0500640416528229755e-3},
    {1.136, 9547.0, 0.001004, kN, 1.2059950776892756333e-3},
    {507.1, 2720.0, 2394.0, kN, 9.9963249172959388278e-1},
    {0.007297, 384800.0, 2.029, kN, 6.4566910507779156436e-2},
    {3.679e-08, 63020.0, 209.2, kN, 2.1540159842692592942e-4},
    {58.51, 0.01256, 0.09742, kN, 1.2404325711085457328e-2},
    {0.0006535, 256800.0, 64320.0, kN, 2.8845037190335533539e-2},
    {4.083e-08, 99870.0, 3733.0, kN, 2.2794413673308957934e-4},
    {1.371, 0.05553, 4119.0, kN, 5.2609110587098613357e-2},
    {2.091e-05, 18.34, 87.61, kN, 5.1015602431598727231e-3},
    {7.621, 1771.0, 154.6, kN, 9.986123305804010649e-1},
    {5.689, 0.002779, 0.006061, kN, 2.7713261974820421638e-3},
    {0.02045, 31020.0, 599.6, kN, 1.6109349795269008863e-1},
    {1.726e-08, 0.005235, 278.2, kN, 1.4498633263349080298e-4},
    {3.406, 539300.0, 358.6, kN, 9.988441228379393769e-1},
    {3.352e-08, 390.2, 248.9, kN, 2.057622521412531209e-4},
    {25.0, 603.1, 141.6, kN, 9.9834465489479450312e-1},
    // far outside
    {2.179e-83, 34.55, 4.389e-36, kN, 2.3117946550032809565e-77},
    {3.305e-171, 3.453e-40, 4.268e+23, kN, 6.4869535957564184895e-86},
    {7.635e-214, 2.609e-25, 3.156e-26, kN, 9.840033445134525246e-133},
    {4.211e-131, 1.925e-21, 6.262e-29, kN, 4.5852259677742279134e-94},
    {459.2, 1.356e-37, 9.699e+17, kN, 1.3560135599999999922e-37},
    {0.005841, 2.514e-39, 28110.0, kN, 2.5140251399999999413e-39},
    {1.526e-200, 2.143e-25, 0.04183, kN, 5.5965879326236370669e-102},
    {8.797e+32, 6.432e-29, 2.192e-17, kN, 6.4320643200000003118e-29},
    {4.193e-212, 1.213e+22, 3.338e-25, kN, 7.7126535399552860683e-131},
    {8.863e+28, 8.68e-23, 3.114e-18, kN, 8.680086800000000403e-23},
    {4.933e-123, 8.872e-14, 4.782e-06, kN, 3.7898158870955142327e-67},
    {4.198e-163, 2.237e-18, 1.201e+19, kN, 7.3109914572499762395e-82},
    {6.75e-174, 1.462e-40, 0.07192, kN, 1.9669542124071572253e-88},
    {8.071e-283, 4.758e-30, 9.499e-15, kN, 9.6293422010899454188e-156},
    {7.188e-167, 0.2572, 6.247, kN, 8.2465507909365925466e-84},
    {1046000.0, 1.663e-12, 4.315e-17, kN, 4.9796830527842245555e-14},
    {5.087e+35, 3206000.0, 1.456e-34, kN, 1.1717832969355543291e-16},
    {9.876e-145, 1468000000000.0, 6.359e-37, kN, 7.1307370999854267582e-109},
    {1.745e-159, 38370000000000.0, 1.04e-14, kN, 4.9021445621449582178e-94},
    {1.179e-149, 5.305e-27, 2.918e-13, kN, 1.1305694592400680201e-87},
    {2.225e-74, 181700000.0, 5.452e-27, kN, 9.1764755993724683391e-64},
    {63130000000000.0, 7.075e+16, 1.317e-13, kN, 1.1807510112393484026e-6},
    {2.04e-81, 1.168e+20, 372.9, kN, 5.0828472825287597627e-41},
    {2.508e+18, 130.6, 4.182, kN, 9.9240129121514949067e-1},
    {4.612e-87, 8.065e-29, 0.002847, kN, 2.1754669815727467439e-46},
    {9.159e-286, 7.932e-12, 1.75e-05, kN, 5.975985532741223517e-148},
    {1.673e-55, 1.362e-24, 222700000000.0, kN, 4.6141048279802381924e-28},
    {3.839e-123, 5489000.0, 0.05465, kN, 3.6228130599503774293e-63},
    {6.559e-151, 253.3, 4780000000000.0, kN, 9.1384780865932145725e-76},
    {8.299e-129, 4.539e-36, 4.672e+19, kN, 1.0279404156738422222e-64},
    {2.144e-88, 109800000000000.0, 1.803e-08, kN, 2.9789496901778087006e-52},
    {2.353e-250, 5.257e-40, 156.8, kN, 1.719907468530755293e-125},
    {4.322e-121, 8.86e-05, 2.59e-39, kN, 1.9213089448952241975e-99},
    {2.215e-159, 553.1, 2.572e-21, kN, 1.3658810786399385748e-100},
    {1.317e-147, 1.334e-15, 2.735e-05, kN, 1.1199365016749937218e-78},
    {4.055e-85, 1.3e-27, 6.967e-11, kN, 5.0060628651952699163e-53},
    {1.635e-125, 4.907e-34, 2.312e+21, kN, 4.5626161964841959696e-63},
    {2.431e+37, 5.088e-39, 3.737e-39, kN, 5.0880508800000003189e-39},
    {1.312e-54, 7.398e-15, 6.368e-33, kN, 8.2304774916978413917e-60},
    {6.846e-195, 2.987e-29, 4.601e-37, kN, 4.2956188549917742634e-134},
};

TEST(ExactFm, WithinE13OfTheReference) {
  korva::testkit::expectreferencefm(
      "MG29", kReferenceFm, [](const ReferenceFm& r) { return mg29::Model({.alpha = r.alpha, .beta = r.beta}).at(r.tau).fm; },
      [](const ReferenceFm& r) { return mg29::exactfm(r.beta, r.alpha, r.tau); });
}

}  // namespace

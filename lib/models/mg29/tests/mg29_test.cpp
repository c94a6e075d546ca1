// Tests of MG29 (its golden listings are checked, with every module's, by
// tests/golden_test.cpp): the error reports, ROOTDFF's roots
// against an independent bracketing search, DOMDFF against worked values,
// and the printed fraction migrated against Laplace inversion.
#include <gtest/gtest.h>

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

#include "evaluation/frame.h"
#include "golden.h"
#include "models/mg29/mg29.h"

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
    EXPECT_EQ(korva::runtext(korva::Module::MG29, deck, mg29::evaluate,
                              mg29::writelisting, listing, &report),
              1);
    EXPECT_NE(report.find(c.message), std::string::npos) << report;
    EXPECT_EQ(korva::citedlines(report), c.lines) << report;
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
  korva::Result r = mg29::evaluate(in);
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

// Everything a Result holds, fm bit for bit.
void expectsame(const korva::Result& got, const korva::Result& want) {
  auto bits = [](double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  EXPECT_EQ(bits(got.fm.fm), bits(want.fm.fm)) << got.fm.fm << " " << want.fm.fm;
  EXPECT_EQ(bits(got.fm.printed), bits(want.fm.printed));
  EXPECT_EQ(got.fm.cutoff, want.fm.cutoff);
  EXPECT_EQ(got.fm.terms, want.fm.terms);
  EXPECT_EQ(got.fm.failed, want.fm.failed);
  EXPECT_EQ(bits(got.tau), bits(want.tau));
  EXPECT_EQ(bits(got.model.alpha), bits(want.model.alpha));
  EXPECT_EQ(bits(got.model.beta), bits(want.model.beta));
  EXPECT_EQ(got.evaluated, want.evaluated);
  EXPECT_EQ(got.stop, want.stop);
  EXPECT_EQ(got.error.has_value(), want.error.has_value());
  if (got.error && want.error) {
    EXPECT_EQ(got.error->message, want.error->message);
  }
  EXPECT_EQ(got.diffusivity_estimate, want.diffusivity_estimate);
  EXPECT_EQ(got.partition_estimate, want.partition_estimate);
  EXPECT_EQ(got.phase_diffusivity_estimate, want.phase_diffusivity_estimate);
}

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
    mg29::evaluateat(in, hours, curve);
    const bool modelled = mg29::evaluate(in).evaluated;
    for (std::size_t i = 0; i < hours.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "hours " << hours[i]);
      korva::Inputs at = in;
      at.time_hours = hours[i];
      const korva::Result want = mg29::evaluate(at);
      if (modelled && !want.evaluated) {
        ASSERT_TRUE(want.error.has_value());
        EXPECT_FALSE(curve[i].evaluated);
        ASSERT_TRUE(curve[i].error.has_value());
        EXPECT_EQ(curve[i].error->message, want.error->message);
        EXPECT_EQ(korva::listingtext(at, curve[i], mg29::writelisting),
                  korva::listingtext(at, want, mg29::writelisting));
        continue;
      }
      expectsame(curve[i], want);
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
    mg29::evaluateat(in, hours, curve);
    std::string out = korva::listingtext(in, mg29::evaluate(in), mg29::writelisting);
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
// gets past prepare: BETA, ALPHA and TAU must be numbers greater than 0.
TEST(Mg29Errors, ModelValuesOutsideTheModelAreReported) {
  const double bad[] = {0.0, -1.0, std::nan(""), HUGE_VAL};
  for (double v : bad) {
    EXPECT_THROW(mg29::Model({.alpha = 1.0, .beta = v}).at(1.0), korva::RunError) << v;
    EXPECT_THROW(mg29::Model({.alpha = v, .beta = 1.0}).at(1.0), korva::RunError) << v;
    EXPECT_THROW(mg29::Model({.alpha = 1.0, .beta = 1.0}).at(v), korva::RunError) << v;
  }
  try {
    mg29::Model({.alpha = 0.0, .beta = 2.0}).at(0.5);
    ADD_FAILURE() << "no report";
  } catch (const korva::RunError& e) {
    EXPECT_STREQ(e.what(),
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
    const mg29::SeriesResult s = mg29::domseries(c.beta, c.alpha, c.tau);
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
      const mg29::SeriesResult s = mg29::domseries(beta, alpha, tau);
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
      mg29::evaluateat(in, hours, curve);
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
          ADD_FAILURE() << r.error->message;
          EXPECT_FALSE(r.error->lines.empty()) << r.error->message;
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
    const mg29::SeriesResult s = mg29::domseries(beta, alpha, tau);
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

}  // namespace

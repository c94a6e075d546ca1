// The MG17 core as data: a curve of times gives exactly what one
// evaluation per time gives, and the core gives the same results on many
// threads at once.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "evaluation/core.h"
#include "golden.h"
#include "reports.h"
#include "evaluation/checks.h"
#include "inputs/deck.h"
#include "views/listing/sections.h"
#include "models/mg17/mg17.h"

namespace {

// Air, D 1.0E-09, 0.1 cm one side, 1 m3, 100 cm2, K 0.5, h given: ALPHA and
// GAMMA 5.0E+04; the time in hours gives TAU = hours * 3.6E-04.
korva::Inputs deck(double hours, double h = 1.0e-3) {
  korva::Inputs in;
  in.title = "TITLE> MG17 MODEL TEST";
  in.polymer_type = 3;
  in.molecular_weight = 100;
  in.diffusivity = 1.0e-9;
  in.time_hours = hours;
  in.thickness = 0.1;
  in.sides = 1;
  in.initial_concentration = 0.01;
  in.phase = 1;
  in.phase_volume = 1;
  in.surface_area = 100;
  in.partition_coefficient = 0.5;
  in.mass_transfer_coefficient = h;
  return in;
}

double hoursfor(double tau) { return tau / 3.6e-4; }

// Two results are the same: every value bit for bit, every flag, the
// failure list, the error text and the listing. (A run that ends with an
// error before the model defines no TAU or model values; a curve's result
// for such a time keeps the scenario's own, so they are not compared.)
void expectsame(const korva::Inputs& in, const korva::Result& a,
                const korva::Result& b, const std::string& what) {
  SCOPED_TRACE(what);
  korva::testkit::expectsameresult(a, b);
  EXPECT_EQ(korva::listingtext(in, a, mg17::writelisting),
            korva::listingtext(in, b, mg17::writelisting));
}

TEST(Mg17Model, CurveGivesWhatEachEvaluationGives) {
  // Out of order, so that the root table a time finds was filled by a
  // smaller or a larger TAU before it: the typical TAU, converged series
  // needing more roots, the hardest converging TAU, cut off with and
  // without the advice, long times, a time of 0 (an error), and for GAMMA
  // 5.0E+04 a TAU just past where the series starts to converge within its
  // 1000 terms, where the fast path leaves the outcome to the series.
  const double edge = 1.001589293e-6;
  const std::vector<double> taus = {0.1,  1e-3, 10,   2e-4, 1e-8, 0.1, edge,
                                    1e-6, 3e-2, 1e-7, 1000, 5e-5, 0};
  for (double h : {1.0e-3, 1.0e-4, 1.0e-7}) {
    std::vector<double> hours;
    for (double t : taus) hours.push_back(hoursfor(t));
    std::vector<korva::Result> curve(hours.size());
    korva::evaluateat(korva::Module::MG17, deck(hours[0], h), hours, curve);
    bool cut = false, converged = false;
    for (std::size_t i = 0; i < hours.size(); ++i) {
      const korva::Inputs in = deck(hours[i], h);
      const korva::Result one = korva::evaluate(korva::Module::MG17, in);
      expectsame(in, curve[i], one,
                 "h " + std::to_string(h) + " TAU " + std::to_string(taus[i]));
      if (one.completed()) (one.fm.cutoff ? cut : converged) = true;
    }
    EXPECT_TRUE(cut);
    EXPECT_TRUE(converged);
    EXPECT_TRUE(curve.back().error.has_value());  // the time of 0
    if (h == 1.0e-3) {
      EXPECT_FALSE(curve[6].fm.cutoff);  // summed, to its last term
      EXPECT_EQ(curve[6].fm.terms, mg17::kTermLimit);
    }
  }
}

TEST(Mg17Model, CurveOfAStoppedRunStopsAtEveryTime) {
  // Stagnant water: every time gives the stop, as one evaluation does.
  korva::Inputs in = deck(1);
  in.phase = 2;
  in.water_velocity = 5;
  const std::vector<double> hours = {1, 10};
  std::vector<korva::Result> curve(hours.size());
  korva::evaluateat(korva::Module::MG17, in, hours, curve);
  for (std::size_t i = 0; i < hours.size(); ++i) {
    in.time_hours = hours[i];
    expectsame(in, curve[i], korva::evaluate(korva::Module::MG17, in),
               "hours " + std::to_string(hours[i]));
    EXPECT_EQ(curve[i].stop, korva::Stop::stagnant);
  }
}

TEST(Mg17Model, SameResultsOnManyThreadsAtOnce) {
  std::vector<korva::Inputs> decks;
  for (double tau : {0.1, 1e-6, 1e-8, 3e-4, 5.0})
    for (double h : {1.0e-3, 1.0e-4}) decks.push_back(deck(hoursfor(tau), h));
  std::vector<korva::Result> want;
  for (const auto& d : decks) want.push_back(korva::evaluate(korva::Module::MG17, d));

  constexpr int kThreads = 8;
  std::vector<std::vector<korva::Result>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread starts at another deck, so different decks run at once.
      for (std::size_t i = 0; i < decks.size(); ++i)
        got[t].push_back(korva::evaluate(korva::Module::MG17, decks[(i + t) % decks.size()]));
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t)
    for (std::size_t i = 0; i < decks.size(); ++i)
      expectsame(decks[(i + t) % decks.size()], got[t][i],
                 want[(i + t) % decks.size()],
                 "thread " + std::to_string(t) + " deck " + std::to_string(i));
}

// Where the series just converges within its 1000 terms and where it is
// just cut off: TAU found by bisection on the full series' decision, then
// TAU a relative 1.0E-02 to 1.0E-12 to either side. The fast path gives
// what the series gives at each; its outcome, where it tells one, is the
// series'; it tells one from `decided` off (the band where it cannot is
// narrow; wider where FM is near 1.0E-11 and the rounding of the sum
// counts). The pairs cover the regimes: the count of small terms decides
// (large GAMMA), the tail rule decides (small GAMMA), the terms rise over
// the first roots (ALPHA 1.0E-03: the head is summed as the series does), a
// tiny ALPHA whose rising head already holds hundreds of small terms, and a
// boundary near the advice limit.
TEST(Mg17FastPath, AgreesWithTheSeriesAtItsTermLimit) {
  struct Pair {
    double alpha, gamma;
    int decided;  // the outcome is told from 10^-decided off
  };
  const Pair pairs[] = {{1.44, 1.3e5, 3},  {134, 225, 3},  {0.016, 0.00231, 3},
                        {5.86, 0.0315, 3}, {1e-3, 1e3, 3}, {1e-3, 30, 3},
                        {1e-9, 1e-3, 2}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(testing::Message() << "ALPHA " << p.alpha << " GAMMA " << p.gamma);
    double cut = 1e-9, converges = 1e-4;
    ASSERT_TRUE(mg17::series(p.gamma, p.alpha, cut).cutoff);
    ASSERT_FALSE(mg17::series(p.gamma, p.alpha, converges).cutoff);
    for (int i = 0; i < 55; ++i) {
      const double mid = std::sqrt(cut * converges);
      (mg17::series(p.gamma, p.alpha, mid).cutoff ? cut : converges) = mid;
    }
    const korva::ModelValues v{.alpha = p.alpha, .beta = korva::kNone,
                               .gamma = p.gamma};
    for (int j = 2; j <= 12; ++j) {
      for (bool below : {true, false}) {
        const double off = std::pow(10.0, -j);
        const double tau = below ? cut * (1 - off) : converges * (1 + off);
        SCOPED_TRACE(testing::Message() << "TAU " << tau);
        const korva::Fm want = mg17::DOMBFF(p.gamma, p.alpha, tau);
        ASSERT_EQ(want.cutoff, below);
        mg17::Model model(v);
        const korva::Fm got = model.at(tau);
        EXPECT_EQ(korva::fmtvalue(got.printed), korva::fmtvalue(want.printed));
        EXPECT_EQ(got.cutoff, want.cutoff);
        EXPECT_EQ(got.advice(), want.advice());
        mg17::Model fresh(v);
        const mg17::Outcome o =
            mg17::predict(fresh, tau, mg17::laplacefm(p.gamma, p.alpha, tau));
        if (o != mg17::Outcome::unsure) {
          EXPECT_EQ(o == mg17::Outcome::cutoff, below);
        }
        if (j <= p.decided) {
          EXPECT_NE(o, mg17::Outcome::unsure);
        }
      }
    }
  }
}

// Far below the test ranges of ALPHA (about 1.0E-10) the terms rise over
// the first 650 or so roots, and hundreds of them are already small there,
// while the last three are not: the series converges on the small terms of
// that head, which the fast path counts by summing the head as the series
// does. (Found by a search for such cases.)
TEST(Mg17FastPath, CountsTheSmallTermsOfARisingHead) {
  struct Case {
    double alpha, gamma, tau;
  };
  const Case cases[] = {{6.401e-11, 2.953e-4, 9.443e-10},
                        {4.133e-10, 1.943e-3, 5.728e-9},
                        {1.111e-9, 5.288e-3, 1.652e-8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ALPHA " << c.alpha << " GAMMA "
                                    << c.gamma << " TAU " << c.tau);
    const korva::Fm want = mg17::DOMBFF(c.gamma, c.alpha, c.tau);
    ASSERT_FALSE(want.cutoff);
    const korva::ModelValues v{.alpha = c.alpha, .beta = korva::kNone,
                               .gamma = c.gamma};
    mg17::Model fresh(v);
    EXPECT_EQ(mg17::predict(fresh, c.tau,
                            mg17::laplacefm(c.gamma, c.alpha, c.tau)),
              mg17::Outcome::converges);
    mg17::Model model(v);
    const korva::Fm got = model.at(c.tau);
    EXPECT_EQ(korva::fmtvalue(got.printed), korva::fmtvalue(want.printed));
    EXPECT_FALSE(got.cutoff);
  }
}

// A converged series' digits are taken from the Laplace value only where
// every value its partial sum can take prints the same.
TEST(Mg17FastPath, SettledOnlyAwayFromARoundingBoundary) {
  struct Case {
    double fm;
    bool settled;
  };
  const Case cases[] = {
      {1.23e-3, true},
      {1.235e-3, false},              // on the boundary of 1.23 and 1.24
      {1.235e-3 * (1 + 2e-5), true},  // off it by more than the bound
      {1.235e-3 * (1 + 5e-6), false},
      {9.995e-5, false},  // 9.99E-05 or 1.00E-04
      {1.0e-13, true},    // there the series itself gives the Laplace value
  };
  for (const Case& c : cases)
    EXPECT_EQ(mg17::settled(c.fm, 0.5), c.settled) << c.fm;
}

}  // namespace

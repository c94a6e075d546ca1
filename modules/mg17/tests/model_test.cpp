// The MG17 core as data: a curve of times gives exactly what one
// evaluation per time gives, and the core gives the same results on many
// threads at once.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "frame.h"
#include "mg17.h"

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
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  EXPECT_EQ(bits(a.fm.fm), bits(b.fm.fm));
  EXPECT_EQ(a.fm.cutoff, b.fm.cutoff);
  EXPECT_EQ(a.fm.advice(), b.fm.advice());
  EXPECT_EQ(a.fm.terms, b.fm.terms);
  EXPECT_EQ(a.fm.failed, b.fm.failed);
  EXPECT_EQ(a.evaluated, b.evaluated);
  if (a.evaluated || b.evaluated) {
    EXPECT_EQ(bits(a.tau), bits(b.tau));
    EXPECT_EQ(bits(a.model.alpha), bits(b.model.alpha));
    EXPECT_EQ(bits(a.model.gamma), bits(b.model.gamma));
  }
  EXPECT_EQ(bits(a.diffusivity), bits(b.diffusivity));
  EXPECT_EQ(bits(a.partition_coefficient), bits(b.partition_coefficient));
  EXPECT_EQ(bits(a.mass_transfer_coefficient),
            bits(b.mass_transfer_coefficient));
  EXPECT_EQ(a.stop, b.stop);
  ASSERT_EQ(a.error.has_value(), b.error.has_value());
  if (a.error) {
    EXPECT_EQ(a.error->message, b.error->message);
  }
  EXPECT_EQ(korva::listingtext(in, a, mg17::writelisting),
            korva::listingtext(in, b, mg17::writelisting));
}

TEST(Mg17Model, CurveGivesWhatEachEvaluationGives) {
  // Out of order, so that the root table a time finds was filled by a
  // smaller or a larger TAU before it: the typical TAU, converged series
  // needing more roots, the hardest converging TAU, cut off with and
  // without the advice, long times, and a time of 0 (an error).
  const std::vector<double> taus = {0.1,    1e-3,  10,   2e-4,  1e-8, 0.1,
                                    1e-6,   3e-2,  1e-7, 1000,  5e-5, 0};
  for (double h : {1.0e-3, 1.0e-4, 1.0e-7}) {
    std::vector<double> hours;
    for (double t : taus) hours.push_back(hoursfor(t));
    std::vector<korva::Result> curve(hours.size());
    mg17::evaluateat(deck(hours[0], h), hours, curve);
    bool cut = false, converged = false;
    for (std::size_t i = 0; i < hours.size(); ++i) {
      const korva::Inputs in = deck(hours[i], h);
      const korva::Result one = mg17::evaluate(in);
      expectsame(in, curve[i], one,
                 "h " + std::to_string(h) + " TAU " + std::to_string(taus[i]));
      if (one.completed()) (one.fm.cutoff ? cut : converged) = true;
    }
    EXPECT_TRUE(cut);
    EXPECT_TRUE(converged);
    EXPECT_TRUE(curve.back().error.has_value());  // the time of 0
  }
}

TEST(Mg17Model, CurveOfAStoppedRunStopsAtEveryTime) {
  // Stagnant water: every time gives the stop, as one evaluation does.
  korva::Inputs in = deck(1);
  in.phase = 2;
  in.water_velocity = 5;
  const std::vector<double> hours = {1, 10};
  std::vector<korva::Result> curve(hours.size());
  mg17::evaluateat(in, hours, curve);
  for (std::size_t i = 0; i < hours.size(); ++i) {
    in.time_hours = hours[i];
    expectsame(in, curve[i], mg17::evaluate(in),
               "hours " + std::to_string(hours[i]));
    EXPECT_EQ(curve[i].stop, korva::Stop::stagnant);
  }
}

TEST(Mg17Model, SameResultsOnManyThreadsAtOnce) {
  std::vector<korva::Inputs> decks;
  for (double tau : {0.1, 1e-6, 1e-8, 3e-4, 5.0})
    for (double h : {1.0e-3, 1.0e-4}) decks.push_back(deck(hoursfor(tau), h));
  std::vector<korva::Result> want;
  for (const auto& d : decks) want.push_back(mg17::evaluate(d));

  constexpr int kThreads = 8;
  std::vector<std::vector<korva::Result>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread starts at another deck, so different decks run at once.
      for (std::size_t i = 0; i < decks.size(); ++i)
        got[t].push_back(mg17::evaluate(decks[(i + t) % decks.size()]));
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t)
    for (std::size_t i = 0; i < decks.size(); ++i)
      expectsame(decks[(i + t) % decks.size()], got[t][i],
                 want[(i + t) % decks.size()],
                 "thread " + std::to_string(t) + " deck " + std::to_string(i));
}

}  // namespace

// The cores on many threads at once: every golden deck of every module,
// evaluated and listed by eight threads at the same time, and each scenario
// at a list of times, give exactly what one thread gives.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "evaluation/core.h"
#include "evaluation/checks.h"
#include "inputs/deck.h"
#include "views/listing/sections.h"
#include "golden.h"
#include "inputs/inputs.h"

namespace {

struct Case {
  korva::Module module;
  korva::Inputs in;
  std::string listing;       // one thread's
  std::vector<double> fms;   // one thread's fractions at kHours
};

const std::vector<double> kHours = {0.01, 1, 24, 168, 8760, 87600};

std::vector<double> fractions(const Case& c) {
  std::vector<korva::Result> out(kHours.size());
  korva::evaluateat(c.module, c.in, kHours, out);
  std::vector<double> fms;
  for (const auto& r : out) fms.push_back(r.completed() ? r.fm.fm : -1);
  return fms;
}

TEST(Threads, ManyThreadsGiveWhatOneThreadGives) {
  std::vector<Case> cases;
  for (korva::Module m : korva::kModules) {
    for (const auto& deck :
         korva::testkit::goldendecks(korva::testkit::goldendir(korva::modulename(m)))) {
      korva::Deck d = korva::deckfromtext(korva::deckname(m),
                                          korva::testkit::readfile(deck));
      Case c{m, {}, {}, {}};
      try {
        c.in = korva::readinputs(m, d);
      } catch (const korva::RunError&) {
        continue;  // an unreadable deck never reaches a core
      }
      c.listing = korva::listing(m, c.in, korva::evaluate(m, c.in));
      c.fms = fractions(c);
      cases.push_back(std::move(c));
    }
  }
  ASSERT_GT(cases.size(), 100u);
  std::vector<int> mismatches(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        // Each thread walks the cases from its own starting point.
        for (std::size_t i = 0; i < cases.size(); ++i) {
          const Case& c = cases[(i + t * 13 + round) % cases.size()];
          const korva::Result r = korva::evaluate(c.module, c.in);
          if (korva::listing(c.module, c.in, r) != c.listing) ++mismatches[t];
          if (fractions(c) != c.fms) ++mismatches[t];
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace

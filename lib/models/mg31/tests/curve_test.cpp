// MG31 over the golden decks (the listings themselves are checked for every
// module by tests/golden_test.cpp): a curve of times gives what a deck with
// each time gives, many threads give what one gives, and the real program
// reads its deck and writes its listing in the current directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "evaluation/frame.h"
#include "golden.h"
#include "models/mg31/mg31.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = korva::testkit::goldendir("MG31");

using korva::testkit::readfile;
using korva::testkit::samelisting;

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
  EXPECT_EQ(bits(got.tau), bits(want.tau));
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

// A curve over time: each Result exactly what a deck with that time gives
// on its own, for decks that complete, are cut off, stop or fail. A time
// that cannot give a TAU (0, negative) in a scenario whose own time can:
// the shared evaluateat reports the same error and no fraction, but keeps
// the scenario's own TAU and BETA beside it where evaluate has none; only
// what the listing and the error report show is compared there.
TEST(Curve, EveryTimeGivesWhatEvaluateGives) {
  for (const char* name : {"air_k_estimated", "beta_one", "cutoff_result",
                           "cutoff_advice", "solid_type_7_stops",
                           "negative_k_error", "time_zero_error"}) {
    SCOPED_TRACE(name);
    korva::Deck d = korva::deckfromtext(
        "MG31.INP", readfile(kGolden / (std::string(name) + ".INP")));
    const korva::Inputs in = korva::readinputs(korva::Module::MG31, d);
    const double base = in.time_hours != 0 ? in.time_hours : 1.0;
    std::vector<double> hours;
    for (double f : {1.0, 10.0, 0.1, 1e-3, 3.0, 1e-6, 0.5, 1e2, 1e-9, 2e-2,
                     1e4, 0.0, -1.0, 0.7})
      hours.push_back(base * f);
    std::vector<korva::Result> curve(hours.size());
    mg31::evaluateat(in, hours, curve);
    const bool modelled = mg31::evaluate(in).evaluated;
    for (std::size_t i = 0; i < hours.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "hours " << hours[i]);
      korva::Inputs at = in;
      at.time_hours = hours[i];
      const korva::Result want = mg31::evaluate(at);
      if (modelled && !want.evaluated) {
        ASSERT_TRUE(want.error.has_value());
        EXPECT_FALSE(curve[i].evaluated);
        ASSERT_TRUE(curve[i].error.has_value());
        EXPECT_EQ(curve[i].error->message, want.error->message);
        EXPECT_EQ(korva::listingtext(at, curve[i], mg31::writelisting),
                  korva::listingtext(at, want, mg31::writelisting));
        continue;
      }
      expectsame(curve[i], want);
    }
  }
}

// Many threads at once, each with its own scenarios and curves: the same
// listings as one thread gives (no state shared between evaluations).
TEST(Curve, ManyThreadsGiveWhatOneGives) {
  std::vector<korva::Inputs> decks;
  for (const auto& inp : korva::testkit::goldendecks(kGolden)) {
    korva::Deck d = korva::deckfromtext("MG31.INP", readfile(inp));
    decks.push_back(korva::readinputs(korva::Module::MG31, d));
  }
  ASSERT_FALSE(decks.empty());
  const std::vector<double> factors{1.0, 1e-3, 10.0, 1e4};
  auto listings = [&](const korva::Inputs& in) {
    std::vector<double> hours;
    for (double f : factors) hours.push_back(in.time_hours * f);
    std::vector<korva::Result> curve(hours.size());
    mg31::evaluateat(in, hours, curve);
    std::string out = korva::listingtext(in, mg31::evaluate(in), mg31::writelisting);
    for (std::size_t i = 0; i < hours.size(); ++i) {
      korva::Inputs at = in;
      at.time_hours = hours[i];
      out += korva::listingtext(at, curve[i], mg31::writelisting);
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

// The program reads MG31.INP and writes MG31.LIS in the current directory.
TEST(Program, WritesItsListingFromItsDeck) {
  const korva::testkit::TempDir dir("mg31_program_test");
  ASSERT_FALSE(dir.path().empty());
  fs::copy_file(kGolden / "air_k_estimated.INP", dir / "MG31.INP");
  EXPECT_EQ(korva::testkit::runprogram(dir.path(), "MG31"), 0);
  EXPECT_TRUE(samelisting(readfile(dir / "MG31.LIS"),
                          readfile(kGolden / "air_k_estimated.LIS")));
  // A missing deck still replaces an older listing and fails.
  fs::remove(dir / "MG31.INP");
  EXPECT_NE(korva::testkit::runprogram(dir.path(), "MG31"), 0);
  EXPECT_EQ(readfile(dir / "MG31.LIS").find("FRACTION MIGRATED"), std::string::npos);
}

}  // namespace

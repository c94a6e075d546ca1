// Every golden deck of every module, found by listing the golden folders (a
// new deck can never be left out): run through the core in memory and as
// the real program in a scratch folder, each giving the approved listing
// byte for byte, the same report on standard error, and exit status 1
// exactly when the listing ends with an error report. A deck without its
// listing fails; a listing without its deck is what the program writes in a
// folder with no deck.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "evaluation/checks.h"
#include "inputs/deck.h"
#include "views/listing/sections.h"
#include "golden.h"
#include "reports.h"
#include "inputs/inputs.h"

namespace fs = std::filesystem;

namespace {

using korva::testkit::readfile;

struct Golden {
  korva::Module module;
  fs::path deck;  // NAME.INP; the listing is NAME.LIS beside it
};
void PrintTo(const Golden& g, std::ostream* os) { *os << g.deck; }

std::vector<Golden> allgoldens() {
  std::vector<Golden> out;
  for (korva::Module m : korva::kModules)
    for (const fs::path& deck :
         korva::testkit::goldendecks(korva::testkit::goldendir(korva::modulename(m))))
      out.push_back({m, deck});
  return out;
}

// The in-memory run of any module through the core.
int runinmemory(korva::Module m, const std::string& deck, std::string& listing,
                std::string& report) {
  korva::Deck d = korva::deckfromtext(korva::deckname(m), deck);
  try {
    const korva::Inputs in = korva::readinputs(m, d);
    const korva::Result r = korva::evaluate(m, in);
    listing = korva::listing(m, in, r);
    report = r.error ? korva::testkit::report(r) : "";
    return r.error ? 1 : 0;
  } catch (const korva::RunError& e) {
    report = e.what();
    listing = "\r\n      ERROR: " + report + "\r\n";
    return 1;
  }
}

// The status the listing implies: 1 when its last line is an error report.
int impliedstatus(const std::string& listing) {
  const auto end = listing.rfind("\r\n");
  const auto start = listing.rfind("\r\n", end - 1);
  const std::string last =
      listing.substr(start == std::string::npos ? 0 : start + 2, end - start - 2);
  return last.rfind("      ERROR: ", 0) == 0 ? 1 : 0;
}

class Goldens : public testing::TestWithParam<Golden> {};

TEST_P(Goldens, InMemoryAndAsTheProgram) {
  const Golden& g = GetParam();
  fs::path lis = g.deck;
  lis.replace_extension(".LIS");
  ASSERT_TRUE(fs::exists(lis)) << g.deck << " has no approved listing";
  const std::string deck = readfile(g.deck), want = readfile(lis);
  const int status = impliedstatus(want);

  std::string got, report;
  EXPECT_EQ(runinmemory(g.module, deck, got, report), status);
  EXPECT_TRUE(korva::testkit::samelisting(got, want)) << "in memory";

  korva::testkit::TempDir dir("golden");
  korva::testkit::writefile(dir / korva::deckname(g.module), deck);
  std::string err;
  EXPECT_EQ(korva::testkit::runprogram(dir.path(), korva::modulename(g.module), &err),
            status);
  EXPECT_TRUE(korva::testkit::samelisting(
      readfile(dir / korva::listingname(g.module)), want))
      << "the program";
  EXPECT_EQ(err, status ? "ERROR: " + report + "\n" : "");
}

INSTANTIATE_TEST_SUITE_P(All, Goldens, testing::ValuesIn(allgoldens()),
                         [](const auto& info) {
                           return std::string(korva::modulename(info.param.module)) +
                                  "_" + info.param.deck.stem().string();
                         });

// A listing without its deck: the program run in a folder with no deck.
TEST(GoldenFolders, ListingWithoutItsDeckIsTheRunWithNoDeck) {
  int seen = 0;
  for (korva::Module m : korva::kModules) {
    const fs::path dir = korva::testkit::goldendir(korva::modulename(m));
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().extension() != ".LIS") continue;
      fs::path deck = e.path();
      deck.replace_extension(".INP");
      if (fs::exists(deck)) continue;
      ++seen;
      korva::testkit::TempDir scratch("golden");
      std::string err;
      EXPECT_EQ(korva::testkit::runprogram(scratch.path(), korva::modulename(m), &err), 1);
      const std::string want = readfile(e.path());
      EXPECT_TRUE(korva::testkit::samelisting(
          readfile(scratch / korva::listingname(m)), want))
          << e.path();
      EXPECT_EQ("\r\n      ERROR: " + err.substr(7, err.size() - 8) + "\r\n", want);
    }
  }
  EXPECT_GT(seen, 0) << "the missing-deck listing is approved somewhere";
}

}  // namespace

// MG31's error reports: a deck edited into each condition that ends the run
// must give the report naming the deck and the lines that cause it, with no
// result line, and exit status 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluation/core.h"
#include "evaluation/checks.h"
#include "inputs/deck.h"
#include "run.h"
#include "views/listing/sections.h"
#include "golden.h"
#include "reports.h"
#include "models/mg31/mg31.h"

namespace {

const std::string kGolden = korva::testkit::goldendir("MG31").string() + "/";

struct Edit {
  int line;
  const char* text;
};

// The deck with lines replaced (1-based, CR LF kept).
std::string edited(const std::string& deck, const std::vector<Edit>& edits) {
  auto lines = korva::testkit::splitlines(deck);
  for (const Edit& e : edits) lines.at(e.line - 1) = e.text;
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

struct Case {
  const char* deck;  // golden deck edited
  std::vector<Edit> edits;
  const char* report;  // the whole report, deck name first
  std::vector<int> lines;
};

TEST(Reports, EachNamesTheDeckLinesThatCauseIt) {
  const Case cases[] = {
      // K estimated (water): a negative saturation in the polymer, or a
      // negative initial concentration standing in for a zero one.
      {"water_k_estimated",
       {{11, "-1.000E-02"}},
       "MG31.INP line 11: the saturation concentration in the polymer "
       "-1.00E-02 gives an estimated partition coefficient of -2.07E-02, which "
       "is less than 0, so BETA cannot be computed",
       {11}},
      {"water_k_estimated",
       {{11, "0.0000E+00"}, {8, "-1.000E-02"}},
       "MG31.INP line 8: the initial concentration -1.00E-02 gives an "
       "estimated partition coefficient of -2.07E-02, which is less than 0, "
       "so BETA cannot be computed",
       {8}},
      // K estimated (air) from a negative vapor pressure.
      {"water_k_estimated",
       {{9, "01"}, {15, "-7.600E+02"}},
       "MG31.INP line 15: the vapor pressure -7.60E+02 gives an estimated "
       "partition coefficient of -4.06E-01, which is less than 0, so BETA "
       "cannot be computed",
       {15}},
      // A melting point of -1.0E+09 makes the water estimate 10^(10^7).
      {"water_k_estimated",
       {{16, "-1.000E+09"}},
       "MG31.INP lines 3, 16 and 17: the saturation concentration in water "
       "estimated from the molecular weight 1.00E+02, melting temperature "
       "-1.00E+09 and octanol-water coefficient 1.00E+03 is beyond the range "
       "of numbers",
       {3, 16, 17}},
      // A finite water estimate (4E+293) over a polymer saturation of 1E-99.
      {"water_k_estimated",
       {{11, "1.0000E-99"}, {16, "-3.000E+04"}},
       "MG31.INP lines 3, 11, 16 and 17: the estimated partition coefficient "
       "(the saturation concentration 3.66+293 over 1.00E-99) is beyond the "
       "range of numbers",
       {3, 11, 16, 17}},
      // K 3.66E+293 estimated, then sqrt(Ds/D) = 1E+99 on top of it: the
      // lines of D and Ds as given and of K's estimate.
      {"water_k_estimated",
       {{4, "1.0000E-99"}, {19, "1.0000E+99"}, {11, "1.0000E-99"},
        {16, "-2.000E+04"}},
       "MG31.INP lines 3, 4, 11, 16, 17 and 19: BETA = sqrt(DS/D)*K with DS "
       "1.00E+99, D 1.00E-99 and K 3.66+293 is too large to be computed",
       {3, 4, 11, 16, 17, 19}},
      // Given values (the golden decks show the same two).
      {"air_k_given",
       {{10, "-2.000E+00"}},
       "MG31.INP line 10: the partition coefficient -2.00E+00 is less than 0, "
       "so BETA cannot be computed",
       {10}},
      {"air_k_given",
       {{19, "-2.000E-09"}},
       "MG31.INP line 19: the diffusion coefficient in the external phase "
       "-2.00E-09 is less than 0, so BETA cannot be computed",
       {19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    const std::string deck =
        edited(korva::testkit::readfile(kGolden + c.deck + ".INP"), c.edits);
    std::string listing, report;
    EXPECT_EQ(korva::runtext(mg31::kDescription, deck, listing, &report),
              1);
    EXPECT_EQ(report, c.report);
    EXPECT_NE(listing.find(std::string("      ERROR: ") + c.report),
              std::string::npos);
    EXPECT_EQ(listing.find("FRACTION MIGRATED"), std::string::npos);
    korva::Deck d = korva::deckfromtext("MG31.INP", deck);
    const korva::Result r = korva::evaluate(korva::Module::MG31, korva::readinputs(korva::Module::MG31, d));
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(korva::testkit::lines(r), c.lines);
  }
}

// A zero K with a Ds/D beyond the range of numbers is still BETA 0 (FM 0):
// D estimated for PVC at a molecular weight of 1.0E+30 (10^-278) against a
// given Ds of 1.0E+99.
TEST(Reports, ZeroKWithAHugeDiffusionRatioIsBetaZero) {
  const std::string deck =
      edited(korva::testkit::readfile(kGolden + "solid_saturation_zero.INP"),
             {{2, "06"}, {3, "1.0000E+30"}, {19, "1.0000E+99"}});
  korva::Deck d = korva::deckfromtext("MG31.INP", deck);
  const korva::Result r = korva::evaluate(korva::Module::MG31, korva::readinputs(korva::Module::MG31, d));
  ASSERT_TRUE(r.completed()) << korva::testkit::report(r);
  EXPECT_EQ(r.model.beta, 0.0);
  EXPECT_EQ(r.fm.fm, 0.0);
  EXPECT_EQ(r.fm.printed, 0.0);
}

}  // namespace

// Golden listings: each deck under golden/ run through the module in memory,
// its listing compared byte for byte with the approved NAME.LIS.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame.h"
#include "golden.h"
#include "mg23.h"

namespace {

using korva::testkit::readfile;

struct Golden {
  const char* name;
  int status;  // exit status of the run
};
void PrintTo(const Golden& g, std::ostream* os) { *os << g.name; }

const Golden kGolden[] = {
    // Each category text, D estimated (worked values: MW 10 in silicone
    // rubber 3.13E-05, MW 100 in LDPE 9.33E-09).
    {"CAT1", 0}, {"CAT2", 0}, {"CAT3", 0}, {"CAT4", 0}, {"CAT5", 0},
    {"CAT6", 0},
    {"CAT0D", 0},     // user-specified class with D: "UNDEFINED", completes
    {"CAT0STOP", 0},  // ... without D: the stop message and nothing more
    {"CAT8D", 0},     // polymer not identified: no category line
    {"CAT8EST", 0},   // ... estimated with the silicone-rubber rule
    {"MW0", 0},       // no molecular weight line
    {"SIDES1", 0},
    {"SIDES2", 0},     // TAU four times SIDES1's, full thickness shown
    {"SIDES3", 0},     // another code: whole thickness, no sides line
    {"EXP3", 0},       // TAU 3.60+101
    {"CUTRESULT", 0},  // TAU 1.0E-07: cut off, FM 3.57E-04 shown
    {"CUTADVICE", 0},  // TAU 3.6E-09: cut off, FM below 1.0E-04: advice
    {"LFDECK", 0},     // LF line ends read like CR LF
    {"FIELDS", 0},     // long title, 11-character field, no decimal point
    {"ERRMW0", 1},     // molecular weight 0 with D to be estimated
    {"ERRTHICK", 1},
    {"ERRTIME", 1},
    {"ERRNEG", 1},
    {"ERRSHORT", 1},
    {"ERREMPTY", 1},
    {"ERRNUMBER", 1},
    {"ERRINT", 1},
};

class GoldenListing : public testing::TestWithParam<Golden> {};

TEST_P(GoldenListing, MatchesByteForByte) {
  const Golden& g = GetParam();
  const std::filesystem::path base = korva::testkit::goldendir("MG23") / g.name;
  const std::string deck = readfile(base.string() + ".INP");
  const std::string want = readfile(base.string() + ".LIS");
  std::string got, report;
  const int status = korva::runtext(korva::Module::MG23, deck, mg23::evaluate,
                                      mg23::writelisting, got, &report);
  EXPECT_EQ(status, g.status);
  EXPECT_TRUE(korva::testkit::samelisting(got, want));
  if (g.status != 0) {
    // The listing ends with the same report that goes to standard error.
    const std::string tail = "      ERROR: " + report + "\r\n";
    ASSERT_GE(got.size(), tail.size());
    EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
  } else {
    EXPECT_EQ(report, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Mg23, GoldenListing, testing::ValuesIn(kGolden),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

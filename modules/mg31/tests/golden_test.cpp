// Golden listings: every deck under golden/ runs through the module in
// memory and must give its approved listing byte for byte. A listing with
// an error report must come with a failing exit status and no other.
// One run of the real program checks the file handling end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame.h"
#include "golden.h"
#include "mg31.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = korva::testkit::goldendir("MG31");

using korva::testkit::readfile;
using korva::testkit::samelisting;

TEST(Golden, EveryDeckGivesItsApprovedListing) {
  const auto all = korva::testkit::goldendecks(kGolden);
  ASSERT_FALSE(all.empty()) << "no golden decks under " << kGolden;
  for (const auto& inp : all) {
    fs::path lis = inp;
    lis.replace_extension(".LIS");
    ASSERT_TRUE(fs::exists(lis)) << lis;
    const std::string want = readfile(lis);
    std::string got;
    const int status = korva::runtext(korva::Module::MG31, readfile(inp),
                                      mg31::evaluate, mg31::writelisting, got);
    EXPECT_TRUE(samelisting(got, want)) << inp.filename();
    const bool reported = want.find("\r\n      ERROR: ") != std::string::npos;
    EXPECT_EQ(status, reported ? 1 : 0) << inp.filename();
  }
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

// The real program: build/bin/MG23 run in a scratch folder, as korva runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "golden.h"

namespace fs = std::filesystem;

namespace {

using korva::testkit::readfile;

fs::path golden(const std::string& name) {
  return korva::testkit::goldendir("MG23") / name;
}

// A fresh folder per test, removed afterwards.
class Program : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }

  // Runs MG23 in the folder; returns its exit status, stderr in err.
  int run(std::string& err) {
    return korva::testkit::runprogram(dir_.path(), "MG23", &err);
  }

  korva::testkit::TempDir dir_{"mg23"};
};

TEST_F(Program, WritesTheListingOfItsDeck) {
  fs::copy_file(golden("CAT3.INP"), dir_ / "MG23.INP");
  korva::testkit::writefile(dir_ / "MG23.LIS", "an older listing\r\n");
  std::string err;
  EXPECT_EQ(run(err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(readfile(dir_ / "MG23.LIS"), readfile(golden("CAT3.LIS")));
  EXPECT_EQ(readfile(dir_ / "MG23.INP"), readfile(golden("CAT3.INP")));  // untouched
}

TEST_F(Program, StopMessageIsAnOrdinaryEnd) {
  fs::copy_file(golden("CAT0STOP.INP"), dir_ / "MG23.INP");
  std::string err;
  EXPECT_EQ(run(err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(readfile(dir_ / "MG23.LIS"), readfile(golden("CAT0STOP.LIS")));
}

// Without a deck the previous run's listing must not survive to be shown
// as this run's result.
TEST_F(Program, MissingDeckReplacesAnOldListing) {
  fs::copy_file(golden("CAT3.LIS"), dir_ / "MG23.LIS");
  std::string err;
  EXPECT_NE(run(err), 0);
  EXPECT_EQ(readfile(dir_ / "MG23.LIS"), readfile(golden("MISSING.LIS")));
  EXPECT_EQ(err, "ERROR: MG23.INP cannot be opened: No such file or directory\n");
}

TEST_F(Program, UnreadableFieldIsReportedOnBothChannels) {
  fs::copy_file(golden("ERRNUMBER.INP"), dir_ / "MG23.INP");
  std::string err;
  EXPECT_EQ(run(err), 1);
  EXPECT_EQ(readfile(dir_ / "MG23.LIS"), readfile(golden("ERRNUMBER.LIS")));
  EXPECT_EQ(err, "ERROR: MG23.INP line 3: \"abc\" is not a number\n");
}

}  // namespace

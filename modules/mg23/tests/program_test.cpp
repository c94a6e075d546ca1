// The real program: build/bin/MG23 run in a scratch folder, as korva runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

fs::path golden(const std::string& name) {
  return fs::path(KORVA_SOURCE_DIR) / "modules/mg23/tests/golden" / name;
}

// A fresh folder per test, removed afterwards.
class Program : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "mg23-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs MG23 in the folder; returns its exit status, stderr in err.
  int run(std::string& err) {
    const std::string cmd = "cd '" + dir_.string() + "' && '" KORVA_BIN_DIR
                            "/MG23' 2>stderr.txt";
    const int raw = std::system(cmd.c_str());
    err = slurp(dir_ / "stderr.txt");
    fs::remove(dir_ / "stderr.txt");
    EXPECT_TRUE(WIFEXITED(raw));
    return WEXITSTATUS(raw);
  }

  fs::path dir_;
};

TEST_F(Program, WritesTheListingOfItsDeck) {
  fs::copy_file(golden("CAT3.INP"), dir_ / "MG23.INP");
  spit(dir_ / "MG23.LIS", "an older listing\r\n");
  std::string err;
  EXPECT_EQ(run(err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(slurp(dir_ / "MG23.LIS"), slurp(golden("CAT3.LIS")));
  EXPECT_EQ(slurp(dir_ / "MG23.INP"), slurp(golden("CAT3.INP")));  // untouched
}

TEST_F(Program, StopMessageIsAnOrdinaryEnd) {
  fs::copy_file(golden("CAT0STOP.INP"), dir_ / "MG23.INP");
  std::string err;
  EXPECT_EQ(run(err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(slurp(dir_ / "MG23.LIS"), slurp(golden("CAT0STOP.LIS")));
}

// Without a deck the previous run's listing must not survive to be shown
// as this run's result.
TEST_F(Program, MissingDeckReplacesAnOldListing) {
  fs::copy_file(golden("CAT3.LIS"), dir_ / "MG23.LIS");
  std::string err;
  EXPECT_NE(run(err), 0);
  EXPECT_EQ(slurp(dir_ / "MG23.LIS"), slurp(golden("MISSING.LIS")));
  EXPECT_EQ(err, "ERROR: MG23.INP cannot be opened: No such file or directory\n");
}

TEST_F(Program, UnreadableFieldIsReportedOnBothChannels) {
  fs::copy_file(golden("ERRNUMBER.INP"), dir_ / "MG23.INP");
  std::string err;
  EXPECT_EQ(run(err), 1);
  EXPECT_EQ(slurp(dir_ / "MG23.LIS"), slurp(golden("ERRNUMBER.LIS")));
  EXPECT_EQ(err, "ERROR: MG23.INP line 3: \"abc\" is not a number\n");
}

}  // namespace

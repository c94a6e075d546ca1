// The module launcher with real processes: the program beside the running
// executable is started, never one of the same name in the working folder
// or on the search path; no arguments; working folder kept; waited for;
// standard streams kept off the terminal; unstartable programs reported.
#include "launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace korva {
namespace {

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    char tmpl[] = "/tmp/korva-launch-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(home_);
    fs::remove_all(dir_);
  }
  static void writefile(const fs::path& p, const std::string& text,
                        fs::perms perms) {
    std::ofstream(p) << text;
    fs::permissions(p, perms);
  }
  static std::map<std::string, std::string> report() {
    std::map<std::string, std::string> r;
    std::ifstream in("probe.out");
    for (std::string line; std::getline(in, line);) {
      auto eq = line.find('=');
      r[line.substr(0, eq)] = eq == std::string::npos ? "" : line.substr(eq + 1);
    }
    return r;
  }
  fs::path home_, dir_;
};

TEST_F(LaunchTest, InstallFolderIsTheFolderOfTheRunningProgram) {
  EXPECT_EQ(fs::path(installdir()),
            fs::canonical(fs::path(KORVA_BIN_DIR) / ".." / "tests"));
}

TEST_F(LaunchTest, StartsTheInstalledProgramNotADecoyInTheWorkingFolder) {
  // A program of the same name in the working folder, which is also first
  // on the search path: it must not be the one that runs.
  writefile(dir_ / "korva_probe", "#!/bin/sh\necho decoy > decoy.out\n",
            fs::perms::owner_all);
  std::string path = dir_.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  setenv("PATH", path.c_str(), 1);

  LaunchResult r = launchmodule("korva_probe");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_FALSE(fs::exists("decoy.out"));

  auto probe = report();
  EXPECT_EQ(probe["exe"], installdir() + "/korva_probe");
  EXPECT_EQ(probe["argc"], "1");
  EXPECT_EQ(probe["argv0"], "korva_probe");
  EXPECT_EQ(fs::path(probe["cwd"]), fs::canonical(dir_));
  EXPECT_EQ(probe["fd0"], "/dev/null");
  EXPECT_EQ(probe["fd1"], "/dev/null");
  EXPECT_EQ(probe["fd2"], "/dev/null");
  // The probe writes "done" only after a pause: present means waited for.
  EXPECT_TRUE(probe.count("done")) << "returned before the program ended";
}

TEST_F(LaunchTest, UnstartableProgramsAreReportedByPath) {
  writefile(dir_ / "notexec", "#!/bin/sh\necho ran > ran.out\n",
            fs::perms::owner_read | fs::perms::owner_write);
  const std::pair<const char*, const char*> cases[] = {
      {"absent", "No such file or directory"},
      {"notexec", "Permission denied"}};
  for (auto [name, reason] : cases) {
    LaunchResult r = startmodule(dir_.string(), name);
    EXPECT_FALSE(r.started) << name;
    EXPECT_NE(r.error.find(dir_.string() + "/" + name), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(reason), std::string::npos) << r.error;
  }
  EXPECT_FALSE(fs::exists("ran.out"));
  EXPECT_FALSE(startmodule("", "korva_probe").started);
}

}  // namespace
}  // namespace korva

// The module launcher with real processes: the program beside the running
// executable is started, never one of the same name in the working folder
// or on the search path; no arguments; working folder kept; waited for;
// standard streams kept off the terminal; unstartable programs reported;
// a fatal signal during a run ends the module before korva goes.
#include "golden.h"
#include "launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace korva {
namespace {

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    ASSERT_FALSE(scratch_.path().empty());
    dir_ = scratch_.path();
    fs::current_path(dir_);
  }
  void TearDown() override { fs::current_path(home_); }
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
  testkit::TempDir scratch_{"korva-launch"};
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

// Where the stand-in for korva reports from its signal handler.
int g_reportfd = -1;

// The handler that stands for korva's own (which puts the terminal back):
// it reports whether korva still has a child, then lets the signal end
// korva, as korva's own handler does.
extern "C" void reportandend(int sig) {
  int status = 0;
  const char r = waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD ? 'E' : 'R';
  (void)!write(g_reportfd, &r, 1);
  std::signal(sig, SIG_DFL);
  raise(sig);
}

// SIGTERM or SIGHUP while a module runs: the module is ended, and reaped,
// before korva's own handler runs; it never gets to finish on its own. A
// module that ignores SIGTERM is killed after a grace period.
TEST_F(LaunchTest, AFatalSignalDuringARunEndsTheModuleFirst) {
  struct {
    int sig;
    bool stubborn;
  } cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}};
  for (auto c : cases) {
    fs::remove("probe.out");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t korva = fork();
    ASSERT_GE(korva, 0);
    if (korva == 0) {
      close(fds[0]);
      g_reportfd = fds[1];
      std::signal(c.sig, reportandend);
      setenv("KORVA_PROBE_PAUSE_MS", "20000", 1);
      if (c.stubborn) setenv("KORVA_PROBE_IGNORE_TERM", "1", 1);
      startmodule(installdir(), "korva_probe");
      _exit(7);   // the run ended without the signal
    }
    close(fds[1]);
    // The probe has started once its report names its standard streams.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!report().count("fd2") && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto probe = report();
    ASSERT_TRUE(probe.count("fd2")) << "the probe never started";
    const pid_t module = static_cast<pid_t>(std::stol(probe["pid"]));
    EXPECT_EQ(std::stol(probe["ppid"]), korva);

    const auto sent = std::chrono::steady_clock::now();
    kill(korva, c.sig);
    int status = 0;
    ASSERT_EQ(waitpid(korva, &status, 0), korva);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - sent;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig)
        << "korva did not end by the signal; status " << status;
    char r = '?';
    EXPECT_EQ(read(fds[0], &r, 1), 1) << "korva's handler did not run";
    close(fds[0]);
    EXPECT_EQ(r, 'E') << "the module was still korva's child when korva's handler ran";
    EXPECT_EQ(kill(module, 0), -1) << "the module outlived korva";
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(report().count("done")) << "the module ran to its end";
    if (c.stubborn) EXPECT_GT(took.count(), 1.5) << "killed without a grace period";
    else EXPECT_LT(took.count(), 1.5) << "a module that obeys SIGTERM is not waited for long";
  }
}

}  // namespace
}  // namespace korva

// Replacing a file: in place only on commit; an older file as the caller
// asks after a failure; devices and FIFOs written as they are; links
// followed; nothing left beside it.
#include "io/replacefile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "golden.h"

namespace korva {
namespace {

namespace fs = std::filesystem;
using testkit::readfile;
using testkit::TempDir;
using testkit::writefile;

std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Replacement, InPlaceOnlyOnCommitWithTheOldFilesPermissions) {
  TempDir dir("replace");
  const fs::path out = dir / "out.csv";
  writefile(out, "old\n");
  fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    Replacement r(out.string(), OnFailure::keep_old);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r.write("new "));
    EXPECT_TRUE(r.write("text\n"));
    EXPECT_EQ(readfile(out), "old\n") << "not before the commit";
    EXPECT_EQ(names(dir.path()).size(), 2u) << "the new file beside the old";
    EXPECT_TRUE(r.commit()) << r.error();
  }
  EXPECT_EQ(readfile(out), "new text\n");
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"out.csv"});
  EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(Replacement, UncommittedLeavesTheOldFileOrNoneAsAsked) {
  TempDir dir("replace");
  const fs::path out = dir / "MG23.LIS";
  for (const OnFailure f : {OnFailure::keep_old, OnFailure::remove_old}) {
    writefile(out, "old\n");
    {
      Replacement r(out.string(), f);
      ASSERT_TRUE(r.ok());
      r.write("half a ");
    }  // a run that fails before its end
    if (f == OnFailure::keep_old) {
      EXPECT_EQ(readfile(out), "old\n");
      EXPECT_EQ(names(dir.path()), std::vector<std::string>{"MG23.LIS"});
    } else {
      EXPECT_TRUE(names(dir.path()).empty()) << "no older listing that could pass for this run's";
    }
  }
}

// A write that fails (a file-size limit, as a full disk) says why and
// leaves the old file whole.
TEST(Replacement, AFailedWriteKeepsTheOldFileWhole) {
  TempDir dir("replace");
  const fs::path out = dir / "out.csv";
  writefile(out, "an older table\n");
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    Replacement r(out.string(), OnFailure::keep_old);
    const bool wrote = r.write(std::string(1000, 'x')) && r.commit();
    const std::string said = r.error();
    [[maybe_unused]] auto n = ::write(pipefd[1], said.data(), said.size());
    _exit(wrote ? 0 : 1);
  }
  close(pipefd[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  close(pipefd[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(said, "File too large");
  EXPECT_EQ(readfile(out), "an older table\n");
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"out.csv"});
}

TEST(Replacement, DevicesAndFifosAreWrittenAsTheyAreAndLinksFollowed) {
  TempDir dir("replace");
  // A link to /dev/null: the device stays a device, the link a link.
  fs::create_symlink("/dev/null", dir / "null");
  {
    Replacement r((dir / "null").string(), OnFailure::remove_old);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r.write("gone\n"));
    EXPECT_TRUE(r.commit());
  }
  EXPECT_TRUE(fs::is_symlink(dir / "null"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A FIFO: its reader gets the bytes as they are written.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] { got = readfile(dir / "fifo"); });
  {
    Replacement r((dir / "fifo").string(), OnFailure::keep_old);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r.write("through\n"));
    EXPECT_TRUE(r.commit());
  }
  reader.join();
  EXPECT_EQ(got, "through\n");
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  // A link to a file: the file it names is replaced, the link stays.
  fs::create_directory(dir / "real");
  writefile(dir / "real" / "t.csv", "old\n");
  fs::create_symlink("real/t.csv", dir / "link.csv");
  {
    Replacement r((dir / "link.csv").string(), OnFailure::keep_old);
    EXPECT_TRUE(r.write("new\n") && r.commit()) << r.error();
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
  EXPECT_EQ(readfile(dir / "real" / "t.csv"), "new\n");
  EXPECT_EQ(names(dir / "real"), std::vector<std::string>{"t.csv"});
}

TEST(Replacement, WhatCannotBeWrittenIsSaid) {
  TempDir dir("replace");
  EXPECT_EQ(replacefile((dir / "no" / "such" / "x.LIS").string(), "x"),
            (dir / "no" / "such" / "x.LIS").string() + " cannot be created: No such file or directory");
  fs::create_directory(dir / "x.LIS");
  EXPECT_EQ(replacefile((dir / "x.LIS").string(), "x"),
            (dir / "x.LIS").string() + " could not be written: Is a directory");
  EXPECT_EQ(replacefile((dir / "y.LIS").string(), "listing\r\n"), "");
  EXPECT_EQ(readfile(dir / "y.LIS"), "listing\r\n");
}

}  // namespace
}  // namespace korva

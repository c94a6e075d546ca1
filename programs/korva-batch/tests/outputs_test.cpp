// korva-batch's outputs when things go wrong: an -o file is whole or as it
// was, a closed pipe ends the run with 141, options that would write one
// file twice or name one column twice are refused, and memory stays
// bounded by what is in flight, whatever --curve's N.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <thread>

#include "golden.h"
#include "program.h"

// The address sanitizer reserves address space of its own: a limit on it
// means nothing there.
#if defined(__SANITIZE_ADDRESS__)
#define KORVA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVA_ASAN 1
#endif
#endif

namespace korva::batch {
namespace {

namespace fs = std::filesystem;
using testing::run;
using testing::table;
using testkit::readfile;
using testkit::TempDir;
using testkit::writefile;

constexpr const char* kHeader = "id,polymer_type,diffusivity,time_hours,thickness,sides\n";

std::string rows(int n) {
  std::string s = kHeader;
  for (int i = 0; i < n; ++i) s += std::to_string(i) + ",3,1e-9," + std::to_string(i % 50 + 1) + ",0.1,1\n";
  return s;
}

std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

struct Limited {
  int status = -1;
  std::string err;
  std::uint64_t lines = 0;  // of standard output
};

// The program in dir under a resource limit, standard output counted
// through a pipe (or closed after `keep` bytes, as `head -c` does).
Limited limited(const fs::path& dir, const std::vector<std::string>& args, int resource,
                rlim_t limit, std::size_t keep = std::string::npos) {
  int out[2];
  Limited l;
  if (pipe(out) != 0) return l;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int e = open(".err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int i = open("/dev/null", O_RDONLY);
    dup2(i, 0);
    dup2(out[1], 1);
    dup2(e, 2);
    close(out[0]);
    if (resource >= 0) {
      const rlimit r{limit, limit};
      setrlimit(resource, &r);
    }
    signal(SIGPIPE, SIG_DFL);
    testing::execprogram(args);
  }
  close(out[1]);
  char buf[1 << 16];
  std::size_t seen = 0;
  for (ssize_t n; seen < keep && (n = read(out[0], buf, sizeof buf)) > 0;) {
    seen += static_cast<std::size_t>(n);
    l.lines += static_cast<std::uint64_t>(std::count(buf, buf + n, '\n'));
  }
  close(out[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  l.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  l.err = readfile(dir / ".err");
  return l;
}

// A run that fails leaves an -o file of an earlier run as it was, says so,
// and leaves nothing beside it; a run that ends puts the whole table there.
TEST(OutputFile, AFailedRunLeavesTheOldFileAsItWas) {
  TempDir dir("batch-output");
  writefile(dir / "s.csv", rows(2000));
  writefile(dir / "out.csv", "an earlier table\n");
  // The disk full (a file-size limit) after a few rows.
  const auto full = limited(dir.path(), {"s.csv", "-o", "out.csv"}, RLIMIT_FSIZE, 20000);
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err, "korva-batch: the output cannot be written: File too large; out.csv is left "
                      "as it was\n");
  // The same where the limit falls inside the header (over 200 bytes),
  // which is written as the rows are.
  const auto header = limited(dir.path(), {"s.csv", "-o", "out.csv"}, RLIMIT_FSIZE, 100);
  EXPECT_EQ(header.status, 2);
  EXPECT_EQ(header.err, full.err);
  // A file that cannot be read to its end (a quote never closed).
  std::string open = rows(300) + "\"" + std::string((16u << 20) + 10, 'x');
  writefile(dir / "open.csv", open);
  const auto broken = run(dir.path(), {"open.csv", "-o", "out.csv"});
  EXPECT_EQ(broken.status, 2);
  EXPECT_NE(broken.err.find("; out.csv is left as it was\n"), std::string::npos) << broken.err;
  EXPECT_EQ(readfile(dir / "out.csv"), "an earlier table\n");
  EXPECT_EQ(names(dir.path()), (std::vector<std::string>{".err", ".out", "open.csv", "out.csv", "s.csv"}));
  // A run that ends: the new table, whole.
  EXPECT_EQ(run(dir.path(), {"s.csv", "-o", "out.csv"}).status, 0);
  EXPECT_EQ(readfile(dir / "out.csv"), run(dir.path(), {"s.csv"}).out);
}

// Output to a pipe whose reader is gone (| head -c 100) ends the run with
// the status of a writer killed by SIGPIPE, as a shell expects.
TEST(OutputFile, AClosedPipeEndsTheRunWith141) {
  TempDir dir("batch-pipe");
  writefile(dir / "s.csv", rows(20000));
  const auto r = limited(dir.path(), {"s.csv", "-j", "2"}, -1, 0, 100);
  EXPECT_EQ(r.status, 141);
  EXPECT_EQ(r.err, "");
}

TEST(OutputFile, OneFileTwiceOrOneColumnTwiceIsRefused) {
  TempDir dir("batch-twice");
  writefile(dir / "s.csv", rows(3));
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"s.csv", "-o", "x.svg", "--svg", "x.svg"},
       "korva-batch: -o and --svg name the same file, x.svg; give each its own\n"},
      {{"s.csv", "-o", "./x.svg", "--svg", "x.svg"},
       "korva-batch: -o and --svg name the same file, ./x.svg; give each its own\n"},
      {{"s.csv", "--time-to", "0.5,5e-1"}, "korva-batch: --time-to: 0.5 is given twice\n"},
      {{"s.csv", "--time-to", "0.1", "--time-to", "0.1"}, "korva-batch: --time-to: 0.1 is given twice\n"},
      {{"s.csv", "--time-to-mass", "10,1e1"}, "korva-batch: --time-to-mass: 10 is given twice\n"},
  };
  for (const auto& c : cases) {
    const auto r = run(dir.path(), c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir / "x.svg"));
  }
  // Once, each is a column of its own.
  const auto t = table(run(dir.path(), {"s.csv", "--time-to", "0.1,0.5"}).out);
  EXPECT_EQ(std::count(t[0].begin(), t[0].end(), "time_to_0.5_hours"), 1);
}

// --curve 100000 over a few scenarios: every row, in memory far below the
// rows' text (it once held each block's whole output and grew past what
// the system allowed).
TEST(Memory, ACurveOfManyTimesStaysWithinWhatIsInFlight) {
#ifdef KORVA_ASAN
  GTEST_SKIP() << "the address sanitizer reserves memory of its own";
#endif
  TempDir dir("batch-memory");
  writefile(dir / "s.csv", rows(8));
  // 800,000 rows, 88 MB of text, and a Result of each time in flight:
  // more than 300 MB when a block is held whole; the limit is on the whole
  // address space, threads and all (the run needs less than 100 MB).
  const rlim_t limit = rlim_t{300} << 20;
  const auto r = limited(dir.path(), {"s.csv", "--curve", "100000", "-j", "2"}, RLIMIT_AS, limit);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines, 1u + 8 * 100000);
}

// Where memory runs out all the same (here a header of 1.5 million
// columns under a limit of 100 MB), one line says so.
TEST(Memory, RunningOutIsOneLineAndExit2) {
#ifdef KORVA_ASAN
  GTEST_SKIP() << "the address sanitizer reserves memory of its own";
#endif
  TempDir dir("batch-memory");
  std::string wide, row;
  for (int i = 0; i < 1500000; ++i) {
    wide += (i ? ",x" : "x") + std::to_string(i);
    row += i ? ",1" : "1";
  }
  writefile(dir / "wide.csv", wide + "\n" + row + "\n");
  writefile(dir / "out.csv", "an earlier table\n");
  const auto r = limited(dir.path(), {"wide.csv", "-o", "out.csv"}, RLIMIT_AS, rlim_t{100} << 20);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "korva-batch: out of memory; out.csv is left as it was\n");
  EXPECT_EQ(readfile(dir / "out.csv"), "an earlier table\n");
}

}  // namespace
}  // namespace korva::batch

namespace korva::batch {
namespace {

// Records whose cells go out as they came are copied from their text, in
// runs between the columns the output leaves out (module, replaced by the
// result's): the same cells as each written alone, for a record that is
// plain, one with quoting, one short of cells and one of blanks and empty
// cells; and the same rows through a second file, which copies nothing.
TEST(OutputRows, InputCellsCopiedAsEachWrittenAlone) {
  TempDir dir("batch-cells");
  writefile(dir / "a.csv",
            "id,module,diffusivity,time_hours,note,thickness,fm\n"
            "1,MG23,1e-9,24,plain text,0.1,7\n"
            "2,MG23,1e-9,24,\"a, quoted \"\"note\"\"\",0.1,7\n"
            "3,MG23,1e-9,24\n"
            "4,MG23,1e-9,24, ,,\n");
  writefile(dir / "b.csv", "id,module,diffusivity,time_hours,note,thickness,fm\n");
  const auto one = run(dir.path(), {"a.csv"});
  const auto two = run(dir.path(), {"b.csv", "a.csv"});
  EXPECT_EQ(one.status, 1) << one.err;  // row 4 has no thickness
  EXPECT_EQ(one.out, two.out);
  const auto t = table(one.out);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(t[0].begin(), t[0].begin() + 6),
            (std::vector<std::string>{"id", "diffusivity", "time_hours", "note", "thickness", "module"}));
  const std::vector<std::vector<std::string>> inputs{
      {"1", "1e-9", "24", "plain text", "0.1"},
      {"2", "1e-9", "24", "a, quoted \"note\"", "0.1"},
      {"3", "1e-9", "24", "", ""},
      {"4", "1e-9", "24", " ", ""}};
  for (std::size_t i = 0; i < inputs.size(); ++i)
    EXPECT_EQ(std::vector<std::string>(t[i + 1].begin(), t[i + 1].begin() + 5), inputs[i]) << i;
}

}  // namespace
}  // namespace korva::batch

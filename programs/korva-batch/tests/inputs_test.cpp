// korva-batch's inputs as a user's files come: streams that can be read
// once (pipes, /dev/stdin, FIFOs), files a spreadsheet wrote (semicolons,
// tabs, decimal commas, rows of empty cells), columns named almost as a
// field, an empty file, a record beyond the limit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "golden.h"
#include "inputfiles.h"
#include "inputs/units.h"
#include "program.h"

namespace korva::batch {
namespace {

namespace fs = std::filesystem;
using testing::column;
using testing::run;
using testing::runpiped;
using testing::table;
using testkit::readfile;
using testkit::TempDir;
using testkit::writefile;

constexpr const char* kCsv =
    "id,polymer_type,molecular_weight,diffusivity,time_hours,thickness,sides,initial_concentration\n"
    "A,LDPE,250,,24,0.1,two sides,0.01\n"
    "B,HDPE,136,,240,0.2,1,0.005\n"
    "C,3,100,1e-9,24,0.1,1,0.01\n";

// Text with every `from` replaced by `to` (messages name their file).
std::string renamed(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A stream is read once, start to end: the header and every row (a second
// open of a pipe gave the header only, and a FIFO hung).
TEST(Streams, PipesDevStdinAndFifosAreReadOnceThrough) {
  TempDir dir("batch-streams");
  writefile(dir / "s.csv", kCsv);
  const auto file = run(dir.path(), {"s.csv", "--time-to", "0.1"});
  ASSERT_EQ(file.status, 0) << file.err;
  ASSERT_EQ(table(file.out).size(), 4u);

  for (const char* name : {"-", "/dev/stdin"}) {
    const auto r = runpiped(dir.path(), {name, "--time-to", "0.1"}, kCsv);
    EXPECT_EQ(r.status, 0) << name << r.err;
    const std::string as = std::string(name) == "-" ? "standard input" : name;
    EXPECT_EQ(renamed(r.out, as + " row", "s.csv row"), file.out) << name;
  }
  // A FIFO, written by another process as the run reads it; with --svg
  // too, which once read the input a third time.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::thread writer([&] { writefile(dir / "fifo", kCsv); });
  const auto f = run(dir.path(), {"fifo", "--time-to", "0.1", "--svg", "plot.svg"});
  writer.join();
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(renamed(f.out, "fifo row", "s.csv row"), file.out);
  EXPECT_NE(readfile(dir / "plot.svg").find("data-line=\"3\""), std::string::npos);
  // One pipe under two names cannot be read by both.
  const auto twice = runpiped(dir.path(), {"-", "/dev/stdin"}, kCsv);
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.err, "korva-batch: standard input and /dev/stdin are one stream, which can be "
                       "read only once\n");
  EXPECT_EQ(twice.out, "");
}

// Rows from a pipe that a slow program writes are written as they come,
// and a signal ends the wait for more at once (whichever thread it
// reaches), with every row written complete.
TEST(Streams, ASlowPipeGoesOnAsItComesAndASignalEndsTheWait) {
  TempDir dir("batch-slow");
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(p[1]);
    dup2(p[0], 0);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int o = open(".out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(".err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    testing::execprogram({"-", "-j", "4"});
  }
  close(p[0]);
  ASSERT_EQ(write(p[1], kCsv, std::strlen(kCsv)), static_cast<ssize_t>(std::strlen(kCsv)));
  // The three rows come out while the pipe stays open.
  std::string out;
  for (int i = 0; i < 200 && std::count(out.begin(), out.end(), '\n') < 4; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    out = readfile(dir / ".out");
  }
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << "the rows wait for more input";
  kill(pid, SIGINT);
  int raw = 0;
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    ended = waitpid(pid, &raw, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &raw, 0);
  }
  close(p[1]);
  ASSERT_TRUE(ended) << "SIGINT did not end the wait for input";
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 130);
  EXPECT_EQ(readfile(dir / ".err"),
            "korva-batch: interrupted by SIGINT after 3 rows (3 scenarios); every row written is "
            "complete\n");
  EXPECT_EQ(table(readfile(dir / ".out")).size(), 4u);
}

// Standard input that is a file another program has read a part of: read
// from where it stands (and counted for --svg from there).
TEST(Streams, StandardInputFromWhereItStands) {
  TempDir dir("batch-offset");
  writefile(dir / "s.csv", kCsv);
  const auto file = run(dir.path(), {"s.csv"});
  const std::string junk = "a line another program read\n";
  writefile(dir / "in.csv", junk + kCsv);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open((dir / "in.csv").c_str(), O_RDONLY);
    if (fd < 0 || lseek(fd, static_cast<off_t>(junk.size()), SEEK_SET) < 0) _exit(126);
    dup2(fd, 0);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int o = open(".out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    testing::execprogram({"-", "--svg", "p.svg"});
  }
  int raw = 0;
  ASSERT_EQ(waitpid(pid, &raw, 0), pid);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  EXPECT_EQ(renamed(readfile(dir / ".out"), "standard input row", "s.csv row"), file.out);
}

// What a spreadsheet writes in many locales: ';' or tabs between fields.
TEST(Separators, FoundInTheHeaderRowOrGiven) {
  TempDir dir("batch-separators");
  writefile(dir / "s.csv", kCsv);
  const auto comma = run(dir.path(), {"s.csv"});
  ASSERT_EQ(comma.status, 0);
  EXPECT_EQ(comma.err, "");
  const struct {
    char sep;
    const char* said;
  } cases[] = {{';', "a semicolon"}, {'\t', "a tab"}};
  for (const auto& c : cases) {
    std::string text = kCsv;
    std::replace(text.begin(), text.end(), ',', c.sep);
    writefile(dir / "x.csv", text);
    const auto r = run(dir.path(), {"x.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(renamed(r.out, "x.csv", "s.csv"), comma.out) << c.said;
    EXPECT_EQ(r.err, std::string("korva-batch: x.csv: fields separated by ") + c.said +
                         " (found in its header row)\n");
    // Given, it is not said.
    const auto given = run(dir.path(), {"x.csv", "--delimiter", c.sep == ';' ? ";" : "tab"});
    EXPECT_EQ(given.err, "");
    EXPECT_EQ(given.out, r.out);
  }
  // A separator given that the file does not use: its likely one is named.
  const auto wrong = run(dir.path(), {"s.csv", "--delimiter", ";"});
  EXPECT_EQ(wrong.err.rfind("korva-batch: s.csv: its header row has no a semicolon, so one column; "
                            "are its fields separated by a comma?\n",
                            0),
            0u)
      << wrong.err;
  // A decimal comma (quoted in a comma file, bare in a semicolon file) is
  // an error of its row that says what it is.
  writefile(dir / "d.csv", "id;thickness;time_hours;diffusivity;polymer_type\nA;0,1;24;1e-9;3\nB;0.1;24;1e-9;3\n");
  const auto d = run(dir.path(), {"d.csv"});
  EXPECT_EQ(d.status, 1);
  const auto t = table(d.out);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1][column(t, "message")],
            "d.csv row 2, column thickness: \"0,1\" is not a number: the decimal point is '.', as in 0.1");
  EXPECT_EQ(t[2][column(t, "status")], "ok");
  EXPECT_EQ(t[1][column(t, "thickness")], "0,1") << "carried through as it was";
}

// Rows of empty cells below the data are skipped and counted; a file with
// no header row at all is refused.
TEST(EmptyRows, SkippedAndCountedAndAnEmptyFileRefused) {
  TempDir dir("batch-empty");
  writefile(dir / "s.csv", kCsv);
  writefile(dir / "t.csv", std::string(kCsv) + ",,,,,,,\n, ,,,,,,\n\"\",,,,,,,\r\n");
  const auto plain = run(dir.path(), {"s.csv"});
  const auto r = run(dir.path(), {"t.csv"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(renamed(r.out, "t.csv", "s.csv"), plain.out);
  EXPECT_EQ(r.err, "korva-batch: t.csv: 3 rows of empty cells skipped\n");
  writefile(dir / "one.csv", std::string(kCsv) + ",,,,,,,\n");
  EXPECT_EQ(run(dir.path(), {"one.csv"}).err, "korva-batch: one.csv: 1 row of empty cells skipped\n");
  for (const char* bytes : {"", "\xEF\xBB\xBF", "\n\n"}) {
    writefile(dir / "empty.csv", bytes);
    const auto e = run(dir.path(), {"empty.csv", "-o", "out.csv"});
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.err, "korva-batch: empty.csv is empty: it has no header row\n");
    EXPECT_FALSE(fs::exists(dir / "out.csv"));
  }
}

// A column that is almost a field name is said once per file; --strict
// refuses any column korva-batch has no use for.
TEST(Columns, NearMissesSaidOnceAndStrictRefusesUnknownOnes) {
  TempDir dir("batch-columns");
  std::string rows;
  for (int i = 0; i < 300; ++i) rows += "x,1e-9,0.01,0.1,24,3,n\n";
  writefile(dir / "a.csv", "id,Diffusivity,C0,thickness_cm,time_hours,polymer_type,note\n" + rows);
  writefile(dir / "b.csv", "id,Diffusivity,C0,thickness_cm,time_hours,polymer_type,note\n" + rows);
  const auto r = run(dir.path(), {"a.csv", "b.csv"});
  EXPECT_EQ(r.status, 1);  // no thickness: every row an error, as before
  std::string want;
  for (const char* f : {"a.csv", "b.csv"})
    want += std::string("korva-batch: ") + f + ": column \"Diffusivity\" is not a field; did you mean "
            "\"diffusivity\"? It is carried through unchanged\n"
            "korva-batch: " + f + ": column \"C0\" is not a field; did you mean "
            "\"initial_concentration\"? It is carried through unchanged\n"
            "korva-batch: " + f + ": column \"thickness_cm\" is not a field; did you mean "
            "\"thickness\"? It is carried through unchanged\n";
  EXPECT_EQ(r.err, want);
  const auto t = table(r.out);
  EXPECT_EQ(t[1][column(t, "Diffusivity")], "1e-9") << "carried through";

  // Names nothing is near, and the columns korva-batch knows, are not said.
  writefile(dir / "c.csv", "id,name,note,batch,thickness,diffusivity,time_hours,polymer_type,"
                           "status,fm,time_to_0.5_hours\nx,y,z,w,0.1,1e-9,24,3,ok,0.5,1\n");
  EXPECT_EQ(run(dir.path(), {"c.csv"}).err, "");
  const auto strict = run(dir.path(), {"c.csv", "--strict", "-o", "out.csv"});
  EXPECT_EQ(strict.status, 2);
  EXPECT_EQ(strict.err, "korva-batch: c.csv: column \"note\" is not a field (--strict refuses "
                        "every column that is none of the fields; korva-batch --help lists them)\n");
  EXPECT_FALSE(fs::exists(dir / "out.csv"));
  writefile(dir / "d.csv", "id,name,thickness,diffusivity,time_hours,polymer_type,fm\nx,y,0.1,1e-9,24,3,1\n");
  EXPECT_EQ(run(dir.path(), {"d.csv", "--strict"}).status, 0);
  // --help names the columns that are read, says the rest are carried
  // through, which way each partition coefficient goes, and every unit
  // alias with its field.
  const auto h = run(dir.path(), {"--help"});
  for (const char* text : {"run_title,", "phase_diffusivity,", "module, partitioning, mass_transfer",
                           "sml_mg_kg,", "layerN_thickness,", "(N 1 to 20)",
                           "carried through unchanged", "--strict",
                           "The partition_coefficient K is the concentration in\nthe external "
                           "phase over that in the polymer at equilibrium;\n"
                           "partition_coefficient_polymer_food is the K(P/F) that EU guidance "
                           "uses,\nthe polymer's over the food's: its reciprocal"})
    EXPECT_NE(h.out.find(text), std::string::npos) << text;
  for (const units::Alias& a : units::kAliases)
    EXPECT_NE(h.out.find(std::string(a.name) + " (" + std::string(a.field) + " in "),
              std::string::npos)
        << a.name;
}

TEST(Columns, WhatIsNearAField) {
  const struct {
    const char* column;
    const char* near;  // "" for none
  } cases[] = {
      {"Diffusivity", "diffusivity"}, {"TIME HOURS", "time_hours"}, {"time-hours", "time_hours"},
      {"thickness_cm", "thickness"},  {"phase_volume_m3", "phase_volume"},
      {"difusivity", "diffusivity"},  {"thicknes", "thickness"}, {"Module", "module"},
      {"C0", "initial_concentration"}, {"D", "diffusivity"},     {"KM", "mass_transfer_coefficient"},
      {"note", ""},                   {"id", ""},                {"batch", ""},
      {"x", ""},                      {"phases", "phase"},       {"sidez", "sides"},
  };
  for (const auto& c : cases) {
    const auto n = nearfield(c.column);
    EXPECT_EQ(n ? std::string(*n) : "", c.near) << c.column;
  }
}

// An unquoted record beyond 16 MB is its row's error, and the rows after it
// are read (it was taken for a quote never closed, and the file given up).
TEST(LongRecords, AnUnquotedOneIsItsRowsErrorAndTheFileGoesOn) {
  TempDir dir("batch-long");
  std::string text = "thickness,time_hours,diffusivity,polymer_type,note\n0.1,1,1e-9,3,a\n";
  text += "0.1,2,1e-9,3," + std::string((16u << 20) + 100, 'x') + "\n";
  text += "0.1,3,1e-9,3,\"c,\"\"d\"\"\"\n";
  writefile(dir / "long.csv", text);
  const auto r = run(dir.path(), {"long.csv"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_LT(r.out.size(), 10000u) << "the record is not written";
  const auto t = table(r.out);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[2][column(t, "status")], "error");
  EXPECT_EQ(t[2][column(t, "message")],
            "long.csv row 3: a record of more than 16 MB, beyond what one row may hold");
  EXPECT_TRUE(t[2][column(t, "note")].empty()) << "its cells are not carried through";
  EXPECT_EQ(t[3][column(t, "status")], "ok");
  EXPECT_EQ(t[3][column(t, "note")], "c,\"d\"");
}

}  // namespace
}  // namespace korva::batch

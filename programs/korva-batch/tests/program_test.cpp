// korva-batch as a program: the same bytes for any number of threads, exit
// statuses, standard input, decks, --times, several files, interruption and
// the progress bar.
#include <gtest/gtest.h>
#include <pty.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "evaluation/core.h"
#include "golden.h"
#include "output.h"
#include "program.h"

namespace korva::batch {
namespace {

namespace fs = std::filesystem;
using testing::column;
using testing::run;
using testing::table;
using testkit::readfile;
using testkit::TempDir;
using testkit::writefile;

// Text with every `from` replaced by `to` (messages name their file).
std::string renamed(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so `to` may contain `from`: turning "\n" into
  // "\r\n" does not find its own new line feed again. `from` must not be empty, because an empty
  // string is found at every position and the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The order matters twice: scenarios() writes its cells in it, and TimesGiveARowPerTime overwrites
// the time by position, index 5.
constexpr const char* kHeader =
    "id,module,polymer_type,molecular_weight,diffusivity,time_hours,thickness,sides,"
    "initial_concentration,note";

// n MG23 scenarios: estimated and given D, advice, stop messages and a few
// cells that cannot be read.
std::string scenarios(int n, unsigned seed = 1) {
  // The seed fixes the whole sequence of draws, so the tests see the same input on each run. One
  // more draw anywhere in the loop shifts all later cells, and with them which of the rare rows
  // below turn up.
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  // The exponent is drawn evenly, not the value, so the bounds are powers of ten: logu(-14, -6)
  // lies between 1e-14 and 1e-6 and each decade is equally likely.
  auto logu = [&](double lo, double hi) { return std::pow(10.0, lo + (hi - lo) * u(rng)); };
  std::ostringstream s;
  s.precision(5);
  s << kHeader << "\n";
  const char* polymers[] = {"0", "1", "natural rubber", "LDPE", "4", "5", "PVC", "8"};
  for (int i = 0; i < n; ++i) {
    s << i << ",MG23," << polymers[rng() % 8] << "," << logu(1, 3) << ",";
    // One draw in three leaves the cell empty, and for those rows the diffusivity has to be
    // estimated.
    if (rng() % 3) s << logu(-14, -6);
    s << "," << logu(-2, 4) << "," << logu(-3, 0) << "," << (rng() % 2 ? "two sides" : "1")
      << "," << logu(-3, -1) << ",";
    // Two cases in a hundred need CSV quoting, one for a comma and one for a line break. A record
    // can therefore span two lines, so rows must be counted by parsing and not by line feeds.
    switch (rng() % 100) {
      case 0: s << "\"bad, quoted\""; break;
      case 1: s << "\"two\nlines\""; break;
      default: s << "n" << i;
    }
    s << "\n";
    // About once in 200 scenarios an additional row follows whose molecular weight is "abc", which
    // makes it an error row. Its id is the number before it with a "b", as in 17, 17b, 18, so a
    // check of the numbering can pass over it.
    if (rng() % 200 == 0) s << i << "b,MG23,3,abc,,24,0.1,1,,\n";
  }
  return s.str();
}

TEST(Program, SameBytesForAnyNumberOfThreads) {
  TempDir dir("batch");
  const std::string input = scenarios(20000);
  writefile(dir / "s.csv", input);
  // The number of abc rows depends on the draws, so it is counted in the text itself. The expected
  // table size further down is built from it.
  std::size_t extra = 0;
  for (std::size_t at = input.find("b,MG23,3,abc"); at != std::string::npos;
       at = input.find("b,MG23,3,abc", at + 1))
    ++extra;
  for (const char* format : {"", "--json"}) {
    std::string first;
    // One thread must stay first in the list: its output becomes the reference for the others.
    for (const char* jobs : {"1", "2", "7", "15"}) {
      std::vector<std::string> args{"s.csv", "-j", jobs};
      if (*format) args.push_back(format);
      const auto r = run(dir.path(), args);
      EXPECT_EQ(r.status, 1) << jobs << r.err;  // the abc rows
      EXPECT_EQ(r.err, "");
      // The outputs are compared inside EXPECT_TRUE so that a mismatch prints the thread count and
      // format rather than two outputs of 20000 rows.
      if (first.empty()) first = r.out;
      else EXPECT_TRUE(r.out == first) << "-j " << jobs << " " << format << " differs from -j 1";
    }
    if (!*format) {
      // Every scenario once, in input order.
      const auto t = table(first);
      ASSERT_EQ(t.size(), 1u + 20000 + extra);
      EXPECT_GT(extra, 0u);
      const std::size_t id = column(t, "id");
      int next = 0;
      for (std::size_t i = 1; i < t.size(); ++i) {
        // An abc row does not advance `next`, so the plain ids must still run 0, 1, 2 and on
        // without a gap or a repeat.
        if (t[i][id].back() == 'b') continue;
        ASSERT_EQ(t[i][id], std::to_string(next)) << "row " << i;
        ++next;
      }
      EXPECT_EQ(next, 20000);
    }
  }
}

// The statuses fall into three groups: 0 when every row was computed, 1 when the run finished with
// error rows in its table, 2 when the arguments or a file stopped it.
TEST(Program, ExitStatuses) {
  TempDir dir("batch");
  writefile(dir / "ok.csv", "thickness,time_hours,diffusivity,polymer_type\n0.1,24,1e-9,3\n");
  // The second row has thickness 0, which is readable but cannot be computed, so the file yields
  // one good row and one error row.
  writefile(dir / "bad.csv", "thickness,time_hours,diffusivity,polymer_type\n0.1,24,1e-9,3\n0,24,1e-9,3\n");
  writefile(dir / "quotes.csv",
            "thickness,time_hours,diffusivity\n0.1,24,1e-9\n0.1,\"2\"4,1e-9\n0.1,24,1e-9\n");
  writefile(dir / "twice.csv", "thickness,a,a\n");
  writefile(dir / "case.INP", "TITLE> x\r\n03\r\n");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* err;  // the start of standard error ("" for none)
  } cases[] = {
      {{"ok.csv"}, 0, ""},
      {{"ok.csv", "bad.csv"}, 1, ""},
      {{"ok.csv", "-o", "out.csv"}, 0, ""},
      {{"nope.csv"}, 2, "korva-batch: nope.csv cannot be opened: No such file or directory\n"},
      {{"ok.csv", "nope.csv"}, 2, "korva-batch: nope.csv cannot be opened"},
      {{}, 2, "korva-batch: no input file"},
      {{"--bogus", "ok.csv"}, 2, "korva-batch: The following argument was not expected: --bogus"},
      {{"-j", "0", "ok.csv"}, 2, "korva-batch: --jobs:"},
      {{"--times", "1,abc", "ok.csv"}, 2, "korva-batch: --times: \"abc\" is not a number of hours"},
      {{"--times", "24,0", "ok.csv"}, 2, "korva-batch: --times: \"0\" is not a number of hours"},
      {{"--module", "MG99", "ok.csv"}, 2, "korva-batch: --module: \"MG99\" is not a module"},
      {{"ok.csv", "-o", "no/such/dir/out.csv"}, 2, "korva-batch: no/such/dir/out.csv cannot be written"},
      {{"ok.csv", "-o", "ok.csv"}, 2, "korva-batch: ok.csv is also an input file"},
      {{"quotes.csv"}, 1, ""},
      {{"twice.csv"}, 2, "korva-batch: twice.csv: the column \"a\" appears twice"},
      {{"case.INP"}, 2, "korva-batch: case.INP: its name gives no module"},
      {{"-", "-"}, 2, "korva-batch: standard input (-) can be read only once"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    const auto r = run(dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << line << "\n" << r.err;
    // rfind with position 0 can match only at the start, so the expected text is compared as a
    // prefix and the rest of the message is left open.
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << line << "\n" << r.err;
    if (c.status == 2) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << line << ": one line\n" << r.err;
    }
  }
  // A row with broken quoting is an error row; the rest goes on.
  const auto q = table(run(dir.path(), {"quotes.csv", "--module", "MG23"}).out);
  // The header and three rows: the badly quoted record keeps its place in the table. Messages
  // count the header as row 1, so the second data row is named row 3.
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[1][column(q, "status")], "ok");
  EXPECT_EQ(q[2][column(q, "status")], "error");
  EXPECT_EQ(q[2][column(q, "message")],
            "quotes.csv row 3: a quote inside a field that is not quoted, or text after a "
            "closing quote");
  EXPECT_EQ(q[3][column(q, "status")], "ok");
  // A file that is also the output is left as it was.
  EXPECT_EQ(readfile(dir / "ok.csv"), "thickness,time_hours,diffusivity,polymer_type\n0.1,24,1e-9,3\n");
  // This file comes from the third case above, a header and the one row of ok.csv.
  EXPECT_EQ(table(readfile(dir / "out.csv")).size(), 2u);
  // A quote never closed ends the file with exit 2, but every row before
  // it is written (they were lost when they shared its read block).
  std::string open = "thickness,time_hours,diffusivity,polymer_type\n";
  // The times run from 1 to 100, so the time in the last row written shows that none before the
  // open quote went missing.
  for (int i = 0; i < 100; ++i) open += "0.1," + std::to_string(i + 1) + ",1e-9,3\n";
  // The opening quote is followed by 16777226 characters, ten more than 16 MB, with nothing to
  // close it. It stands in row 102, after the header and the 100 good rows.
  open += "\"" + std::string((16u << 20) + 10, 'x');
  writefile(dir / "open.csv", open);
  const auto o = run(dir.path(), {"open.csv", "--module", "MG23"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err.rfind("korva-batch: open.csv row 102: a record of more than 16 MB", 0), 0u) << o.err;
  const auto ot = table(o.out);
  ASSERT_EQ(ot.size(), 101u);
  EXPECT_EQ(ot[100][column(ot, "time_hours")], "100");
}

TEST(Program, ErrorRowsForEveryKindOfBadInput) {
  TempDir dir("batch");
  const std::string head = "id,module,polymer_type,diffusivity,time_hours,thickness,sides,phase,partitioning\n";
  const struct {
    const char* row;
    const char* message;  // after "bad.csv row N, "
  } cases[] = {
      {"a,MG23,3,1e-9,24,1e999,1,,", "column thickness: \"1e999\" is beyond the range of numbers"},
      {"b,MG23,3,1e-9,24,nan,1,,", "column thickness: \"nan\" is not a finite number"},
      {"c,MG23,3,1e-9,inf,0.1,1,,", "column time_hours: \"inf\" is not a finite number"},
      {"d,MG23,3,-3,24,0.1,1,,", "column diffusivity: \"-3\" is less than 0"},
      {"e,MG23,3,abc,24,0.1,1,,", "column diffusivity: \"abc\" is not a number"},
      {"f,MG23,lava,1e-9,24,0.1,1,,", "column polymer_type: \"lava\" is not one of the choices: 0 (a "
                                      "class of your own, with its D), 1 SILICONE RUBBER, 2 NATURAL "
                                      "RUBBER, 3 LDPE, 4 HDPE, 5 POLYSTYRENE, 6 PVC (UNPLASTICIZED) or "
                                      "8 (not identified)"},
      {"g,MG23,3,1e-9,24,0.1,three sides,,", "column sides: \"three sides\" is not one of the choices: 1 One Side or 2 Two Sides"},
      {"h,,3,1e-9,24,0.1,1,plasma,", "column phase: \"plasma\" is not one of the choices: 0 (not asked), 1 Air, 2 Water or 3 Solid"},
      {"i,,3,1e-9,24,0.1,1,air,perhaps", "column partitioning: \"perhaps\" is neither yes nor no"},
      {"j,MG99,3,1e-9,24,0.1,1,,", "column module: \"MG99\" is not a module (MG23, MG26, MG20, MG17, MG31, MG29 or LAMINATE)"},
      {"k,MG23,3,1e-9,24,0,1,,", "column thickness: the thickness 0.00E+00 is not greater than 0, so TAU cannot be computed"},
  };
  // The position in `cases` fixes what is expected: case i is row i + 2 of bad.csv, as the header
  // is row 1, and its id is the letter i places after "a". A new case belongs at the end with the
  // next letter.
  std::string csv = head;
  for (const auto& c : cases) csv += std::string(c.row) + "\n";
  csv += "ok,MG23,3,1e-9,24,0.1,1,,\n";
  writefile(dir / "bad.csv", csv);
  // A file without a column the model needs.
  writefile(dir / "short.csv", "id,polymer_type,diffusivity,time_hours\nl,3,1e-9,24\n");
  // --module covers the rows whose module cell is empty and short.csv, which has no module column.
  const auto r = run(dir.path(), {"bad.csv", "short.csv", "--module", "MG23"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  const auto t = table(r.out);
  // The three rows beyond the cases are the header, the good row at the end of bad.csv and the
  // single row of short.csv.
  ASSERT_EQ(t.size(), std::size(cases) + 3);
  const std::size_t status = column(t, "status"), message = column(t, "message");
  // The result cells run from this column to the end of the row, and an error row must leave all
  // of them empty.
  const std::size_t first = column(t, "diffusivity_used");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& row = t[i + 1];
    EXPECT_EQ(row[status], "error") << cases[i].row;
    EXPECT_EQ(row[message], "bad.csv row " + std::to_string(i + 2) + ", " + cases[i].message);
    for (std::size_t c = first; c < row.size(); ++c) EXPECT_EQ(row[c], "") << cases[i].row << " " << t[0][c];
    EXPECT_EQ(row[0], std::string(1, static_cast<char>('a' + i)));  // the cells as given
  }
  EXPECT_EQ(t[std::size(cases) + 1][status], "ok");
  EXPECT_EQ(t.back()[message],
            "short.csv row 2, column thickness (not in the file): the thickness 0.00E+00 is not "
            "greater than 0, so TAU cannot be computed");
}

TEST(Program, HelpAndVersion) {
  TempDir dir("batch");
  const auto h = run(dir.path(), {"--help"});
  EXPECT_EQ(h.status, 0);
  // The help is searched for pieces and not compared whole, so its wording can change as long as
  // these stay in it.
  for (const char* option : {"-o,--output", "--json", "--times", "--module", "-j,--jobs",
                             "--no-progress", "--version", "Examples:", "korva-batch scenarios.csv"})
    EXPECT_NE(h.out.find(option), std::string::npos) << option;
  const auto v = run(dir.path(), {"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, std::string(korva::version()) + "\n");
}

TEST(Program, StandardInputAndTheSameFromAFile) {
  TempDir dir("batch");
  writefile(dir / "s.csv", scenarios(300, 2));
  const auto file = run(dir.path(), {"s.csv"});
  // The third argument makes s.csv the child's standard input, and "-" tells the program to read
  // that. Error messages then say "standard input" where they would name the file, hence the
  // renaming before the comparison.
  const auto piped = run(dir.path(), {"-"}, "s.csv");
  EXPECT_EQ(piped.status, file.status);
  EXPECT_EQ(renamed(piped.out, "standard input row ", "s.csv row "), file.out);
  // With a byte order mark and CR LF line ends: the same rows.
  std::string crlf = "\xEF\xBB\xBF";
  // Every line feed gets a CR, including those inside quoted notes, which is why the note column
  // is checked differently from the others.
  for (char c : readfile(dir / "s.csv")) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  writefile(dir / "crlf.csv", crlf);
  const auto t = table(run(dir.path(), {"crlf.csv"}).out), want = table(file.out);
  const std::size_t message = column(want, "message");
  ASSERT_EQ(t.size(), want.size());
  const std::size_t note = column(want, "note"), fm = column(want, "fm");
  // Starting at 0 compares the header cells as well.
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i][fm], want[i][fm]) << i;
    EXPECT_EQ(renamed(t[i][message], "crlf.csv", "s.csv"), want[i][message]) << i;
    // A quoted line break keeps its CR.
    EXPECT_EQ(t[i][note], renamed(want[i][note], "\n", "\r\n")) << i;
  }
}

// Each golden deck of a module through korva-batch: the same fraction as
// the listing prints, the same error report, the same stop.
void goldendecks(const std::string& module) {
  const fs::path dir = testkit::goldendir(module);
  // The run leaves its .out and .err in the folder it starts in, so it gets a scratch folder and
  // the golden one stays as it is. The child has changed directory by the time it opens the deck,
  // so a relative deck path would not be found.
  TempDir scratch("batch");
  int compared = 0;
  for (const fs::path& deck : testkit::goldendecks(dir)) {
    const fs::path lis = fs::path(deck).replace_extension(".LIS");
    // A deck without a listing has nothing to be compared with and does not count towards
    // `compared`.
    if (!fs::exists(lis)) continue;
    const std::string listing = readfile(lis);
    const auto r = run(scratch.path(), {"--module", module, deck.string()});
    const auto t = table(r.out);
    // One deck is one scenario, so the table is a header and a row. A failure here returns from
    // this helper only, and the caller still goes on to the next module.
    ASSERT_EQ(t.size(), 2u) << deck << r.err;
    const std::string status = t[1][column(t, "status")], message = t[1][column(t, "message")];
    const std::string printed = t[1][column(t, "fm_printed")];
    const auto fmline = listing.rfind("      FRACTION MIGRATED");
    const auto errline = listing.find("      ERROR: ");
    // The error report is looked for first, so a listing with both an error and a fraction is held
    // to the error.
    if (errline != std::string::npos) {
      EXPECT_EQ(status, "error") << deck;
      // The report's text after its deck line, and the deck named as given.
      std::string want = listing.substr(errline + 13, listing.find("\r\n", errline) - errline - 13);
      const std::string deckname = module + ".INP";
      if (want.rfind(deckname, 0) == 0) want = deck.string() + want.substr(deckname.size());
      EXPECT_EQ(message, want) << deck;
      EXPECT_EQ(r.status, 1) << deck;
    } else if (fmline != std::string::npos) {
      EXPECT_NE(status, "error") << deck << " " << message;
      // The fraction stands 59 characters after the start of the match, in a field ten wide.
      // Leading blanks are then dropped; were the field all blank, erase would get npos and leave
      // an empty string.
      std::string want = listing.substr(fmline + 59, 10);
      want.erase(0, want.find_first_not_of(' '));
      EXPECT_EQ(printed, want) << deck;
      EXPECT_EQ(status == "advice", listing.find("NOTE: GIVEN THE ABOVE INPUT") != std::string::npos) << deck;
      EXPECT_EQ(r.status, 0) << deck;
    } else if (listing.find("PROGRAM STOP") != std::string::npos ||
               listing.find("STAGNANT") != std::string::npos) {
      EXPECT_EQ(status, "error") << deck;
      EXPECT_NE(message.find(": "), std::string::npos) << deck;
    } else {
      // No result line: the advice took its place.
      EXPECT_EQ(status, "advice") << deck << " " << message;
      EXPECT_EQ(printed, "") << deck;
    }
    ++compared;
  }
  // Without this a folder with no decks or no listings would pass, since the loop would compare
  // nothing.
  EXPECT_GT(compared, 10) << module;
}

TEST(Program, GoldenDecksAsTheModuleListsThem) {
  for (const char* m : {"MG23", "MG26", "MG20", "MG17", "MG31", "MG29"}) goldendecks(m);
}

TEST(Program, DeckColumnsAndNames) {
  TempDir dir("batch");
  fs::create_directory(dir / "in");
  // The eight lines stand in the order of the eight columns checked below, and the last has no
  // line end. The cells come out in short form: 03 as 3, 2.5000E+02 as 250, and the title without
  // its "TITLE> ".
  writefile(dir / "in" / "MG23.INP",
            "TITLE> worst case\r\n03\r\n2.5000E+02\r\n0.0000E+00\r\n2.4000E+01\r\n1.0000E-01\r\n02\r\n1.0000E-02");
  const auto r = run(dir.path(), {"in/MG23.INP"});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto t = table(r.out);
  ASSERT_EQ(t.size(), 2u);
  const std::vector<std::string> head(t[0].begin(), t[0].begin() + 8);
  EXPECT_EQ(head, (std::vector<std::string>{"run_title", "polymer_type", "molecular_weight",
                                            "diffusivity", "time_hours", "thickness", "sides",
                                            "initial_concentration"}));
  const std::vector<std::string> row(t[1].begin(), t[1].begin() + 8);
  EXPECT_EQ(row, (std::vector<std::string>{"worst case", "3", "250", "0", "24", "0.1", "2", "0.01"}));
  EXPECT_NE(t[1][column(t, "mass_per_area_mg_dm2")], "");
  // A deck's name gives its module; --module only where it gives none.
  fs::copy_file(dir / "in" / "MG23.INP", dir / "in" / "case.inp");
  const auto named = table(run(dir.path(), {"in/MG23.INP", "in/case.inp", "--module", "MG26"}).out);
  ASSERT_EQ(named.size(), 3u);
  EXPECT_EQ(named[1][column(named, "module")], "MG23");
  EXPECT_EQ(named[2][column(named, "module")], "MG26");
  // The same scenario from a CSV row: the same results.
  writefile(dir / "s.csv", "run_title,polymer_type,molecular_weight,diffusivity,time_hours,"
                           "thickness,sides,initial_concentration\nworst case,3,250,0,24,0.1,2,0.01\n");
  // The whole output is compared, header included. The CSV has no module column, so this also
  // needs the row to be routed to the module that the deck's name gave.
  EXPECT_EQ(run(dir.path(), {"s.csv"}).out, r.out);
}

TEST(Program, TimesGiveARowPerTime) {
  TempDir dir("batch");
  writefile(dir / "s.csv", scenarios(200, 3));
  // The blank before 168 is deliberate: spaces around a time are accepted.
  const auto r = run(dir.path(), {"s.csv", "--times", "1,24, 168,8760"});
  const auto t = table(r.out);
  const auto plain = table(run(dir.path(), {"s.csv"}).out);
  // Error rows are repeated for each time too, so the factor of 4 holds for every input row.
  ASSERT_EQ(t.size() - 1, 4 * (plain.size() - 1));
  const std::size_t time = column(t, "time_hours"), id = column(t, "id");
  EXPECT_EQ(time, column(t, "module") - 1);  // the input's own time column replaced
  const char* hours[] = {"1", "24", "168", "8760"};
  for (std::size_t i = 1; i < t.size(); ++i) {
    // Output row i has time (i - 1) % 4 of input row (i - 1) / 4 + 1. Row 6, for example, is the
    // second time, 24, of the second input row.
    EXPECT_EQ(t[i][time], hours[(i - 1) % 4]) << i;
    EXPECT_EQ(t[i][id], plain[(i - 1) / 4 + 1][column(plain, "id")]);
  }
  // Each row is what the scenario gives at that time on its own.
  std::string at24 = std::string(kHeader) + "\n";
  auto src = table(readfile(dir / "s.csv"));
  for (std::size_t i = 1; i < src.size(); ++i) {
    src[i][5] = "24";
    // table() has removed the quotes, so each cell goes through appendcsv again; a note with a
    // comma or a line break would otherwise split its row.
    for (std::size_t k = 0; k < src[i].size(); ++k) {
      std::string cell;
      appendcsv(cell, src[i][k]);
      at24 += (k ? "," : "") + cell;
    }
    at24 += "\n";
  }
  writefile(dir / "at24.csv", at24);
  const auto one = table(run(dir.path(), {"at24.csv"}).out);
  ASSERT_EQ(one.size(), plain.size());
  // Of the four rows for input row i, the one at 24 hours is (i - 1) * 4 + 2, so input row 3 is
  // found in output row 10. Both files hold their rows in the same order, so messages differ only
  // in the file name.
  for (std::size_t i = 1; i < one.size(); ++i)
    for (const char* c : {"status", "message", "tau", "fm", "fm_printed", "diffusivity_used"})
      EXPECT_EQ(t[(i - 1) * 4 + 2][column(t, c)], renamed(one[i][column(one, c)], "at24.csv", "s.csv"))
          << c << " row " << i;
}

TEST(Program, SeveralFilesOneTable) {
  TempDir dir("batch");
  writefile(dir / "a.csv", "id,thickness,time_hours,diffusivity,polymer_type\na1,0.1,24,1e-9,3\n");
  writefile(dir / "b.csv", "time_hours,thickness,diffusivity,batch,polymer_type\n24,0.2,1e-9,x,3\n");
  const auto r = run(dir.path(), {"a.csv", "b.csv", "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string l1, l2;
  std::getline(lines, l1);
  std::getline(lines, l2);
  // The 99 characters end with the batch cell, the last input column, so the results after it are
  // not compared. The columns keep the order in which the files first name them, b.csv's cells are
  // moved to match, and a column that a file lacks is null.
  EXPECT_EQ(l1.substr(0, 99), "{\"id\":\"a1\",\"thickness\":\"0.1\",\"time_hours\":\"24\",\"diffusivity\":\"1e-9\",\"polymer_type\":\"3\",\"batch\":null");
  EXPECT_EQ(l2.substr(0, 99), "{\"id\":null,\"thickness\":\"0.2\",\"time_hours\":\"24\",\"diffusivity\":\"1e-9\",\"polymer_type\":\"3\",\"batch\":\"x\",");
}

TEST(Program, OutputReadBackGivesTheSameOutput) {
  // Result columns in the input are replaced, not repeated: a table run
  // again comes out the same.
  TempDir dir("batch");
  writefile(dir / "s.csv", scenarios(500, 4));
  const auto first = run(dir.path(), {"s.csv", "-o", "one.csv"});
  const auto second = run(dir.path(), {"one.csv", "-o", "two.csv"});
  EXPECT_EQ(first.status, second.status);
  // The second run read one.csv, so its error messages name that file.
  EXPECT_EQ(renamed(readfile(dir / "two.csv"), "one.csv row ", "s.csv row "), readfile(dir / "one.csv"));
}

// Slow rows (about 1000 series terms each), enough for seconds on two threads.
// MG23 rows at TAU 9.93929E-07, where the series meets its stopping test at
// its 1000th term: too close to call for the fast path, so every row sums
// the whole series (some 10 us).
std::string slowrows(int n) {
  std::string s = "id,polymer_type,diffusivity,time_hours,thickness,sides\n";
  // TAU is D times the time in seconds over the thickness squared: 9.93929e-13 * 3600 / 0.0036 =
  // 9.93929e-07. Changing any of the three cells moves the rows off the slow path and shortens the
  // runs that depend on them. The ids count from 0 so that a gap shows.
  for (int i = 0; i < n; ++i) s += std::to_string(i) + ",3,9.93929e-13,1,0.06,1\n";
  return s;
}

TEST(Program, InterruptedRunsWriteWholeRowsAndSaySoMany) {
  TempDir dir("batch");
  writefile(dir / "slow.csv", slowrows(600000));
  for (const int sig : {SIGINT, SIGTERM}) {
    const pid_t pid = testing::start(dir.path(), {"slow.csv", "-j", "2", "-o", "out.csv"});
    // The signal has to land after the first rows are written and before the last. At some 10 us a
    // row, 600000 rows take about 3 s on two threads; a much faster machine would need more rows
    // for the checks on `rows` to hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    kill(pid, sig);
    const auto r = testing::finish(dir.path(), pid);
    // That is 130 for SIGINT and 143 for SIGTERM. finish() gives the same number for a process
    // killed by the signal, so it is the message checked below that shows the program ended by
    // itself.
    EXPECT_EQ(r.status, 128 + sig);
    const std::string out = readfile(dir / "out.csv");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    const auto t = table(out);
    const std::size_t rows = t.size() - 1;
    EXPECT_GT(rows, 0u);
    EXPECT_LT(rows, 600000u);
    // Full width and consecutive ids show that the file is an unbroken beginning of the table,
    // although two threads were computing rows when the signal came.
    for (std::size_t i = 1; i < t.size(); ++i) {
      ASSERT_EQ(t[i].size(), t[0].size()) << "row " << i;
      ASSERT_EQ(t[i][0], std::to_string(i - 1));
      ASSERT_EQ(t[i][column(t, "status")], "ok");
    }
    const std::string name = sig == SIGINT ? "SIGINT" : "SIGTERM";
    // The count in the message must equal the rows found in the file. Rows and scenarios are the
    // same number here because without --times each scenario gives one row.
    EXPECT_EQ(r.err, "korva-batch: interrupted by " + name + " after " + std::to_string(rows) +
                         " rows (" + std::to_string(rows) +
                         " scenarios); every row written is complete\n");
  }
}

TEST(Program, ProgressOnlyOnATerminal) {
  TempDir dir("batch");
  writefile(dir / "slow.csv", slowrows(250000));
  // Not a terminal: nothing on standard error, however long the run.
  const auto quiet = run(dir.path(), {"slow.csv", "-j", "1", "-o", "out.csv"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");

  // A terminal: rows, rows per second and time left, then the line cleared.
  int master = -1;
  // forkpty puts the child's standard input, output and error on a new terminal, whose other end
  // is `master`.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    // Results go to a file, so only standard error stays on the terminal and `screen` holds
    // nothing but the progress bar.
    const int o = open("pty.csv", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    const std::string prog = testing::program();
    execl(prog.c_str(), prog.c_str(), "slow.csv", "-j", "1", static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit ends the child without running the exit handlers or
    // flushing the buffers it copied from the test process.
    _exit(127);
  }
  std::string screen;
  char buf[4096];
  // The terminal is drained before waitpid, since a child that fills its buffer would block and
  // never exit. On Linux the read fails with EIO once the child's end is closed, so a negative
  // result is the normal end of the loop.
  for (;;) {
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    screen.append(buf, static_cast<std::size_t>(n));
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  EXPECT_NE(screen.find(" rows/s"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" left"), std::string::npos) << screen;
  EXPECT_NE(screen.find("%"), std::string::npos) << screen;
  // The four bytes are a carriage return and the terminal sequence that erases to the end of the
  // line.
  EXPECT_EQ(screen.substr(screen.size() - 4), "\r\x1b[K") << "the bar is cleared at the end";
  // The bar must not touch the results: the table equals the one from the run without a terminal.
  EXPECT_EQ(readfile(dir / "pty.csv"), readfile(dir / "out.csv"));
}

TEST(Program, DecimalPointWhateverTheLocale) {
  TempDir dir("batch");
  // A locale with a decimal comma, made for the test.
  const std::string made = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() +
                           "' >/dev/null 2>&1";
  // A system without localedef or the de_DE sources skips the test instead of failing it.
  if (std::system(made.c_str()) != 0) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here";
  writefile(dir / "s.csv", scenarios(100, 5));
  const auto c = run(dir.path(), {"s.csv"});
  // LOCPATH makes glibc look for locales in the scratch folder, and LC_ALL selects the new one.
  // start() sets both after the fork, so the test process keeps its own locale.
  const auto de = run(dir.path(), {"s.csv"}, "",
                      {"LOCPATH=" + dir.path().string(), "LC_ALL=de_DE.UTF-8"});
  EXPECT_EQ(de.out, c.out);
  EXPECT_EQ(de.status, c.status);
}

}  // namespace
}  // namespace korva::batch

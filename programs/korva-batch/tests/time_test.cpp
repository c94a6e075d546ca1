// korva-batch over time: --time-to and --time-to-mass columns, --curve rows
// and the --svg and --svg-dir plots, checked against the core itself; the
// plots parsed as XML by Python's ElementTree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "evaluation/curve.h"
#include "evaluation/timeaxis.h"
#include "numerics/printed.h"
#include "golden.h"
#include "output.h"
#include "plot.h"
#include "program.h"
#include "svgread.h"

namespace korva::batch {
namespace {

namespace fs = std::filesystem;
using testing::column;
using testing::linesof;
using testing::parsesvg;
using testing::run;
using testing::table;
using testkit::readfile;
using testkit::TempDir;
using testkit::writefile;

constexpr const char* kHeader =
    "run_title,module,polymer_type,molecular_weight,diffusivity,time_hours,thickness,sides,"
    "initial_concentration,phase,phase_volume,surface_area,partition_coefficient,"
    "mass_transfer_coefficient,phase_diffusivity,solid_type";

// One scenario of each module, the MG26 one with ALPHA 0.1 (FM levels off
// at 1/11), one without an initial concentration, one without a title and
// one row that cannot be read. Rows 2-9 of s.csv.
struct Row {
  const char* csv;
  bool readable;
};
const Row kRows[] = {
    {"Worst case,MG23,LDPE,250,,24,0.1,two sides,0.01,,,,,,,", true},
    {"Small bottle,MG26,1,100,1e-9,24,0.1,1,0.01,water,1e-6,100,1,,,", true},
    {"Film in air,MG20,1,100,1e-9,24,0.1,1,0.01,air,,,1,1e-7,,", true},
    {"Both,MG17,1,100,1e-9,240,0.1,1,,air,1e-4,100,1,1e-6,,", true},
    {",MG31,1,100,1e-9,24,0.1,1,0.01,solid,,,0.5,,1e-10,1", true},
    {"\"Tray & \"\"cheese\"\" <1>\",MG29,1,100,1e-9,24,0.1,1,0.01,solid,1e-5,100,1,,1e-9,1",
     true},
    {"Broken,MG23,1,100,abc,24,0.1,1,0.01,,,,,,,", false},
    {"Stops,MG23,0,100,,24,0.1,1,0.01,,,,,,,", false},
};

std::string scenariofile() {
  std::string s = std::string(kHeader) + "\n";
  for (const Row& r : kRows) s += std::string(r.csv) + "\n";
  return s;
}

// The scenario of a readable row, as the core sees it.
Inputs inputsof(const std::vector<std::string>& t0, const std::vector<std::string>& row) {
  std::map<std::string, std::string> cell;
  for (std::size_t i = 0; i < t0.size() && i < row.size(); ++i) cell[t0[i]] = row[i];
  auto real = [&](const char* n) { return cell[n].empty() ? 0.0 : std::stod(cell[n]); };
  Inputs in;
  in.title = "TITLE> " + cell["run_title"];
  in.polymer_type = cell["polymer_type"] == "LDPE" ? 3 : std::stoi(cell["polymer_type"]);
  in.molecular_weight = real("molecular_weight");
  in.diffusivity = real("diffusivity");
  in.time_hours = real("time_hours");
  in.thickness = real("thickness");
  in.sides = cell["sides"] == "two sides" ? 2 : 1;
  in.initial_concentration = real("initial_concentration");
  const std::string p = cell["phase"];
  in.phase = p == "air" ? 1 : p == "water" ? 2 : p == "solid" ? 3 : 0;
  in.phase_volume = real("phase_volume");
  in.surface_area = real("surface_area");
  in.partition_coefficient = real("partition_coefficient");
  in.mass_transfer_coefficient = real("mass_transfer_coefficient");
  in.phase_diffusivity = real("phase_diffusivity");
  in.solid_type = cell["solid_type"].empty() ? 0 : std::stoi(cell["solid_type"]);
  return in;
}

std::string shortest(double v) {
  std::string s;
  appendnumber(s, v);
  return s;
}

TEST(TimeTo, ColumnsOfTheTimesToReachEachFractionAndMass) {
  TempDir dir("batch-time");
  writefile(dir / "s.csv", scenariofile());
  const auto r = run(dir.path(), {"s.csv", "--time-to", "0.01, 0.1,0.5", "--time-to-mass", "10"});
  EXPECT_EQ(r.status, 1) << r.err;  // the rows that cannot be read
  const auto t = table(r.out);
  ASSERT_EQ(t.size(), 1 + std::size(kRows));
  const std::vector<std::string> last(t[0].end() - 5, t[0].end());
  EXPECT_EQ(last, (std::vector<std::string>{"mass_per_area_mg_dm2", "time_to_0.01_hours",
                                            "time_to_0.1_hours", "time_to_0.5_hours",
                                            "time_to_10_mg_dm2_hours"}));
  int reached = 0, never = 0;
  for (std::size_t i = 1; i < t.size(); ++i) {
    const Row& row = kRows[i - 1];
    SCOPED_TRACE(row.csv);
    const auto cellof = [&](const char* name) { return t[i][column(t, name)]; };
    if (!row.readable) {
      for (const char* c : {"time_to_0.01_hours", "time_to_0.5_hours", "time_to_10_mg_dm2_hours"})
        EXPECT_EQ(cellof(c), "") << c;
      continue;
    }
    const Inputs in = inputsof(t[0], t[i]);
    const Module m = *findmodule(cellof("module"));
    const Course c = course(m, in);
    ASSERT_TRUE(c.ready());
    // A time given gives its fraction back through the module's core; an
    // empty one is a fraction at or above the value FM tends to.
    for (double f : {0.01, 0.1, 0.5}) {
      const std::string cell = cellof(("time_to_" + shortest(f) + "_hours").c_str());
      if (cell.empty()) {
        EXPECT_GE(f, c.final) << f;
        ++never;
        continue;
      }
      Inputs at = in;
      at.time_hours = std::stod(cell);
      EXPECT_NEAR(evaluate(m, at).fm.fm, f, 1e-6 * f) << f;
      ++reached;
    }
    const std::string mass = cellof("time_to_10_mg_dm2_hours");
    if (in.initial_concentration == 0) {
      EXPECT_EQ(mass, "") << "no initial concentration";
      continue;
    }
    const double f = 10 / (in.initial_concentration * in.length() * 1e5);
    if (f >= c.final) {
      EXPECT_EQ(mass, "");
      continue;
    }
    ASSERT_NE(mass, "");
    Inputs at = in;
    at.time_hours = std::stod(mass);
    EXPECT_NEAR(massperarea(evaluate(m, at).fm.fm, at), 10, 1e-5);
  }
  EXPECT_GE(reached, 10);
  EXPECT_GE(never, 2);  // the MG26 row at 10 % and 50 %

  // JSON Lines: a time not reached is null.
  const auto json = run(dir.path(), {"s.csv", "--json", "--time-to", "0.5"});
  int nulls = 0, numbers = 0;
  const std::string key = "\"time_to_0.5_hours\":";
  for (std::size_t at = json.out.find(key); at != std::string::npos; at = json.out.find(key, at + 1)) {
    const char c = json.out[at + key.size()];
    if (json.out.compare(at + key.size(), 4, "null") == 0) ++nulls;
    else if (c >= '0' && c <= '9') ++numbers;
  }
  EXPECT_EQ(nulls + numbers, static_cast<int>(std::size(kRows)));
  EXPECT_GE(nulls, 3);  // the MG26 row and the two rows without a result
  EXPECT_GE(numbers, 4) << json.out;
}

TEST(Curve, RowsAtLogSpacedTimesOverEachScenariosSpan) {
  TempDir dir("batch-curve");
  writefile(dir / "s.csv", scenariofile());
  const auto r = run(dir.path(), {"s.csv", "--curve", "7"});
  EXPECT_EQ(r.status, 1) << r.err;
  const auto t = table(r.out);
  const std::size_t time = column(t, "curve_time_hours"), title = column(t, "run_title");
  EXPECT_EQ(time, column(t, "module") - 1);
  EXPECT_EQ(t[1][column(t, "time_hours")], "24") << "the scenario's own time stays";
  std::size_t at = 1;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.csv);
    ASSERT_LT(at, t.size());
    if (!row.readable) {  // one row, its error, no time
      EXPECT_EQ(t[at][column(t, "status")], "error");
      EXPECT_EQ(t[at][time], "");
      ++at;
      continue;
    }
    const Inputs in = inputsof(t[0], t[at]);
    const Module m = *findmodule(t[at][column(t, "module")]);
    const std::vector<double> want = logtimes(chartspan(course(m, in)), 7);
    for (std::size_t k = 0; k < 7; ++k, ++at) {
      ASSERT_LT(at, t.size());
      EXPECT_EQ(t[at][title], t[at - k][title]);
      EXPECT_EQ(t[at][time], shortest(want[k])) << k;
      Inputs then = in;
      then.time_hours = want[k];
      const Result one = evaluate(m, then);
      EXPECT_EQ(t[at][column(t, "fm")], shortest(one.fm.fm)) << k;
      EXPECT_EQ(t[at][column(t, "tau")], shortest(one.tau)) << k;
    }
  }
  EXPECT_EQ(at, t.size());

  const auto both = run(dir.path(), {"s.csv", "--curve", "7", "--times", "1,2"});
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.out, "");
}

// A curve of more times than a block holds is made in slices: the same
// times and rows as whole, and one plot line of all its points.
TEST(Curve, ManyTimesMadeInSlicesAreTheCurveWhole) {
  TempDir dir("batch-slices");
  writefile(dir / "s.csv", scenariofile());
  const auto big = run(dir.path(), {"s.csv", "--curve", "2100", "--svg", "p.svg", "-j", "3"});
  EXPECT_EQ(big.status, 1) << big.err;
  const auto b = table(big.out);
  ASSERT_EQ(b.size(), 1 + 6 * 2100 + 2u);
  const Inputs first = inputsof(b[0], b[1]);
  const std::vector<double> times = logtimes(chartspan(course(Module::MG23, first)), 2100);
  for (std::size_t k = 0; k < times.size(); ++k)
    ASSERT_EQ(b[1 + k][column(b, "curve_time_hours")], shortest(times[k])) << k;
  for (std::size_t k : {0u, 1023u, 1024u, 2047u, 2048u, 2099u}) {
    Inputs then = first;
    then.time_hours = times[k];
    EXPECT_EQ(b[1 + k][column(b, "fm")], shortest(evaluate(Module::MG23, then).fm.fm)) << k;
  }
  const auto lines = linesof(parsesvg(dir.path(), dir / "p.svg"), "points");
  ASSERT_EQ(lines.size(), 6u);
  for (const std::string& l : lines) EXPECT_EQ(std::count(l.begin(), l.end(), ','), 2100) << l.substr(0, 40);

}

TEST(Svg, OneLinePerScenarioItsPointsTheComputedOnes) {
  TempDir dir("batch-svg");
  writefile(dir / "s.csv", scenariofile());
  const auto r = run(dir.path(), {"s.csv", "--curve", "9", "--svg", "plot.svg", "-o", "c.csv"});
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string parsed = parsesvg(dir.path(), dir / "plot.svg");
  EXPECT_EQ(linesof(parsed, "root"), std::vector<std::string>{"True 0 0 1060 600"});
  // The points of line k are the rows of scenario k: (log10 hours, fm)
  // exactly as the table gives them.
  const auto t = table(readfile(dir / "c.csv"));
  std::vector<std::string> want;
  std::string points;
  int line = 0;
  for (std::size_t i = 1; i < t.size(); ++i) {
    const std::size_t time = column(t, "curve_time_hours");
    if (t[i][time].empty()) continue;  // an error row
    if (!points.empty()) points += ' ';
    points += shortest(std::log10(std::stod(t[i][time]))) + "," + t[i][column(t, "fm")];
    if (i + 1 == t.size() || t[i + 1][column(t, "run_title")] != t[i][column(t, "run_title")] ||
        t[i + 1][time].empty()) {
      want.push_back(std::to_string(++line) + " " + points);
      points.clear();
    }
  }
  EXPECT_EQ(line, 6);
  EXPECT_EQ(linesof(parsed, "points"), want);
  // The legend: the run title, or where the row stands; text as text.
  EXPECT_EQ(linesof(parsed, "legend"),
            (std::vector<std::string>{"Worst case", "Small bottle", "Film in air", "Both",
                                      "s.csv row 6", "Tray & \"cheese\" <1>",
                                      "\u25CF the scenario's own time"}));
  const std::vector<std::string> texts = linesof(parsed, "text");
  for (const char* title : {"Fraction migrated over time", "Fraction migrated (of the initial amount)",
                            "Time (logarithmic scale; h hours, d days, y years)", "1 h", "1 d"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), title), texts.end()) << title;
}

TEST(Svg, MoreThanTwelveScenariosNeedOneFilePerScenario) {
  TempDir dir("batch-svg12");
  std::string s = std::string(kHeader) + "\n";
  const std::string rest = std::string(kRows[0].csv).substr(std::string("Worst case").size());
  for (int i = 0; i < 13; ++i) s.append("T").append(std::to_string(i)).append(rest).append("\n");
  writefile(dir / "s.csv", s);
  // From a file: refused before anything is written.
  const auto r = run(dir.path(), {"s.csv", "--svg", "plot.svg", "-o", "out.csv"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("more than 12 scenarios"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--svg-dir"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "plot.svg"));
  EXPECT_FALSE(fs::exists(dir / "out.csv"));
  // Standard input that is a file is counted before the run as well.
  const auto redirected = run(dir.path(), {"-", "--svg", "plot.svg"}, (dir / "s.csv").string());
  EXPECT_EQ(redirected.status, 2);
  EXPECT_EQ(redirected.out, "");
  // From a pipe: known only at the end; the table stands, no plot.
  const auto piped = testing::runpiped(dir.path(), {"-", "--svg", "plot.svg"}, s);
  EXPECT_EQ(piped.status, 2);
  EXPECT_EQ(table(piped.out).size(), 14u);
  EXPECT_NE(piped.err.find("no plot written"), std::string::npos) << piped.err;
  EXPECT_FALSE(fs::exists(dir / "plot.svg"));
  // Twelve go in one.
  s.erase(s.rfind("T12,"));
  writefile(dir / "s12.csv", s);
  EXPECT_EQ(run(dir.path(), {"s12.csv", "--svg", "plot.svg"}).status, 0);
  EXPECT_EQ(linesof(parsesvg(dir.path(), dir / "plot.svg"), "points").size(), 12u);
}

TEST(Svg, OneFilePerScenarioInAFolder) {
  TempDir dir("batch-svgdir");
  writefile(dir / "s.csv", scenariofile());
  fs::copy_file(fs::path(KORVA_SOURCE_DIR) / "lib/models/mg26/tests/golden/GIVEN.INP", dir / "MG26.INP");
  const auto r = run(dir.path(), {"s.csv", "MG26.INP", "--svg-dir", "plots", "-o", "out.csv"});
  EXPECT_EQ(r.status, 1) << r.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir / "plots")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  // Rows 8 and 9 have no fraction migrated: no plot.
  EXPECT_EQ(names, (std::vector<std::string>{"MG26.svg", "s-row2.svg", "s-row3.svg", "s-row4.svg",
                                             "s-row5.svg", "s-row6.svg", "s-row7.svg"}));
  for (const std::string& n : names) {
    const std::string parsed = parsesvg(dir.path(), dir / "plots" / n);
    EXPECT_EQ(linesof(parsed, "points").size(), 1u) << n;
    EXPECT_EQ(linesof(parsed, "points").front().substr(0, 2), "1 ") << n;
  }
  EXPECT_EQ(linesof(parsesvg(dir.path(), dir / "plots" / "s-row6.svg"), "legend").front(),
            "s.csv row 6");
  // Inputs of one name in two folders are told apart by their place on the
  // command line; standard input is "stdin".
  const std::string one = "polymer_type,molecular_weight,time_hours,thickness,sides\n3,250,24,0.1,1\n";
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  writefile(dir / "a" / "t.csv", one);
  writefile(dir / "b" / "t.csv", one);
  writefile(dir / "u.csv", one);
  ASSERT_EQ(run(dir.path(), {"a/t.csv", "b/t.csv", "u.csv", "-", "--svg-dir", "same"}, "u.csv").status, 0);
  names.clear();
  for (const auto& e : fs::directory_iterator(dir / "same")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"stdin-row2.svg", "t-1-row2.svg", "t-2-row2.svg",
                                             "u-row2.svg"}));
  // A folder that cannot be made.
  writefile(dir / "file", "x");
  EXPECT_EQ(run(dir.path(), {"s.csv", "--svg-dir", "file"}).status, 2);
}

// Text cut into numbers and what lies between them.
std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    const auto numeric = [&](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; };
    if (numeric(text[at]) || (text[at] == '-' && at + 1 < text.size() && numeric(text[at + 1]))) {
      end = at + 1;
      while (end < text.size() && (numeric(text[end]) || ((text[end] == 'e' || text[end] == 'E') &&
                                                          end + 1 < text.size() &&
                                                          (text[end + 1] == '-' || text[end + 1] == '+' ||
                                                           std::isdigit(static_cast<unsigned char>(text[end + 1]))))))
        end += (text[end] == 'e' || text[end] == 'E') ? 2 : 1;
    } else {
      while (end < text.size() && !numeric(text[end]) && text[end] != '-') ++end;
      if (end == at) ++end;
    }
    out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

// The README's plots, made again from their scenarios by the commands the
// README gives: the same text, and the same numbers to 1.0E-09 (plot
// positions, written to 0.01, to that): the models' last digits may move,
// the plot may not.
TEST(Svg, TheReadmesExamplesAreWhatTheProgramWrites) {
  const fs::path examples = fs::path(KORVA_SOURCE_DIR) / "programs/korva-batch/examples";
  const std::string readme = readfile(fs::path(KORVA_SOURCE_DIR) / "programs/korva-batch/README.md");
  const struct {
    const char* plot;
    std::vector<std::string> args;  // after the input file, as the README has them
  } plots[] = {
      {"curves.svg", {"--svg", "curves.svg"}},
      {"barrier.svg",
       {"--svg", "barrier.svg", "--y", "mass", "--limit", "0.00167", "--time-range", "1d,10y",
        "--title", "Recycled PET core behind virgin PET skins, 40 C"}},
      {"uncertain.svg",
       {"--samples", "4096", "--seed", "1", "--svg", "uncertain.svg", "--y", "mass",
        "--time-range", "1h,1y", "--title", "EU example 1, D to a factor of 3, K(P/F) to a decade"}},
  };
  for (const auto& p : plots) {
    TempDir dir("batch-example");
    const std::string input = std::string(p.plot).substr(0, std::string(p.plot).find('.')) + ".csv";
    // The command as the README shows it.
    std::string shown = "korva-batch examples/" + input;
    for (const std::string& a : p.args)
      shown += " " + (a == p.plot                       ? "examples/" + a
                      : a.find(' ') == std::string::npos ? a
                                                         : "\"" + a + "\"");
    EXPECT_NE(readme.find(shown), std::string::npos) << shown;
    std::vector<std::string> args{(examples / input).string()};
    args.insert(args.end(), p.args.begin(), p.args.end());
    args.insert(args.end(), {"-o", "out.csv"});
    const auto r = run(dir.path(), args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto made = tokens(readfile(dir / p.plot));
    const auto approved = tokens(readfile(examples / p.plot));
    const std::string reapprove =
        std::string(" (re-approve programs/korva-batch/examples/") + p.plot + " if the change is meant)";
    ASSERT_EQ(made.size(), approved.size()) << reapprove;
    int differ = 0;
    for (std::size_t i = 0; i < made.size() && differ < 5; ++i) {
      if (made[i] == approved[i]) continue;
      char* end = nullptr;
      const double a = std::strtod(made[i].c_str(), &end), b = std::strtod(approved[i].c_str(), nullptr);
      const bool number = end && *end == '\0' && !made[i].empty();
      const std::size_t point = made[i].find('.');
      const bool position = point != std::string::npos && made[i].size() - point == 3;
      if (number && std::abs(a - b) <= (position ? 0.011 : 1e-9 * std::max(std::abs(a), std::abs(b))))
        continue;
      ++differ;
      ADD_FAILURE() << p.plot << " token " << i << ": " << made[i] << " where the example has "
                    << approved[i] << reapprove;
    }
  }
}

// With --times the line is the rows themselves, and each scenario's mark
// stands at its own time_hours (not at the first time asked for).
TEST(Svg, WithTimesTheLineIsTheRowsAndEachOwnTimeIsMarked) {
  TempDir dir("batch-svgtimes");
  writefile(dir / "s.csv", std::string(kHeader) + "\n" + kRows[0].csv + "\n" +
                               "Later,MG23,LDPE,250,,240,0.1,two sides,0.01,,,,,,,\n" +
                               "No time,MG23,LDPE,250,,,0.1,two sides,0.01,,,,,,,\n");
  const auto r = run(dir.path(), {"s.csv", "--times", "1,10,100,1000", "--svg", "p.svg", "-o", "t.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto t = table(readfile(dir / "t.csv"));
  ASSERT_EQ(t.size(), 13u);
  std::vector<std::string> want;
  for (int line = 0; line < 3; ++line) {
    std::string points;
    for (int k = 0; k < 4; ++k) {
      const auto& row = t[1 + 4 * line + k];
      if (k) points += ' ';
      points += shortest(std::log10(std::stod(row[column(t, "time_hours")])));
      points += "," + row[column(t, "fm")];
    }
    want.push_back(std::to_string(line + 1) + " " + points);
  }
  const std::string parsed = parsesvg(dir.path(), dir / "p.svg");
  EXPECT_EQ(linesof(parsed, "points"), want);
  // Marks at 24 h and 10 d, with their own fraction; none without a time.
  const auto marks = linesof(parsed, "mark");
  ASSERT_EQ(marks.size(), 2u) << parsed;
  Inputs in = inputsof(t[0], t[1]);
  for (const auto& [mark, hours] : {std::pair{marks[0], 24.0}, std::pair{marks[1], 240.0}}) {
    in.time_hours = hours;
    EXPECT_NE(mark.find(": " + fmttrim(evaluate(Module::MG23, in).fm.fm) + " at " + fmtduration(hours)),
              std::string::npos)
        << mark;
  }
}

// --time-range, --title, --y mass and --limit: the axis runs over the range
// asked for, labelled at both ends; the values are the mass per area the
// table gives; the limit is a line of its own.
TEST(Svg, RangeTitleMassAndLimit) {
  TempDir dir("batch-svgmass");
  writefile(dir / "s.csv", scenariofile());
  const auto r = run(dir.path(), {"s.csv", "--curve", "20", "--time-range", "1h,2y", "--y", "mass",
                                  "--limit", "10", "--title", "Trays & films", "--svg", "p.svg",
                                  "-o", "c.csv"});
  ASSERT_EQ(r.status, 1) << r.err;  // the two rows that cannot be read
  const auto t = table(readfile(dir / "c.csv"));
  const std::string parsed = parsesvg(dir.path(), dir / "p.svg");
  // The rows' times: 20 from 1 h to 2 years, for every scenario alike.
  const std::size_t time = column(t, "curve_time_hours");
  EXPECT_EQ(t[1][time], "1");
  EXPECT_EQ(t[20][time], shortest(2 * kHoursPerYear));
  // A line per scenario with an initial concentration (not row 5's MG17),
  // its points the table's mass per area.
  std::vector<std::string> want;
  std::string points;
  for (std::size_t i = 1; i < t.size(); ++i) {
    const std::string mass = t[i][column(t, "mass_per_area_mg_dm2")];
    if (t[i][time].empty() || mass.empty()) continue;
    if (!points.empty()) points += ' ';
    points += shortest(std::log10(std::stod(t[i][time])));
    points += "," + mass;
    if (t[i][time] == t[20][time]) {
      want.push_back(std::to_string(want.size() + 1) + " " + points);
      points.clear();
    }
  }
  EXPECT_EQ(want.size(), 5u);
  EXPECT_EQ(linesof(parsed, "points"), want);
  const auto ticks = linesof(parsed, "tick");
  ASSERT_GE(ticks.size(), 3u);
  EXPECT_EQ(ticks.front(), "90.00 1 h");
  EXPECT_EQ(ticks.back(), "680.00 2 y");
  const auto texts = linesof(parsed, "text");
  for (const char* text : {"Trays & films", "Mass migrated per exposed area (mg/dm\u00B2)",
                           "limit 10 mg/dm\u00B2"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
  // Each line is drawn where the axes put its values, in the plot's own
  // coordinates (no transform a renderer could get wrong): x from 1 h at
  // 90 px to 2 years at 680 px on log10 hours, y from 0 at 500 px on the
  // scale the limit line is drawn at.
  const auto limit = linesof(parsed, "limitline");
  ASSERT_EQ(limit.size(), 1u);
  const double perunit = (500 - std::stod(limit[0])) / 10;  // px per mg/dm2
  const auto data = linesof(parsed, "points");
  const auto drawn = linesof(parsed, "drawn");
  ASSERT_EQ(data.size(), drawn.size());
  const auto pairs = [](const std::string& line) {
    std::vector<std::pair<double, double>> out;
    std::istringstream in(line.substr(line.find(' ') + 1));
    for (std::string p; in >> p;)
      out.emplace_back(std::stod(p.substr(0, p.find(','))), std::stod(p.substr(p.find(',') + 1)));
    return out;
  };
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto values = pairs(data[i]);
    const auto at = pairs(drawn[i]);
    ASSERT_EQ(values.size(), at.size()) << data[i];
    for (std::size_t k = 0; k < values.size(); ++k) {
      const auto [loghours, mass] = values[k];
      EXPECT_NEAR(at[k].first, 90 + 590 * loghours / std::log10(2 * kHoursPerYear), 0.006);
      // The limit line's 0.005 px of rounding, scaled from 10 to this value.
      EXPECT_NEAR(at[k].second, 500 - mass * perunit, 0.006 + 0.0005 * mass) << data[i];
    }
  }
  // Nothing left to a renderer's support of non-scaling strokes.
  EXPECT_EQ(readfile(dir / "p.svg").find("vector-effect"), std::string::npos);
}

// Without a range, the axis ends on round times that carry their labels;
// the legend takes run_title, else a name or id column, else the row.
TEST(Svg, RoundEndsAndLegendNames) {
  TempDir dir("batch-svgends");
  writefile(dir / "s.csv",
            "run_title,name,id,polymer_type,molecular_weight,time_hours,thickness,sides\n"
            "Titled,n1,i1,3,250,24,0.1,1\n,Named,i2,3,250,24,0.1,1\n,,Id 3,3,250,24,0.1,1\n"
            ",,,3,250,24,0.1,1\n");
  ASSERT_EQ(run(dir.path(), {"s.csv", "--svg", "p.svg"}).status, 0);
  const std::string parsed = parsesvg(dir.path(), dir / "p.svg");
  EXPECT_EQ(linesof(parsed, "legend"),
            (std::vector<std::string>{"Titled", "Named", "Id 3", "s.csv row 5",
                                      "\u25CF the scenario's own time"}));
  const auto ticks = linesof(parsed, "tick");
  ASSERT_GE(ticks.size(), 2u);
  EXPECT_EQ(ticks.front().substr(0, 6), "90.00 ");
  EXPECT_EQ(ticks.back().substr(0, 7), "680.00 ");
  // Each end a round time: a label of the axis' own kind, not three digits.
  for (const std::string& tick : {ticks.front(), ticks.back()})
    EXPECT_EQ(tick.find('.', 7), std::string::npos) << tick;
}

// Deck titles are Latin-1, CSV cells may hold bytes that are no UTF-8:
// the plot stays well-formed XML (and the table's deck title UTF-8).
TEST(Svg, TitlesThatAreNotUtf8) {
  TempDir dir("batch-svglatin");
  writefile(dir / "MG23.INP",
            "TITLE> K\xE4se in Folie\r\n03\r\n2.5000E+02\r\n0.0000E+00\r\n2.4000E+01\r\n"
            "1.0000E-01\r\n02\r\n1.0000E-02");
  writefile(dir / "s.csv", "run_title,polymer_type,molecular_weight,time_hours,thickness,sides\n"
                           "a\xFF\xC3(b,3,250,24,0.1,1\nK\xC3\xA4se,3,250,24,0.1,1\n");
  const auto r = run(dir.path(), {"MG23.INP", "s.csv", "--svg", "p.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(linesof(parsesvg(dir.path(), dir / "p.svg"), "legend"),
            (std::vector<std::string>{"K\u00E4se in Folie", "a\uFFFD\uFFFD(b", "K\u00E4se",
                                      "\u25CF the scenario's own time"}));
  const auto t = table(r.out);
  EXPECT_EQ(t[1][column(t, "run_title")], "K\u00E4se in Folie");
  EXPECT_EQ(t[2][column(t, "run_title")], "a\xFF\xC3(b") << "a CSV cell is carried through as it is";
}

TEST(Options, ValuesOutsideTheirRangeAreRefused) {
  TempDir dir("batch-options");
  writefile(dir / "s.csv", scenariofile());
  const std::vector<std::vector<std::string>> cases = {
      {"--time-to", "0"},        {"--time-to", "1"},          {"--time-to", "0.1,x"},
      {"--time-to-mass", "-5"},  {"--time-to-mass", "nan"},   {"--curve", "1"},
      {"--curve", "abc"},        {"--svg", "a.svg", "--svg-dir", "d"},
      {"--svg", "s.csv"},        {"--time-range", "2y,1h"},   {"--time-range", "1 parsec,2y"},
      {"--time-range", "1h"},    {"--limit", "2", "--svg", "p.svg"}, {"--title", "x"},
      {"--y", "volume", "--svg", "p.svg"}, {"--delimiter", "|"},
  };
  for (auto args : cases) {
    args.insert(args.begin(), "s.csv");
    const auto r = run(dir.path(), args);
    EXPECT_EQ(r.status, 2) << args[1] << " " << args[2];
    EXPECT_FALSE(fs::exists(dir / "p.svg")) << args[1];
    EXPECT_EQ(r.out, "") << args[1];
    EXPECT_EQ(r.err.rfind("korva-batch: ", 0), 0u) << r.err;
  }
  EXPECT_EQ(readfile(dir / "s.csv"), scenariofile()) << "an input is never written over";
}

// The writer alone: names that need escaping, a line broken where a value
// is missing, and at most twelve lines.
TEST(Svg, TheWriterEscapesBreaksAndStopsAtTwelve) {
  TempDir dir("batch-svgwriter");
  std::vector<PlotLine> lines(14);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i].name = "a < b & \"c\" '" + std::to_string(i) + "' \x01";
    lines[i].hours = {1, 10, 100, 1000};
    lines[i].fm = {0.1, 0.2, std::nan(""), 0.4};
  }
  writefile(dir / "w.svg", svgplot(lines));
  const std::string parsed = parsesvg(dir.path(), dir / "w.svg");
  const auto points = linesof(parsed, "points");
  ASSERT_EQ(points.size(), 24u) << "two pieces for each of 12 lines";
  EXPECT_EQ(points[0], "1 0,0.1 1,0.2");
  EXPECT_EQ(points[1], "1 3,0.4");
  EXPECT_EQ(linesof(parsed, "legend").front(), "a < b & \"c\" '0' ");
  // A name longer than the legend holds is cut, whole in a tooltip.
  lines.resize(1);
  // (40 characters are never cut.)
  lines[0].name = "A run title much too long for the legend of a plot";
  writefile(dir / "long.svg", svgplot(lines));
  const std::string svg = readfile(dir / "long.svg");
  EXPECT_NE(svg.find(">A run title much too long for the legend\u2026<title>A run title much too "
                     "long for the legend of a plot</title>"),
            std::string::npos) << svg;
  writefile(dir / "none.svg", svgplot({}));
  const auto texts = linesof(parsesvg(dir.path(), dir / "none.svg"), "text");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "No scenario gave a fraction migrated"), texts.end());
}

}  // namespace
}  // namespace korva::batch

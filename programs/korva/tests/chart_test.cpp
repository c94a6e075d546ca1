// The chart window on the in-memory screen: axes, the curve in half blocks,
// the marked scenario time, the times to 1 %, 10 % and 50 %, closing; the
// viewer's F5 that opens it; and the chart's data from each module's core.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "chart.h"
#include "chartdata.h"
#include "evaluation/core.h"
#include "inputs/deck.h"
#include "evaluation/checks.h"
#include "views/listing/sections.h"
#include "golden.h"
#include "views/listing/listing.h"
#include "models/mg23/mg23.h"
#include "support.h"
#include "viewer.h"

using namespace tk;

namespace {

// The chart's layout, 0-based screen rows and columns.
constexpr int kPlotTop = 3, kPlotRows = 13, kAxisRow = 16, kTickRow = 17, kLimitRow = 19;
constexpr int kPlotLeft = 12, kPlotWidth = korva::kChartPoints;
constexpr std::uint8_t kUpper = 0xDF, kLower = 0xDC, kFull = 0xDB;

constexpr double kDay = 24, kYear = 8766;

// An MG23 scenario: D 1.0E-09 cm2/s, 0.1 cm, one side, 24 hours (TAU
// 8.64E-03). Early on FM = 2 sqrt(TAU/pi), so FM reaches 1 % at TAU =
// pi/40000 = 7.854E-05, 0.2182 h, and 10 % at 21.82 h.
korva::Inputs mg23inputs(double hours = 24) {
  korva::Inputs in;
  in.title = "TITLE> CHART";
  in.polymer_type = 8;
  in.diffusivity = 1e-9;
  in.time_hours = hours;
  in.thickness = 0.1;
  in.sides = 1;
  return in;
}

std::vector<double> logspaced(double from, double to, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(from * std::pow(to / from, i / (n - 1.0)));
  return out;
}

korva::ChartData mg23chart(double from = 1e-3, double to = 1e4) {
  korva::ChartData d;
  d.hours = logspaced(from, to, korva::kChartPoints);
  std::vector<korva::Result> r(d.hours.size());
  korva::evaluateat(korva::Module::MG23, mg23inputs(), d.hours, r);
  for (const korva::Result& x : r) d.fm.push_back(x.fm.fm);
  const korva::Result own = korva::evaluate(korva::Module::MG23, mg23inputs());
  d.scenario_hours = 24;
  d.scenario_fm = own.fm.fm;
  d.scenario_text = korva::fmttrim(own.fm.fm);
  d.final_fm = 1;
  d.limits = {{0.01, 0.2182}, {0.1, 21.82}, {0.5, 546.5}};
  return d;
}

// Text of a 0-based row of a recorded screen from column c, blanks cut.
std::string textof(const Screen& s, int row, int col, int len) {
  std::string out;
  for (int c = col; c < col + len && c < kCols; ++c) out += toutf8(cp437(s.cells[row][c].ch));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The levels a plot column shows, from the characters: 0 is the lower half
// of the lowest row. -1 when the column is empty.
struct Column {
  int lowest = -1, highest = -1;
};
Column columnat(const Screen& s, int plotcol) {
  Column c;
  for (int r = 0; r < kPlotRows; ++r) {
    const std::uint8_t ch = s.cells[kPlotTop + kPlotRows - 1 - r][kPlotLeft + plotcol].ch;
    const bool lower = ch == kLower || ch == kFull, upper = ch == kUpper || ch == kFull;
    for (int level : {2 * r, 2 * r + 1}) {
      if (!(level % 2 == 0 ? lower : upper)) continue;
      if (c.lowest < 0) c.lowest = level;
      c.highest = level;
    }
  }
  return c;
}

int columnof(double hours, double from, double to) {
  return static_cast<int>(std::lround(std::log(hours / from) / std::log(to / from) * (kPlotWidth - 1)));
}

struct Chart : Toolkit {
  // The chart as it stood when it waited for its key.
  const Screen& shown(const korva::ChartData& d) {
    mem.screens.clear();
    mem.shots.clear();
    keys({key::Escape});
    korva::showchart(d);
    EXPECT_EQ(mem.screens.size(), 1u);
    return mem.screens.front();
  }
};

}  // namespace

TEST_F(Chart, FrameTitleAndFractionAxisFromZeroToTheLargestValueShown) {
  const korva::ChartData d = mg23chart();
  const Screen& s = shown(d);
  EXPECT_NE(mem.rowat(0, 1).find(" Fraction Migrated Over Time "), std::string::npos);
  EXPECT_EQ(s.cells[1][0].ch, 0xDA);
  EXPECT_EQ(s.cells[22][79].ch, 0xD9);
  EXPECT_NE(mem.rowat(0, 22).find(" Enter or Esc Returns To The Listing "), std::string::npos);
  EXPECT_EQ(textof(s, 2, 2, 20), "Fraction migrated");
  // The largest value shown is the last point; half of it in the middle.
  const double top = d.fm.back();
  EXPECT_EQ(textof(s, kPlotTop, 2, 8), korva::fmttrim(top));
  EXPECT_EQ(textof(s, kPlotTop + 6, 2, 8), korva::fmttrim(top / 2));
  EXPECT_EQ(textof(s, kPlotTop + kPlotRows - 1, 2, 8), "0.00E+00");
  EXPECT_EQ(s.cells[kPlotTop][11].ch, 0xB4);
  EXPECT_EQ(s.cells[kPlotTop + 1][11].ch, 0xB3);
  EXPECT_EQ(s.cells[kAxisRow][11].ch, 0xC0);
  // Every cell in the viewer's colours but the marker's label.
  for (int r = 1; r <= 22; ++r)
    for (int c = 0; c < kCols; ++c)
      if (s.cells[r][c].attr != 0x0E) {
        EXPECT_EQ(s.cells[r][c].attr, 0x78) << r << "," << c;
      }
}

TEST_F(Chart, TimeLabelsStandUnderTheirTimes) {
  const double from = 1e-3, to = 1e4;
  const Screen& s = shown(mg23chart(from, to));
  EXPECT_EQ(textof(s, kTickRow + 1, kPlotLeft + 20, 24), "Time (logarithmic scale)");
  // Each label is centred under a tick at its time, in hours, days or years.
  // The round decades first; 100 d gives way to 1 y beside it.
  struct {
    const char* label;
    double hours;
  } ticks[] = {{"0.001 h", 1e-3}, {"0.01 h", 0.01}, {"0.1 h", 0.1}, {"1 h", 1},
               {"1 d", kDay},     {"10 d", 10 * kDay}, {"1 y", kYear}};
  for (auto& t : ticks) {
    const int col = kPlotLeft + columnof(t.hours, from, to);
    EXPECT_TRUE(s.cells[kAxisRow][col].ch == 0xC2 || s.cells[kAxisRow][col].ch == 0xC5)
        << t.label;
    const int len = static_cast<int>(std::string(t.label).size());
    EXPECT_EQ(textof(s, kTickRow, col - (len - 1) / 2, len), t.label);
  }
  // Labels keep two blanks between them: split at two blanks, every piece
  // is one label. None passes the frame.
  const std::string row = textof(s, kTickRow, 1, 78) + "  ";
  int labels = 0;
  for (std::size_t at = row.find_first_not_of(' '); at < row.size();
       at = row.find_first_not_of(' ', at)) {
    const std::size_t end = row.find("  ", at);
    const std::string piece = row.substr(at, end - at);
    const std::string unit = piece.substr(piece.size() - 2);
    EXPECT_TRUE(unit == " h" || unit == " d" || unit == " y") << piece;
    EXPECT_EQ(piece.find(' '), piece.size() - 2) << piece;
    ++labels;
    at = end;
  }
  EXPECT_EQ(labels, 7);
  EXPECT_EQ(s.cells[kTickRow][79].ch, 0xB3);
}

TEST_F(Chart, TheCurveRisesAndEachColumnShowsItsPoint) {
  const korva::ChartData d = mg23chart();
  const Screen& s = shown(d);
  const double top = d.fm.back();
  int previous = -1, before = -1;
  for (int c = 0; c < kPlotWidth; ++c) {
    const Column col = columnat(s, c);
    ASSERT_GE(col.lowest, 0) << "column " << c << " is empty";
    // The column holds its own point, and at most half of the step up to
    // the next one.
    const int level = static_cast<int>(std::lround(d.fm[c] / top * (2 * kPlotRows - 1)));
    EXPECT_LE(col.lowest, level) << "column " << c;
    EXPECT_GE(col.highest, level) << "column " << c;
    EXPECT_GE(level, before) << "the data rise";
    EXPECT_GE(col.highest, previous) << "column " << c;
    // Joined: no gap between one column's top and the next one's bottom.
    if (previous >= 0) {
      EXPECT_LE(col.lowest, previous + 1) << "column " << c;
    }
    previous = col.highest;
    before = level;
  }
  EXPECT_EQ(previous, 2 * kPlotRows - 1);
}

TEST_F(Chart, TheScenariosTimeIsMarkedWithItsListedFraction) {
  const double from = 1e-3, to = 1e4;
  const korva::ChartData d = mg23chart(from, to);
  const Screen& s = shown(d);
  const int col = kPlotLeft + columnof(24, from, to);
  // Listed as in MG23's listing: TAU 8.64E-03 gives 1.05E-01.
  const std::string label = "1.05E-01 at 24.0 h";
  ASSERT_EQ(d.scenario_text + " at 24.0 h", label);
  int found = -1;
  for (int r = 2; r < kAxisRow && found < 0; ++r)
    if (textof(s, r, col - static_cast<int>(label.size()), static_cast<int>(label.size())) == label)
      found = r;
  ASSERT_GE(found, 0) << "label not up and left of the point\n" << mem.shots[0];
  EXPECT_EQ(s.cells[found][col - 1].attr, 0x78);
  // Below the point a line down to the axis, which shows where it meets.
  const Column point = columnat(s, col - kPlotLeft);
  const int pointrow = kPlotTop + kPlotRows - 1 - point.highest / 2;
  EXPECT_EQ(found, pointrow - 1);
  for (int r = pointrow + 1; r < kAxisRow; ++r) {
    const std::uint8_t ch = s.cells[r][col].ch;
    EXPECT_TRUE(ch == 0xB3 || ch == kLower || ch == kUpper || ch == kFull) << "row " << r;
  }
  EXPECT_EQ(s.cells[kAxisRow][col].ch, 0xC5) << "24 h is also the 1 d tick";
}

TEST_F(Chart, TimesToTheLimitsOrNotReached) {
  korva::ChartData d = mg23chart();
  // As a partitioning model with ALPHA 0.1 would give: FM levels off at 1/11.
  d.final_fm = 0.1 / 1.1;
  d.limits = {{0.01, 0.2182}, {0.1, std::nan("")}, {0.5, std::nan("")}, {0.9, 0, true}};
  const Screen& s = shown(d);
  EXPECT_EQ(textof(s, kLimitRow, 2, 77), "Time to reach   1 %: 13.1 min");
  EXPECT_EQ(textof(s, kLimitRow + 1, 2, 77),
            "Time to reach  10 %: not reached (FM levels off at 9.09E-02)");
  EXPECT_EQ(textof(s, kLimitRow + 2, 2, 77),
            "Time to reach  50 %: not reached (FM levels off at 9.09E-02)");
  // At most three lines: the fourth would be on the frame.
  EXPECT_EQ(mem.rowat(0, kLimitRow + 3).find("90 %"), std::string::npos);
  EXPECT_EQ(s.cells[kLimitRow + 3][0].ch, 0xC0);
  d.limits = {{0.9, 0, true}};
  const Screen& failed = shown(d);
  EXPECT_EQ(textof(failed, kLimitRow, 2, 77), "Time to reach  90 %: could not be computed");
}

TEST_F(Chart, EscapeOrEnterPutsTheScreenBackOtherKeysRing) {
  for (int closing : {key::Escape, key::Enter}) {
    openmain();
    gotorc(5, 7, 0);
    const std::string before = screentext();
    mem.screens.clear();
    keys({'x', key::Down, closing});
    korva::showchart(mg23chart());
    EXPECT_EQ(mem.bells, 2);
    EXPECT_EQ(mem.screens.size(), 3u);
    EXPECT_EQ(screentext(), before);
    closemain();
    mem.bells = 0;
  }
}

TEST_F(Chart, ANarrowSpanWithoutRoundTimesIsLabelledAtItsEnds) {
  korva::ChartData d = mg23chart(30, 40);
  const Screen& s = shown(d);
  EXPECT_EQ(textof(s, kTickRow, kPlotLeft - 2, 6), "30.0 h");
  const std::string row = textof(s, kTickRow, 2, 77);
  EXPECT_EQ(row.substr(row.size() - 6), "40.0 h");
}

// ------------------------------------------------------------------ viewer

namespace {

struct ViewerChart : Chart {
  std::string path = testing::TempDir() + "chart_" +
                     testing::UnitTest::GetInstance()->current_test_info()->name() + ".lis";
  void write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  void TearDown() override {
    std::remove(path.c_str());
    Chart::TearDown();
  }
  std::string mg23listing() {
    korva::Listing l;
    mg23::writelisting(mg23inputs(), korva::evaluate(korva::Module::MG23, mg23inputs()), l);
    return l.text;
  }
  bool footer(std::size_t shot) const {
    return mem.rowat(shot, 22).find(" F5 Chart ┘") != std::string::npos;
  }
};

}  // namespace

TEST_F(ViewerChart, F5ShowsTheChartAndTheViewerComesBackAsItWas) {
  write(mg23listing());
  int made = 0;
  korva::ChartMaker maker = [&]() -> std::optional<korva::ChartData> {
    ++made;
    return mg23chart();
  };
  keys({key::Down, key::Down, key::F5, key::Escape, key::Down, key::Escape});
  korva::viewfile(path.c_str(), maker);
  EXPECT_EQ(made, 1);
  ASSERT_EQ(mem.screens.size(), 6u);
  EXPECT_TRUE(footer(0));
  EXPECT_NE(mem.rowat(3, 1).find(" Fraction Migrated Over Time "), std::string::npos);
  EXPECT_EQ(textof(mem.screens[3], 2, 2, 20), "Fraction migrated");
  // After the chart the viewer is exactly as it was when F5 was pressed:
  // the same line highlighted, the counter, the footer, every attribute.
  const Screen& before = mem.screens[2];
  const Screen& after = mem.screens[4];
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      EXPECT_EQ(after.cells[r][c].ch, before.cells[r][c].ch) << r << "," << c;
      EXPECT_EQ(after.cells[r][c].attr, before.cells[r][c].attr) << r << "," << c;
    }
  EXPECT_EQ(after.cur_row, before.cur_row);
  EXPECT_EQ(mem.bells, 0);
}

TEST_F(ViewerChart, F5IsOfferedForAListingWithAFractionMigratedOrTheAdvice) {
  const struct {
    std::string listing;
    bool maker;
    bool offered;
  } cases[] = {
      {mg23listing(), true, true},
      {mg23listing(), false, false},
      // The advice block in place of the result line: the curve rises past
      // the advice's level later, so there is a chart to show.
      {"      TAU                                                8.64E-09\r\n\r\n"
       "      NOTE: GIVEN THE ABOVE INPUT AND THE ESTIMATED\r\n", true, true},
      // Neither, and a stop message.
      {"      TAU                                                8.64E-09\r\n"
       "      SERIES TRUNCATED\r\n", true, false},
      {"      PROGRAM STOP. INPUT ERROR.\r\n", true, false},
      // The label must start the line as the listing writes it.
      {"FRACTION MIGRATED 1.00E+00\r\n", true, false},
  };
  for (const auto& c : cases) {
    write(c.listing);
    mem.screens.clear();
    mem.shots.clear();
    mem.bells = 0;
    int made = 0;
    korva::ChartMaker maker;
    if (c.maker) maker = [&]() -> std::optional<korva::ChartData> { ++made; return mg23chart(); };
    mem.keys = c.offered ? std::vector<int>{key::F5, key::Escape, key::Escape}
                         : std::vector<int>{key::F5, key::Escape};
    mem.next = 0;
    korva::viewfile(path.c_str(), maker);
    EXPECT_EQ(footer(0), c.offered) << c.listing;
    EXPECT_EQ(mem.overrun, 0);
    EXPECT_EQ(made, c.offered ? 1 : 0) << c.listing;
    // Without a chart, F5 is what it always was: a search that finds nothing.
    EXPECT_EQ(mem.bells, c.offered ? 0 : 1) << c.listing;
  }
}

TEST_F(ViewerChart, AChartThatCannotBeMadeIsToldOnTheBottomLine) {
  write(mg23listing());
  korva::ChartMaker maker = []() -> std::optional<korva::ChartData> { return std::nullopt; };
  keys({key::F5, key::Down, key::Escape});
  korva::viewfile(path.c_str(), maker);
  ASSERT_EQ(mem.screens.size(), 3u);
  EXPECT_EQ(mem.bells, 1);
  EXPECT_NE(mem.rowat(1, 22).find(" No Chart: The Deck Could Not Be Evaluated "),
            std::string::npos);
  EXPECT_FALSE(footer(1));
  EXPECT_TRUE(footer(2)) << "the footer is back at the next key";
}

// ------------------------------------------------------- from the cores

namespace {

// The deck of each module whose chart took longest to make among 6000
// random scenarios a person could type into korva's forms.
std::string harddeck(korva::Module m) {
  return std::string(KORVA_SOURCE_DIR) + "/programs/korva/tests/decks/HARD" +
         std::string(korva::modulename(m)) + ".INP";
}

korva::Inputs readdeck(korva::Module m, const std::string& path) {
  korva::Deck d = korva::opendeck(path);
  return korva::readinputs(m, d);
}

// The value of the listing's FRACTION MIGRATED line, as printed.
std::string printedfm(const std::string& listing) {
  const std::size_t at = listing.find("      FRACTION MIGRATED");
  if (at == std::string::npos) return "";
  std::string v = listing.substr(at + 59, 10);
  v.erase(0, v.find_first_not_of(' '));
  return v;
}

double cpums() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

TEST(ChartData, EveryModulesHardestDeckGivesItsRisingCurveListedFractionAndLimits) {
  for (korva::Module m : korva::kModules) {
    const std::string name(korva::modulename(m));
    const korva::Inputs in = readdeck(m, harddeck(m));
    const std::optional<korva::ChartData> d = korva::chartofdeck(m, harddeck(m));
    ASSERT_TRUE(d) << name;
    ASSERT_EQ(d->hours.size(), static_cast<std::size_t>(korva::kChartPoints)) << name;
    EXPECT_LT(d->hours.front(), in.time_hours) << name;
    EXPECT_GT(d->hours.back(), in.time_hours) << name;
    for (std::size_t i = 1; i < d->hours.size(); ++i) {
      EXPECT_GT(d->hours[i], d->hours[i - 1]) << name;
      EXPECT_GE(d->fm[i], d->fm[i - 1]) << name << " at " << d->hours[i];
    }
    // The fraction the listing of that deck prints.
    const korva::Result own = korva::evaluate(m, in);
    EXPECT_EQ(d->scenario_text, printedfm(korva::listing(m, in, own))) << name;
    EXPECT_EQ(d->scenario_hours, in.time_hours) << name;
    ASSERT_EQ(d->limits.size(), 3u);
    for (const korva::ChartLimit& l : d->limits) {
      EXPECT_FALSE(l.failed) << name;
      if (l.fraction >= d->final_fm) {
        EXPECT_TRUE(std::isnan(l.hours)) << name << " " << l.fraction;
        continue;
      }
      ASSERT_TRUE(std::isfinite(l.hours)) << name << " " << l.fraction;
      korva::Inputs at = in;
      at.time_hours = l.hours;
      EXPECT_NEAR(korva::evaluate(m, at).fm.fm, l.fraction, 1e-6 * l.fraction)
          << name << " " << l.fraction;
    }
  }
}

// A listing with the advice in place of its result (MG23's CUTADVICE, FM
// below 1.0E-04) still has a curve that rises past that level later.
TEST(ChartData, ADeckWithTheAdviceGivesItsChart) {
  const std::string deck = std::string(KORVA_SOURCE_DIR) + "/lib/models/mg23/tests/golden/CUTADVICE.INP";
  const std::optional<korva::ChartData> d = korva::chartofdeck(korva::Module::MG23, deck);
  ASSERT_TRUE(d);
  EXPECT_LT(d->scenario_fm, 1e-4);
  EXPECT_GT(d->fm.back(), 1e-4);  // past the advice's level within the span
  EXPECT_LE(d->hours.front(), d->scenario_hours / 2);
}

TEST(ChartData, ADeckThatCannotBeReadOrHasNoResultGivesNoChart) {
  const std::string path = testing::TempDir() + "chartdata_bad.INP";
  const struct {
    korva::Module module;
    std::string deck;
  } cases[] = {
      {korva::Module::MG23, "TITLE> SHORT\r\n08\r\n"},   // lines missing
      {korva::Module::MG23, "TITLE> STOP\r\n00\r\n0.0000E+00\r\n0.0000E+00\r\n"
                            "2.4000E+01\r\n1.0000E-01\r\n01\r\n0.0000E+00"},  // category 0
  };
  for (const auto& c : cases) {
    korva::testkit::writefile(path, c.deck);
    EXPECT_FALSE(korva::chartofdeck(c.module, path)) << c.deck;
  }
  std::remove(path.c_str());
  EXPECT_FALSE(korva::chartofdeck(korva::Module::MG23, path)) << "no file";
}

// What the core gives F5 to draw on the hardest decks, in CPU time of the
// thread that makes it (the viewer makes it while the listing is read, so
// what is left after the key is at most this).
TEST(ChartData, IsMadeAndDrawnWithinFiftyMillisecondsOnEveryHardestDeck) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "timings mean nothing under the sanitizers";
#endif
  tk::MemoryBackend mem;
  tk::setbackend(&mem);
  for (korva::Module m : korva::kModules) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      mem.keys = {tk::key::Escape};
      mem.next = 0;
      const double start = cpums();
      const std::optional<korva::ChartData> d = korva::chartofdeck(m, harddeck(m));
      ASSERT_TRUE(d);
      korva::showchart(*d);
      best = std::min(best, cpums() - start);
    }
    std::printf("%s: chart made and drawn in %.1f ms\n", std::string(korva::modulename(m)).c_str(),
                best);
    EXPECT_LT(best, 50) << korva::modulename(m);
  }
  tk::setbackend(nullptr);
}

// MG26 with ALPHA 0.01: FM levels off at 9.90E-03, below 1 %.
TEST_F(Chart, APartitioningScenarioWithASmallAlphaNeverReachesOnePercent) {
  korva::Inputs in = readdeck(korva::Module::MG26, harddeck(korva::Module::MG26));
  in.title = "TITLE> SMALL ALPHA";
  in.diffusivity = 1e-9;
  in.thickness = 0.1;
  in.time_hours = 24;
  in.partition_coefficient = 1;
  in.surface_area = 100;
  in.phase_volume = 1e-7;  // ALPHA = 1.0E-01 cm3 / 100 cm2 / 0.1 cm = 0.01
  const korva::Course c = korva::course(korva::Module::MG26, in);
  ASSERT_TRUE(c.ready());
  EXPECT_DOUBLE_EQ(c.result.model.alpha, 0.01);
  const std::optional<korva::ChartData> d = korva::chartdata(c);
  ASSERT_TRUE(d);
  const Screen& s = shown(*d);
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(textof(s, kLimitRow + i, 2, 77).find("not reached (FM levels off at 9.90E-03)"),
              std::string::npos) << mem.shots[0];
  // The largest value shown is where FM has settled, just below 1/101.
  const double top = *std::max_element(d->fm.begin(), d->fm.end());
  EXPECT_GT(top, 0.999 * 0.01 / 1.01);
  EXPECT_EQ(textof(s, kPlotTop, 2, 8), korva::fmttrim(top));
  int previous = -1;
  for (int col = 0; col < kPlotWidth; ++col) {
    const Column k = columnat(s, col);
    ASSERT_GE(k.highest, 0) << col;
    EXPECT_GE(k.highest, previous) << col;
    previous = k.highest;
  }
  EXPECT_EQ(previous, 2 * kPlotRows - 1);
  // The span ends where FM settles: well before 1000 times 24 hours.
  EXPECT_LT(d->hours.back(), 24000);
}

// Laminates through korva-batch: rows of layer columns at --times, over
// --curve, with --time-to and --time-to-mass, plotted with --svg (also as
// mass per area); their own columns (the phase's concentration, the final
// value) against their closed forms, a one-layer wall against MG23's row
// and the early-time form, and the error rows naming the layer columns.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "evaluation/curve.h"
#include "golden.h"
#include "output.h"
#include "program.h"
#include "svgread.h"
#include "testcsv.h"

namespace korva::batch {
namespace {

using testing::column;
using testing::num;
using testing::linesof;
using testing::parsesvg;
using testing::run;
using testing::table;
using testkit::TempDir;
using testkit::writefile;

// Row 2: a recycled core (0.02 cm, 0.01 g/cm3) between virgin skins of
// 0.002 cm, the skin at the food with K 2, into 1 l over 6 dm2. Row 3: one
// loaded layer of 0.01 cm into a sink; row 4 the same sheet as MG23's row
// (its layer columns empty). Rows 5-7 cannot be walls.
constexpr const char* kFile =
    "id,module,time_hours,thickness,diffusivity,initial_concentration,sides,phase_volume,"
    "surface_area,layer1_thickness,layer1_diffusivity,layer1_partition_coefficient,"
    "layer1_initial_concentration,layer2_thickness,layer2_diffusivity,"
    "layer2_initial_concentration,layer3_thickness,layer3_diffusivity,"
    "layer3_initial_concentration\n"
    "wall,,240,,,,,0.001,600,0.002,1e-10,2,,0.02,1e-9,0.01,0.002,1e-10,\n"
    "film,,24,,,,,,,0.01,1e-9,,0.01,,,,,,\n"
    "sheet,MG23,24,0.01,1e-9,0.01,1,,,,,,,,,,,,\n"
    "gap,,24,,,,,,,0.01,1e-9,,0.01,,,,0.01,1e-9,0.01\n"
    "noD,,24,,,,,,,0.01,1e-9,,,0.01,,0.01,,,\n"
    "text,,24,,,,,,,0.01,1e-9,,,0.01,1e-9,0.01,0.01,fast,0.01\n";
constexpr std::size_t kWall = 0, kFilm = 1, kSheet = 2, kWalls = 3, kRows = 6;

// The wall's closed forms: V/A = 1000 cm3 / 600 cm2, sum l/K over the
// layers, the core's mass per area.
constexpr double kVolumePerArea = 1000.0 / 600;
constexpr double kCapacity = 0.002 / 2 + 0.02 + 0.002;
constexpr double kWallMass = 0.02 * 0.01;  // g/cm2
constexpr double kFilmD = 1e-9, kFilmL = 0.01;

// The scenario of data row r (0 for row 2), as korva-batch reads it.
Scenario scenario(std::size_t r) {
  const auto recs = testing::records(kFile);
  const Header h = readheader(recs.at(0), "w.csv");
  return readrow(h, recs.at(r + 1), static_cast<long>(r + 2), testing::settings());
}

Result at(std::size_t r, double hours) {
  Scenario s = scenario(r);
  s.in.time_hours = hours;
  return evaluate(*s.module, s.in);
}

TEST(LaminateRows, AtEachTimeTheCoresOwnAndTheirClosedForms) {
  TempDir dir("batch-laminate");
  writefile(dir / "w.csv", kFile);
  const std::vector<double> times{1, 24, 240, 1e6};
  const auto r = run(dir.path(), {"w.csv", "--times", "1,24,240,1e6"});
  EXPECT_EQ(r.status, 1) << r.err;
  const auto t = table(r.out);
  ASSERT_EQ(t.size(), 1 + kRows * times.size());
  const std::size_t fm = column(t, "fm"), mass = column(t, "mass_per_area_mg_dm2"),
                    conc = column(t, "phase_concentration_g_cm3"), final = column(t, "fm_final");
  for (std::size_t k = 0; k < times.size(); ++k) {
    const auto& w = t[1 + kWall * times.size() + k];
    EXPECT_EQ(w[column(t, "module")], "LAMINATE");
    EXPECT_EQ(w[column(t, "status")], "ok") << w[column(t, "message")];
    for (const char* none : {"tau", "alpha", "beta", "gamma", "diffusivity_used"})
      EXPECT_EQ(w[column(t, none)], "") << none;
    std::string want;
    appendnumber(want, at(kWall, times[k]).fm.fm);
    EXPECT_EQ(w[fm], want) << times[k];
    const double f = num(w[fm]);
    EXPECT_NEAR(num(w[mass]), f * kWallMass * 1e5, 1e-14 * num(w[mass]));
    EXPECT_NEAR(num(w[conc]), num(w[mass]) * 1e-5 / kVolumePerArea, 1e-14 * num(w[conc]));
    const double share = kVolumePerArea / (kVolumePerArea + kCapacity);
    EXPECT_NEAR(num(w[final]), share, 1e-15);
    // One layer into a sink: MG23's fraction; a sink holds no
    // concentration and takes everything in the end.
    const auto& film = t[1 + kFilm * times.size() + k];
    const auto& sheet = t[1 + kSheet * times.size() + k];
    EXPECT_NEAR(num(film[fm]), num(sheet[fm]), 1e-9 * num(sheet[fm])) << times[k];
    EXPECT_EQ(film[conc], "");
    EXPECT_EQ(film[final], "1");
    EXPECT_EQ(sheet[final], "1");
  }
  // A million hours: the wall has given the phase its final share.
  EXPECT_NEAR(num(t[1 + kWall * times.size() + 3][fm]), num(t[1][final]), 1e-9);
}

// The times to reach: the film's to 10 % is the early-time form's (FM =
// 2 sqrt(TAU/pi) while TAU is small: TAU = pi f^2/4); the wall's to a
// fraction and to a mass per area (the core's 2.0E-04 g/cm2) where the
// core's evaluation gives it; the curve at the chart's times.
TEST(LaminateRows, CurveAndTimesToReach) {
  TempDir dir("batch-laminate");
  writefile(dir / "w.csv", kFile);
  const auto r = run(dir.path(), {"w.csv", "--curve", "5", "--time-to", "0.1,0.5",
                                  "--time-to-mass", "1"});
  EXPECT_EQ(r.status, 1) << r.err;
  const auto t = table(r.out);
  ASSERT_EQ(t.size(), 1 + kWalls * 5 + 3u);
  const std::size_t to10 = column(t, "time_to_0.1_hours"), to50 = column(t, "time_to_0.5_hours"),
                    tomass = column(t, "time_to_1_mg_dm2_hours"), when = column(t, "curve_time_hours");
  const Scenario wall = scenario(kWall);
  const std::vector<double> times = logtimes(chartspan(course(Module::LAMINATE, wall.in)), 5);
  for (std::size_t k = 0; k < 5; ++k) {
    const auto& row = t[1 + k];
    std::string h, f;
    appendnumber(h, times[k]);
    appendnumber(f, at(kWall, times[k]).fm.fm);
    EXPECT_EQ(row[when], h);
    EXPECT_EQ(row[column(t, "fm")], f);
    EXPECT_EQ(row[to10], t[1][to10]);  // the scenario's, on each of its rows
  }
  for (const auto& [cell, fraction] : {std::pair{to10, 0.1}, std::pair{to50, 0.5}})
    EXPECT_NEAR(at(kWall, num(t[1][cell])).fm.fm, fraction, 1e-6 * fraction);
  EXPECT_NEAR(at(kWall, num(t[1][tomass])).fm.fm * kWallMass * 1e5, 1, 1e-6);
  const double film = num(t[1 + 5][to10]);
  const double tau = std::numbers::pi * 0.1 * 0.1 / 4;
  EXPECT_NEAR(film, tau * kFilmL * kFilmL / kFilmD / 3600, 1e-6 * film);
}

// The plot of mass per area at the rows' times: a line per wall and for
// the sheet, its points the table's; none for the rows that are errors.
TEST(LaminateRows, PlottedAsTheRowsGiveThem) {
  TempDir dir("batch-laminate");
  writefile(dir / "w.csv", kFile);
  const auto r = run(dir.path(), {"w.csv", "--times", "1,10,100,1000", "--svg", "m.svg", "--y",
                                  "mass", "-o", "m.csv"});
  EXPECT_EQ(r.status, 1) << r.err;
  const auto t = table(testkit::readfile(dir / "m.csv"));
  const auto lines = linesof(parsesvg(dir.path(), dir / "m.svg"), "points");
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t s = 0; s < 3; ++s) {
    std::string want = std::to_string(s + 1) + " ";
    for (std::size_t k = 0; k < 4; ++k) {
      const auto& row = t[1 + s * 4 + k];
      if (k > 0) want += ' ';
      appendnumber(want, std::log10(num(row[column(t, "time_hours")])));
      want += "," + row[column(t, "mass_per_area_mg_dm2")];
    }
    EXPECT_EQ(lines[s], want);
  }
}

TEST(LaminateRows, ErrorsNameTheLayerColumns) {
  TempDir dir("batch-laminate");
  writefile(dir / "w.csv", kFile);
  const auto r = run(dir.path(), {"w.csv"});
  EXPECT_EQ(r.status, 1);
  const auto t = table(r.out);
  ASSERT_EQ(t.size(), 1 + kRows);
  const std::size_t message = column(t, "message");
  EXPECT_EQ(t[4][message],
            "w.csv row 5, column layer2_thickness: layer 2 has no thickness, but layer 3 is given: "
            "the layers go from 1 without a gap");
  EXPECT_EQ(t[5][message],
            "w.csv row 6, columns layer2_diffusivity and layer2_polymer_type (not in the file): the "
            "diffusion coefficient is neither given nor to be estimated: give it, or the layer's "
            "polymer_type (with molecular_weight)");
  EXPECT_EQ(t[6][message], "w.csv row 7, column layer3_diffusivity: \"fast\" is not a number");
  for (std::size_t i = 4; i <= 6; ++i) {
    EXPECT_EQ(t[i][column(t, "status")], "error");
    EXPECT_EQ(t[i][column(t, "module")], "LAMINATE");
  }
}

}  // namespace
}  // namespace korva::batch

// korva-batch --samples: a monotone input's percentiles against the output
// at its own draws' order statistics and at the exact quantile, the
// probability of exceeding the limit where the food's concentration is
// proportional to C0 (a closed form), sensitivities of one input and of
// none, the same bytes on any -j, the plot's band, a laminate's layer
// field, companions that make no distribution named by their columns, and
// the command line's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "golden.h"
#include "output.h"
#include "program.h"
#include "svgread.h"
#include "testcsv.h"
#include "uncertainty/uncertainty.h"

namespace korva::batch {
namespace {

namespace u = korva::uncertainty;
using testing::column;
using testing::text;
using testing::num;
using testing::linesof;
using testing::parsesvg;
using testing::run;
using testing::table;
using testkit::TempDir;
using testkit::writefile;

// The standard normal quantiles at 5 % and 95 % (30 digits, mpmath's
// erfinv), and the normal distribution function from the C library.
constexpr double kZ95 = 1.64485362695147271;
double phi(double x) { return std::erfc(-x / std::sqrt(2.0)) / 2; }

// NumPy's default percentile of sorted values: h = (n - 1) p / 100, the
// two neighbours interpolated (written from NumPy's documentation).
double numpypercentile(const std::vector<double>& sorted, double p) {
  const double h = (static_cast<double>(sorted.size()) - 1) * p / 100;
  const auto k = static_cast<std::size_t>(std::floor(h));
  const double g = h - static_cast<double>(k);
  if (k + 1 >= sorted.size()) return sorted.back();
  const double a = sorted[k], b = sorted[k + 1];
  return g >= 0.5 ? b - (b - a) * (1 - g) : a + (b - a) * g;
}

// MG23, one side, 0.1 cm, 24 h, C0 0.01 g/cm3: FM rises with D.
constexpr const char* kSheetHeader =
    "id,module,polymer_type,diffusivity,time_hours,thickness,sides,initial_concentration,"
    "diffusivity_gsd";
constexpr double kD = 1e-9, kGsd = 2;

TEST(Samples, AMonotoneInputsPercentilesAreTheOutputAtItsOwn) {
  TempDir dir("batch-samples");
  writefile(dir / "s.csv", std::string(kSheetHeader) + "\nA,MG23,3," + text(kD) +
                               ",24,0.1,1,0.01," + text(kGsd) + "\n");
  const std::size_t n = 4096;
  const auto r = run(dir.path(), {"s.csv", "--samples", "4096", "--seed", "7", "--percentiles",
                                  "5,50,95,2.5", "--time-to", "0.1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // 4096 is 16 replicates of 256
  const auto t = table(r.out);
  ASSERT_EQ(t.size(), 2u);
  // The draws of D, as the sampler makes them, and FM and the time to 10 %
  // at each: sorted, FM's percentiles are those of D's order statistics.
  u::Settings settings;
  settings.samples = n;
  settings.seed = 7;
  const u::Distribution d[] = {u::lognormal(kD, kGsd)};
  Inputs in;
  in.polymer_type = 3;
  in.time_hours = 24;
  in.thickness = 0.1;
  in.sides = 1;
  in.initial_concentration = 0.01;
  std::vector<double> fm, mass, hours;
  for (std::size_t s = 0; s < n; ++s) {
    in.diffusivity = u::draw(d, settings, s)[0];
    const Result res = evaluate(Module::MG23, in);
    fm.push_back(res.fm.fm);
    mass.push_back(res.fm.fm * 0.01 * 0.1 * 1e5);
    const double tau = 3.14159265358979324 * 0.01 / 4;  // FM 0.1: TAU = pi f^2/4
    hours.push_back(tau * 0.1 * 0.1 / in.diffusivity / 3600);
  }
  std::sort(fm.begin(), fm.end());
  std::sort(mass.begin(), mass.end());
  std::sort(hours.begin(), hours.end());
  for (const auto& [p, name] : {std::pair{5.0, "p05"}, std::pair{50.0, "p50"},
                                std::pair{95.0, "p95"}, std::pair{2.5, "p2.5"}}) {
    const double got = num(t[1][column(t, std::string("fm_") + name)]);
    EXPECT_NEAR(got, numpypercentile(fm, p), 1e-12 * got) << name;
    const double m = num(t[1][column(t, std::string("mass_per_area_mg_dm2_") + name)]);
    EXPECT_NEAR(m, numpypercentile(mass, p), 1e-12 * m) << name;
    const double h = num(t[1][column(t, std::string("time_to_0.1_hours_") + name)]);
    EXPECT_NEAR(h, numpypercentile(hours, p), 1e-6 * h) << name;
  }
  // The exact quantile of D, median kD times kGsd^z: FM there lies within
  // the reported error of the reported percentile.
  for (const auto& [z, name] : {std::pair{-kZ95, "fm_p05"}, std::pair{0.0, "fm_p50"},
                                std::pair{kZ95, "fm_p95"}}) {
    in.diffusivity = kD * std::pow(kGsd, z);
    const double exact = evaluate(Module::MG23, in).fm.fm;
    const double got = num(t[1][column(t, name)]);
    const double error = num(t[1][column(t, std::string(name) + "_error")]);
    EXPECT_GT(error, 0) << name;
    EXPECT_LE(std::abs(got - exact), error) << name;
    EXPECT_LT(error, 1e-2 * exact) << name;
  }
  // One uncertain input explains all the variance.
  EXPECT_NEAR(num(t[1][column(t, "sensitivity_diffusivity")]), 1, 0.02);
  // The result columns: the scenario at the medians (here the value given).
  in.diffusivity = kD;
  EXPECT_EQ(t[1][column(t, "fm")], text(evaluate(Module::MG23, in).fm.fm));
}

// The food's concentration is proportional to C0: with C0 log-normal about
// 5000 mg/kg (gsd 1.5), P(conc > SML) = P(C0 > 5000 SML / c) =
// 1 - Phi(ln(SML / c) / ln 1.5), c the concentration at the median: below
// the SML of 10 mg/kg after a day, above it after ten. D has
// a companion column that gives it no spread (gsd 1): its share is 0.
TEST(Samples, TheProbabilityOfExceedingTheLimitAsItsClosedForm) {
  TempDir dir("batch-samples");
  writefile(dir / "l.csv",
            "id,module,diffusivity,thickness,time_days,sides,phase,phase_volume_l,"
            "surface_area_dm2,partition_coefficient,initial_concentration_mg_kg,"
            "polymer_density_g_cm3,sml_mg_kg,initial_concentration_mg_kg_gsd,diffusivity_gsd\n"
            "A,MG26,3.28e-11,0.01,10,1,2,1,6,1,5000,0.945,10,1.5,1\n");
  const auto r = run(dir.path(), {"l.csv", "--samples", "65536", "--times", "24,240"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto t = table(r.out);
  ASSERT_EQ(t.size(), 3u);
  for (std::size_t row : {1u, 2u}) {
    const double c = num(t[row][column(t, "food_concentration_mg_kg")]);
    const double want = 1 - phi(std::log(10 / c) / std::log(1.5));
    const double got = num(t[row][column(t, "probability_exceeds_sml")]);
    const double error = num(t[row][column(t, "probability_exceeds_sml_error")]);
    EXPECT_LE(std::abs(got - want), error + 1.0 / 65536) << t[row][column(t, "time_hours")];
    EXPECT_NEAR(num(t[row][column(t, "sensitivity_initial_concentration_mg_kg")]), 1, 0.01);
    EXPECT_EQ(t[row][column(t, "sensitivity_diffusivity")], "0");
    // The food's median is the concentration at the median C0.
    EXPECT_NEAR(num(t[row][column(t, "food_concentration_mg_kg_p50")]), c, 1e-3 * c);
  }
  EXPECT_LT(num(t[1][column(t, "probability_exceeds_sml")]), 0.5);
  EXPECT_GT(num(t[2][column(t, "probability_exceeds_sml")]), 0.5);
}

// Rows of every kind (a laminate with a layer's D uncertain, a sheet, one
// without spread, one that cannot be read) over --times and --time-to:
// the same bytes on one worker and on fifteen, and on a curve's slices.
TEST(Samples, TheSameBytesOnAnyNumberOfWorkers) {
  TempDir dir("batch-samples");
  writefile(dir / "m.csv",
            "id,diffusivity,time_hours,thickness,initial_concentration,diffusivity_gsd,"
            "layer1_thickness,layer1_diffusivity,layer2_thickness,layer2_diffusivity,"
            "layer2_initial_concentration,layer2_diffusivity_gsd,thickness_min,thickness_max\n"
            "sheet,1e-9,24,0.1,0.01,3,,,,,,,,\n"
            "wall,,240,,,,0.002,1e-10,0.02,1e-9,0.01,2,,\n"
            "fixed,1e-9,24,0.1,0.01,,,,,,,,,\n"
            "thin,1e-9,24,,0.01,,,,,,,,0.05,0.2\n"
            "bad,1e-9,24,abc,0.01,3,,,,,,,,\n");
  std::string first;
  for (const char* j : {"1", "15", "4"}) {
    const auto r = run(dir.path(), {"m.csv", "--samples", "2048", "--seed", "3", "--times",
                                    "1,24,240", "--time-to", "0.05", "-j", j});
    EXPECT_EQ(r.status, 1) << r.err;
    if (first.empty()) first = r.out;
    else EXPECT_EQ(r.out, first) << "-j " << j;
  }
  const auto t = table(first);
  ASSERT_EQ(t.size(), 1 + 5 * 3u);
  // The sensitivities' columns: every companion's field, in order.
  const std::string head = first.substr(0, first.find('\n'));
  EXPECT_TRUE(head.ends_with(",sensitivity_diffusivity,sensitivity_diffusivity_error,"
                             "sensitivity_layer2_diffusivity,sensitivity_layer2_diffusivity_error,"
                             "sensitivity_thickness,sensitivity_thickness_error"))
      << head;
  // The wall's layer D explains its variance; a row without spread has
  // every percentile at its value.
  EXPECT_NEAR(num(t[4][column(t, "sensitivity_layer2_diffusivity")]), 1, 0.05);
  EXPECT_EQ(t[4][column(t, "sensitivity_diffusivity")], "0");
  for (std::size_t k = 7; k <= 9; ++k) {
    EXPECT_EQ(t[k][column(t, "fm_p05")], t[k][column(t, "fm")]);
    EXPECT_EQ(t[k][column(t, "fm_p95")], t[k][column(t, "fm")]);
    EXPECT_EQ(t[k][column(t, "fm_p95_error")], "0");
  }
  // A thickness log-uniform from 0.05 to 0.2: its result columns at the
  // median, the geometric mean 0.1.
  EXPECT_EQ(t[10][column(t, "fm")], t[7][column(t, "fm")]);
  EXPECT_EQ(t[13][column(t, "status")], "error");
  EXPECT_EQ(t[13][column(t, "fm_p50")], "");
  // A curve in slices: the same cells as whole.
  const auto whole = table(run(dir.path(), {"m.csv", "--samples", "32", "--curve", "1500",
                                            "-j", "15"}).out);
  const auto sliced = table(run(dir.path(), {"m.csv", "--samples", "32", "--curve", "1500",
                                             "-j", "1"}).out);
  EXPECT_EQ(whole, sliced);
  EXPECT_EQ(whole[1 + 1400][column(whole, "fm_p50")].empty(), false);
}

// The plot with --samples: each line the samples' median at the rows'
// times, a band from their 5th to 95th percentile under it.
TEST(Samples, ThePlotsBandIsTheRowsPercentiles) {
  TempDir dir("batch-samples");
  writefile(dir / "s.csv", std::string(kSheetHeader) + "\nA,MG23,3,1e-9,24,0.1,1,0.01,3\n");
  const auto r = run(dir.path(), {"s.csv", "--samples", "1024", "--times", "1,10,100,1000",
                                  "--svg", "b.svg", "-o", "b.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto t = table(testkit::readfile(dir / "b.csv"));
  const std::string svg = parsesvg(dir.path(), dir / "b.svg");
  std::string line = "1 ", low, high;
  std::vector<std::string> highs;
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string x = text(std::log10(num(t[1 + k][column(t, "time_hours")])));
    if (k > 0) line += ' ', low += ' ';
    line += x + "," + t[1 + k][column(t, "fm_p50")];
    low += x + "," + t[1 + k][column(t, "fm_p05")];
    highs.push_back(x + "," + t[1 + k][column(t, "fm_p95")]);
  }
  for (std::size_t k = 4; k-- > 0;) high += " " + highs[k];
  EXPECT_EQ(linesof(svg, "points"), std::vector<std::string>{line});
  EXPECT_EQ(linesof(svg, "band"), std::vector<std::string>{"1 " + low + high});
  // Without --times, the band over the line's own times, the line the
  // median there (100 points, the 5th below the median below the 95th).
  ASSERT_EQ(run(dir.path(), {"s.csv", "--samples", "1024", "--svg", "c.svg"}).status, 0);
  const auto bands = linesof(parsesvg(dir.path(), dir / "c.svg"), "band");
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(std::count(bands[0].begin(), bands[0].end(), ','), 200);
}

TEST(Samples, CompanionsThatMakeNoDistributionNameTheirColumns) {
  TempDir dir("batch-samples");
  const struct {
    const char* columns;
    const char* cells;
    const char* message;
  } cases[] = {
      {"diffusivity_gsd", "0.5",
       "b.csv row 2, column diffusivity_gsd: the geometric standard deviation 0.5 is below 1"},
      {"diffusivity_min", "1e-10",
       "b.csv row 2, column diffusivity_min: diffusivity_min and diffusivity_max go together"},
      {"diffusivity_min,diffusivity_max", "1e-8,1e-10",
       "b.csv row 2, columns diffusivity_min and diffusivity_max: the greatest value 1e-10 is "
       "below the least 1e-08"},
      {"diffusivity_gsd,diffusivity_sd", "2,1e-10",
       "b.csv row 2, columns diffusivity_gsd and diffusivity_sd: give one kind of spread for "
       "diffusivity: diffusivity_gsd, diffusivity_min with diffusivity_max, or diffusivity_sd"},
      {"thickness_gsd", "abc", "b.csv row 2, column thickness_gsd: \"abc\" is not a number"},
      {"molecular_weight_sd", "-1", "b.csv row 2, column molecular_weight_sd: \"-1\" is less than 0"},
      {"phase_volume_gsd", "2",
       "b.csv row 2, columns phase_volume and phase_volume_gsd: the median 0 of a log-normal is "
       "not above 0 (give phase_volume, the value the spread is about)"},
  };
  for (const auto& c : cases) {
    writefile(dir / "b.csv", std::string("diffusivity,time_hours,thickness,") + c.columns +
                                 "\n1e-9,24,0.1," + c.cells + "\n");
    const auto r = run(dir.path(), {"b.csv", "--samples", "64"});
    EXPECT_EQ(r.status, 1) << c.columns;
    const auto t = table(r.out);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1][column(t, "message")], c.message);
    EXPECT_EQ(t[1][column(t, "fm_p50")], "");
  }
}

// SIGINT stops a scenario's samples between blocks: a run of 4 million
// samples of MG26 on one worker (some seconds) ends soon with 130 and no
// row of it.
TEST(Samples, AnInterruptStopsTheSamples) {
  TempDir dir("batch-samples");
  writefile(dir / "s.csv",
            "module,diffusivity,thickness,time_hours,phase,phase_volume,surface_area,"
            "partition_coefficient,partition_coefficient_gsd\nMG26,1e-9,0.1,24,2,1e-3,600,1,10\n");
  const pid_t pid = testing::start(dir.path(), {"s.csv", "--samples", "4194304", "-j", "1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const auto sent = std::chrono::steady_clock::now();
  kill(pid, SIGINT);
  const auto r = testing::finish(dir.path(), pid);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_LT(waited, 3.0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;  // the header alone
}

TEST(Samples, TheCommandLinesChecks) {
  TempDir dir("batch-samples");
  writefile(dir / "s.csv", std::string(kSheetHeader) + "\nA,MG23,3,1e-9,24,0.1,1,0.01,3\n");
  // A count the sampler cannot take is rounded up, and said.
  const auto up = run(dir.path(), {"s.csv", "--samples", "1000"});
  EXPECT_EQ(up.status, 0);
  EXPECT_EQ(up.err, "korva-batch: --samples 1000: the samples are 16 replicates of a power of two "
                    "points (at least 2 each), so 1024 are drawn\n");
  const struct {
    std::vector<std::string> args;
    const char* err;  // the start of standard error
  } refused[] = {
      {{"--seed", "3"}, "korva-batch: --seed requires --samples"},
      {{"--percentiles", "5"}, "korva-batch: --percentiles requires --samples"},
      {{"--samples", "64", "--percentiles", "5,101"},
       "korva-batch: --percentiles: \"101\" is not a percentile from 0 to 100"},
      {{"--samples", "64", "--percentiles", "5,5.0"},
       "korva-batch: --percentiles: 5 is given twice (p05)"},
      {{"--samples", "0"}, "korva-batch: --samples: Value 0 not in range"},
      {{"--samples", "16777217"}, "korva-batch: --samples: Value 16777217 not in range"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args = c.args;
    args.push_back("s.csv");
    const auto r = run(dir.path(), args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // N left out is 4096, the same bytes as given; a file right after a bare
  // --samples is taken for its N, and the message says how to give it.
  const auto bare = run(dir.path(), {"s.csv", "--samples"});
  EXPECT_EQ(bare.status, 0) << bare.err;
  EXPECT_NE(bare.out.find("_p50"), std::string::npos);
  EXPECT_EQ(bare.out, run(dir.path(), {"s.csv", "--samples", "4096"}).out);
  const auto before = run(dir.path(), {"--samples", "s.csv"});
  EXPECT_EQ(before.status, 2);
  EXPECT_EQ(before.err.rfind("korva-batch: --samples: \"s.csv\" is not a count of samples (a bare "
                             "--samples draws 4096: give it after the files)", 0),
            0u)
      << before.err;
  // Without --samples the table is as it was: no column of theirs; the
  // companion is said to wait for --samples.
  const auto plain = run(dir.path(), {"s.csv"});
  EXPECT_EQ(plain.out.find("_p50"), std::string::npos);
  EXPECT_EQ(plain.out.find("sensitivity_"), std::string::npos);
  EXPECT_EQ(plain.err, "korva-batch: s.csv: diffusivity_gsd gives a spread that only --samples uses\n");
}

}  // namespace
}  // namespace korva::batch

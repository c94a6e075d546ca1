// The README's examples made again: each figure it quotes for the files in
// examples/ is what the program writes, in the README's digits. (The
// figures themselves are checked against independent values elsewhere:
// the EU examples, the equivalent time of a history, the percentiles.)
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "golden.h"
#include "program.h"

namespace korva::batch {
namespace {

namespace fs = std::filesystem;
using testing::column;
using testing::run;
using testing::table;
using testkit::readfile;
using testkit::TempDir;

// The whole cell goes through a double, so the result depends on the value and not on how many
// digits the program wrote: "0.000123" with "%.2E" gives "1.23E-04". The pattern must take exactly
// one double. An empty or non-numeric cell makes std::stod throw, which fails the test.
std::string format(const char* how, const std::string& cell) {
  char buf[64];
  std::snprintf(buf, sizeof buf, how, std::stod(cell));
  return buf;
}

// Runs korva-batch on each example, rounds the listed cells to the digits the README uses and
// looks for the resulting text anywhere in the README. A changed example, option or result
// therefore needs the README's figure changed with it.
TEST(Examples, TheReadmesFiguresAreWhatTheProgramWrites) {
  const fs::path source = fs::path(KORVA_SOURCE_DIR) / "programs/korva-batch";
  const std::string readme = readfile(source / "README.md");
  const struct Run {
    std::vector<std::string> args;
    struct Figure {
      // Index into the parsed output, where 0 is the header row, so 1 is the first scenario.
      std::size_t row;
      const char* column;
      const char* format;  // nullptr: the text as it stands
    };
    std::vector<Figure> figures;
  } runs[] = {
      {{"barrier.csv"},
       {{1, "food_concentration_mg_kg", "%.3g"}, {1, "time_to_sml_hours", "%.2f"},
        {2, "food_concentration_mg_kg", "%.3g"}, {2, "time_to_sml_hours", "%.0f"},
        {3, "food_concentration_mg_kg", "%.2E"}, {3, "time_to_sml_hours", "%.0f"},
        {1, "verdict", nullptr}, {2, "verdict", nullptr}}},
      {{"eu.csv"},
       {{1, "diffusivity_used", "%.2E"}, {1, "mass_per_area_mg_dm2", "%.3g"},
        {1, "food_concentration_mg_kg", "%.3g"}, {1, "time_to_sml_hours", "%.3g"},
        {2, "diffusivity_used", "%.2E"}, {2, "mass_per_area_mg_dm2", "%.2f"},
        {2, "food_concentration_mg_kg", "%.3g"}, {2, "time_to_sml_hours", "%.3g"},
        {3, "diffusivity_used", "%.2E"}, {3, "mass_per_area_mg_dm2", "%.3g"},
        {3, "food_concentration_mg_kg", "%.3g"}, {3, "time_to_sml_hours", "%.3g"}}},
      {{"uncertain.csv", "--samples", "65536", "--seed", "1"},
       {{1, "food_concentration_mg_kg_p05", "%.3g"}, {1, "food_concentration_mg_kg_p95", "%.2f"},
        {1, "food_concentration_mg_kg_p95_error", "%.2g"},
        {1, "probability_exceeds_sml", "%.4f"}, {1, "probability_exceeds_sml_error", "%.1E"},
        {1, "sensitivity_diffusivity", "%.4f"},
        {1, "sensitivity_partition_coefficient_polymer_food", "%.1g"}}},
  };
  TempDir dir("batch-examples");
  for (const Run& r : runs) {
    std::vector<std::string> args = r.args;
    // The program runs in the temporary directory, so the example needs its path in the source
    // tree. Only the copy is changed; r.args[0] keeps the bare name for the failure message.
    args[0] = (source / "examples" / args[0]).string();
    const auto ran = run(dir.path(), args);
    ASSERT_EQ(ran.status, 0) << ran.err;
    const auto t = table(ran.out);
    for (const auto& f : r.figures) {
      const std::string& cell = t.at(f.row)[column(t, f.column)];
      // The pattern has to give the README's spelling exactly: for 1.20, "%.3g" gives "1.2" but
      // "%.2f" gives "1.20".
      const std::string text = f.format ? format(f.format, cell) : cell;
      EXPECT_NE(readme.find(text), std::string::npos)
          << r.args[0] << " row " << f.row << " " << f.column << ": " << text;
    }
  }
}

}  // namespace
}  // namespace korva::batch

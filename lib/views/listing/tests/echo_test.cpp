// The shared input-echo blocks: which lines each branch writes, in order,
// with which value (labels from a test wording, so a label or value that
// lands on the wrong line shows).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "views/listing/echo.h"
#include "views/listing/listing.h"

namespace {

using Lines = std::vector<std::pair<const char*, double>>;

// The expected text goes through valueline itself, so these cases check which lines appear, in
// which order and with which values. The column layout is left to the listing test, which compares
// literal text.
std::string expected(const Lines& lines) {
  korva::Listing l;
  for (const auto& [label, v] : lines) korva::valueline(l, label, v);
  return l.text;
}

// Each label names its field.
constexpr korva::PartitionWording kWording{
    "GIVEN K", "POLYMER SAT", "POLYMER FALLBACK", "AIR SAT",
    "WATER SAT", "KOW", "SOLID SAT"};

// The fields that no case varies get distinct fixed values, 2.0 to 6.0, so a value read from the
// wrong field shows as a wrong number. The cases choose their branch through the other arguments,
// where 0 means not given.
korva::PartitionValues values(std::int32_t phase, double given,
                              double polymer, double air, double water) {
  // Designated initializers must keep the declaration order of PartitionValues, so reordering its
  // fields means reordering them here.
  return {.phase = phase,
          .given = given,
          .polymer_sat = polymer,
          .fallback = 2.0,
          .air_sat = air,
          .water_sat = water,
          .vapor_pressure = 3.0,
          .melt = 4.0,
          .kow = 5.0,
          .solid_sat = 6.0};
}

// solid_label tells the loop whether the module's wording keeps its solid line, which the values
// alone cannot express.
struct PartitionCase {
  const char* name;
  korva::PartitionValues v;
  bool solid_label;
  Lines lines;
};

TEST(Echo, PartitionBlockWritesTheLinesOfItsBranch) {
  // Values that the branch should ignore are mostly left nonzero, so printing one would fail the
  // case. In values(1, 0, 0, 0, 8.0) the polymer 0 gives way to the fallback 2.0 and the air 0 to
  // the vapour pressure 3.0, while water's 8.0 must not appear in phase 1.
  const PartitionCase cases[] = {
      {"given K hides the estimate's values", values(1, 9.0, 1.0, 7.0, 8.0),
       true, {{"GIVEN K", 9.0}}},
      {"air saturation", values(1, 0, 1.0, 7.0, 8.0), true,
       {{"POLYMER SAT", 1.0}, {"AIR SAT", 7.0}}},
      {"fallback and vapour pressure", values(1, 0, 0, 0, 8.0), true,
       {{"POLYMER FALLBACK", 2.0}, {"MIGRANT VAPOR PRESSURE (TORR)", 3.0}}},
      {"water saturation", values(2, 0, 1.0, 7.0, 8.0), true,
       {{"POLYMER SAT", 1.0}, {"WATER SAT", 8.0}}},
      {"melt temperature and octanol-water", values(2, 0, 1.0, 7.0, 0), true,
       {{"POLYMER SAT", 1.0},
        {"MIGRANT MELT TEMP (DEG C)", 4.0},
        {"KOW", 5.0}}},
      {"solid phase", values(3, 0, 1.0, 7.0, 8.0), true,
       {{"POLYMER SAT", 1.0}, {"SOLID SAT", 6.0}}},
      {"solid phase, module without its line", values(3, 0, 1.0, 7.0, 8.0),
       false, {{"POLYMER SAT", 1.0}}},
      {"unknown phase", values(0, 0, 1.0, 7.0, 8.0), true,
       {{"POLYMER SAT", 1.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy for each case, so that changing the solid label does not carry over to the next one.
    korva::PartitionWording w = kWording;
    if (!c.solid_label) w.solid_sat = "";
    korva::Listing l;
    korva::writepartition(l, w, c.v);
    EXPECT_EQ(l.text, expected(c.lines));
  }
}

// Two fields print under the same label, POLYMER PLATE SURFACE LENGTH (CM): surface_length for air
// and plate_length for water. Their values 1.0 and 5.0 are what tells them apart.
korva::TransferValues flow(std::int32_t phase, double given,
                           std::int32_t position, std::int32_t location,
                           std::int32_t flow_type) {
  return {.phase = phase,
          .given = given,
          .position = position,
          .location = location,
          .surface_length = 1.0,
          .air_velocity = 2.0,
          .surface_height = 3.0,
          .water_velocity = 4.0,
          .flow_type = flow_type,
          .plate_length = 5.0,
          .pipe_diameter = 6.0};
}

// The expectation is whole text and not Lines, because these branches mix choice lines with value
// lines.
struct TransferCase {
  const char* name;
  korva::TransferValues v;
  std::string text;
};

// The text must carry its blanks exactly as written, since they are part of the compared line.
std::string choice(const char* label, const char* text) {
  korva::Listing l;
  korva::choiceline(l, label, text);
  return l.text;
}

TEST(Echo, TransferBlockWritesTheLinesOfItsBranch) {
  // The first case sets phase, position, location and flow type as well, to show that a given
  // coefficient suppresses all their lines.
  const TransferCase cases[] = {
      {"given coefficient", flow(2, 9.0, 1, 1, 1),
       expected({{"USER-SPECIFIED MASS TRANSFER COEFFICIENT (CM/S)", 9.0}})},
      {"horizontal indoors", flow(1, 0, 1, 1, 1),
       choice("POLYMER POSITION", "  HORIZONTAL") +
           choice("POLYMER LOCATION", "  INDOORS   ") +
           expected({{"AIRFLOW VELOCITY(CM/S)", 2.0},
                     {"POLYMER PLATE SURFACE LENGTH (CM)", 1.0}})},
      {"vertical outdoors, solid phase takes the air lines",
       flow(3, 0, 2, 2, 1),
       choice("POLYMER POSITION", "  VERTICAL  ") +
           choice("POLYMER LOCATION", "  OUTDOORS  ") +
           expected({{"AIRFLOW VELOCITY(CM/S)", 2.0},
                     {"POLYMER PLATE HEIGHT (CM)", 3.0}})},
      {"water through a pipe", flow(2, 0, 1, 1, 1),
       expected({{"WATER FLOW VELOCITY (CM/S)", 4.0}}) +
           choice("WATER FLOW IS", "  THROUGH PIPE") +
           expected({{"POLYMER PIPE DIAMETER (CM)", 6.0}})},
      {"water over a plate", flow(2, 0, 1, 1, 2),
       expected({{"WATER FLOW VELOCITY (CM/S)", 4.0}}) +
           choice("WATER FLOW IS", "  OVER PLATE  ") +
           expected({{"POLYMER PLATE SURFACE LENGTH (CM)", 5.0}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korva::Listing l;
    korva::writetransfer(l, c.v);
    EXPECT_EQ(l.text, c.text);
  }
}

}  // namespace

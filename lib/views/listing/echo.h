// Input-echo blocks several modules write in the same shape: the partition
// coefficient (given, or the values its estimate comes from) and the
// mass-transfer coefficient (given, or the flow values of its estimate).
// The partition labels differ from module to module, so each module passes
// its own table of them; the mass-transfer labels are the same everywhere.
#pragma once

#include <cstdint>
#include <string_view>

#include "inputs/inputs.h"
#include "views/listing/listing.h"

namespace korva {

// The partition-block labels that differ from module to module.
struct PartitionWording {
  std::string_view given;             // user-specified K
  std::string_view polymer_sat;       // saturation in the polymer, given
  std::string_view polymer_fallback;  // "LET SATUR. ..." when it is not
  std::string_view air_sat;
  std::string_view water_sat;
  std::string_view kow;               // octanol-water partition coefficient
  std::string_view solid_sat;         // solid external phase; "" for no line
};

struct PartitionValues {
  std::int32_t phase = 0;  // 1 air, 2 water, 3 solid
  double given = 0;        // K from the deck, 0 for an estimate
  double polymer_sat = 0;
  double fallback = 0;     // stands for the polymer saturation when that is 0
  double air_sat = 0;
  double water_sat = 0;
  double vapor_pressure = 0;  // torr
  double melt = 0;
  double kow = 0;
  double solid_sat = 0;
};

// The given K line, or: the polymer saturation (or its fallback) line, then
// for air the air saturation or else the vapour pressure, for water the
// water saturation or else the melt temperature and octanol-water lines,
// for a solid the solid-phase saturation (when the wording has a label).
void writepartition(Listing& l, const PartitionWording& w,
                    const PartitionValues& v);

struct TransferValues {
  std::int32_t phase = 0;
  double given = 0;  // mass-transfer coefficient from the deck, 0 to estimate
  std::int32_t position = 0;  // 1 horizontal, 2 vertical
  std::int32_t location = 0;  // 1 indoors, 2 outdoors
  double surface_length = 0;
  double air_velocity = 0;
  double surface_height = 0;
  double water_velocity = 0;
  std::int32_t flow_type = 0;  // 1 through a pipe, 2 over a plate
  double plate_length = 0;
  double pipe_diameter = 0;
};

// The given coefficient line, or the air-flow lines (any phase but water)
// or the water-flow lines its estimate uses.
void writetransfer(Listing& l, const TransferValues& v);

// The echoes' values as a deck holds them (MG20's deck holds the two
// polymer concentrations the other way round: it fills its own).
PartitionValues partitionvalues(const Inputs& in);
TransferValues transfervalues(const Inputs& in);

}  // namespace korva

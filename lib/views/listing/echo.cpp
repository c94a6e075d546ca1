// The shared input-echo blocks: partition and mass-transfer coefficients.
#include "views/listing/echo.h"

namespace korva {

// Zero stands for "not given" in these values, so each choice is an exact comparison with 0. A NaN
// differs from 0 and counts as given; valueline then throws before it adds that line, while the
// lines already added stay in l.
void writepartition(Listing& l, const PartitionWording& w,
                    const PartitionValues& v) {
  if (v.given != 0) {
    valueline(l, w.given, v.given);
    return;
  }
  if (v.polymer_sat != 0)
    valueline(l, w.polymer_sat, v.polymer_sat);
  else
    valueline(l, w.polymer_fallback, v.fallback);
  // A phase other than 1, 2 or 3 ends the block after the polymer line.
  if (v.phase == 1) {
    if (v.air_sat != 0)
      valueline(l, w.air_sat, v.air_sat);
    else
      valueline(l, "MIGRANT VAPOR PRESSURE (TORR)", v.vapor_pressure);
  } else if (v.phase == 2) {
    if (v.water_sat != 0) {
      valueline(l, w.water_sat, v.water_sat);
    } else {
      // The melt temperature and kow are written even when they are 0, so the listing shows what
      // the estimate had to work with.
      valueline(l, "MIGRANT MELT TEMP (DEG C)", v.melt);
      valueline(l, w.kow, v.kow);
    }
  } else if (v.phase == 3 && !w.solid_sat.empty()) {
    // Unlike the air and water saturations, a solid saturation of 0 is still printed; only an
    // empty label suppresses the line.
    valueline(l, w.solid_sat, v.solid_sat);
  }
}

void writetransfer(Listing& l, const TransferValues& v) {
  if (v.given != 0) {
    valueline(l, "USER-SPECIFIED MASS TRANSFER COEFFICIENT (CM/S)", v.given);
  } else if (v.phase != 2) {
    // Position is tested here and again after the velocity because the line order is fixed:
    // position 2 with location 1 gives VERTICAL, INDOORS, the airflow velocity, then the plate
    // height. A code other than 1 or 2 drops its lines without an error.
    if (v.position == 1) choiceline(l, "POLYMER POSITION", "  HORIZONTAL");
    if (v.position == 2) choiceline(l, "POLYMER POSITION", "  VERTICAL  ");
    if (v.location == 1) choiceline(l, "POLYMER LOCATION", "  INDOORS   ");
    if (v.location == 2) choiceline(l, "POLYMER LOCATION", "  OUTDOORS  ");
    valueline(l, "AIRFLOW VELOCITY(CM/S)", v.air_velocity);
    if (v.position == 1)
      valueline(l, "POLYMER PLATE SURFACE LENGTH (CM)", v.surface_length);
    if (v.position == 2)
      valueline(l, "POLYMER PLATE HEIGHT (CM)", v.surface_height);
  } else {
    valueline(l, "WATER FLOW VELOCITY (CM/S)", v.water_velocity);
    if (v.flow_type == 1) choiceline(l, "WATER FLOW IS", "  THROUGH PIPE");
    if (v.flow_type == 2) choiceline(l, "WATER FLOW IS", "  OVER PLATE  ");
    if (v.flow_type == 1)
      valueline(l, "POLYMER PIPE DIAMETER (CM)", v.pipe_diameter);
    if (v.flow_type == 2)
      valueline(l, "POLYMER PLATE SURFACE LENGTH (CM)", v.plate_length);
  }
}

// Designated initializers must keep the order in which PartitionValues declares its members, so a
// new member has to go in at the same place in both.
PartitionValues partitionvalues(const Inputs& in) {
  return {.phase = in.phase, .given = in.partition_coefficient,
          .polymer_sat = in.polymer_saturation,
          .fallback = in.initial_concentration, .air_sat = in.air_saturation,
          .water_sat = in.water_saturation, .vapor_pressure = in.vapor_pressure,
          .melt = in.melt_temperature, .kow = in.octanol_water_coefficient,
          .solid_sat = in.phase_saturation};
}

TransferValues transfervalues(const Inputs& in) {
  return {.phase = in.phase, .given = in.mass_transfer_coefficient,
          .position = in.position, .location = in.location,
          .surface_length = in.surface_length, .air_velocity = in.air_velocity,
          .surface_height = in.surface_height,
          .water_velocity = in.water_velocity, .flow_type = in.flow_type,
          .plate_length = in.plate_length, .pipe_diameter = in.pipe_diameter};
}

}  // namespace korva

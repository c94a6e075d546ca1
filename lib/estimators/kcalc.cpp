// KCALC: the partition coefficient estimate.
#include "estimators/estimators.h"

#include <cmath>
#include <string>

#include "estimators/calcsupport.h"
#include "numerics/printed.h"

namespace korva {

using calc::sp;

// KCALC: K = C_external / C_polymer. Air: C = p(atm)*M*40.626*1.0E-6.
// Water: log10 C = log10 M - 1.123 log10 Kow - 0.0099 Tm - 2.067, the Kow
// term rounded to single precision before it is added.
double KCALC(const KcalcInputs& in, Result& r, const KcalcFields& fields) {
  const double mw = in.mw, kow = in.kow;
  // Only an exact 0 brings in the initial concentration. A negative saturation is kept, passes
  // every check below and gives K a negative sign.
  const double polymer_sat = in.polymer_sat == 0 ? in.initial : in.polymer_sat;
  double external;
  if (in.phase == 2) {
    // A saturation other than 0 is taken as given, and then neither the molecular weight nor Kow
    // is checked, since nothing is computed from them.
    external = in.water_sat;
    if (external == 0) {
      // Both inputs go through log10, so each must be above 0. Written as !(x > 0), the tests also
      // stop a NaN.
      if (!(mw > 0))
        fail(Field::molecular_weight,
             "the molecular weight " + fmttrim(mw) +
                 " is not greater than 0, so the saturation concentration "
                 "in water cannot be estimated from it");
      if (!(kow > 0))
        fail(fields.octanol,
             "the octanol-water partition coefficient " + fmttrim(kow) +
                 " is not greater than 0, so the saturation concentration "
                 "in water cannot be estimated from it");
      // The cast to float drops digits on purpose; without it the estimate changes in its last
      // figures.
      const double kowterm =
          static_cast<float>(sp(-1.123f) * std::log10(kow));
      // For M 100, Kow 1000 and Tm 50: 2 - 3.369 - 0.495 - 2.067 = -3.931, so the saturation comes
      // to about 1.17E-4.
      const double y =
          std::log10(mw) + kowterm - sp(0.0099f) * in.melt - sp(2.067f);
      external = std::pow(sp(10.0f), y);
      // Only overflow is stopped here, as from a hugely negative melting temperature. A very
      // negative y underflows to 0, which is finite and leads to K = 0.
      if (!std::isfinite(external))
        fail({Field::molecular_weight, Field::melt_temperature,
              Field::octanol_water_coefficient},
             "the saturation concentration in water estimated from "
                    "the molecular weight " + fmttrim(mw) +
                    ", melting temperature " + fmttrim(in.melt) +
                    " and octanol-water coefficient " + fmttrim(kow) +
                    " is beyond the range of numbers");
      // Stored before K is formed, because the report on K below reads it back to learn that the
      // saturation was estimated. For that, r must arrive without saturation estimates from an
      // earlier call.
      r.water_saturation_estimate = external;
    }
  } else if (in.phase == 3) {
    external = in.phase_sat;
    // There is no estimate for a solid: the 0 is flagged and used as it is, so K becomes 0 when
    // the polymer's concentration is not 0.
    if (external == 0) r.phase_saturation_zero = true;
  } else {
    // Every phase code other than 2 and 3 is treated as air.
    external = in.air_sat;
    if (external == 0) {
      // A pressure of 0.001 atm with M 100 gives about 4.06E-6. No logarithm is taken, so zero or
      // negative inputs are not refused here; one negative factor makes the saturation, and with
      // it K, negative.
      external = in.vp_atm * mw * sp(40.626f) * sp(1.0e-6f);
      // The message multiplies by 760 to show the pressure in torr again, undoing the division in
      // the KCALC that takes a module.
      if (!std::isfinite(external))
        fail({Field::molecular_weight, Field::vapor_pressure},
             "the saturation concentration in air estimated from the "
                    "molecular weight " + fmttrim(mw) + " and vapor pressure " +
                    fmttrim(in.vp_atm * 760) + " torr is beyond the range of "
                    "numbers");
      r.air_saturation_estimate = external;
    }
  }
  // This must come before the division. It comes after the external phase's part, so a bad
  // molecular weight or Kow is reported first, and an estimate made there is already in r.
  if (polymer_sat == 0) {
    throw Failure(Error{.cause = Cause::input,
                        .fields = {fields.polymer_saturation, fields.initial},
                        .what = "the saturation concentration in the polymer "
                                "and the initial concentration are both 0, so "
                                "the partition coefficient cannot be estimated",
                        .eachline = true});
  }
  const double k = external / polymer_sat;
  // Two finite saturations can still overflow: 1E10 over 1E-300 is infinite.
  if (!std::isfinite(k)) {
    // The fields of both saturations: the polymer's (or the initial
    // concentration standing for it) and the external phase's, given or
    // the fields its estimate came from.
    std::vector<Field> cited = {in.polymer_sat == 0 ? fields.initial
                                                    : fields.polymer_saturation};
    auto cite = [&](std::initializer_list<Field> more) {
      cited.insert(cited.end(), more);
    };
    // The estimates are asked about before the phase, because the phase alone does not tell a
    // given saturation from an estimated one.
    if (r.water_saturation_estimate)
      cite({Field::molecular_weight, Field::melt_temperature,
            Field::octanol_water_coefficient});
    else if (r.air_saturation_estimate)
      cite({Field::molecular_weight, Field::vapor_pressure});
    else if (in.phase == 2)
      cite({Field::water_saturation});
    else if (in.phase == 3)
      cite({Field::phase_saturation});
    else
      cite({Field::air_saturation});
    fail(cited,
         "the estimated partition coefficient (the saturation "
                "concentration " + fmttrim(external) + " over " +
                fmttrim(polymer_sat) + ") is beyond the range of numbers");
  }
  // Reached only with a finite K, so r never receives an infinite or NaN one from here.
  r.partition_estimate = k;
  return k;
}

std::vector<Field> kcalcfields(const Inputs& in) {
  // The choices here repeat those KCALC makes on the same values, so a change to its rules for 0
  // or for the phase must be made in both. With phase 2 and all saturations 0 the list is initial
  // concentration, molecular weight, melting temperature, Kow.
  std::vector<Field> f{in.polymer_saturation == 0 ? Field::initial_concentration
                                                  : Field::polymer_saturation};
  switch (in.phase) {
    case 2:
      if (in.water_saturation != 0) {
        f.push_back(Field::water_saturation);
      } else {
        for (Field e : {Field::molecular_weight, Field::melt_temperature,
                        Field::octanol_water_coefficient})
          f.push_back(e);
      }
      break;
    case 3:
      f.push_back(Field::phase_saturation);
      break;
    default:
      if (in.air_saturation != 0) {
        f.push_back(Field::air_saturation);
      } else {
        for (Field e : {Field::molecular_weight, Field::vapor_pressure}) f.push_back(e);
      }
  }
  return f;
}

double KCALC(Module m, const Inputs& in, Result& r) {
  const auto carried = [m](Field f, double v) {
    // Only the solid's saturation is filtered this way. Where the module has no such line, a
    // leftover value is ignored and phase 3 yields the zero note instead.
    return deckline(m, f) ? v : 0.0;
  };
  using F = Field;
  return KCALC(
      {.kow = in.octanol_water_coefficient,
       .melt = in.melt_temperature,
       .vp_atm = in.vapor_pressure / 760,
       .mw = in.molecular_weight,
       .phase_sat = carried(F::phase_saturation, in.phase_saturation),
       .initial = in.initial_concentration,
       .water_sat = in.water_saturation,
       .air_sat = in.air_saturation,
       .polymer_sat = in.polymer_saturation,
       .phase = in.phase},
      r,
      {.octanol = F::octanol_water_coefficient,
       .polymer_saturation = F::polymer_saturation,
       .initial = F::initial_concentration});
}

std::vector<Field> kestimatefields() {
  return {Field::polymer_saturation, Field::air_saturation,   Field::water_saturation,
          Field::vapor_pressure,     Field::melt_temperature, Field::octanol_water_coefficient};
}

std::vector<Field> kestimatefieldsfromc0() {
  std::vector<Field> f = kestimatefields();
  f.insert(f.begin(), Field::initial_concentration);
  return f;
}

std::vector<Field> negativekfields() {
  std::vector<Field> f = kestimatefieldsfromc0();
  f.insert(f.begin(), Field::molecular_weight);
  return f;
}

std::vector<Field> kfields(const Inputs& in) {
  // Anything but 0 counts as given, a negative value included; the same holds for the
  // diffusivities below.
  if (in.partition_coefficient != 0) return {Field::partition_coefficient};
  return kcalcfields(in);
}

std::vector<Field> dfields(const Inputs& in) {
  if (in.diffusivity != 0) return {Field::diffusivity};
  return {Field::polymer_type, Field::molecular_weight};
}

std::vector<Field> solidbetafields(const Inputs& in) {
  std::vector<Field> f = kfields(in);
  for (Field d : dfields(in)) f.push_back(d);
  if (in.phase_diffusivity != 0) {
    f.push_back(Field::phase_diffusivity);
  } else {
    // Names may repeat: with D estimated too, the molecular weight is already in the list from
    // dfields. Code that reads the list must accept duplicates.
    f.push_back(Field::molecular_weight);
    f.push_back(Field::solid_type);
  }
  return f;
}

}  // namespace korva

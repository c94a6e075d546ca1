// MG29: the run up to the model (estimates, TAU, ALPHA, BETA and the checks
// that keep r = BETA/ALPHA defined), the core and the listing view.
#include <cmath>
#include <string>

#include "echo.h"
#include "estimators.h"
#include "evaluate.h"
#include "frame.h"
#include "mg29.h"

namespace mg29 {

using namespace korva;

namespace {

constexpr Module kModule = Module::MG29;

int line(Field f) { return deckline(kModule, f); }
std::string lineof(Field f) { return "line " + std::to_string(line(f)); }

// MG29's labels of the partition-coefficient echo.
constexpr PartitionWording kPartitionWording{
    .given = "USER-SPECIFIED PARTITION COEFFICIENT",
    .polymer_sat = "SATURATION CONC. OF MIGRANT IN POLYMER (G/CM3)",
    .polymer_fallback = "LET SATUR. CONC. IN POLYMER = INIT CONC.(G/CM3)",
    .air_sat = "SATURATION CONC. IN AIR     (G/CM3)",
    .water_sat = "SATURATION CONC. IN WATER   (G/CM3)",
    .kow = "MIGRANT OCTANOL-WATER PART. COEFF.",
    .solid_sat = "SATUR. CONC. IN EXTERNAL PHASE (G/CM3)",
};

// The deck value (as read: KCALC's estimates are not the cause) that made
// an estimated K not greater than 0.
std::string ksource(const Inputs& in) {
  // The polymer side is tested first. A saturation of 0 means the initial concentration stands in
  // for it, so with saturation 0 and initial concentration -1 the report names the initial
  // concentration. The negated comparison also catches NaN, which a plain < 0 would let through.
  if (!(in.polymer_saturation >= 0) ||
      (in.polymer_saturation == 0 && !(in.initial_concentration >= 0)))
    return in.polymer_saturation != 0
               ? lineof(Field::polymer_saturation) +
                     ": the saturation concentration in the polymer " +
                     fmttrim(in.polymer_saturation)
               : lineof(Field::initial_concentration) +
                     ": the initial concentration " +
                     fmttrim(in.initial_concentration);
  // Past the polymer side, the external phase decides which deck value is named; codes other than
  // 2 and 3 are treated as air.
  switch (in.phase) {
    case 2:
      // A nonzero water saturation was used as given, so it is the one to report; at 0 it was
      // estimated, and the three inputs of that estimate are named together.
      if (in.water_saturation != 0)
        return lineof(Field::water_saturation) +
               ": the saturation concentration in water " +
               fmttrim(in.water_saturation);
      return "lines " + std::to_string(line(Field::molecular_weight)) + ", " +
             std::to_string(line(Field::melt_temperature)) + " and " +
             std::to_string(line(Field::octanol_water_coefficient)) +
             ": the water saturation estimate from the molecular weight " +
             fmttrim(in.molecular_weight) + ", melting temperature " +
             fmttrim(in.melt_temperature) + " and octanol-water coefficient " +
             fmttrim(in.octanol_water_coefficient);
    case 3:
      return lineof(Field::phase_saturation) +
             ": the saturation concentration in the external phase " +
             fmttrim(in.phase_saturation);
    default:
      if (in.air_saturation != 0)
        return lineof(Field::air_saturation) +
               ": the saturation concentration in air " +
               fmttrim(in.air_saturation);
      // With no air saturation given, the vapor pressure is the first suspect, and the molecular
      // weight is what remains when the pressure is positive.
      if (!(in.vapor_pressure > 0))
        return lineof(Field::vapor_pressure) + ": the vapor pressure " +
               fmttrim(in.vapor_pressure);
      return lineof(Field::molecular_weight) + ": the molecular weight " +
             fmttrim(in.molecular_weight);
  }
}

// ALPHA and BETA must be > 0: r = BETA/ALPHA' and the series need both.
void checkmodel(const Inputs& in, double k, double ds, double alpha,
                double beta) {
  const std::string why = ", so ALPHA and BETA are not greater than 0 and "
                          "r = BETA/ALPHA is undefined";
  // Specific causes come before the combined range test at the end, so that the report can name
  // one deck line. ALPHA and BETA arrive already computed and may be infinite or NaN here.
  if (!(in.surface_area > 0))
    fail(kModule, lineof(Field::surface_area) + ": the surface area " +
                      fmttrim(in.surface_area) +
                      " is not greater than 0, so ALPHA cannot be computed");
  // A nonzero deck value means k is the user's own number, so its line is named; an estimated k
  // goes to ksource in the next test instead.
  if (in.partition_coefficient != 0 && !(k > 0))
    fail(kModule, lineof(Field::partition_coefficient) +
                      ": the partition coefficient " + fmttrim(k) +
                      " is not greater than 0" + why);
  if (in.partition_coefficient == 0 && !(k > 0))
    fail(kModule, ksource(in) + " gives an estimated partition coefficient of " +
                      fmttrim(k) + why);
  // Only a Ds given in the deck is reported here; trouble from an estimated one shows up in the
  // range test on BETA below.
  if (in.phase_diffusivity != 0 && !(ds > 0))
    fail(kModule, lineof(Field::phase_diffusivity) +
                      ": the diffusion coefficient in the external phase " +
                      fmttrim(ds) +
                      " is not greater than 0, so BETA cannot be computed");
  if (!(in.phase_volume > 0))
    fail(kModule, lineof(Field::phase_volume) +
                      ": the volume of the external phase " +
                      fmttrim(in.phase_volume) +
                      " is not greater than 0, so ALPHA is not greater than 0 "
                      "and r = BETA/ALPHA is undefined");
  // Inputs that are each positive can still overflow or underflow to 0 when combined, for example
  // a K of 1E300 with a volume of 1E10, which takes ALPHA's product past the range of a double.
  if (!std::isfinite(alpha) || !(alpha > 0) || !std::isfinite(beta) ||
      !(beta > 0)) {
    auto value = [](double v) {
      return std::isfinite(v) ? fmttrim(v) : std::string("overflow");
    };
    fail(kModule, "lines " + std::to_string(line(Field::thickness)) + " and " +
                      std::to_string(line(Field::phase_volume)) + "-" +
                      std::to_string(line(Field::phase_diffusivity)) +
                      ": ALPHA " + value(alpha) + " or BETA " + value(beta) +
                      " is out of range (not a finite number greater than 0), "
                      "so r = BETA/ALPHA is undefined");
  }
}

}  // namespace

// Fills r in stages: estimates as they are made, then the values used, TAU, ALPHA and BETA once
// checkmodel has accepted them. A category stop leaves before any estimate.
void prepare(const Inputs& in, Result& r) {
  if (categorystops(in)) {
    r.stop = Stop::category;
    return;
  }
  double dp = in.diffusivity;
  // A deck value of 0 means not given. The estimate is stored in r as well as in dp, so the
  // listing can tell an estimated value from a given one.
  if (dp == 0)
    r.diffusivity_estimate = dp =
        DPCALC(in.molecular_weight, in.polymer_type, kModule);
  double k = in.partition_coefficient;
  // The vapor pressure goes in as atmospheres, 760 torr becoming 1. The line numbers let reports
  // from KCALC point at the deck.
  if (k == 0)
    k = KCALC({.kow = in.octanol_water_coefficient,
               .melt = in.melt_temperature,
               .vp_atm = in.vapor_pressure / 760,
               .mw = in.molecular_weight,
               .phase_sat = in.phase_saturation,
               .initial = in.initial_concentration,
               .water_sat = in.water_saturation,
               .air_sat = in.air_saturation,
               .polymer_sat = in.polymer_saturation,
               .phase = in.phase},
              r, kModule,
              {.octanol = line(Field::octanol_water_coefficient),
               .polymer_saturation = line(Field::polymer_saturation),
               .initial = line(Field::initial_concentration)});
  // No check of the solid code: 0 and codes above 6 take DPCALC's rule for
  // codes outside 1-6.
  double ds = in.phase_diffusivity;
  if (ds == 0)
    r.phase_diffusivity_estimate = ds =
        DPCALC(in.molecular_weight, in.solid_type, kModule);

  const double tau = computetau(kModule, in, dp);
  // Cubic metres to cubic centimetres, to match the surface area in CM2.
  const double v = in.phase_volume * 1000000;
  // With a volume of 0.001 M3, v is 1000; K 2, area 100 and length 0.5 then give ALPHA 40. The
  // 1.00001 factor is not applied here, as the series forms a' itself.
  const double alpha = v * k / in.surface_area / in.length();
  // Ds four times D gives a root of 2, so K 2 makes BETA 4. A negative Ds gives NaN, which
  // checkmodel turns into a report.
  const double beta = std::sqrt(ds / dp) * k;
  checkmodel(in, k, ds, alpha, beta);
  r.diffusivity = dp;
  r.partition_coefficient = k;
  r.phase_diffusivity = ds;
  r.tau = tau;
  r.model.alpha = alpha;
  r.model.beta = beta;
}

Result evaluate(const Inputs& in) {
  // The korva:: prefix is needed, since plain evaluate would find this namespace's own function
  // first.
  return korva::evaluate<Model>(kModule, in, prepare);
}

void evaluateat(const Inputs& in, std::span<const double> hours,
                std::span<Result> out) {
  korva::evaluateat<Model>(kModule, in, hours, out, prepare);
}

void writelisting(const Inputs& in, const Result& r, Listing& l) {
  writecommoninputs(l, in, {false, "USER-SPECIFIED DIFF. COEFF. IN POLYMER (CM2/S)"});
  if (in.phase_diffusivity != 0)
    valueline(l, "USER-SPECIFIED DIFF. COEFF. IN EXTERNAL PHASE (CM2/S)",
              in.phase_diffusivity);
  writesides(l, in);
  valueline(l, "VOLUME OF EXTERNAL PHASE (M3)", in.phase_volume);
  valueline(l, "SURFACE AREA OF POLYMER (CM2)", in.surface_area);
  // A phase code without a text gets no line rather than an empty one.
  if (auto t = phasetext(in.phase); !t.empty())
    choiceline(l, "EXTERNAL PHASE IS", t);
  // These are the deck values as read, not the estimates, which are listed after the output
  // header.
  writepartition(l, kPartitionWording,
      {.phase = in.phase, .given = in.partition_coefficient,
       .polymer_sat = in.polymer_saturation,
       .fallback = in.initial_concentration, .air_sat = in.air_saturation,
       .water_sat = in.water_saturation, .vapor_pressure = in.vapor_pressure,
       .melt = in.melt_temperature, .kow = in.octanol_water_coefficient,
       .solid_sat = in.phase_saturation});

  writeoutputheader(l, kModule);
  if (r.stop == Stop::category) return writecategorystop(l);
  writediffusivityestimate(l, r.diffusivity_estimate);
  writepartitionestimate(l, r);
  // The solid category matters only when Ds was estimated from it, so it is listed with that
  // estimate.
  if (r.phase_diffusivity_estimate) {
    writediffusivityestimate(l, r.phase_diffusivity_estimate);
    if (auto t = solidtext(in.solid_type); !t.empty())
      choiceline(l, "EXTERNAL PHASE POLYMER CATEGORY  :", t);
  }
  // Estimates are already listed by now, so a run that ended before the model still shows them,
  // without TAU, ALPHA or BETA.
  if (!r.evaluated) return;
  valueline(l, "TAU", r.tau);
  valueline(l, "ALPHA", r.model.alpha);
  valueline(l, "BETA", r.model.beta);
  writefailures(l, r.fm, "Root search failed in routine ROOTDFF, N =");
  // An error suppresses the fraction but keeps the model values and root failures above it.
  if (!r.error) writefraction(l, r.fm, false);
}

}  // namespace mg29

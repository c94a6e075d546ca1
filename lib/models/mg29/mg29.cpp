// MG29: the run up to the model (estimates, TAU, ALPHA, BETA and the checks
// that keep r = BETA/ALPHA defined), the core and the listing view.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "views/listing/echo.h"
#include "estimators/estimators.h"
#include "evaluation/checks.h"
#include "views/listing/sections.h"
#include "models/mg29/mg29.h"

namespace mg29 {

using namespace korva;

namespace {

constexpr Module kModule = Module::MG29;

// A deck value a report is about: its field and how the report names it.
struct Source {
  std::vector<Field> fields;
  std::string what;
};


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

std::vector<Field> withk(const Inputs& in, std::vector<Field> f) {
  for (Field k : korva::kfields(in)) f.push_back(k);
  return f;
}

// ALPHA = V K / A / l.
std::vector<Field> alphafields(const Inputs& in) {
  return withk(in, {Field::thickness, Field::sides, Field::phase_volume,
                    Field::surface_area});
}

// The deck value (as read: KCALC's estimates are not the cause) that made
// an estimated K not greater than 0.
Source ksource(const Inputs& in) {
  if (!(in.polymer_saturation >= 0) ||
      (in.polymer_saturation == 0 && !(in.initial_concentration >= 0)))
    return in.polymer_saturation != 0
               ? Source{{Field::polymer_saturation},
                     "the saturation concentration in the polymer " +
                     fmttrim(in.polymer_saturation)}
               : Source{{Field::initial_concentration},
                     "the initial concentration " +
                     fmttrim(in.initial_concentration)};
  switch (in.phase) {
    case 2:
      if (in.water_saturation != 0)
        return Source{{Field::water_saturation},
               "the saturation concentration in water " +
               fmttrim(in.water_saturation)};
      return Source{{Field::molecular_weight,
                                  Field::melt_temperature,
                                  Field::octanol_water_coefficient},
             "the water saturation estimate from the molecular weight " +
             fmttrim(in.molecular_weight) + ", melting temperature " +
             fmttrim(in.melt_temperature) + " and octanol-water coefficient " +
             fmttrim(in.octanol_water_coefficient)};
    case 3:
      return Source{{Field::phase_saturation},
             "the saturation concentration in the external phase " +
             fmttrim(in.phase_saturation)};
    default:
      if (in.air_saturation != 0)
        return Source{{Field::air_saturation},
               "the saturation concentration in air " +
               fmttrim(in.air_saturation)};
      if (!(in.vapor_pressure > 0))
        return Source{{Field::vapor_pressure}, "the vapor pressure " +
               fmttrim(in.vapor_pressure)};
      return Source{{Field::molecular_weight}, "the molecular weight " +
             fmttrim(in.molecular_weight)};
  }
}

// ALPHA and BETA must be > 0: r = BETA/ALPHA' and the series need both.
void checkmodel(const Inputs& in, double k, double ds, double alpha,
                double beta) {
  const std::string why = ", so ALPHA and BETA are not greater than 0 and "
                          "r = BETA/ALPHA is undefined";
  if (!(in.surface_area > 0))
    korva::fail(Field::surface_area, "the surface area " +
                      fmttrim(in.surface_area) +
                      " is not greater than 0, so ALPHA cannot be computed");
  if (in.partition_coefficient != 0 && !(k > 0))
    korva::fail(Field::partition_coefficient,
                      "the partition coefficient " + fmttrim(k) +
                      " is not greater than 0" + why);
  if (in.partition_coefficient == 0 && !(k > 0)) {
    Source s = ksource(in);
    fail(std::move(s.fields),
         s.what + " gives an estimated partition coefficient of " + fmttrim(k) + why);
  }
  if (in.phase_diffusivity != 0 && !(ds > 0))
    korva::fail(Field::phase_diffusivity,
                      "the diffusion coefficient in the external phase " +
                      fmttrim(ds) +
                      " is not greater than 0, so BETA cannot be computed");
  if (!(in.phase_volume > 0))
    korva::fail(Field::phase_volume,
                      "the volume of the external phase " +
                      fmttrim(in.phase_volume) +
                      " is not greater than 0, so ALPHA is not greater than 0 "
                      "and r = BETA/ALPHA is undefined");
  // Every factor is a number greater than 0 here: only the range of
  // numbers can make ALPHA or BETA 0 or infinite. Below the normal numbers
  // (1E-308) they keep too few digits for the series or the inversion.
  auto range = [](double v) {
    return std::string(std::isfinite(v) ? "below" : "beyond") +
           " the range of numbers";
  };
  constexpr double kLeast = std::numeric_limits<double>::min();
  if (!std::isfinite(alpha) || !(alpha >= kLeast))
    korva::fail(alphafields(in), "ALPHA = V*K/A/l is " +
                      range(alpha));
  if (!std::isfinite(beta) || !(beta >= kLeast))
    korva::fail(korva::solidbetafields(in), "BETA = sqrt(DS/D)*K is " +
                      range(beta));
}

}  // namespace

void prepare(const Inputs& in, Result& r) {
  if (categorystops(in)) {
    r.stop = Stop::category;
    return;
  }
  double dp = in.diffusivity;
  if (dp == 0)
    r.diffusivity_estimate = dp =
        DPCALC(in.molecular_weight, in.polymer_type);
  const double k = in.partition_coefficient != 0 ? in.partition_coefficient
                                                 : KCALC(kModule, in, r);
  // No check of the solid code: 0 and codes above 6 take DPCALC's rule for
  // codes outside 1-6.
  double ds = in.phase_diffusivity;
  if (ds == 0)
    r.phase_diffusivity_estimate = ds =
        DPCALC(in.molecular_weight, in.solid_type);

  const double tau = computetau(in, dp);
  const double v = in.phase_volume * 1000000;
  const double alpha = v * k / in.surface_area / in.length();
  // Ds/D can leave the range of numbers where BETA does not.
  double beta = std::sqrt(ds / dp) * k;
  if (!std::isfinite(beta) || beta == 0)
    beta = std::sqrt(ds) / std::sqrt(dp) * k;
  checkmodel(in, k, ds, alpha, beta);
  r.diffusivity = dp;
  r.partition_coefficient = k;
  r.phase_diffusivity = ds;
  r.tau = tau;
  r.model.alpha = alpha;
  r.model.beta = beta;
}

void writelisting(const Inputs& in, const Result& r, Listing& l) {
  writecommoninputs(l, in, {false, "USER-SPECIFIED DIFF. COEFF. IN POLYMER (CM2/S)"});
  if (in.phase_diffusivity != 0)
    valueline(l, "USER-SPECIFIED DIFF. COEFF. IN EXTERNAL PHASE (CM2/S)",
              in.phase_diffusivity);
  writesides(l, in);
  valueline(l, "VOLUME OF EXTERNAL PHASE (M3)", in.phase_volume);
  valueline(l, "SURFACE AREA OF POLYMER (CM2)", in.surface_area);
  if (auto t = phasetext(in.phase); !t.empty())
    choiceline(l, "EXTERNAL PHASE IS", t);
  writepartition(l, kPartitionWording, partitionvalues(in));

  writeoutputheader(l, kModule);
  if (r.stop == Stop::category) return writestop(l, r.stop, in);
  writediffusivityestimate(l, r.diffusivity_estimate);
  writepartitionestimate(l, r);
  if (r.phase_diffusivity_estimate) {
    writediffusivityestimate(l, r.phase_diffusivity_estimate);
    if (auto t = solidtext(in.solid_type); !t.empty())
      choiceline(l, "EXTERNAL PHASE POLYMER CATEGORY  :", t);
  }
  if (!r.evaluated) return;
  valueline(l, "TAU", r.tau);
  valueline(l, "ALPHA", r.model.alpha);
  valueline(l, "BETA", r.model.beta);
  writefailures(l, r.fm, "Root search failed in routine ROOTDFF, N =");
  if (!r.error) writefraction(l, r.fm, false);
}

namespace {
constexpr std::array<Field, 4> kValueFields{Field::phase_volume, Field::surface_area,
                                            Field::partition_coefficient,
                                            Field::phase_diffusivity};
}  // namespace

constinit const ModelDescription kDescription{
    .module = kModule,
    .prepare = prepare,
    .make = keep<Model>,
    .fraction = fractionof<Model>,
    .exact = exactof<Model>,
    .view = writelisting,
    // The value the series starts from: a'/(a' + 1), a' = 1.00001 ALPHA.
    .final = [](const ModelValues& v) {
      const double a = kAlphaFactor * v.alpha;
      return a / (a + 1);
    },
    .takes = {.alpha = true, .beta = true},
    .valuefields = kValueFields,
    .advicereplacesresult = true,
    // 2 BETA/(1 + BETA) sqrt(TAU/pi), as MG31, until the solid's far side is
    // felt (TAU BETA^2/ALPHA^2 near 1).
    .earlypower = 0.5,
};

}  // namespace mg29

// MG31: the run up to the model (estimates, the solid-phase check, TAU and
// BETA), the core and the listing view.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "views/listing/echo.h"
#include "estimators/estimators.h"
#include "evaluation/checks.h"
#include "views/listing/sections.h"
#include "models/mg31/mg31.h"

namespace mg31 {

using namespace korva;

namespace {

constexpr Module kModule = Module::MG31;

// A deck value a report is about: its field and how the report names it.
struct Source {
  std::vector<Field> fields;
  std::string what;
};


// The deck value (as read: KCALC's estimates are not the cause) that made
// an estimated K less than 0.
Source negativek(const Inputs& in) {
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
    case 2:  // an estimate is a power of 10, never below 0
      return Source{{Field::water_saturation},
             "the saturation concentration in water " +
             fmttrim(in.water_saturation)};
    case 3:
      return Source{{Field::phase_saturation},
             "the saturation concentration in the external phase " +
             fmttrim(in.phase_saturation)};
    default:
      if (in.air_saturation != 0)
        return Source{{Field::air_saturation},
               "the saturation concentration in air " +
               fmttrim(in.air_saturation)};
      if (!(in.vapor_pressure >= 0))
        return Source{{Field::vapor_pressure}, "the vapor pressure " +
               fmttrim(in.vapor_pressure)};
      return Source{{Field::molecular_weight}, "the molecular weight " +
             fmttrim(in.molecular_weight)};
  }
}


// MG31's labels of the partition-coefficient echo.
constexpr PartitionWording kPartitionWording{
    .given = "USER-SPECD PARTITION COEFFICIENT",
    .polymer_sat = "SATURATION CONC. OF MIGRANT IN POLYMER (G/CM3)",
    .polymer_fallback = "LET SATUR. CONC. IN POLYMER = INIT CONC.(G/CM3)",
    .air_sat = "SATURATION CONC. IN AIR     (G/CM3)",
    .water_sat = "SATURATION CONC. IN WATER   (G/CM3)",
    .kow = "MIGRANT OCTANOL-WATER PART. COEF.",
    .solid_sat = "SATURATION CONC. IN EXTERNAL PHASE  (G/CM3)",
};

}  // namespace

bool solidstops(const Inputs& in) {
  // A negative code passes, as the model has it.
  return in.solid_type > 6 || (in.solid_type == 0 && in.phase_diffusivity == 0);
}

void prepare(const Inputs& in, Result& r) {
  if (categorystops(in)) {
    r.stop = Stop::category;
    return;
  }
  double dp = in.diffusivity;
  if (dp == 0)
    r.diffusivity_estimate = dp =
        DPCALC(in.molecular_weight, in.polymer_type);

  const bool k_estimated = in.partition_coefficient == 0;
  const double k = k_estimated ? KCALC(kModule, in, r) : in.partition_coefficient;

  if (solidstops(in)) {
    r.stop = Stop::solid;
    return;
  }
  double ds = in.phase_diffusivity;
  if (in.solid_type != 0 && ds == 0)
    r.phase_diffusivity_estimate = ds =
        DPCALC(in.molecular_weight, in.solid_type);

  const double tau = computetau(in, dp);
  // BETA = sqrt(Ds/D) K has no meaning (and DOMDFI no value) for a negative
  // K or Ds, which only a hand-edited deck can give.
  if (k < 0) {
    Source s = k_estimated ? negativek(in) : Source{{Field::partition_coefficient}, ""};
    fail(std::move(s.fields),
         (k_estimated ? s.what + " gives an estimated partition coefficient of " +
                            fmttrim(k) + ", which"
                      : "the partition coefficient " + fmttrim(k)) +
             " is less than 0, so BETA cannot be computed");
  }
  if (ds < 0)
    korva::fail(Field::phase_diffusivity,
                      "the diffusion coefficient in the external phase " +
                      fmttrim(ds) + " is less than 0, so BETA cannot be computed");
  // Ds/D can leave the range of numbers where BETA does not (a K of 0).
  double beta = std::sqrt(ds / dp) * k;
  if (!std::isfinite(beta) || beta == 0)
    beta = std::sqrt(ds) / std::sqrt(dp) * k;
  if (!std::isfinite(beta))
    korva::fail(korva::solidbetafields(in), "BETA = sqrt(DS/D)*K with DS " +
                      fmttrim(ds) + ", D " + fmttrim(dp) + " and K " +
                      fmttrim(k) + " is too large to be computed");
  r.diffusivity = dp;
  r.partition_coefficient = k;
  r.phase_diffusivity = ds;
  r.tau = tau;
  r.model.beta = beta;
}

void writelisting(const Inputs& in, const Result& r, Listing& l) {
  writecommoninputs(l, in, {false, "USER-SPECIFIED DIFFUSION COEFFICIENT (CM2/S)"});
  if (in.phase_diffusivity != 0)
    valueline(l, "USER-SPECIFIED DIFF. COEFF.IN EXTERNAL PHASE (CM2/S)",
              in.phase_diffusivity);
  writesides(l, in);
  if (auto t = phasetext(in.phase); !t.empty())
    choiceline(l, "EXTERNAL PHASE IS", t);
  if (auto t = solidtext(in.solid_type); !t.empty())
    choiceline(l, "EXTERNAL PHASE POLYMER CATEGORY  :", t);
  writepartition(l, kPartitionWording, partitionvalues(in));

  writeoutputheader(l, kModule);
  if (r.stop == Stop::category) return writestop(l, r.stop, in);
  writediffusivityestimate(l, r.diffusivity_estimate);
  writepartitionestimate(l, r);
  if (r.stop == Stop::solid) return writestop(l, r.stop, in);
  writediffusivityestimate(l, r.phase_diffusivity_estimate);
  if (!r.evaluated) return;
  valueline(l, "TAU", r.tau);
  valueline(l, "BETA", r.model.beta);
  if (!r.error) writefraction(l, r.fm, false);
}

namespace {
constexpr std::array<Field, 2> kValueFields{Field::partition_coefficient,
                                            Field::phase_diffusivity};
}  // namespace

constinit const ModelDescription kDescription{
    .module = kModule,
    .prepare = prepare,
    .make = keep<Model>,
    .fraction = fractionof<Model>,
    .exact = exactof<Model>,
    .view = writelisting,
    // BETA 0 holds everything back.
    .final = [](const ModelValues& v) {
      return std::isnan(v.beta) ? kNone : v.beta > 0 ? 1.0 : 0.0;
    },
    .takes = {.beta = true},
    .valuefields = kValueFields,
    .advicereplacesresult = true,
    // FM = F0 = 2 BETA/(1 + BETA) sqrt(TAU/pi): two half-spaces in contact.
    .earlypower = 0.5,
};

}  // namespace mg31

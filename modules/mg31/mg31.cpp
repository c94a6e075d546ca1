// MG31 run body: deck lines 1-19, the input echo with MG31's own labels,
// the estimates (D, K, diffusion coefficient in the solid phase), the
// solid-phase check, TAU and BETA, then DOMDFI.
#include <cmath>
#include <string>
#include <string_view>

#include "echo.h"
#include "estimators.h"
#include "frame.h"
#include "mg31.h"

namespace mg31 {

using namespace korva;

namespace {

// Deck line numbers of MG31's own fields, for error reports.
constexpr int kLinePartition = 10;
constexpr int kLinePhaseDiffusivity = 19;
constexpr KcalcLines kKcalcLines{17, 11, 8};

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

void writesolidstop(Listing& l) {
  emptyline(l);
  textline(l, "PROGRAM STOP. INPUT ERROR. SOLID EXTERNAL PHASE ");
  textline(l, "MUST BE SPECIFIED AS 0(OTHER) OR 01-06(POLYMER    ");
  textline(l, "CATEGORY). FOR \"OTHER\" SOLIDS, THE DIFFUSION COEFF.");
  textline(l, "MUST BE INPUT BY USER. REFER TO SEC.4.2 OF REPORT.");
}

}  // namespace

void run(Deck& d, Listing& l) {
  const Common c = readcommon(d);
  const double initial = readreal(d);     // 8
  const std::int32_t phase = readint(d);  // 9
  double k = readreal(d);                 // 10
  double polymer_sat = readreal(d);       // 11
  double air_sat = readreal(d);           // 12
  double water_sat = readreal(d);         // 13
  const double phase_sat = readreal(d);   // 14
  const double vapor = readreal(d);       // 15, torr
  const double melt = readreal(d);        // 16
  const double kow = readreal(d);         // 17
  const std::int32_t solid = readint(d);  // 18
  const double phase_diff = readreal(d);  // 19

  writecommoninputs(l, c, {false, "USER-SPECIFIED DIFFUSION COEFFICIENT (CM2/S)"});
  if (phase_diff != 0)
    valueline(l, "USER-SPECIFIED DIFF. COEFF.IN EXTERNAL PHASE (CM2/S)",
              phase_diff);
  writesides(l, c);
  if (auto t = phasetext(phase); !t.empty())
    choiceline(l, "EXTERNAL PHASE IS", t);
  if (auto t = solidtext(solid); !t.empty())
    choiceline(l, "EXTERNAL PHASE POLYMER CATEGORY  :", t);
  writepartition(l, kPartitionWording,
      {.phase = phase, .given = k, .polymer_sat = polymer_sat,
       .fallback = initial, .air_sat = air_sat, .water_sat = water_sat,
       .vapor_pressure = vapor, .melt = melt, .kow = kow,
       .solid_sat = phase_sat});

  writeoutputheader(l, 31);
  if (inputcheckfails(l, c)) return;
  double dp = c.diffusivity;
  if (dp == 0) DPCALC(dp, c.molecular_weight, c.polymer_type, l);

  const double p = vapor / 760;
  const bool k_estimated = k == 0;
  if (k_estimated)
    KCALC(k, kow, melt, p, c.molecular_weight, phase_sat, initial, water_sat,
          air_sat, polymer_sat, phase, l, kKcalcLines);

  // A negative code passes, as the model has it.
  if (solid > 6 || (solid == 0 && phase_diff == 0)) {
    writesolidstop(l);
    return;
  }
  double ds = phase_diff;
  if (solid != 0 && ds == 0) DPCALC(ds, c.molecular_weight, solid, l);

  const double tau = computetau(c, dp);
  // BETA = sqrt(Ds/D) K has no meaning (and DOMDFI no value) for a negative
  // K or Ds, which only a hand-edited deck can give.
  if (k < 0)
    throw RunError(deckname() +
                   (k_estimated ? " the estimated partition coefficient "
                                : " line " + std::to_string(kLinePartition) +
                                      ": the partition coefficient ") +
                   fmttrim(k) + " is less than 0, so BETA cannot be computed");
  if (ds < 0)
    throw RunError(deckname() + " line " +
                   std::to_string(kLinePhaseDiffusivity) +
                   ": the diffusion coefficient in the external phase " +
                   fmttrim(ds) + " is less than 0, so BETA cannot be computed");
  const double beta = std::sqrt(ds / dp) * k;
  if (!std::isfinite(beta))
    throw RunError(deckname() +
                   " BETA = sqrt(DS/D)*K is too large to be computed (lines 4, "
                   "10 and 19 or their estimates)");
  valueline(l, "TAU", tau);
  valueline(l, "BETA", beta);
  double fm;
  DOMDFI(beta, tau, fm, l);
}

}  // namespace mg31

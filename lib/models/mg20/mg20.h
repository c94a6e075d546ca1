// MG20, the mass-transfer module: migration out of a polymer sheet into an
// air or water phase of unlimited extent, held back by a mass-transfer
// resistance at the surface.
//
// Situation: a sheet of thickness L (cm) exposed on one side, or on both
// (then l = L/2), to an external phase that carries the migrant away and
// never fills (concentration 0 far from the sheet); the migrant crosses the
// surface at a rate KM (K c_surface), set by the mass-transfer coefficient
// KM and the partition coefficient K.
// Dimensionless groups: TAU = D t / l^2, D in cm2/s (deck line 4, or
// estimated from lines 2-3), t in seconds (line 5 x 3600), l in cm (line 6,
// halved when line 7 is 2); GAMMA = KM K l / D, the mass-transfer number:
// KM in cm/s (line 19, or estimated from lines 3, 9, 16 and 20-28), K (line
// 12, or estimated from lines 3, 8-9 and 13-18).
// Final value: FM tends to 1.
// Method: the eigenvalue series
//   FM = 1 - sum 2 GAMMA^2 exp(-b_n^2 TAU) / (b_n^2 (b_n^2 + GAMMA^2 + GAMMA)),
// b_n the n-th positive root of b tan b = GAMMA (ROOTBFI's Newton search),
// summed until |TERM/SUM| <= 1.0E-08, at most 999 terms. Where the limit
// cuts it off, and where a converged 1 - SUM is too small to survive its
// rounding, the evaluator gives FM: below TAU = 1.0E-02 the short-time
// form (erfcx(GAMMA sqrt(TAU)) - 1 + 2 GAMMA sqrt(TAU/pi))/GAMMA, exact
// there (the sheet's far face, a share of order exp(-1/TAU), is not felt
// yet), else the fixed Talbot inversion of
// GAMMA tanh q / (s q (q tanh q + GAMMA)), q = sqrt(s). For GAMMA at most
// 1.0E-16 FM = 1 - exp(-GAMMA TAU), exact there, and the series is not
// summed (it cannot be: 1 - SUM drowns in the rounding of SUM). Above
// GAMMA = 1.0E+150 the series takes GAMMA as 1.0E+150: its roots and terms
// are then those of an unlimited GAMMA to the last bit. A Model keeps the
// roots it has found, so further times cost one exp per term. Fast path:
// below TAU = 14/(32 pi)^2 = 1.4E-03, where the series would need more
// than about 32 terms, the evaluator gives FM, and the stopping test at
// the 999th term (one root search; the sum bounded by FM plus a proven
// bound on the tail) decides whether the series would be cut off; where
// that cannot decide, where the converged series could print other
// digits, or where its cancellation rule could go either way, the series
// is summed (korva::fastrule in rootseries.h). All of that is the value the
// listing prints (Fm.printed). The exact value (Fm.fm): 1 - exp(-GAMMA TAU)
// up to GAMMA 1.0E-16; the short-time form with erfcx to its last bits
// below TAU 0.02; above, the series over the kept roots (found to their
// last bits) to its last term above 1.0E-19, as sum w_n (1 - exp(-b_n^2
// TAU)) with 1 - w_1 from a series that does not cancel (so that a small
// GAMMA's small FM keeps its digits, which 1 - SUM lost); the transform
// inverted in extended precision (korva::talbotexactfm) only where the
// series would need more than 18 roots (TAU just above 0.02).
// ACCURACY: the converged series to its stopping test (1.0E-08 of the sum
// in the last term); the short-time form to the rounding of erfcx
// (7.5E-14); the inversion within 4.6E-12 relative of a compensated
// series summed to 1.0E-19 where FM >= 1.0E-04 (3,000 random cases,
// GAMMA 1.0E-04 .. 1.0E+06, TAU 1.0E-04 .. 1.0E+03) and within 4.5E-13 of
// a 40-digit inversion (150 cases, TAU 1.0E-08 .. 1.0E-04). The fast path
// prints the full series' digits and makes its cut-off and advice
// decisions in all 6,000 cases of the test's sweep (GAMMA 1.0E-04 ..
// 1.0E+06, TAU 1.0E-10 .. 1.0E+03). Over TAU 1.0E-30 .. 1.0E+40 and GAMMA
// 1.0E-40 .. 1.0E+25 every fraction lies between 0 and 1 and rises with
// TAU (the test's grid), the exact value too. The exact value within
// 7.8E-16 relative of a 30-digit reference (200 cases over the test ranges
// and TAU 1.0E-300 .. 1.0E+40, GAMMA 1.0E-40 .. 1.0E+25; the test's table);
// its series and its inversion agree within 7E-15 where both apply
// (100,000 random cases).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "evaluation/model.h"
#include "inputs/inputs.h"
#include "numerics/constants.h"
#include "views/listing/listing.h"
#include "results/result.h"
#include "numerics/rootseries.h"

namespace mg20 {

// The series stops at this root number: at most kTermLimit - 1 terms.
using korva::kTermLimit;  // at most kTermLimit - 1 terms
// Newton steps (both forms together) after which ROOTBFI gives up.
// Searches that settle need far fewer (the tests measure the worst case
// over GAMMA 1.0E-04 .. 1.0E+06 and every root number of the series).
inline constexpr int kStepLimit = 1000;
// Where the series needs more terms than this, the fast path is taken.
inline constexpr int kQuickTerms = 32;

// Outcome of one root search.
struct Root {
  double beta = 0;     // the value returned (the last iterate after a failure)
  int steps = 0;       // Newton steps over both forms
  bool settled = true; // false: the step guard stopped the search
};

// ROOTBFI: the n-th positive root of beta tan beta = GAMMA, in
// ((n-1)pi, (n-1/2)pi), by Newton's method: first on cot x - x/GAMMA from
// (n-1)pi + 0.001; when the first step goes left, on tan x - GAMMA/x from
// the same start. Converged when a step is below 1.0E-12, and below
// 1.0E-12 x for a root below 1 (the first root of a small GAMMA, about
// sqrt(GAMMA)). n <= 0 gives 0.
// A search that does not settle within kStepLimit steps gives the line
// "RUNTIME ERROR.Root search failed in ROOTBFI. N = n" in the listing.
Root rootsearch(double gamma, std::int32_t n);

// The full series, with fresh root searches: the reference the Model is
// held to (above kTinyGamma; up to it the Model gives the limit). FM term
// by term until |TERM/SUM| <= 1.0E-08, at most kTermLimit - 1 terms (exp
// taken as 0 once b^2 TAU reaches 120). When the limit cuts the series
// off, fm is taken from the evaluator: the partial sum can be far off. So
// it is when a converged 1 - SUM is too small to survive its rounding.
korva::RootSeries series(double gamma, double tau);

// FM by inversion of its Laplace transform
// GAMMA tanh q / (s q (q tanh q + GAMMA)), q = sqrt(s).
double laplacefm(double gamma, double tau);

// Below this TAU the short-time form is exact: the sheet's far face, a
// share of order exp(-1/TAU) (below 1.0E-43), is not felt yet.
inline constexpr double kShortTime = 1.0e-2;
// FM for a sheet too thick to feel its far face: the transform with
// tanh q = 1, GAMMA / (s q (q + GAMMA)), inverted in closed form:
// (erfcx(y) - 1 + 2y/sqrt(pi))/GAMMA, y = GAMMA sqrt(TAU). About GAMMA TAU
// for y far below 1, 2 sqrt(TAU/pi) - 1/GAMMA for y far above it.
double shorttimefm(double gamma, double tau);
// The value that stands for the series where it is cut off, on the fast
// path and where 1 - SUM is lost to rounding: the short-time form below
// kShortTime, the inversion above.
double evaluator(double gamma, double tau);

// A term exp(-x) with x at or above this (below 2.9E-20) is not taken.
inline constexpr double kExactCut = 45;
// The series gives the exact value where it needs at most this many roots.
inline constexpr int kExactRoots = 18;

// Up to this GAMMA FM = 1 - exp(-GAMMA TAU) in double precision (within
// GAMMA/3 of itself), and the series is not summed.
inline constexpr double kTinyGamma = 1.0e-16;
// From this GAMMA on the series' roots and terms are those of an
// unlimited GAMMA to the last bit; it takes GAMMA as this value.
inline constexpr double kLargeGamma = 1.0e150;

// Below this TAU the exact value is the short-time form (the far face's
// share is of order exp(-1/TAU), below 2E-22), with erfcx to its last bits.
inline constexpr double kExactShort = 0.02;
// The exact fraction migrated (Fm.fm): 1 - exp(-GAMMA TAU) up to
// kTinyGamma, the short-time form below kExactShort, the transform
// inverted in extended precision above (korva::talbotexactfm); within 0
// and 1.
double exactfm(double gamma, double tau);

// The model for one GAMMA: the fraction migrated at any TAU, the roots
// found once and kept. at() gives for each TAU exactly what a new Model
// gives, whatever was asked before.
struct Model {
  explicit Model(const korva::ModelValues& v);
  korva::Fm at(double tau);

  // The exact fraction migrated (Fm.fm): past the short-time form, where
  // the series needs at most kExactRoots roots, the series over the roots
  // (to their last bits, kept) to its last term above 1.0E-19 in the form
  // sum w_n (1 - exp(-b_n^2 TAU)), the weights after the first without
  // cancellation (firstdeficit); elsewhere exactfm.
  double exact(double tau);

  double gamma;
  bool fast;      // the fast path applies to this GAMMA
  double quick;   // from this TAU up the series is summed
  korva::RootTable roots;
  std::optional<double> last;  // the last allowed root, squared, once found
  std::vector<double> polished;  // roots 1, 2, ... to the last bits, as far as asked

 private:
  korva::Fm fraction(double tau);
  korva::RootSeries full(double tau);
};

// DOMBFI: the fraction migrated at TAU for GAMMA (a Model's at()).
korva::Fm DOMBFI(double gamma, double tau);

// The run up to the model, in the module's order: the input check, the D
// and K estimates, the stagnant-water stop, the KM estimate, TAU, the
// checks that GAMMA is defined, GAMMA.
void prepare(const korva::Inputs& in, korva::Result& r);

// The listing: a view of the result.
void writelisting(const korva::Inputs& in, const korva::Result& r,
                  korva::Listing& l);

// MG20 as the registry has it.
extern const korva::ModelDescription kDescription;

}  // namespace mg20

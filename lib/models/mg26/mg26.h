// MG26, the partitioning module: migration out of a polymer sheet into a
// well-mixed air or water phase of limited volume.
//
// Situation: a sheet of thickness L (cm) exposed on one side, or on both
// (then l = L/2), to a well-mixed external phase of volume V; the migrant
// partitions between polymer and phase (K = phase/polymer concentration at
// equilibrium), so the fraction migrated levels off below 1.
// Dimensionless groups: TAU = D t / l^2, D in cm2/s (deck line 4, or
// estimated from lines 2-3), t in seconds (line 5 x 3600), l in cm (line 6,
// halved when line 7 is 2); ALPHA = V K / (A l), the phase's capacity for
// the migrant against the polymer's: V in m3 x 1.0E+06 (line 10), K (line
// 12, or estimated from lines 8 and 13-18), A in cm2 (line 11).
// Final value: FM tends to ALPHA/(1+ALPHA).
// Method: the eigenvalue series
//   FM = ALPHA/(1+ALPHA) - sum 2 exp(-q_n^2 TAU) / (q_n^2 + (1+ALPHA)/ALPHA^2),
// q_n the n-th positive root of tan q = -ALPHA q (ROOTMFF's Newton search,
// and where that misses the root, a search that cannot: see rootsearch),
// summed until |TERM/SUM| <= 1.0E-08 and a bound on the rest is below
// 1.0E-05 of the sum, at most 999 terms. Where the limit cuts it off, the
// evaluator gives FM: below TAU = 1.0E-02 the short-time form
// ALPHA (1 - erfcx(sqrt(TAU)/ALPHA)), exact there (the sheet's far face,
// a share of order exp(-1/TAU), is not felt yet), else the fixed Talbot
// inversion of ALPHA tanh q / (s (tanh q + ALPHA q)), q = sqrt(s). A
// Model keeps the roots it has found, so further times cost one exp per
// term. Fast path: below TAU = 14/(32 pi)^2 = 1.4E-03, where the series
// would need more than about 32 terms, the evaluator gives FM, and the
// stopping test at the 999th term (one root search; the sum bounded by FM
// plus a proven bound on the tail) decides whether the series would be
// cut off; where that cannot decide, or where the converged series could
// print other digits, the series is summed (korva::fastrule in
// rootseries.h). All of that is the value the listing prints (Fm.printed).
// The exact value (Fm.fm): the short-time form with erfcx to its last bits
// below TAU 0.02; above, where the first term leaves at most 0.9 of the
// final value, the final value less the series over the kept roots
// (found to their last bits) to its last term above 1.0E-19, which rises
// with TAU to the last bit; else the transform inverted in extended
// precision (korva::talbotexactfm, 26 nodes in long double).
// ACCURACY: the converged series to its stopping test (the rest below
// 1.0E-05 of the sum, in practice far less); the short-time form to the
// rounding of erfcx (7.5E-14); the inversion within 1.9E-12 relative of a
// compensated series summed to 1.0E-19 (3,000 random cases, ALPHA
// 1.0E-03 .. 1.0E+06, TAU 1.0E-04 .. 1.0E+03) and within 1.2E-12 of a
// 40-digit inversion (150 cases, TAU 1.0E-08 .. 1.0E-04). The fast path
// prints the full series' digits and makes its cut-off and advice
// decisions in all 6,000 cases of the test's sweep (ALPHA 1.0E-03 ..
// 1.0E+06, TAU 1.0E-10 .. 1.0E+03). Over TAU 1.0E-30 .. 1.0E+40 and ALPHA
// 1.0E-40 .. 1.0E+25 every fraction lies between 0 and ALPHA/(1+ALPHA)
// and rises with TAU (the test's grid), the exact value too. The exact
// value within 1.8E-15 relative of a 30-digit reference (200 cases over the
// test ranges and TAU 1.0E-300 .. 1.0E+40, ALPHA 1.0E-40 .. 1.0E+25; the
// test's table); its series and its inversion agree within 7E-15 where
// both apply (100,000 random cases).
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

namespace mg26 {

// The series stops at this root number: at most kTermLimit - 1 terms.
using korva::kTermLimit;  // at most kTermLimit - 1 terms
// Newton steps (all restarts together) after which ROOTMFF gives up.
// Searches that settle need far fewer (the tests measure the worst case
// over ALPHA 1.0E-03 .. 1.0E+06 and every root number of the series).
inline constexpr int kStepLimit = 1000;
// Where the series needs more terms than this, the fast path is taken.
inline constexpr int kQuickTerms = 32;

// Outcome of one root search.
struct Root {
  double q = 0;       // the value returned (the last iterate after a failure)
  int steps = 0;      // Newton steps over all restarts
  // q is the n-th root (isroot) and the step guard did not stop the search.
  bool found = true;
};

// True when the n-th root lies within 1.0E-11 x of x: ALPHA x cos x + sin x
// (the root equation without the pole of tan) changes sign across
// [x - d, x + d], d = 1.0E-11 x, and that window reaches into
// ((n - 1/2)pi, n pi).
bool isroot(double alpha, std::int32_t n, double x);

// ROOTMFF: the n-th positive root of tan q = -ALPHA q by Newton's method
// on f = ALPHA x + tan x from just right of the asymptote at (n - 1/2)pi,
// restarting closer to it when a step goes left; converged when
// |x'/x - 1| < 1.0E-12. n = 0 gives 0; n < 0 is a failure returning 0.
// Where Newton's search misses the root (for ALPHA (n - 1/2)pi above about
// 1.0E+10 the root lies closer to the asymptote than its nearest start),
// the fixed-point search on the root's distance from the asymptote gives
// it, for every ALPHA > 0. A root not found by either gives the line
// "RUNTIME ERROR.Root search failed in ROOTMFF. N = n" in the listing.
Root rootsearch(double alpha, std::int32_t n);

// Bound on the sum of the terms after the n-th (n >= 1).
double tailbound(double alpha, double tau, std::int32_t n);
// The series stops only when that bound is at most this part of the sum
// (far below the three printed digits).
inline constexpr double kTailTolerance = 1.0e-5;

// The full series, with fresh root searches: the reference the Model is
// held to. FM term by term until |TERM/SUM| <= 1.0E-08 and the rest of the
// series is negligible (tailbound), at most kTermLimit - 1 terms. When the
// limit cuts the series off, the partial sum can be far from the true
// value (small TAU): fm is then taken from the evaluator.
korva::RootSeries series(double alpha, double tau);

// FM by inversion of its Laplace transform ALPHA tanh q / (s (tanh q +
// ALPHA q)), q = sqrt(s).
double laplacefm(double alpha, double tau);

// Below this TAU the short-time form is exact: the sheet's far face, a
// share of order exp(-1/TAU) (below 1.0E-43), is not felt yet.
inline constexpr double kShortTime = 1.0e-2;
// FM for a sheet too thick to feel its far face: the transform with
// tanh q = 1, ALPHA / (s (1 + ALPHA q)), inverted in closed form:
// ALPHA (1 - erfcx(sqrt(TAU)/ALPHA)). About 2 sqrt(TAU/pi) for TAU far
// below ALPHA^2, ALPHA for TAU far above it.
double shorttimefm(double alpha, double tau);
// The value that stands for the series where it is cut off and on the
// fast path: the short-time form below kShortTime, the inversion above.
double evaluator(double alpha, double tau);

// Below this TAU the exact value is the short-time form (the far face's
// share is of order exp(-1/TAU), below 2E-22), with erfcx to its last bits.
inline constexpr double kExactShort = 0.02;
// A term exp(-x) with x at or above this (below 2.9E-20) is not taken.
inline constexpr double kExactCut = 45;
// The series gives the exact value where its first term leaves at most
// this part of the final value, and needs at most kExactRoots roots.
inline constexpr double kSeriesLeft = 0.9;
inline constexpr int kExactRoots = 16;
// The exact fraction migrated (Fm.fm): the short-time form below
// kExactShort, the transform inverted in extended precision above
// (korva::talbotexactfm); within 0 and ALPHA/(1+ALPHA).
double exactfm(double alpha, double tau);

// The model for one ALPHA: the fraction migrated at any TAU, the roots
// found once and kept. at() gives for each TAU exactly what a new Model
// gives, whatever was asked before.
struct Model {
  explicit Model(const korva::ModelValues& v);
  korva::Fm at(double tau);

  // The exact fraction migrated (Fm.fm): past the short-time form, where
  // the first term leaves at most 0.9 of the final value and the series
  // needs at most kExactRoots roots, the final value less the
  // series over the roots (to their last bits, kept) to its last term above
  // 1.0E-19 of it, which rises with TAU to the last bit; elsewhere exactfm.
  double exact(double tau);

  double alpha;
  double w;       // (1/ALPHA)(1 + 1/ALPHA), the terms' constant
  bool fast;      // the fast path applies to this ALPHA
  double quick;   // from this TAU up the series is summed
  korva::RootTable roots;
  std::optional<double> last;  // the last allowed root, squared, once found
  std::vector<double> polished;  // roots 1, 2, ... to the last bits, as far as asked

 private:
  korva::Fm fraction(double tau);
  korva::RootSeries full(double tau);
};

// DOMMFF: the fraction migrated at TAU for ALPHA (a Model's at()).
korva::Fm DOMMFF(double alpha, double tau);

// The run up to the model, in the module's order: the input check, the D
// and K estimates, TAU, the checks that ALPHA is defined, ALPHA.
void prepare(const korva::Inputs& in, korva::Result& r);

// The listing: a view of the result.
void writelisting(const korva::Inputs& in, const korva::Result& r,
                  korva::Listing& l);

// MG26 as the registry has it.
extern const korva::ModelDescription kDescription;

}  // namespace mg26

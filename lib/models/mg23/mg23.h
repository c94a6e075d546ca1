// MG23, the worst-case module: diffusion in the polymer sheet alone, nothing
// outside the sheet holding the migrant back.
//
// Situation: a sheet of thickness L (cm) exposed on one side, or on both
// (then l = L/2), to an external phase that takes up whatever reaches the
// surface (concentration 0 there at all times).
// Dimensionless group: TAU = D t / l^2, D in cm2/s (deck line 4, or
// estimated from lines 2-3), t in seconds (line 5 x 3600), l in cm (line 6,
// halved when line 7 is 2). There is no other model value.
// Final value: FM tends to 1.
// Method: the plane-sheet series FM = 1 - sum 2 exp(-B_n^2 TAU)/B_n^2,
// B_n = (2n-1) pi/2, up to 1000 terms (converges within 13 terms for TAU
// from 0.01, needs 998 at 1.0E-06); where it is cut off, the fixed Talbot
// inversion of tanh(q)/(s q), q = sqrt(s). That is the value the listing
// prints. The exact value (Fm.fm) is the early-time form with its image
// terms below TAU 0.2,
//   FM = 2 sqrt(TAU/pi) (1 + 2 sum_{n>=1} (-1)^n sqrt(pi) ierfc(n/sqrt(TAU))),
// (the reflections of the sheet's far face; none counts below TAU 0.024,
// so there FM = 2 sqrt(TAU/pi)), and above it the series summed to its
// last term above 1.0E-18. Fast path below TAU 1.0E-03, where the series
// needs more than about 30 terms: the exact value and the 1000th term
// decide whether the series would be cut off, and where the series would
// converge, the exact value and a bound on the terms left after the
// stopping test tell its three printed digits; where either cannot be
// told the series is summed (fastdommfi).
// ACCURACY: the converged series to its stopping test (relative 1.0E-08 of
// a term, the tail below 5E-10 at TAU 1.0E-06); the inversion within
// 7.1E-13 relative of 2 sqrt(TAU/pi) for TAU from 1.0E-100 to 1.0E-03
// (below, the short-time form itself). The exact value within 2.2E-16
// relative of a 30-digit reference (200 cases, TAU 1.0E-08 .. 1.0E+03 and
// 1.0E-300 .. 1.0E+40; the test's table); the image form and the series
// agree within 1.3E-15 from TAU 0.01 to 1, where both are exact. The fast
// path lists the full series' digits and makes its cut-off and advice
// decisions in every case of the test's sweep (6,000, TAU 1.0E-12 ..
// 1.0E-03, with the cut-off edge and rounding boundaries; 200,000 during
// its making).
#pragma once

#include <optional>

#include "evaluation/model.h"
#include "inputs/inputs.h"
#include "numerics/constants.h"
#include "numerics/series.h"
#include "results/result.h"
#include "views/listing/listing.h"

namespace mg23 {

inline constexpr int kMaxTerms = korva::kTermLimit;

// The plane-sheet series as summed by DOMMFI: FM when it converged, else
// the partial sum after kMaxTerms (cutoff).
korva::SeriesOutcome dommfiseries(double tau);

// FM from the Laplace transform tanh(q)/(s q), q = sqrt(s), TAU as time.
double fmlaplace(double tau);

// The early-time form applies below this TAU (with at most two image
// terms), the series above it.
inline constexpr double kImageTau = 0.2;
// A term exp(-x) with x at or above this is below 1.0E-18 and not taken.
inline constexpr double kImageCut = 41.5;
// The exact fraction migrated (Fm.fm): the image form below kImageTau,
// the series to the rounding of a double above.
double exactfm(double tau);
double imagefm(double tau);  // the early-time form with its image terms
double longfm(double tau);   // the series, every term above 1.0E-18

// Below this TAU the fast path tells the listed value from the exact one.
inline constexpr double kQuickTau = 1.0e-3;
// What a cut-off series lists: fmlaplace's value, or the exact fm where
// that prints the same digits and makes the same advice decision.
double cutoffvalue(double fm, double tau);
// DOMMFI's listed value, cut-off flag and advice from the exact value and
// the series' last term, without summing; nothing where that cannot be
// told (or from kQuickTau up).
std::optional<korva::Fm> fastdommfi(double tau);

// DOMMFI: the fraction migrated at TAU: printed is the converged series,
// or where the series is cut off the value of the Laplace evaluator; fm
// the exact value. Every term summed: the reference of the fast path.
korva::Fm DOMMFI(double tau);
// What the Model gives: the fast path where it decides, else DOMMFI.
korva::Fm fraction(double tau);

// The model for the common frame: nothing to keep between times.
struct Model {
  explicit Model(const korva::ModelValues&) {}
  korva::Fm at(double tau) const { return fraction(tau); }
  // at(tau).fm alone, without the listed value.
  double exact(double tau) const { return exactfm(tau); }
};

// The run up to the model: the D estimate, the input check and TAU.
void prepare(const korva::Inputs& in, korva::Result& r);

// The listing: a view of the result.
void writelisting(const korva::Inputs& in, const korva::Result& r,
                  korva::Listing& l);

// MG23 as the registry has it.
extern const korva::ModelDescription kDescription;

}  // namespace mg23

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
// inversion of tanh(q)/(s q), q = sqrt(s).
// ACCURACY: the converged series to its stopping test (relative 1.0E-08 of
// a term, the tail below 5E-10 at TAU 1.0E-06); the inversion within
// 5E-13 relative of 2 sqrt(TAU/pi) for TAU from 1.0E-150 to 1.0E-03.
#pragma once

#include <span>

#include "evaluation/model.h"
#include "inputs/inputs.h"
#include "results/result.h"
#include "views/listing/listing.h"

namespace mg23 {

inline constexpr int kMaxTerms = 1000;

// The plane-sheet series as summed by DOMMFI.
struct Series {
  double sum;      // FM when converged, else the partial sum after kMaxTerms
  int terms;       // terms evaluated
  bool converged;  // the last term met the relative test
};
Series dommfiseries(double tau);

// FM from the Laplace transform tanh(q)/(s q), q = sqrt(s), TAU as time.
double fmlaplace(double tau);

// DOMMFI: the fraction migrated at TAU: the converged series, or where the
// series is cut off the value of the Laplace evaluator.
korva::Fm DOMMFI(double tau);

// The model for the common frame: nothing to keep between times.
struct Model {
  explicit Model(const korva::ModelValues&) {}
  korva::Fm at(double tau) const { return DOMMFI(tau); }
};

// The run up to the model: the D estimate, the input check and TAU.
void prepare(const korva::Inputs& in, korva::Result& r);

// The listing: a view of the result.
void writelisting(const korva::Inputs& in, const korva::Result& r,
                  korva::Listing& l);

// MG23 as the registry has it.
extern const korva::ModelDescription kDescription;

}  // namespace mg23

// MG23, the worst-case module: diffusion in the polymer sheet alone, nothing
// outside the sheet holding the migrant back.
#pragma once

#include "deck.h"
#include "listing.h"

namespace mg23 {

inline constexpr int kMaxTerms = 1000;

// The plane-sheet series as summed by DOMMFI, without any listing line.
struct Series {
  double sum;      // FM when converged, else the partial sum after kMaxTerms
  int terms;       // terms evaluated
  bool converged;  // the last term met the relative test
};
Series dommfiseries(double tau);

// FM from the Laplace transform tanh(q)/(s q), q = sqrt(s), TAU as time.
double fmlaplace(double tau);

// DOMMFI: fraction migrated fm at TAU; writes "FRACTION MIGRATED", or,
// when the series is cut off, the value of the Laplace evaluator (the advice
// block instead when that value is below 1.0E-04).
void DOMMFI(const double& tau, double& fm, korva::Listing& l);

// The whole module run: deck lines 1-7 in, listing out.
void run(korva::Deck& d, korva::Listing& l);

}  // namespace mg23

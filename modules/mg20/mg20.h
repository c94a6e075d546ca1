// MG20: migration out of a polymer sheet into an air or water phase of
// unlimited extent, held back by a mass-transfer resistance at the surface
// (mass-transfer number GAMMA). The run body, the eigenvalue search ROOTBFI
// and the series DOMBFI.
#pragma once

#include <cstdint>

#include "deck.h"
#include "listing.h"
#include "rootseries.h"

namespace mg20 {

// The series stops at this root number: at most kTermLimit - 1 terms.
inline constexpr int kTermLimit = 1000;
// Newton steps (both forms together) after which ROOTBFI gives up.
// Searches that settle need far fewer (the tests measure the worst case
// over GAMMA 1.0E-04 .. 1.0E+06 and every root number of the series).
inline constexpr int kStepLimit = 1000;

// Outcome of one root search.
struct Root {
  double beta = 0;     // the value returned (the last iterate after a failure)
  int steps = 0;       // Newton steps over both forms
  bool settled = true; // false: the step guard stopped the search
};

// The n-th positive root of beta tan beta = GAMMA, in ((n-1)pi, (n-1/2)pi),
// by Newton's method: first on cot x - x/GAMMA from (n-1)pi + 0.001; when
// the first step goes left, on tan x - GAMMA/x from the same start.
// Converged when a step is below 1.0E-12. n <= 0 gives 0.
Root rootsearch(double gamma, std::int32_t n);

// ROOTBFI(GAMMA, n, beta): the root, writing the line
// "RUNTIME ERROR.Root search failed in ROOTBFI. N = n" when the search
// did not settle within kStepLimit steps (beta is then the last iterate).
void ROOTBFI(const double& gamma, const std::int32_t& n, double& beta,
             korva::Listing& l);

// Outcome of the series (fm, partial sum, terms, cut-off, failed roots).
using Series = korva::RootSeries;

// FM = 1 - sum 2 GAMMA^2 exp(-b_n^2 TAU) / (b_n^2 (b_n^2 + GAMMA^2 + GAMMA))
// term by term until |TERM/SUM| <= 1.0E-08, at most kTermLimit - 1 terms
// (exp taken as 0 once b^2 TAU reaches 120). When the limit cuts the series
// off, fm is taken from laplacefm: the partial sum can be far off. So it
// is when a converged 1 - SUM is too small to survive its rounding.
Series series(double gamma, double tau);

// FM by inversion of its Laplace transform
// GAMMA tanh q / (s q (q tanh q + GAMMA)), q = sqrt(s);
// ACCURACY about 1.0E-11 absolute.
double laplacefm(double gamma, double tau);

// DOMBFI(GAMMA, TAU, FM): the series with its listing lines: root failure
// lines, then for a cut-off series the advice block when FM is below
// 1.0E-04, then always "FRACTION MIGRATED".
void DOMBFI(const double& gamma, const double& tau, double& fm,
            korva::Listing& l);

// The whole run after the deck is open.
void run(korva::Deck& d, korva::Listing& l);

}  // namespace mg20

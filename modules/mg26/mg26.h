// MG26: migration out of a polymer sheet into a well-mixed air or water
// phase of limited volume, where the migrant partitions between polymer and
// external phase (capacity ratio ALPHA). The run body, the eigenvalue search
// ROOTMFF and the series DOMMFF.
#pragma once

#include <cstdint>

#include "deck.h"
#include "listing.h"
#include "rootseries.h"

namespace mg26 {

// The series stops at this root number: at most kTermLimit - 1 terms.
inline constexpr int kTermLimit = 1000;
// Newton steps (all restarts together) after which ROOTMFF gives up.
// Searches that settle need far fewer (the tests measure the worst case
// over ALPHA 1.0E-03 .. 1.0E+06 and every root number of the series).
inline constexpr int kStepLimit = 1000;

// Outcome of one root search.
struct Root {
  double q = 0;       // the value returned (the last iterate after a failure)
  int steps = 0;      // Newton steps over all restarts
  // q is the n-th root (isroot) and the step guard did not stop the search.
  bool found = true;
};

// True when the n-th root lies within 1.0E-09 x of x: ALPHA x cos x + sin x
// (the root equation without the pole of tan) changes sign across
// [x - d, x + d], d = 1.0E-09 x, and that window reaches into
// ((n - 1/2)pi, n pi).
bool isroot(double alpha, std::int32_t n, double x);

// The n-th positive root of tan q = -ALPHA q by Newton's method on
// f = ALPHA x + tan x from just right of the asymptote at (n - 1/2)pi,
// restarting closer to it when a step goes left; converged when
// |x'/x - 1| < 1.0E-12. n = 0 gives 0; n < 0 is a failure returning 0.
Root rootsearch(double alpha, std::int32_t n);

// ROOTMFF(ALPHA, n, q): the root, writing the line
// "RUNTIME ERROR.Root search failed in ROOTMFF. N = n" when the value
// returned is not the n-th root.
void ROOTMFF(const double& alpha, const std::int32_t& n, double& q,
             korva::Listing& l);

// Bound on the sum of the terms after the n-th (n >= 1).
double tailbound(double alpha, double tau, std::int32_t n);
// The series stops only when that bound is at most this part of the sum
// (far below the three printed digits).
inline constexpr double kTailTolerance = 1.0e-5;

// Outcome of the series (fm, partial sum, terms, cut-off, failed roots).
using Series = korva::RootSeries;

// FM = ALPHA/(1+ALPHA) - sum 2 exp(-q_n^2 TAU) / (q_n^2 + (1+ALPHA)/ALPHA^2)
// term by term until |TERM/SUM| <= 1.0E-08 and the rest of the series is
// negligible (tailbound), at most kTermLimit - 1 terms.
// When the limit cuts the series off, the partial sum can be far from the
// true value (small TAU): fm is then taken from laplacefm.
Series series(double alpha, double tau);

// FM by inversion of its Laplace transform ALPHA tanh q / (s (tanh q +
// ALPHA q)), q = sqrt(s); ACCURACY about 1.0E-11 absolute.
double laplacefm(double alpha, double tau);

// DOMMFF(ALPHA, TAU, FM): the series with its listing lines: the root
// failure lines, then for a cut-off series the advice block when FM is
// below 1.0E-04, then always "FRACTION MIGRATED".
void DOMMFF(const double& alpha, const double& tau, double& fm,
            korva::Listing& l);

// The whole run after the deck is open.
void run(korva::Deck& d, korva::Listing& l);

}  // namespace mg26

// MG31: fraction migrated from a polymer sheet into a solid external phase
// of unlimited extent, in which the migrant diffuses on (no partitioning
// volume). The run body and the three model routines DOMDFI, ERFCA, SHANK.
#pragma once

#include <cstdint>
#include <span>

#include "deck.h"
#include "listing.h"

namespace mg31 {

// The eigenfunction series of DOMDFI without its listing line.
struct SeriesSum {
  double fm;     // F0 * SUM after the last term used
  int terms;     // terms used
  bool cut_off;  // the term limit was reached before the stopping rule held
};

// Pre: beta >= 0 and finite, tau > 0 and finite.
SeriesSum domdfisum(double beta, double tau);

// Fraction migrated by inverting its transform
// BETA tanh q / (s q (tanh q + BETA)), q = sqrt(s), at time TAU.
double domdfilaplace(double beta, double tau);

// Fraction migrated for BETA and TAU; writes "FRACTION MIGRATED", or for a
// series cut off at its term limit the evaluator's value through the
// cut-off rule of the frame. Throws RunError outside the domain above.
void DOMDFI(const double& beta, const double& tau, double& fm,
            korva::Listing& l);

// erfc(x) for 0 <= x <= 12 by a power series (x <= 4) and an asymptotic
// series accelerated by SHANK (x > 4); 0 outside that range.
void ERFCA(const double& x, double& erfc);

// Iterated Shanks transformation of the first m partial sums in a
// (overwritten). Throws std::invalid_argument when m is not in 1..a.size().
void SHANK(std::span<double> a, const std::int32_t& m, double& limit);

// The module run: deck lines 1-19 in, listing out (see runmodule).
void run(korva::Deck& d, korva::Listing& l);

}  // namespace mg31

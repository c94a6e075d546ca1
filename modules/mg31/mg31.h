// MG31: fraction migrated from a polymer sheet into a solid external phase
// of unlimited extent, in which the migrant diffuses on (no partitioning
// volume). The core (prepare, Model, evaluate), the listing view and the
// three model routines DOMDFI, ERFCA, SHANK.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "inputs.h"
#include "listing.h"
#include "result.h"

namespace mg31 {

// The eigenfunction series of DOMDFI.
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

// Fraction migrated for BETA and TAU: the converged series, or for a series
// cut off at its term limit the evaluator's value (cutoff set). Throws
// RunError outside the domain above. Every term summed: the reference.
korva::Fm DOMDFI(double beta, double tau);

// Terms the series may need before the inversion is the cheaper way.
inline constexpr int kFewTerms = 20;
// The inverted value against the series' limit, relative (measured worst
// 2.6E-12 up to TAU 1.0E+03), besides the series' rounding at large F0.
inline constexpr double kAgree = 1.0e-9;

// The series needs more than kFewTerms terms (judged from term kFewTerms).
bool manyterms(double beta, double tau);
// DOMDFI's outcome from the inverted transform and term 999 alone: the
// value (FL where the series converges and prints FL's digits, the
// reference's own cut-off value where it is cut off), or nothing where
// that cannot be decided.
std::optional<korva::Fm> fastdomdfi(double beta, double tau);
// What the Model gives: the fast path where the series needs many terms and
// it decides, else DOMDFI. The same printed digits, cut-off flag and advice
// as DOMDFI.
korva::Fm fraction(double beta, double tau);

// erfc(x) for 0 <= x <= 12 by a power series (x <= 4) and an asymptotic
// series accelerated by SHANK (x > 4); 0 outside that range.
void ERFCA(const double& x, double& erfc);

// Iterated Shanks transformation of the first m partial sums in a
// (overwritten). Throws std::invalid_argument when m is not in 1..a.size().
void SHANK(std::span<double> a, const std::int32_t& m, double& limit);

// The model for the common frame: BETA alone, nothing to keep between times.
struct Model {
  explicit Model(const korva::ModelValues& v) : beta(v.beta) {}
  korva::Fm at(double tau) const { return fraction(beta, tau); }
  double beta;
};

// Solid category above 6, or 0 without a diffusion coefficient in the
// solid: no Ds, the run stops with the solid-phase message.
bool solidstops(const korva::Inputs& in);

// The run up to the model: the estimates (D, K, Ds), the input and
// solid-phase checks, TAU and BETA.
void prepare(const korva::Inputs& in, korva::Result& r);

// The core: one scenario.
korva::Result evaluate(const korva::Inputs& in);
// The same scenario at each of the times (hours); out.size() == hours.size().
void evaluateat(const korva::Inputs& in, std::span<const double> hours,
                std::span<korva::Result> out);

// The listing: a view of the result.
void writelisting(const korva::Inputs& in, const korva::Result& r,
                  korva::Listing& l);

}  // namespace mg31

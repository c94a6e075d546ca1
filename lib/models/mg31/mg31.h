// MG31: migration out of a polymer sheet into a solid external phase of
// unlimited extent, in which the migrant diffuses on (no partitioning
// volume).
//
// Situation: a sheet of thickness L (cm) exposed on one side, or on both
// (then l = L/2), in contact with a solid (another polymer, deck line 18
// its category) too large ever to fill up. The migrant partitions between
// polymer and solid at the surface (K) and diffuses into the solid with its
// own coefficient Ds.
// Dimensionless groups:
//   TAU = D t / l^2: D in cm2/s (deck line 4, or estimated from lines 2-3),
//     t in seconds (line 5 x 3600), l in cm (line 6, halved when line 7 is
//     2);
//   BETA = K sqrt(Ds / D): K the partition coefficient solid/polymer (line
//     10, or estimated from lines 8, 9 and 11-17), Ds in cm2/s (line 19, or
//     estimated from lines 3 and 18).
// Final value: FM tends to 1 (the solid takes up everything); early,
// FM ~ F0 = 2 BETA/(1 + BETA) sqrt(TAU/pi).
// Method: the series (DOMDFI)
//   FM = F0 (1 - sum_n P_n (exp(-x_n^2) - x_n sqrt(pi) erfc x_n)),
//   x_n = n/sqrt(TAU), P_n = (2b/(1-b)) q^n, q = (1-b)/(1+b),
// erfc by ERFCA (power series to 4, SHANK-accelerated asymptotic series to
// 12), at most 999 terms; no roots. It takes one term below TAU 1.4E-03 and
// many at large TAU, where x_n grows slowly and |q| is near 1: up to about
// 300 up to TAU 1.0E+03, 998 at BETA 1.0E+05 and TAU 4.8E+04, and it is cut
// off beyond. Where term 20 is still above the stopping level, the fixed
// Talbot inversion of BETA tanh q / (s q (tanh q + BETA)), q = sqrt s,
// gives the value and term 999 alone decides whether 999 terms would meet
// the stopping rule; the series runs where that or the printed digits
// cannot be decided (about 1 case in 10^4 up to TAU 1.0E+12). From TAU
// min(1, BETA)^2 = 1.0E+08 on, the long-time form of 1 - FM (two terms of
// its expansion in 1/TAU) gives FM to the last bit, where the series'
// rounding (growing with F0, above 5.6E+03 there) costs it its digits.
// Above 1/2 the inversion gives 1 - FM from its own transform; a converged
// sum that ERFCA's error puts above 1 gives way to the inverted value
// (same printed digits), so FM never passes 1. All of that is the value the
// listing prints (Fm.printed). The exact value (Fm.fm), with BETA as given
// (1 too, where the series takes 1.00001): F0 below TAU 0.024; the series
// of images with erfc to its last bits up to TAU 30; from TAU 50 with
// TAU min(1, BETA)^2 >= 30 one less the integral over the solid's spectrum
// (40-point Gauss-Hermite); between them the transform inverted in
// extended precision (korva::talbotexactfm). BETA 0 gives 0 (no uptake).
// ACCURACY: ERFCA within 3E-08 relative (1.5E-07 just below 4, 1E-10 up to
// 3). The stopping rule leaves at most 1.0E-08 of the sum (measured 7.3E-09
// up to TAU 1.0E+03). The inversion agrees with the series' own limit
// within 4.5E-12 relative up to TAU 1.0E+03 and 5.6E-09 up to 1.0E+08 (the
// series' rounding, which grows with F0). The fast path gives the converged
// series' printed digits, its cut-off decision and its advice in every
// case tried: 10000 random cases (TAU up to 1.0E+10) and the cut-off edge
// and rounding boundaries in the tests, 65000 more during its making, and
// 2000 more for BETA 1.0E+05 .. 1.0E+12. The exact value within 3.1E-15
// relative of a 30-digit reference (260 cases over the test ranges, TAU
// 1.0E-300 .. 1.0E+40 and BETA 1.0E-40 .. 1.0E+25, and TAU 10 .. 50 with
// BETA to 1.0E+12; the test's table); it rises with TAU for BETA up to
// 1.0E+12, where the listed value fell by up to 4.8E-09 at a change of
// form (ERFCA's error).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "evaluation/model.h"
#include "inputs/inputs.h"
#include "numerics/series.h"
#include "views/listing/listing.h"
#include "results/result.h"

namespace mg31 {

// The eigenfunction series of DOMDFI: F0 * SUM after the last term used.
// Pre: beta >= 0 and finite, tau > 0 and finite.
korva::SeriesOutcome domdfisum(double beta, double tau);

// Fraction migrated by inverting its transform
// BETA tanh q / (s q (tanh q + BETA)), q = sqrt(s), at time TAU (above 0.5
// by inverting that of 1 - FM). Finite and within [0, 1] for every BETA >= 0
// and TAU a deck can give.
double domdfilaplace(double beta, double tau);

// Fraction migrated for BETA and TAU: the converged series, or for a series
// cut off at its term limit the evaluator's value (cutoff set); at long
// times (above) the long-time form, with the cut-off flag the series would
// have. Throws Failure outside the domain above. Every term summed: the
// reference.
korva::Fm DOMDFI(double beta, double tau);

// Below this TAU the exact value is the early form F0 (the first image,
// of order exp(-1/TAU), is below 1.0E-18 of it).
inline constexpr double kExactEarly = 0.024;
// Up to this TAU the exact value is the series of images, erfc to its last
// bits (at most 37 terms).
inline constexpr double kImageTau = 30;
// From TAU kSpectralTau with TAU min(1, BETA)^2 at least kSpectralScale the
// exact value is 1 less the integral over the solid's spectrum (20 nodes).
inline constexpr double kSpectralTau = 50;
inline constexpr double kSpectralScale = 30;
// The exact fraction migrated (Fm.fm), with BETA as given (1 too): F0
// below kExactEarly, the series of images up to kImageTau, the spectral
// integral where it applies, and between them the transform inverted in
// extended precision (korva::talbotexactfm); within 0 and 1. BETA 0 gives 0.
double exactfm(double beta, double tau);
// The same after the domain check of DOMDFI (a Failure outside it).
double exactchecked(double beta, double tau);

// Terms the series may need before the inversion is the cheaper way.
inline constexpr int kFewTerms = 20;
// The inverted value against the series' limit, relative (measured worst
// 4.5E-12 up to TAU 1.0E+03), besides the series' rounding at large F0.
inline constexpr double kAgree = 1.0e-9;

// The series needs more than kFewTerms terms (judged from term kFewTerms).
bool manyterms(double beta, double tau);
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
  // at(tau).fm alone, without the listed value.
  double exact(double tau) const { return exactchecked(beta, tau); }
  double beta;
};

// Solid category above 6, or 0 without a diffusion coefficient in the
// solid: no Ds, the run stops with the solid-phase message.
bool solidstops(const korva::Inputs& in);

// The run up to the model: the estimates (D, K, Ds), the input and
// solid-phase checks, TAU and BETA.
void prepare(const korva::Inputs& in, korva::Result& r);

// The listing: a view of the result.
void writelisting(const korva::Inputs& in, const korva::Result& r,
                  korva::Listing& l);

// MG31 as the registry has it.
extern const korva::ModelDescription kDescription;

}  // namespace mg31

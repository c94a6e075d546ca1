// MG17, mass transfer with partitioning: the core (prepare, Model,
// evaluate), the eigenvalue search ROOTBFF, the series DOMBFF, the fast path
// and the listing.
//
// Situation: a sheet of thickness L (cm) exposed on one side, or on both
// (then l = L/2), to a finite, well-mixed volume of air or water. Two
// things hold the migrant back at the surface: a mass-transfer resistance
// (coefficient h, cm/s) and partitioning (at equilibrium the external phase
// holds K times the polymer's concentration), and the external phase fills
// up as the migrant arrives.
// Dimensionless groups:
//   TAU   = D t / l^2: D in cm2/s (deck line 4, or estimated from lines
//           2-3), t in s (line 5 x 3600), l in cm (line 6, halved when
//           line 7 is 2);
//   ALPHA = V K / (A l): the external phase's capacity against the
//           polymer's; V in cm3 (line 10, m3, x 1.0E+06), K (line 12, or
//           estimated from lines 13-18 and 8), A in cm2 (line 11);
//   GAMMA = h K l / D: h (line 19, or estimated from lines 20-28 with the
//           molecular weight of line 3 and the vapour pressure of line 16).
// Final value: FM tends to ALPHA/(1 + ALPHA), the equilibrium fraction.
// Method: FM = 1 - sum_n TERM_n over the roots x_n of tan x = GAMMA x /
// (x^2 - c), c = GAMMA/ALPHA (x_0 = 0, x_n in ((n-1)pi, n pi)), TERM_n =
// G^2 exp(-x_n^2 TAU) / (Q + 1/2 + R), up to 1000 terms; stopped at three
// terms below 1.0E-08 of the sum once the tail bound is below 1.0E-05 of
// it. The sum starts after TERM_0 = 1/(1 + ALPHA), at the final value, and
// each later term is taken in the form the root equation gives it,
// 2 exp(-x^2 TAU) / ((x^2/GAMMA - 1/ALPHA)^2 + x^2 + x^2/GAMMA + 1/ALPHA):
// nothing cancels or leaves the range of numbers at extreme ALPHA or
// GAMMA. ROOTBFF: Newton in a cotangent or tangent form (in 1/ALPHA and
// 1/GAMMA), bisection where that does not settle or finds no root. The roots and the parts of each term that do not depend
// on TAU are found once per Model. Where the series is cut off, and where
// the rounding of 1 - sum could reach 1.0E-04 of a tiny sum, the value is
// the fixed Talbot inversion (24 nodes) of GAMMA / (s (s + GAMMA q coth q +
// GAMMA/ALPHA)), q = sqrt(s). Fast path, below TAU 5.0E-04 (where the series
// needs more than about 50 terms, up to 1000): that inversion is the value,
// and whether the series would be cut off is told from it, the tail bound
// and at most the last three roots (predict); the series runs instead only
// where that cannot be told, or where its printed digits could differ.
// All of that is the value the listing prints (Fm.printed). The exact value
// (Fm.fm): from TAU 0.02, where the first term leaves at most 0.9 of the
// final value, the final value less the series over the kept roots (found
// to the last bits) to its last term above 1.0E-19; else the transform
// inverted in extended precision (korva::talbotexactfm, 26 nodes in long
// double).
// ACCURACY, over ALPHA 1.0E-03..1.0E+06, GAMMA 1.0E-04..1.0E+06, TAU
// 1.0E-08..1.0E+03: roots within 2 units in the last place of a bisection;
// the inversion within 1.5E-11 relative of a cancellation-free long series
// (1292 cases, TAU up to 1.0E-02); where the series prints its own sum it
// lies within 1.6E-06 relative of the inversion (median 1.0E-12; 5114
// cases). Far outside the ranges, the value listed within 2.4E-05
// relative (a summed series; the sum is taken only where its rounding
// bound is below 1.0E-04 of it) of a 50-digit inversion in 1500 random
// cases, ALPHA and GAMMA 1.0E-40..1.0E+25 and TAU 1.0E-30..1.0E+40, and
// within 8.3E-07 in 600 over 1.0E-300..1.0E+300 for all three, wherever
// the fraction is within the range of numbers (below it, an error report). The fast path prints the digits, and makes the cut-off decision
// and the advice, of the full series in every one of 90,000 random cases
// (80,000 with TAU below 2.0E-04, 10,000 over the whole ranges), of 20,000
// far outside the ranges, and of 1378 bisected to the term limit, where it
// tells the outcome from 1.0E-03 relative off in TAU (1.0E-02 where FM is
// near 1.0E-11) and leaves the band within to the series; by construction
// wherever its bounds hold. The exact value within 3.9E-15 relative of a
// 30-digit reference (200 cases over the ranges and TAU 1.0E-300 ..
// 1.0E+40, ALPHA and GAMMA 1.0E-40 .. 1.0E+25; the test's table), and
// between 0 and ALPHA/(1+ALPHA), rising with TAU, over the grid of the
// range test; its series and its inversion agree within 7E-15 where both
// apply (100,000 random cases).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "evaluation/model.h"
#include "inputs/inputs.h"
#include "numerics/constants.h"
#include "numerics/series.h"
#include "views/listing/listing.h"
#include "results/result.h"

namespace mg17 {

// Term limit of the series and size of the root table.
using korva::kTermLimit;  // at most kTermLimit - 1 terms
// Newton steps (all passes together) after which the Newton search gives
// up. Searches that settle take at most a few dozen; see the tests for the
// measured bound.
inline constexpr int kStepLimit = 500;

// Root search outcome.
struct RootResult {
  double x = 0;      // the root (the last iterate after a failure)
  int steps = 0;     // Newton steps over all passes
  bool failed = false;
};

// Root n (counted from 0; root 0 is 0) of tan x = GAMMA x / (x^2 - c),
// c = GAMMA/ALPHA, i.e. the root of cot x + (c - x^2)/(GAMMA x) in
// ((n-1)pi, n pi). Newton in a cotangent or tangent form with restarts from
// either end of the interval; ACCURACY: steps below 1.0E-12 at return.
RootResult rootsearch(double gamma, double alpha, std::int32_t n);

// Root n by bisection of the cotangent form on ((n-1)pi, n pi), to the
// last bit; failed only when the form does not evaluate to a number.
RootResult rootbisect(double gamma, double alpha, std::int32_t n);

// ROOTBFF: the root from rootsearch. When that search does not settle
// within kStepLimit steps, or settles outside the root's interval, the
// root comes from rootbisect; only when that fails too is the root failed
// (the listing then carries "RUNTIME ERROR.Root search failed in ROOTBFF.
// N = n") and x is the last Newton iterate.
RootResult ROOTBFF(double gamma, double alpha, std::int32_t n);

// The failure line's text before the root number.
inline constexpr const char* kRootFailure =
    "RUNTIME ERROR.Root search failed in ROOTBFF. N = ";

// Bound on the sum of the terms after term n (n >= 1) of the series.
double tailbound(double gamma, double alpha, double tau, std::int32_t n);
// The series stops only when that bound is at most this part of the sum
// (far below the three printed digits).
inline constexpr double kTailTolerance = 1.0e-5;
// tailbound(gamma, alpha, tau, n) <= limit, told first from a cheaper bound
// above it where that suffices.
bool tailwithin(double gamma, double alpha, double tau, std::int32_t n,
                double limit);

// The parts of term n of the series that do not depend on TAU, from root
// x_n: TERM_n = g2 exp(-x2 TAU) / den.
struct Term {
  double x2 = 0, g2 = 0, den = 0;
  bool failed = false;  // the root search failed
};
Term termof(double gamma, double alpha, std::int32_t n, const RootResult& root);

// The roots of one GAMMA and ALPHA with their terms, each found once, in
// order, as far as a series has asked for them.
struct RootTable {
  double gamma = 0, alpha = 0;
  std::vector<Term> terms;
  std::vector<std::int32_t> failed;  // root numbers whose search failed

  // Finds the roots up to n first.
  const Term& term(std::int32_t n) {
    return n < static_cast<std::int32_t>(terms.size()) ? terms[n] : extend(n);
  }
  const Term& extend(std::int32_t n);
};

// Series outcome: the fraction migrated it gives, the number of terms
// summed (n = 0 .. terms-1), whether the term limit cut it off, the count
// of small terms, and the roots among those used whose search failed.
struct SeriesResult : korva::SeriesOutcome {
  int small = 0;
  double rounding = 0;  // bound on the rounding error of fm (1 - sum)
};

// A term below this part of the running sum counts as small.
inline constexpr double kSmallTerm = korva::kStopRatio;

// FM = 1 - sum TERM_n over the roots x_n, stopped when three terms (not
// necessarily consecutive) have been below kSmallTerm of the running sum
// and the rest of the series is negligible (tailbound), or after `limit`
// terms (cutoff). fm is the partial sum in both cases. The roots come from
// the table, which keeps them for the next TAU.
SeriesResult series(RootTable& roots, double tau, int limit = kTermLimit);
// The same with a table of its own.
SeriesResult series(double gamma, double alpha, double tau);

// FM by Laplace inversion of GAMMA / (s (s + GAMMA q coth q + GAMMA/ALPHA)),
// q = sqrt(s), at time TAU: the value used when the series is cut off.
double laplacefm(double gamma, double alpha, double tau);

// The exact fraction migrated (Fm.fm): the transform inverted in extended
// precision (korva::talbotexactfm); within 0 and ALPHA/(1+ALPHA).
double exactfm(double gamma, double alpha, double tau);

// DOMBFF: the fraction migrated at TAU from the series; where it is cut off
// (the listing then carries the advice when FM is below 1.0E-04), or where
// the rounding of a converged sum could reach 1.0E-04 of it, the value is
// laplacefm's.
korva::Fm DOMBFF(double gamma, double alpha, double tau);

// Below this TAU the series needs more than about 50 terms and the fast
// path is tried first.
inline constexpr double kFastTau = 5.0e-4;

// What the series would do at TAU, told from its fraction migrated fm (the
// Laplace value) without summing it: stop within its term limit, be cut
// off there, or (in the narrow bands where the bounds cannot tell, or where
// the terms do not fall steadily enough to reason about) unsure.
enum class Outcome : std::uint8_t { converges, cutoff, unsure };

// Below this, the smallest number of full precision, a fraction migrated
// cannot be computed to its printed digits: the run ends with an error
// report instead.
inline constexpr double kSmallestFm = std::numeric_limits<double>::min();

// The model for the common frame. The roots do not depend on TAU: the
// table keeps them for every TAU asked, each found once; so do the last
// three roots the fast path looks at.
struct Model {
  explicit Model(const korva::ModelValues& v);
  // Below kFastTau the Laplace value with the outcome told by predict();
  // the series (DOMBFF over the table) where that is unsure, where it
  // converges but its printed digits could differ from the value's, and
  // from kFastTau up.
  korva::Fm at(double tau);
  // The listing's value alone (in fm), as at() gives it in printed.
  korva::Fm listed(double tau);

  // The exact fraction migrated (Fm.fm): from TAU 0.02, where the first
  // term leaves at most 0.9 of the final value, the final value less the
  // series over the kept roots (found to the last bits) to its last term
  // above 1.0E-19, which rises with TAU to the last bit; elsewhere exactfm.
  double exact(double tau);

  RootTable roots;
  std::vector<Term> last;  // terms kTermLimit-3 .. kTermLimit-1, once found
};

Outcome predict(Model& m, double tau, double fm);

// A converged series prints the same three digits as fm: they are the same
// for every value its partial sum can take (final: ALPHA/(1 + ALPHA), the
// scale of its rounding).
bool settled(double fm, double final);

// The run up to the model: the D, K and h estimates, the input and
// stagnant-water checks, TAU, ALPHA and GAMMA.
void prepare(const korva::Inputs& in, korva::Result& r);

// The listing: a view of the result.
void writelisting(const korva::Inputs& in, const korva::Result& r,
                  korva::Listing& l);

// MG17 as the registry has it.
extern const korva::ModelDescription kDescription;

}  // namespace mg17

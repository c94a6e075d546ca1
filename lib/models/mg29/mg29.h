// MG29: migration out of a polymer sheet into a solid external phase of
// finite volume, with partitioning between polymer and solid.
//
// Situation: a sheet of thickness L (cm) exposed on one side, or on both
// (then l = L/2), in contact with a solid (another polymer, deck line 20
// its category) of volume V over the contact area A. The migrant
// partitions between polymer and solid at the surface (K), diffuses into
// the solid with its own coefficient Ds, and the solid can hold only so
// much: the fraction migrated levels off.
// Dimensionless groups:
//   TAU = D t / l^2: D in cm2/s (deck line 4, or estimated from lines 2-3),
//     t in seconds (line 5 x 3600), l in cm (line 6, halved when line 7 is
//     2);
//   ALPHA = V K / (A l): V = line 10 (m3) x 1 000 000 cm3, A line 11 (cm2),
//     K the partition coefficient solid/polymer (line 12, or estimated from
//     lines 8, 9 and 13-19): the solid's capacity against the polymer's;
//   BETA = K sqrt(Ds / D): Ds in cm2/s (line 21, or estimated from lines 3
//     and 20).
// Final value: FM tends to the equilibrium a'/(a' + 1), a' = 1.00001 ALPHA
// (the model's own factor); early, FM ~ 2 BETA/(1 + BETA) sqrt(TAU/pi).
// Method: the eigenfunction series (DOMDFF)
//   FM = a'/(a'+1) - sum_n 2 u^2 exp(-x_n^2 TAU) / (DEN x_n^2),
//   u = tan x_n, DEN = a' + 1 + (a'/b^2 + 1) u^2,
// x_n the positive roots of F(x) = tan x + b tan(x/r) = 0, r = b/a', found
// by ROOTDFF between the poles of the two families (a walk along the merged
// poles, Newton on the tangent and cotangent forms, a bracketed search where
// those fail); at most 999 terms, stopped when three bounds
// 2 exp(-x^2 TAU)/((a'/b^2 + 1) x^2) in a row are below 1.0E-08 |SUM|. The
// Model finds the roots once per scenario, lazily, and keeps them for every
// TAU. Where the series needs more than 16 roots (small TAU, or small r
// with roots crowding near 0), the fixed Talbot inversion of
//   FMbar(s) = b T tanh q / (s q (tanh q + b T)), q = sqrt s,
//   T = tanh(q a'/b),
// gives the value, and the bounds at the poles (or roots) near term 999
// decide whether 999 terms would meet the stopping rule; the series runs
// where that or the printed digits cannot be decided (about 2 cases in
// 10^4 over the range). In the range (BETA 1.0E-03 to 1.0E+05, ALPHA
// 1.0E-03 to 1.0E+06, TAU 1.0E-08 to 1.0E+03) 46 % of the cases are cut
// off, and next to none converge at TAU 1.0E-06.
// Where x_999 < 1000 pi min(1, r) keeps every term's exponential at 1 (to
// 1.0E-06), the series is cut off without a root being found (the only
// way with an r below the range of numbers). The weights take tan x at a
// root from whichever of tan x and -b tan(x/r) keeps more digits, and
// b tan(x/r) its limit a' x where x/r is tiny (also for an r above the
// range); a term counts down to e^-120 of the equilibrium (the model's
// e^-120 itself is all of a tiny equilibrium). Above half the equilibrium
// the inversion gives what is left, a'/(a'+1) - FM, from its own transform
// in a form with no cancelling digits, so FM never passes the equilibrium.
// All of that is the value the listing prints (Fm.printed). The exact
// value (Fm.fm), for the model as defined (with a'): the transform inverted
// in extended precision (korva::talbotexactfm, 26 nodes in long double),
// what is left inverted on its own scale above half the equilibrium.
// ACCURACY: roots within 1.0E-12 absolute in the scaled variable (x, or
// x/r for r < 1). The stopping rule leaves up to 2.2E-07 of the sum
// (measured worst over the range; the bound it sums is far above the
// terms). The inversion agrees with the series' own limit
// within 2.0E-11 relative (1.4E-12 at the 99th percentile) over the range.
// The fast path gives the converged series' printed digits, its cut-off
// decision and its advice in every case tried: 3000 random cases and the
// cut-off edge and rounding boundaries in the tests, 33000 more during its
// making. The exact value within 6.7E-16 relative of a 30-digit reference
// (200 cases over the range and TAU 1.0E-300 .. 1.0E+40, ALPHA and BETA
// 1.0E-40 .. 1.0E+25; the test's table); it rises with TAU over the grid
// test to within two units of its last place next to the equilibrium.
#pragma once

#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evaluation/model.h"
#include "inputs/inputs.h"
#include "numerics/constants.h"
#include "numerics/series.h"
#include "views/listing/listing.h"
#include "results/result.h"

namespace mg29 {

using korva::kTermLimit;  // at most kTermLimit - 1 terms
// Newton steps allowed to each stage of one root search: a converging
// search needs fewer than 70 over the whole input range, so reaching the
// bound means the iteration cycles.
inline constexpr int kRootSteps = 400;
inline constexpr double kAlphaFactor = 1.00001;

// Walk along the merged pole sequence of F in the scaled variable y, where
// the short period is pi and the long one pi*rho (rho = r for r >= 1, y = x;
// rho = 1/r for r < 1, y = x/r). Poles are counted from 1 in increasing
// order, coinciding poles twice; root n lies between pole n and pole n + 1.
struct PoleWalk {
  double r = 0, rho = 0;
  long nshort = 0, nlong = 0;  // poles of each family passed so far
  double lo = 0, hi = 0;       // pole n and pole n + 1 (scaled), lo = 0 at n = 0
  int n = 0;                   // root number whose bracket (lo, hi) is held
};

PoleWalk startwalk(double beta, double alphap);
// Moves the walk forward to root n (n >= walk.n); restarts when n < walk.n.
void walkto(PoleWalk& w, int n);
// The walk as walkto(startwalk(beta, alphap), n) leaves it, without
// walking: the same poles bit for bit, found by bisection on the number of
// short poles.
PoleWalk walkat(double beta, double alphap, int n);

struct RootSearch {
  double x = 0;      // the root; negated in the special cases and on failure
  bool failed = false;
  bool fallback = false;  // the Newton search failed, the bracketed one ran
  int steps = 0;          // Newton steps used
};

// Root n >= 1 of F inside the bracket held by w (w must be at root n).
// maxsteps bounds each of the two searches.
RootSearch findroot(double beta, double alphap, const PoleWalk& w,
                    int maxsteps = kRootSteps);

// ROOTDFF(BETA, a', n, x): root n of F. Returns true when the search
// failed; x is then the last iterate negated (the listing writes
// " Root search failed in routine ROOTDFF, N = n" for it). walk: the
// series' pole cursor, kept between the calls of one series; without it the
// walk starts from the first pole. maxsteps: the step bound (smaller only
// in tests of the failure).
bool ROOTDFF(const double& beta, const double& alphap, const std::int32_t& n,
             double& x, PoleWalk* walk = nullptr, int maxsteps = kRootSteps);

// The series of DOMDFF, every root found afresh. alpha is ALPHA; a' is
// formed here.
korva::SeriesOutcome domseries(double beta, double alpha, double tau);

// The fraction migrated by Laplace inversion (with a' = 1.00001 ALPHA, as
// the series), for the inputs where the series is cut off. FM's transform
// is s^(-3/2) fmweight(sqrt s).
std::complex<double> fmweight(std::complex<double> q, double beta,
                              double alphap);
// What is left, the equilibrium less FM, has the transform
// s^(-3/2) leftweight(sqrt s); near equilibrium laplacefm inverts it.
std::complex<double> leftweight(std::complex<double> q, double beta,
                                double alphap);
// nodes: 24 (kLaplaceNodes) or 32; std::invalid_argument for any other.
double laplacefm(double beta, double alpha, double tau, int nodes);
// What is left to migrate, a'/(a'+1) - FM, by the inversion of leftweight
// (laplacefm's value above half the equilibrium).
double laplaceleft(double beta, double alpha, double tau, int nodes);
inline constexpr int kLaplaceNodes = 24;

// Failure unless BETA, ALPHA and TAU are finite and greater than 0.
void checkdomain(double beta, double alpha, double tau);

// The exact fraction migrated (Fm.fm), for the model as defined (with a'):
// the transform inverted in extended precision (korva::talbotexactfm);
// within 0 and a'/(a'+1).
double exactfm(double beta, double alpha, double tau);

// DOMDFF(BETA, ALPHA, TAU): the converged series, or where the series is
// cut off the Laplace value (cutoff set; the listing writes the note only
// below 1.0E-04), with the roots whose search failed.
// BETA 0 (nothing crosses into the solid) gives FM 0 at every TAU, the
// model's limit, here and in Model::at, as MG31 gives it; prepare refuses
// it for a deck.
korva::Fm DOMDFF(double beta, double alpha, double tau);

// Roots the series may need before the fast path is the cheaper way.
inline constexpr int kFewTerms = 16;
// The inverted value against the series' limit, relative: the fast path
// decides within it (measured worst 2.0E-11 over the range).
inline constexpr double kAgree = 1.0e-9;

// The model for the common frame. The roots do not depend on TAU: they are
// found once, as many as the smallest TAU asked needs, and kept, so that
// the same scenario at many times costs little more than at one. Where the
// series needs more than kFewTerms roots, the inverted transform gives the
// value and whether the series would be cut off, and the series runs only
// where that cannot be decided. at(tau) gives the printed digits, cut-off
// flag and advice of DOMDFF. Failed root searches (listed as failure lines)
// are those of the roots it sums: every root on the series path, none on
// the fast path, which sends a case to the series when a search among
// roots 997-999 fails.
struct Model {
  explicit Model(const korva::ModelValues& v);
  korva::Fm at(double tau);
  // The listing's value alone (in fm), as at() gives it in printed.
  korva::Fm listed(double tau);
  // at(tau).fm alone, without the listed value.
  double exact(double tau) const;

  struct Root {
    double x;  // as ROOTDFF gives it
    // What the term and the stopping bound take of x: x^2, ln of the
    // term's weight, the bound's divisor, and the bound over the term.
    struct Terms {
      double xx, lw, cxx, kb;
    } terms;
    bool failed;
  };
  double beta, alpha, ap;
  PoleWalk walk;            // at the last root found
  std::vector<Root> roots;  // roots 1 .. roots.size()
  // Poles (in x): below root kFewTerms, below root 997, above root 999; the
  // short period.
  double few = 0, pole997 = 0, pole1000 = 0, period = 0;
  double fewtau = 0;  // below this TAU the series needs many roots
  double floor = 0;   // ln of the smallest term that counts

  void findroots(int n);          // roots 1 .. n kept
  korva::Fm series(double tau);   // DOMDFF with the kept roots
  double fewtermsfrom() const;
  bool manyterms(double tau) const;
  std::optional<korva::Fm> fast(double tau);
};

// The run up to the model: the estimates (D, K, Ds), the input check, TAU,
// ALPHA and BETA, and the checks that keep r = BETA/ALPHA' defined.
void prepare(const korva::Inputs& in, korva::Result& r);

// The listing: a view of the result.
void writelisting(const korva::Inputs& in, const korva::Result& r,
                  korva::Listing& l);

// MG29 as the registry has it.
extern const korva::ModelDescription kDescription;

}  // namespace mg29

// MG29: migration out of a polymer sheet into a solid external phase of
// finite thickness, with partitioning between polymer and solid.
//
// Model (dimensionless, TAU = D t / l^2, a' = 1.00001 ALPHA, b = BETA):
//   FM = a'/(a'+1) - sum_n 2 u^2 exp(-x_n^2 TAU) / (DEN x_n^2),
//   u = tan x_n, DEN = a' + 1 + (a'/b^2 + 1) u^2,
// x_n the positive roots of F(x) = tan x + b tan(x/r) = 0, r = b/a'.
// Laplace transform of FM (q = sqrt s, T = tanh(q a'/b)):
//   FMbar(s) = b T tanh q / (s q (tanh q + b T)).
#pragma once

#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "inputs.h"
#include "listing.h"
#include "result.h"

namespace mg29 {

inline constexpr int kTermLimit = 1000;     // at most kTermLimit - 1 terms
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

struct SeriesResult {
  double fm = 0;       // the sum (the partial sum when cut off)
  int terms = 0;       // terms used
  bool cutoff = false; // kTermLimit reached before the stopping rule held
  std::vector<std::int32_t> failed;  // roots whose search failed, in order
};

// The series of DOMDFF, every root found afresh. alpha is ALPHA; a' is
// formed here.
SeriesResult domseries(double beta, double alpha, double tau);

// The fraction migrated by Laplace inversion (with a' = 1.00001 ALPHA, as
// the series), for the inputs where the series is cut off.
std::complex<double> fmtransform(std::complex<double> s, double beta,
                                 double alphap);
double laplacefm(double beta, double alpha, double tau, int nodes);
inline constexpr int kLaplaceNodes = 24;

// RunError unless BETA, ALPHA and TAU are finite and greater than 0.
void checkdomain(double beta, double alpha, double tau);

// DOMDFF(BETA, ALPHA, TAU): the converged series, or where the series is
// cut off the Laplace value (cutoff set; the listing writes the note only
// below 1.0E-04), with the roots whose search failed.
korva::Fm DOMDFF(double beta, double alpha, double tau);

// Roots the series may need before the fast path is the cheaper way.
inline constexpr int kFewTerms = 16;
// The inverted value against the series' limit, relative: the fast path
// decides within it (measured worst 1.6E-12 over the range).
inline constexpr double kAgree = 1.0e-9;

// The model for the common frame. The roots do not depend on TAU: they are
// found once, as many as the smallest TAU asked needs, and kept, so that
// the same scenario at many times costs little more than at one. Where the
// series needs more than kFewTerms roots, the inverted transform gives the
// value and whether the series would be cut off, and the series runs only
// where that cannot be decided. at(tau) gives the printed digits, cut-off
// flag and advice of DOMDFF.
struct Model {
  explicit Model(const korva::ModelValues& v);
  korva::Fm at(double tau);

  struct Root {
    double x;  // as ROOTDFF gives it
    // What the term and the stopping bound take of x: x^2, ln of the
    // term's weight, the bound's divisor, and the bound over the term.
    struct Terms {
      double xx, lw, cxx, kb;
    } terms;
    bool failed;
  };
  double beta, alpha, ap, c;
  PoleWalk walk;            // at the last root found
  std::vector<Root> roots;  // roots 1 .. roots.size()
  // Poles (in x): below root kFewTerms, below root 997, above root 999; the
  // short period.
  double few = 0, pole997 = 0, pole1000 = 0, period = 0;
  double fewtau = 0;  // below this TAU the series needs many roots

  void findroots(int n);          // roots 1 .. n kept
  korva::Fm series(double tau);   // DOMDFF with the kept roots
  double fewtermsfrom() const;
  bool manyterms(double tau) const;
  std::optional<korva::Fm> fast(double tau);
};

// The run up to the model: the estimates (D, K, Ds), the input check, TAU,
// ALPHA and BETA, and the checks that keep r = BETA/ALPHA' defined.
void prepare(const korva::Inputs& in, korva::Result& r);

// The core: one scenario.
korva::Result evaluate(const korva::Inputs& in);
// The same scenario at each of the times (hours); out.size() == hours.size().
void evaluateat(const korva::Inputs& in, std::span<const double> hours,
                std::span<korva::Result> out);

// The listing: a view of the result.
void writelisting(const korva::Inputs& in, const korva::Result& r,
                  korva::Listing& l);

}  // namespace mg29

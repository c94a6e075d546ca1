// The eigenvalue series of MG20 and MG26, FM = FIRST - sum of one term per
// root, and its fast path. The modules give the first value, the term of a
// root, bounds on the terms and on the tail, and the Laplace evaluator; the
// summing, the root table a Model keeps between times, and the rule that
// decides when the evaluator may stand for the series live here once. So
// does the scaled complementary error function their short-time forms are
// made of.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numerics/constants.h"
#include "numerics/printed.h"
#include "numerics/series.h"

namespace korva {

// The scaled complementary error function erfcx(z) = exp(z^2) erfc(z) and
// its power series erfcx(z) = sum_k (-z)^k / Gamma(1 + k/2), k = 0, 1, ...
// erfcxseries(z, m) = sum_{j>=0} (-z)^j / Gamma(1 + (m + j)/2), the series
// from its m-th term divided by (-z)^m, for 0 <= z <= 0.5 (m = 0, 1, 2):
// so 1 - erfcx(z) = z erfcxseries(z, 1) and
// erfcx(z) - 1 + 2z/sqrt(pi) = z^2 erfcxseries(z, 2) without cancellation.
// ACCURACY: 30 terms, each below 0.5^30/15! of the first: a few units of
// 2^-53 from the rounding of the sum.
inline double erfcxseries(double z, int m) {
  // a_k = 1/Gamma(1 + k/2): a_0 = 1, a_1 = 2/sqrt(pi), a_{k+2} = a_k/(1 + k/2).
  double a[33];
  a[0] = 1;
  a[1] = kTwoOverSqrtPi;
  for (int k = 0; k + 2 < 33; ++k) a[k + 2] = a[k] / (1 + 0.5 * k);
  double sum = 0;
  for (int j = 30; j >= 0; --j) sum = sum * -z + a[m + j];  // Horner, small first
  return sum;
}

// erfcx(z) for z >= 0 (+infinity gives 0): the series up to 0.5, then
// exp(z^2) erfc(z) while exp(z^2) is a number, then the asymptotic series
// 1/(z sqrt(pi)) sum_k (-1)^k (2k-1)!!/(2z^2)^k, k = 0..8, from z = 26
// (the next term below 1.0E-20 of the sum).
// ACCURACY: the series and the asymptotic form within a few units of
// 2^-53; between them the rounding of z^2 costs up to 676 x 2^-53
// (7.5E-14) relative.
inline double erfcx(double z) {
  if (z <= 0.5) return erfcxseries(z, 0);
  if (z < 26) return std::exp(z * z) * std::erfc(z);
  const double v = 1 / (2 * z * z);
  double s = 1;
  for (int k = 8; k >= 1; --k) s = 1 - (2 * k - 1) * v * s;  // Horner
  return s / (z * kSqrtPi);
}

// erfcx(z) for z >= 0 to a few units of 2^-53, for the exact fraction
// migrated: as erfcx, but exp(z^2) formed from z = h + l, h with 26
// significant bits, as exp(h^2) exp(l (2h + l)): h^2 is exact, so the
// rounding of z^2 that costs erfcx up to 676 units near z = 26 is gone.
// (erfcx itself stays as it is: the listing's values are made with it.)
inline double erfcxexact(double z) {
  if (z <= 0.5 || z >= 26) return erfcx(z);
  const double h = std::ldexp(std::round(std::ldexp(z, 21)), -21);  // z < 32
  const double l = z - h;
  return std::exp(h * h) * std::exp(l * (2 * h + l)) * std::erfc(z);
}

// Outcome of the full series (the reference the fast path is held to).
// fm is the fraction migrated to print: laplace() where cut off.
struct RootSeries : SeriesOutcome {
  double partial = 0;  // the sum of the terms evaluated
};

// The series stops at its first n with |TERM/SUM| <= kTermRatio.
inline constexpr double kTermRatio = kStopRatio;

// Roots 1..size of one model, found once and kept (squared, as the terms
// use them), and the root numbers whose search failed, in order.
struct RootTable {
  std::vector<double> squares;
  std::vector<std::int32_t> failed;
};

// Root n of the table (1-based), searching roots up to n first.
// search(n, found) gives root n and sets found to false when it failed.
template <class Search>
double rootsquare(RootTable& t, std::int32_t n, Search&& search) {
  while (static_cast<std::int32_t>(t.squares.size()) < n) {
    const auto k = static_cast<std::int32_t>(t.squares.size()) + 1;
    bool found = true;
    const double q = search(k, found);
    t.squares.push_back(q * q);
    if (!found) t.failed.push_back(k);
  }
  return t.squares[static_cast<std::size_t>(n) - 1];
}

// sum = first; for n = 1, 2, ...: sum -= term(q_n^2) until
// |TERM/SUM| <= 1.0E-08 and tailsmall(n, sum) holds, at most limit - 1
// terms. tailsmall says whether the terms after the n-th may be neglected
// against sum: a small last term alone does not show that when the terms
// are nearly equal over a long run. At the limit fm = laplace(), as the
// partial sum can be far off.
template <class Search, class Term, class Laplace, class Tail>
RootSeries sumroots(RootTable& table, double first, int limit, Search&& search,
                    Term&& term, Laplace&& laplace, Tail&& tailsmall) {
  RootSeries r;
  double sum = first;
  for (std::int32_t n = 1;; ++n) {
    if (n == limit) {
      r.partial = sum;
      r.cutoff = true;
      r.fm = laplace();
      break;
    }
    const double t = term(rootsquare(table, n, search));
    sum -= t;
    r.terms = n;
    if (std::fabs(t / sum) <= kTermRatio && tailsmall(n, sum)) {
      r.partial = r.fm = sum;
      break;
    }
  }
  for (std::int32_t n : table.failed) {
    if (n > r.terms) break;
    r.failed.push_back(n);
  }
  return r;
}

// What the fast path knows of a series at one TAU, all of it cheap: the
// evaluator's value, and the series at its last allowed term n = limit - 1
// from one accurate root there.
struct LastTerm {
  double first = 0;   // the series' first value (ALPHA/(1+ALPHA), or 1)
  double laplace = 0; // the evaluator's FM
  int last = 0;       // the last term the series may sum (limit - 1)
  double term = 0;    // that term, exactly as the series computes it
  double tail = 0;    // a proven bound on the sum of the terms after it
  // How far the errors of the roots (and the rounding of each term's
  // exponent) may move the series' sum: the module's own bound.
  double rooterror = 0;
};

// The fast path's answer, or nothing where it cannot decide and the full
// series must be summed.
struct FastAnswer {
  bool cutoff = false;
  double fm = 0;
};

// How far the evaluator may be off (relative; measured at most 4.6E-12
// over the test ranges of MG26 and MG20), and the margin on every
// comparison that settles a test.
inline constexpr double kLaplaceError = 1.0e-9;
inline constexpr double kMargin = 1.0e-4;

// The fast path's rule, shared by MG26 and MG20. `b` gives what the rule
// asks of the series at this TAU, each cheap and each not rising with n:
//   b.lower(n)      a value at most t_n (from the interval that holds root n)
//   b.upper(n)      a value at least t_n (HUGE_VAL where there is none)
//   b.tailafter(n)  a bound on the sum of the terms after the n-th
//   b.stops(n, s)   the module's own part of the stopping test at term n
//                   holds for every |SUM_n| >= s (MG26's tail test; true
//                   for MG20)
//   b.tailcap(h)    a bound on the terms after n* that the stopping test
//                   itself proves for |SUM_n*| <= h (MG26: 1.0E-05 h;
//                   HUGE_VAL for MG20)
//   b.roundoff(n, s)  the series of n terms with |SUM| = s would print the
//                   evaluator's value instead (MG20's cancellation rule;
//                   false for MG26)
//
// The terms t_n fall strictly with n (they fall with the root, and the
// roots rise), and SUM_n = FM + (the terms after n) > 0. So:
// - Cut off: if t_last > 1.0E-08 |SUM_last| (1 + 1.0E-04), then for every
//   earlier n, |SUM_n| <= |SUM_last| + (last - n) t_n gives
//   1.0E-08 |SUM_n| < t_n: the test fails at every term and the series is
//   cut off. |SUM_last| is bounded above by FM + tail.
// - Converged: if the stopping test holds at the last term with |SUM_last|
//   bounded below by FM, the series stops at some n* <= last.
// - Otherwise (a band of about 1.0E-04 in the test), no answer.
// Converged, n* lies between n_lo and n_hi: t_n* <= 1.0E-08 |SUM_n*| <=
// 1.0E-08 h with lower(n) <= t_n gives n_lo; the first n where upper(n)
// and stops() show the test holding gives n_hi. The series would print
// SUM_n*, which lies between FM and FM plus the terms after n_lo (or its
// cancellation value); the evaluator's value stands for it only when every
// value in that range prints the same three digits. Else no answer.
template <class Bounds>
std::optional<FastAnswer> fastrule(const LastTerm& s, const Bounds& b) {
  const double l = s.laplace;
  if (!std::isfinite(l) || !std::isfinite(s.term) || !std::isfinite(s.tail) ||
      !(s.last > 9) ||
      !std::isfinite(s.rooterror))
    return std::nullopt;
  const double el = kLaplaceError * std::fabs(l);
  // The rounding of the sum: each subtraction within 2^-53 of |SUM_k|, and
  // each term within 10 units of 2^-53 of itself, the terms together
  // below FIRST. sum |SUM_k| <= last (FM + er) + sum tail(k), the tails
  // falling with k: bounded by the first eight and then the ninth's.
  const double coarse = (2.0 * s.last + 10) * 0x1p-53 * std::fabs(s.first);
  double tails = (s.last - 8) * b.tailafter(9);
  for (int k = 1; k <= 8; ++k) tails += b.tailafter(k);
  const double er =
      s.rooterror + 0x1p-53 * (10 * std::fabs(s.first) + tails +
                               s.last * (std::fabs(l) + el + coarse));
  // SUM_n for every n lies between FM - er and FM + tail(n) + er.
  const double fmlo = l - el - er, fmhi = l + el + er;
  const double sumhi = std::fmax(fmhi + s.tail, -fmlo);  // |SUM_last| at most
  if (s.term > kTermRatio * (1 + kMargin) * sumhi)
    return FastAnswer{true, l};
  const double sumlo = fmlo / (1 + kMargin);  // |SUM_n| at least, any n
  if (!(sumlo > 0) || !(s.term <= kTermRatio * sumlo) || !b.stops(s.last, sumlo))
    return std::nullopt;

  // Converged at some n* <= last. The least n in [1, last] for which
  // holds(n) (holds(last) is known to be true, holds does not fail again
  // once true).
  auto first = [&](auto&& holds) {
    int lo = 1, hi = s.last;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (holds(mid)) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };
  const int nhi = first([&](int n) {
    return b.upper(n) <= kTermRatio * sumlo && b.stops(n, sumlo);
  });
  // A lower bound on n*, refined once with the tail it proves.
  double h = std::fabs(s.first) + er;  // |SUM_n*| at most
  double tail = b.tailcap(h);
  int nlo = 1;
  for (int pass = 0; pass < 2; ++pass) {
    const double theta = kTermRatio * h * (1 + kMargin);
    if (b.lower(s.last) > theta) return std::nullopt;  // the bounds disagree
    nlo = first([&](int n) { return b.lower(n) <= theta; });
    tail = std::fmin(b.tailcap(h), b.tailafter(nlo));
    h = fmhi + tail;
  }
  if (b.roundoff(nlo, h * (1 + kMargin))) return FastAnswer{false, l};
  if (b.roundoff(nhi, sumlo)) return std::nullopt;
  const double lo = fmlo * (1 - kMargin * 1e-4);
  const double hi = (fmhi + tail) * (1 + kMargin * 1e-4);
  if (fmtvalue(lo) != fmtvalue(hi)) return std::nullopt;
  return FastAnswer{false, l};
}

}  // namespace korva

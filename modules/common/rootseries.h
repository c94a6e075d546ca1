// The eigenvalue series of MG20 and MG26: FM = FIRST - sum of one term per
// root, summed until a term is small against the sum, and replaced by the
// Laplace-inversion value when the term limit cuts it off; then its listing
// lines. The modules give the first value, the term of root n and the
// transform; the summing and the listing rules live here once.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "frame.h"
#include "listing.h"

namespace korva {

// Outcome of the series.
struct RootSeries {
  double fm = 0;        // the fraction migrated to print
  double partial = 0;   // the sum of the terms evaluated
  int terms = 0;        // terms evaluated
  bool cutoff = false;  // the term limit was reached; fm is then laplace()
  std::vector<std::int32_t> failed;  // root numbers whose search failed
};

// sum = first; for n = 1, 2, ...: sum -= term(n, found) until
// |TERM/SUM| <= 1.0E-08 and tailsmall(n, sum) holds, at most limit - 1
// terms. tailsmall says whether the terms after the n-th may be neglected
// against sum: a small last term alone does not show that when the terms
// are nearly equal over a long run. term sets found to false when the
// search for root n failed (the term is still used). At the limit
// fm = laplace(), as the partial sum can be far off.
template <class Term, class Laplace, class Tail>
RootSeries sumroots(double first, int limit, Term&& term, Laplace&& laplace,
                    Tail&& tailsmall) {
  RootSeries r;
  double sum = first;
  for (std::int32_t n = 1;; ++n) {
    if (n == limit) {
      r.partial = sum;
      r.cutoff = true;
      r.fm = laplace();
      return r;
    }
    bool found = true;
    const double t = term(n, found);
    if (!found) r.failed.push_back(n);
    sum -= t;
    r.terms = n;
    if (std::fabs(t / sum) <= 1.0e-8 && tailsmall(n, sum)) {
      r.partial = r.fm = sum;
      return r;
    }
  }
}

// The same where the last term's test is enough on its own: terms that
// fall like 1/n^2 or faster from the first, so the tail stays within about
// n times the last term.
template <class Term, class Laplace>
RootSeries sumroots(double first, int limit, Term&& term, Laplace&& laplace) {
  return sumroots(first, limit, term, laplace,
                  [](std::int32_t, double) { return true; });
}

// The series' listing lines: a failure line (failure + N) per failed root,
// then for a cut-off series the advice block when FM is below 1.0E-04,
// then always "FRACTION MIGRATED". fm is set to the value printed.
inline void writeroots(Listing& l, const RootSeries& s, const char* failure,
                       double& fm) {
  for (std::int32_t n : s.failed) freeline(l, failure, n);
  fm = s.fm;
  if (s.cutoff) writecutoff(l, fm, true);
  else writeresult(l, fm);
}

}  // namespace korva

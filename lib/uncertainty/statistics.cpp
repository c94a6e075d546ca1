// Percentiles, replicate errors and the first-order sensitivity estimator
// (see statistics.h).
#include "uncertainty/statistics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <boost/math/distributions/students_t.hpp>

namespace korva::uncertainty {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint64_t kSign = std::uint64_t{1} << 63;

// The doubles in the order of their values as unsigned integers (-0 just
// below +0), and back.
std::uint64_t orderkey(double x) {
  // Negative doubles grow in magnitude with their bits, so all bits are inverted to reverse their
  // order; the others get the top bit and so stand above them. -1.0 becomes 0x400FFFFFFFFFFFFF and
  // 1.0 becomes 0xBFF0000000000000.
  const auto u = std::bit_cast<std::uint64_t>(x);
  return (u & kSign) ? ~u : (u | kSign);
}
double fromkey(std::uint64_t k) {
  return std::bit_cast<double>((k & kSign) ? (k & ~kSign) : ~k);
}

// NumPy's lerp, with infinite neighbours as their limits.
double lerp(double a, double b, double g) {
  // Tested first because two equal infinities would give NaN in b - a.
  if (a == b) return a;
  if (a == -kInf) return a;
  if (b == kInf) return g == 0 ? a : b;
  const double diff = b - a;
  // Counting from the nearer end makes the result meet b exactly at weight 1. Between 10 and 20, a
  // weight of 0.75 gives 20 - 10 * 0.25 = 17.5.
  return g >= 0.5 ? b - diff * (1 - g) : a + diff * g;
}

// Where the percentile stands: the lower order statistic, its weight.
struct Index {
  std::size_t lower;
  double weight;
  bool last;  // at or past the last value: that value alone
};
// n must be at least 1, since n - 1 is unsigned; the callers return early on empty input. For n =
// 5 and p = 90, h is 3.6: lower 3, weight 0.6. The last flag keeps callers from reading the
// element at lower + 1 past the end.
Index virtualindex(std::size_t n, double p) {
  const double h = static_cast<double>(n - 1) * (p / 100);
  if (h >= static_cast<double>(n - 1)) return {n - 1, 0, true};
  const double lower = std::floor(h);
  return {static_cast<std::size_t>(lower), h - lower, false};
}

// t_{0.975, R-1}, once per thread and count: Boost's t quantile is an
// inverse incomplete beta function, not free.
double tfactor(std::size_t r) {
  thread_local std::size_t lastr = 0;
  thread_local double t = 0;
  if (r != lastr) {
    t = studentt(0.5 + kConfidence / 2, static_cast<double>(r - 1));
    lastr = r;
  }
  return t;
}

double mean(std::span<const double> v) {
  double s = 0;
  for (double x : v) s += x;
  return s / static_cast<double>(v.size());
}

}  // namespace

double percentile(std::span<const double> sorted, double p) {
  const std::size_t n = sorted.size();
  if (n == 0) return kNaN;
  const Index i = virtualindex(n, p);
  if (i.last) return sorted[n - 1];
  return lerp(sorted[i.lower], sorted[i.lower + 1], i.weight);
}

// k counts from 0, and each part must be sorted in ascending order without NaN. The value is found
// by bisecting over the doubles themselves, not by merging the parts, so the search takes at most
// 64 rounds of binary searches and no extra memory.
double kthsmallest(std::span<const std::span<const double>> sorted, std::size_t k) {
  std::size_t total = 0;
  for (auto part : sorted) total += part.size();
  if (k >= total) throw std::out_of_range("kthsmallest: k beyond the values");
  auto atmost = [&](double v) {
    std::size_t c = 0;
    for (auto part : sorted) c += std::upper_bound(part.begin(), part.end(), v) - part.begin();
    return c;
  };
  // The least key whose value has more than k values at or below it.
  std::uint64_t lo = orderkey(-kInf), hi = orderkey(kInf);
  while (lo < hi) {
    // Adding the two keys directly could overflow 64 bits. For the parts {1, 3} and {2, 4} with k
    // = 2, the search ends at 3, the least value with three values at or below it.
    const std::uint64_t mid = lo + (hi - lo) / 2;
    if (atmost(fromkey(mid)) > k) hi = mid;
    else lo = mid + 1;
  }
  // That value is a value of the parts but for the sign of a zero: take the
  // part's own.
  const double v = fromkey(lo);
  // The greatest value at or below v in any part. If the search ends at -0 because the parts hold
  // +0, which compares equal, this returns the zero actually stored.
  double best = -kInf;
  for (auto part : sorted) {
    auto it = std::upper_bound(part.begin(), part.end(), v);
    if (it != part.begin()) best = std::max(best, *(it - 1));
  }
  return best;
}

double percentile(std::span<const std::span<const double>> sorted, double p) {
  std::size_t n = 0;
  for (auto part : sorted) n += part.size();
  if (n == 0) return kNaN;
  const Index i = virtualindex(n, p);
  if (i.last) return kthsmallest(sorted, n - 1);
  return lerp(kthsmallest(sorted, i.lower), kthsmallest(sorted, i.lower + 1), i.weight);
}

// The error is first found on the scale of fractions, where replicates compare well, and then
// carried back to values through the pooled percentiles.
Estimate percentilewitherror(std::span<const std::span<const double>> sorted, double p) {
  const std::size_t rep = sorted.size();
  if (rep < 2) throw std::invalid_argument("percentilewitherror: fewer than 2 replicates");
  const std::size_t n = sorted[0].size();
  if (n == 0) return {};
  const double q = percentile(sorted, p);
  std::vector<double> below(rep);
  for (std::size_t r = 0; r < rep; ++r) {
    const auto part = sorted[r];
    if (part.size() != n) throw std::invalid_argument("percentilewitherror: replicates of unequal sizes");
    const auto lo = std::lower_bound(part.begin(), part.end(), q) - part.begin();
    const auto hi = std::upper_bound(part.begin(), part.end(), q) - part.begin();
    // The share of the replicate below q, with values equal to q counted half: 94 below and 2
    // equal out of 100 give 0.95.
    below[r] = 0.5 * static_cast<double>(lo + hi) / static_cast<double>(n);
  }
  const double total = static_cast<double>(n * rep);
  // At least one value's share of the pooled sample, so that replicates in full agreement do not
  // claim an error of zero ranks. For p = 95 and d = 0.01 the 94th and 96th percentiles are read,
  // and the larger distance from q is the error.
  const double d = std::max(witherror(p / 100, below).error, 1 / total);
  const double lower = percentile(sorted, std::max(0.0, p - 100 * d));
  const double upper = percentile(sorted, std::min(100.0, p + 100 * d));
  auto gap = [](double a, double b) { return a == b ? 0 : b - a; };  // equal infinities: 0
  return {q, std::max(gap(lower, q), gap(q, upper))};
}

double studentt(double p, double df) {
  return boost::math::quantile(boost::math::students_t_distribution<double>(df), p);
}

Estimate witherror(double value, std::span<const double> replicates) {
  const std::size_t r = replicates.size();
  if (r < 2) throw std::invalid_argument("witherror: fewer than 2 replicates");
  // No spread can be computed from infinities or NaN. The error is infinite, unless the value and
  // every replicate are the same infinity, which is full agreement.
  if (!std::all_of(replicates.begin(), replicates.end(), [](double x) { return std::isfinite(x); })) {
    const bool same = std::isinf(value) &&
                      std::all_of(replicates.begin(), replicates.end(), [&](double x) { return x == value; });
    return {value, same ? 0 : kInf};
  }
  const double t = tfactor(r);
  const double m = mean(replicates);
  double ss = 0;
  for (double x : replicates) ss += (x - m) * (x - m);
  const double rr = static_cast<double>(r);
  // The half width of the interval from the standard error of the replicates' mean; the spread is
  // taken about that mean, not about value. Replicates 1, 2, 3 have ss = 2, a standard error of
  // 0.577 and, at 95% confidence, t = 4.303, so the error is 2.48.
  return {value, t * std::sqrt(ss / (rr - 1) / rr)};
}

Estimate firstorder(std::span<const double> y, std::span<const std::uint32_t> cls,
                    std::size_t stride, std::size_t replicates) {
  const std::size_t total = y.size(), rep = replicates;
  // Three replicates are the least, because the error below leaves one out and the estimator
  // divides by the remaining count less 1.
  if (rep < 3 || total % rep != 0 || stride == 0 ||
      (total > 0 && cls.size() < (total - 1) * stride + 1))
    throw std::invalid_argument("firstorder: the sample does not hold the replicates given");
  const std::size_t n = total / rep;
  if (n == 0) return {};
  const double mu = mean(y);  // the shift that keeps the sums small
  // t holds one sum per class over all replicates, so class numbers must lie below n; the index is
  // not checked. The other three hold one sum per replicate.
  std::vector<double> t(n, 0), sy(rep, 0), q(rep, 0), pr(rep, 0);
  for (std::size_t r = 0; r < rep; ++r)
    for (std::size_t i = r * n; i < (r + 1) * n; ++i) {
      const double d = y[i] - mu;
      t[cls[i * stride]] += d;
      sy[r] += d;
      q[r] += d * d;
    }
  double tt = 0, syy = 0, sum = 0;
  for (double v : t) tt += v * v;
  for (std::size_t r = 0; r < rep; ++r) {
    syy += q[r];
    sum += sy[r];
    // A second pass is needed because the products use the finished class sums.
    for (std::size_t i = r * n; i < (r + 1) * n; ++i) pr[r] += (y[i] - mu) * t[cls[i * stride]];
  }
  // The estimator on R' replicates from its sums (see the header).
  const double nn = static_cast<double>(n);
  auto index = [nn](double tt, double syy, double sy, double reps) {
    const double count = nn * reps, c = sy / count;
    // tt - syy leaves the products of values that share a class but come from different
    // replicates, so noise within a replicate does not enter; the last term removes the squared
    // mean. With two classes, three replicates and y always -1 in one and 1 in the other, tt = 18
    // and syy = 6, so between is 1, var is 1.2 and the index 0.83.
    const double between = (tt - syy - (reps - 1) * count * c * c) / (nn * reps * (reps - 1));
    const double var = (syy - count * c * c) / (count - 1);
    return var > 0 ? between / var : kNaN;
  };
  const double rr = static_cast<double>(rep);
  const double s = index(tt, syy, sum, rr);
  // Reached when the output does not vary, and also when y holds an infinity or NaN, which spreads
  // through the sums.
  if (std::isnan(s)) return {};
  std::vector<double> loo(rep);
  for (std::size_t r = 0; r < rep; ++r)
    loo[r] = index(tt - 2 * pr[r] + q[r], syy - q[r], sum - sy[r], rr - 1);
  const double m = mean(loo);
  double ss = 0;
  for (double x : loo) ss += (x - m) * (x - m);
  // The jackknife's standard error: the leave-one-out values share most of their data and differ
  // little, so their squares are scaled by (R - 1) / R and not divided by R - 1 as for independent
  // replicates.
  return {s, tfactor(rep) * std::sqrt((rr - 1) / rr * ss)};
}

}  // namespace korva::uncertainty

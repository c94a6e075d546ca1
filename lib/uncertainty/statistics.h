// The figures of a sample of model outputs: percentiles, and the errors of
// estimates made from R independent replicates. Plain functions over
// spans; the driver (uncertainty.h) puts them together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace korva::uncertainty {

// An estimate and its error: the half-width of a 95 % confidence interval
// (see witherror). NaN where there is no figure.
struct Estimate {
  double value = std::numeric_limits<double>::quiet_NaN();
  double error = std::numeric_limits<double>::quiet_NaN();
};

// The confidence of every error reported.
inline constexpr double kConfidence = 0.95;

// The p-th percentile, 0 <= p <= 100, of values sorted ascending (no NaN):
// NumPy's percentile with its default method 'linear' (Hyndman and Fan's
// type 7), bit for bit: h = (n - 1) (p / 100), the values at floor(h) and
// floor(h) + 1 interpolated by NumPy's lerp (a + (b - a) g, or
// b - (b - a)(1 - g) from g = 0.5). Where a neighbour is infinite the
// result is the infinity (NumPy gives NaN there), or the finite neighbour
// when its weight is 1. n = 0 gives NaN.
double percentile(std::span<const double> sorted, double p);

// The same on the union of sorted parts, without merging them: each order
// statistic found by bisection on the values' bit patterns, 64 steps of a
// binary search in every part.
double percentile(std::span<const std::span<const double>> sorted, double p);

// The p-th percentile of the union of R sorted replicates (equal sizes n,
// R >= 2) with its error, by Woodruff's interval (Woodruff 1952) on the
// replicates: the fraction F_r of replicate r at or below the percentile q
// (ties counted half) has the mean's error d = t_{0.975, R-1} s_F /
// sqrt(R), at least 1/N (one sample); the interval runs from the pooled
// percentile at p - 100 d to that at p + 100 d, and the error is its longer
// side from q, so that q +- error holds it. Unlike the spread of the
// replicates' own percentiles, this stays right where the replicates'
// fractions vary by less than a sample (nearly one-dimensional outputs of
// stratified points), as the pooled percentile is read from all N values.
Estimate percentilewitherror(std::span<const std::span<const double>> sorted, double p);

// The k-th smallest value (k from 0) of the union of sorted parts; k must
// be below their total size.
double kthsmallest(std::span<const std::span<const double>> sorted, std::size_t k);

// The quantile of Student's t with df degrees of freedom at probability p
// (Boost.Math).
double studentt(double p, double df);

// value with the error of the mean of R replicate estimates:
// t_{0.975, R-1} s / sqrt(R), s their sample standard deviation. When the
// replicates are not all finite, the error is 0 if they and value are the
// same infinity, else +inf. R >= 2.
Estimate witherror(double value, std::span<const double> replicates);

// The first-order sensitivity index S = Var(E[Y | X]) / Var(Y) of one
// input X from R independent replicates of n points each, every replicate
// holding exactly one point in each of the n equal-probability classes of
// X (as a scrambled Sobol net of n = 2^m points does in each coordinate).
// y[r * n + i] is point i of replicate r, cls[(r * n + i) * stride] its
// class, 0 .. n - 1 (stride: the classes of several inputs side by side).
//
// Estimator: one-way analysis of variance over the classes (the
// correlation ratio of McKay 1995 on replicated designs): two points of
// one class from different replicates share X to within the class and are
// otherwise independent, so the mean of their centred cross-products over
// all pairs of replicates and all classes estimates Var(E[Y | class]):
//   S = [sum_k (T_k^2 - Q_k) - (R - 1) N c^2] / (n R (R - 1))
//       / [(sum y^2 - N c^2) / (N - 1)],
// T_k, Q_k the sum and sum of squares of class k, c the mean, N = n R.
// The error: the delete-one-replicate jackknife of the same estimator,
// times t_{0.975, R-1}.
// Why this one: it needs no model runs beyond the N samples (Saltelli's or
// Jansen's pick-freeze designs cost N (d + 2)), and unlike given-data
// binning (Plischke, Borgonovo and Smith 2013) it has no noise bias to
// correct, since no point is paired with itself and the points paired
// are independent.
// ACCURACY: what bias remains is the ratio's, O(1/N), and the variance of
// E[Y | X] within a class, O(1/n^2) of Var(Y) for a smooth dependence.
// Measured on Ishigami's function (2048 to 32768 samples, R = 8 and 16,
// 300 seeds): no bias above 0.001, the error covering the published
// indices in 97 to 99 % of the seeds; the jackknife of a U-statistic is
// biased upwards (Efron and Stein 1981) and here gives 1.2 to 1.5 times
// the actual spread. Var(Y) = 0 gives NaN. R >= 3.
Estimate firstorder(std::span<const double> y, std::span<const std::uint32_t> cls,
                    std::size_t stride, std::size_t replicates);

}  // namespace korva::uncertainty

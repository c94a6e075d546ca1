// Percentiles as NumPy gives them, order statistics over sorted parts,
// replicate errors and the first-order sensitivity estimator on data whose
// answer is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "uncertainty/statistics.h"

namespace {

namespace u = korva::uncertainty;
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Statistics, PercentilesAreNumPysBitForBit) {
  // numpy.percentile(kData, p), NumPy 1.24 (references.py).
  std::vector<double> data{3.5, -1.25, 7.0, 0.1, 2.2, 2.2, 9.75, -4.0, 1e-3, 5.5, 6.125};
  std::sort(data.begin(), data.end());
  const struct {
    double p, value;
  } cases[] = {
      {0, -4.0},
      {5, -2.625},
      {12.5, -0.93725},
      {33.3, 0.7929999999999993},
      {50, 2.2},
      {90, 7.0},
      {95, 8.375},
      {99.9, 9.722500000000005},
      {100, 9.75},
  };
  for (const auto& c : cases) EXPECT_EQ(u::percentile(data, c.p), c.value) << c.p;
  EXPECT_EQ(u::percentile(std::vector<double>{4.5}, 37), 4.5);
  EXPECT_TRUE(std::isnan(u::percentile(std::vector<double>{}, 50)));
}

TEST(Statistics, InfiniteNeighboursGiveTheirInfinity) {
  const struct {
    std::vector<double> sorted;
    double p, value;
  } cases[] = {
      {{1, kInf}, 50, kInf},      {{1, kInf}, 0, 1},          {{1, 2, kInf}, 50, 2},
      {{1, 2, kInf}, 75, kInf},   {{-kInf, 1, 2}, 25, -kInf}, {{-kInf, 1, 2}, 50, 1},
      {{kInf, kInf}, 30, kInf},   {{-kInf, kInf}, 100, kInf},
  };
  for (const auto& c : cases) EXPECT_EQ(u::percentile(c.sorted, c.p), c.value) << c.p;
}

TEST(Statistics, OrderStatisticsOverSortedPartsAreThoseOfTheWhole) {
  std::mt19937_64 rng(8);
  std::uniform_int_distribution<int> small(-3, 3);
  std::normal_distribution<double> z;
  for (int trial = 0; trial < 60; ++trial) {
    const int parts = 1 + trial % 7;
    std::vector<std::vector<double>> v(parts);
    std::vector<double> all;
    for (int r = 0; r < parts; ++r) {
      const int n = (trial * 13 + r * 5) % 40;  // some parts empty
      for (int i = 0; i < n; ++i) {
        // Ties, signed zeros, infinities and wide exponents.
        const int kind = small(rng);
        const double x = kind == -3 ? -kInf : kind == 3 ? kInf : kind == 0 ? (i % 2 ? 0.0 : -0.0)
                         : kind == 1 ? 2.5 : z(rng) * std::pow(10.0, small(rng) * 50);
        v[r].push_back(x);
        all.push_back(x);
      }
      std::sort(v[r].begin(), v[r].end());
    }
    std::sort(all.begin(), all.end());
    std::vector<std::span<const double>> spans(v.begin(), v.end());
    for (std::size_t k = 0; k < all.size(); ++k)
      ASSERT_EQ(u::kthsmallest(spans, k), all[k]) << "trial " << trial << ", k = " << k;
    for (double p : {0.0, 1.0, 5.0, 50.0, 95.0, 99.5, 100.0}) {
      const double whole = u::percentile(all, p), pooled = u::percentile(spans, p);
      if (std::isnan(whole)) EXPECT_TRUE(std::isnan(pooled));
      else EXPECT_EQ(pooled, whole) << "trial " << trial << ", p = " << p;
    }
  }
  std::vector<std::span<const double>> none;
  EXPECT_THROW(u::kthsmallest(none, 0), std::out_of_range);
}

TEST(Statistics, APercentilesErrorIsNeverBelowOneSample) {
  // Four replicates alike: their fractions below agree, and the error is
  // still the step to the neighbouring values of the pooled sample.
  const std::vector<double> part{1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<std::span<const double>> same(4, part);
  const u::Estimate e = u::percentilewitherror(same, 50);
  EXPECT_EQ(e.value, 4.5);
  EXPECT_GT(e.error, 0);
  EXPECT_LE(e.error, 0.5);
  // The interval's longer side: a long upper tail widens it upwards.
  const std::vector<double> a{1, 2, 3, 100}, b{1.5, 2.5, 50, 200};
  const std::vector<std::span<const double>> skew{a, b, a, b};
  const u::Estimate s = u::percentilewitherror(skew, 75);
  EXPECT_GE(s.error, u::percentile(std::span<const std::span<const double>>(skew), 80) - s.value);
  const std::vector<double> shorter{1, 2, 3};
  const std::vector<std::span<const double>> unequal{a, shorter};
  EXPECT_THROW(u::percentilewitherror(unequal, 50), std::invalid_argument);
}

TEST(Statistics, StudentTQuantiles) {
  // {df, t_0.975}: references.py, the regularized incomplete beta solved.
  const struct {
    double df, t;
  } cases[] = {
      {3, 3.1824463052837095927},
      {7, 2.3646242515927853417},
      {15, 2.1314495455597756821},
      {31, 2.0395134463964084879},
  };
  for (const auto& c : cases) EXPECT_NEAR(u::studentt(0.975, c.df), c.t, 1e-14 * c.t) << c.df;
}

TEST(Statistics, ReplicateErrorIsTheTIntervalOfTheirMean) {
  // Four replicates 1, 2, 3, 4: s = sqrt(5/3), error t_(0.975, 3) s / 2.
  const std::vector<double> four{1, 2, 3, 4};
  const u::Estimate e = u::witherror(2.4, four);
  EXPECT_EQ(e.value, 2.4);
  EXPECT_NEAR(e.error, 3.1824463052837095927 * std::sqrt(5.0 / 3) / 2, 1e-14);
  EXPECT_EQ(u::witherror(7, std::vector<double>{7, 7, 7}).error, 0);
  EXPECT_EQ(u::witherror(kInf, std::vector<double>{kInf, kInf}).error, 0);
  EXPECT_EQ(u::witherror(kInf, std::vector<double>{kInf, 3}).error, kInf);
  EXPECT_EQ(u::witherror(2, std::vector<double>{1, kInf}).error, kInf);
  EXPECT_THROW(u::witherror(1, std::vector<double>{1}), std::invalid_argument);
}

// R replicates of n classes, y = g(class) + noise, noise independent of the
// class: S = Var_k g / (Var_k g + Var noise) exactly.
struct Synthetic {
  std::vector<double> y;
  std::vector<std::uint32_t> cls;
};
Synthetic synthetic(std::size_t rep, std::size_t n, double noise, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> z;
  Synthetic s;
  for (std::size_t r = 0; r < rep; ++r) {
    std::vector<std::uint32_t> order(n);
    for (std::size_t k = 0; k < n; ++k) order[k] = static_cast<std::uint32_t>(k);
    std::shuffle(order.begin(), order.end(), rng);  // classes in any order
    for (std::uint32_t k : order) {
      s.cls.push_back(k);
      s.y.push_back(std::sin(6.0 * (k + 0.5) / n) + noise * z(rng));
    }
  }
  return s;
}
double syntheticindex(std::size_t n, double noise) {
  double m = 0, v = 0;
  for (std::size_t k = 0; k < n; ++k) m += std::sin(6.0 * (k + 0.5) / n) / n;
  for (std::size_t k = 0; k < n; ++k) v += std::pow(std::sin(6.0 * (k + 0.5) / n) - m, 2) / n;
  return v / (v + noise * noise);
}

TEST(Statistics, FirstOrderIndexCoversTheTruthAsItsErrorSays) {
  // 200 data sets each of 8 independent replicates of 64 classes; the 95 %
  // error must cover the truth in at least 180 (expected 190, standard
  // deviation 3), and half the error in at most 175 (expected about 140):
  // an error wrong by a factor 2 either way fails.
  const std::size_t rep = 8, n = 64;
  for (double noise : {0.3, 1.5}) {
    const double truth = syntheticindex(n, noise);
    int covered = 0, halfcovered = 0;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
      const Synthetic s = synthetic(rep, n, noise, seed);
      const u::Estimate e = u::firstorder(s.y, s.cls, 1, rep);
      covered += std::abs(e.value - truth) <= e.error;
      halfcovered += std::abs(e.value - truth) <= e.error / 2;
    }
    EXPECT_GE(covered, 180) << "noise " << noise << ", S = " << truth;
    EXPECT_LE(halfcovered, 175) << "noise " << noise << ", S = " << truth;
  }
}

TEST(Statistics, FirstOrderIndexOfNoDependenceAndOfNoVariance) {
  // The class carries nothing: S near 0 within its error, either sign.
  const Synthetic s = synthetic(16, 256, 1.0, 3);
  std::vector<std::uint32_t> unrelated(s.cls.size());
  std::mt19937_64 rng(4);
  for (std::size_t r = 0; r < 16; ++r) {
    for (std::uint32_t k = 0; k < 256; ++k) unrelated[r * 256 + k] = k;
    std::shuffle(unrelated.begin() + r * 256, unrelated.begin() + (r + 1) * 256, rng);
  }
  const u::Estimate none = u::firstorder(s.y, unrelated, 1, 16);
  EXPECT_LE(std::abs(none.value), none.error);
  EXPECT_LT(none.error, 0.05);
  // A constant output has no variance to share.
  const std::vector<double> flat(16 * 256, 2.5);
  EXPECT_TRUE(std::isnan(u::firstorder(flat, s.cls, 1, 16).value));
  EXPECT_THROW(u::firstorder(flat, s.cls, 1, 2), std::invalid_argument);
  EXPECT_THROW(u::firstorder(flat, s.cls, 1, 7), std::invalid_argument);
}

}  // namespace

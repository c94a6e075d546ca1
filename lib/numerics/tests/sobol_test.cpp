// Scrambled Sobol points: the sequence is Boost's, the nets stay nets under
// the scramble, a scrambled point is uniform and a point depends on
// (seed, stream, position) alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <boost/random/sobol.hpp>

#include "numerics/sobol.h"

namespace {

using korva::ScrambledSobol;

std::vector<std::uint64_t> raw(const ScrambledSobol& s, std::uint64_t first, std::size_t count) {
  std::vector<std::uint64_t> out(count * s.dimensions());
  s.rawpoints(first, count, out);
  return out;
}
std::vector<std::uint64_t> scrambled(const ScrambledSobol& s, std::uint64_t first,
                                     std::size_t count) {
  std::vector<std::uint64_t> out(count * s.dimensions());
  s.points(first, count, out);
  return out;
}

TEST(Sobol, TheSequenceIsBoostsWithThePointZeroFirst) {
  // Boost.Random's documentation: the 2-d sequence in uniform_01 begins
  // 0.5, 0.5 / 0.75, 0.25 / 0.25, 0.75 / 0.375, 0.375 / 0.875, 0.875.
  const ScrambledSobol two(2, 0, 0);
  const auto p = raw(two, 0, 6);
  const double expected[] = {0, 0, 0.5, 0.5, 0.75, 0.25, 0.25, 0.75, 0.375, 0.375, 0.875, 0.875};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(p[i] * 0x1p-64, expected[i]) << i;

  // And further on, in 9 dimensions: position p is Boost's output p.
  const std::size_t d = 9, count = 5000;
  boost::random::sobol engine(d);
  const ScrambledSobol nine(d, 0, 0);
  const auto mine = raw(nine, 1, count);
  for (std::size_t i = 0; i < count * d; ++i) ASSERT_EQ(mine[i], engine()) << i;
  // Random access: a block from the middle is the same as the walk.
  const auto middle = raw(nine, 3001, 7);
  EXPECT_TRUE(std::equal(middle.begin(), middle.end(), mine.begin() + 3000 * d));
}

// Coordinate j of positions 0 .. 2^m - 1 (scrambled or not) takes each of
// the 2^m intervals [k/2^m, (k+1)/2^m) once, and the first two coordinates
// are a (0, m, 2)-net: one point in every box 2^-a by 2^-(m-a).
void expectnet(const std::vector<std::uint64_t>& p, std::size_t d, int m, const char* what) {
  const std::size_t n = std::size_t{1} << m;
  for (std::size_t j = 0; j < d; ++j) {
    std::vector<int> hits(n, 0);
    for (std::size_t i = 0; i < n; ++i) ++hits[m == 0 ? 0 : p[i * d + j] >> (64 - m)];
    EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int h) { return h == 1; }))
        << what << ": coordinate " << j << ", m = " << m;
  }
  for (int a = 1; a < m; ++a) {
    std::vector<int> hits(n, 0);
    for (std::size_t i = 0; i < n; ++i)
      ++hits[((p[i * d] >> (64 - a)) << (m - a)) | (p[i * d + 1] >> (64 - (m - a)))];
    EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int h) { return h == 1; }))
        << what << ": boxes 2^-" << a << " by 2^-" << m - a;
  }
}

TEST(Sobol, NetsStayNetsUnderTheScramble) {
  const std::size_t d = 12;
  const ScrambledSobol s(d, 20240611, 3);
  for (int m : {0, 1, 5, 10, 14}) {
    const std::size_t n = std::size_t{1} << m;
    expectnet(raw(s, 0, n), d, m, "raw");
    expectnet(scrambled(s, 0, n), d, m, "scrambled");
    // The next 2^m positions are a net as well.
    expectnet(scrambled(s, n, n), d, m, "second block");
  }
}

TEST(Sobol, TheScrambleIsNestedAndFillsTheLowDigits) {
  // Two coordinates sharing their first k digits share them scrambled, and
  // digit k then differs in both: Owen's tree of permutations.
  const std::uint64_t key = 0x1234'5678'9ABC'DEF0u;
  std::uint64_t state = 99;
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t x = korva::splitmix64(state++) & 0xFFFFFFFF00000000u;
    const int k = i % 32;
    const std::uint64_t y = x ^ (std::uint64_t{1} << (63 - k));  // differs first at digit k
    const std::uint64_t sx = korva::owenscramble(x, key), sy = korva::owenscramble(y, key);
    EXPECT_EQ(std::countl_zero(sx ^ sy), k) << std::hex << x;
  }
  // The low 32 digits of a point are filled, differently for each point.
  const ScrambledSobol s(1, 5, 0);
  const auto p = scrambled(s, 0, 4096);
  std::vector<std::uint64_t> low;
  for (std::uint64_t v : p) low.push_back(v & 0xFFFFFFFFu);
  std::sort(low.begin(), low.end());
  EXPECT_GT(std::unique(low.begin(), low.end()) - low.begin(), 4090);
}

TEST(Sobol, AScrambledPointIsUniformAndReplicatesIndependent) {
  // One position (7) in 3 dimensions over 20000 streams: every coordinate's
  // distribution within the Kolmogorov-Smirnov bound that a uniform passes
  // with probability 0.999 (1.95 / sqrt(n)), and coordinates of two streams
  // uncorrelated.
  const std::size_t streams = 20000, d = 3;
  std::vector<std::vector<double>> u(d);
  for (std::size_t r = 0; r < streams; ++r) {
    const auto p = scrambled(ScrambledSobol(d, 77, r), 7, 1);
    for (std::size_t j = 0; j < d; ++j) u[j].push_back(korva::unit(p[j]));
  }
  for (std::size_t j = 0; j < d; ++j) {
    std::vector<double> v = u[j];
    std::sort(v.begin(), v.end());
    double ks = 0;
    for (std::size_t i = 0; i < streams; ++i)
      ks = std::max({ks, std::abs(v[i] - double(i) / streams), std::abs(v[i] - double(i + 1) / streams)});
    EXPECT_LT(ks, 1.95 / std::sqrt(double(streams))) << "coordinate " << j;
  }
  double c = 0;
  for (std::size_t r = 0; r + 1 < streams; r += 2) c += (u[0][r] - 0.5) * (u[0][r + 1] - 0.5);
  // Mean of 10000 products of variance 1/144: 4.5 standard errors.
  EXPECT_LT(std::abs(c / (streams / 2)), 4.5 / 12 / std::sqrt(streams / 2.0));
}

TEST(Sobol, ScrambledNetsIntegrateUnbiasedAndFarBetterThanChance) {
  // f = prod_j (1 + (x_j - 1/2)) over [0,1]^5 has mean 1 and variance
  // (13/12)^5 - 1; 64 independent scrambles of 1024 points: their mean
  // within 4.5 standard errors of 1, their spread under a thousandth of what
  // plain Monte Carlo of 1024 points gives (Owen: O(n^-3) for smooth f).
  const std::size_t d = 5, n = 1024, reps = 64;
  std::vector<double> est;
  for (std::size_t r = 0; r < reps; ++r) {
    const auto p = scrambled(ScrambledSobol(d, 4242, r), 0, n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      double f = 1;
      for (std::size_t j = 0; j < d; ++j) f *= 1 + (korva::unit(p[i * d + j]) - 0.5);
      sum += f;
    }
    est.push_back(sum / n);
  }
  double m = 0, v = 0;
  for (double e : est) m += e / reps;
  for (double e : est) v += (e - m) * (e - m) / (reps - 1);
  EXPECT_LT(std::abs(m - 1), 4.5 * std::sqrt(v / reps));
  const double mcvariance = (std::pow(13.0 / 12, 5) - 1) / n;
  EXPECT_LT(v, mcvariance / 1000) << v << " against " << mcvariance;
  EXPECT_GT(v, 0);
}

TEST(Sobol, APointDependsOnSeedStreamAndPositionAlone) {
  const ScrambledSobol s(4, 11, 2);
  const auto whole = scrambled(s, 100, 300);
  // Any split into blocks gives the same words.
  std::vector<std::uint64_t> pieces;
  for (std::uint64_t first : {100, 101, 164, 399}) {
    const std::size_t count = first == 100 ? 1 : first == 101 ? 63 : first == 164 ? 235 : 1;
    const auto b = scrambled(s, first, count);
    pieces.insert(pieces.end(), b.begin(), b.end());
  }
  EXPECT_EQ(pieces, whole);
  EXPECT_EQ(scrambled(ScrambledSobol(4, 11, 2), 100, 300), whole);
  EXPECT_NE(scrambled(ScrambledSobol(4, 12, 2), 100, 300), whole);
  EXPECT_NE(scrambled(ScrambledSobol(4, 11, 3), 100, 300), whole);
  // A dimension's scramble does not depend on how many dimensions there are.
  const auto wider = scrambled(ScrambledSobol(6, 11, 2), 100, 1);
  EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 4, wider.begin()));

  std::vector<std::uint64_t> one(4);
  EXPECT_THROW(s.points(korva::kSobolMaxPositions, 1, one), std::out_of_range);
  EXPECT_THROW(s.points(0, 2, one), std::invalid_argument);
  EXPECT_THROW(ScrambledSobol(0, 1, 1), std::invalid_argument);
  EXPECT_THROW(ScrambledSobol(korva::kSobolMaxDimensions + 1, 1, 1), std::invalid_argument);
  EXPECT_NO_THROW(s.points(korva::kSobolMaxPositions - 1, 1, one));
}

TEST(Sobol, UnitIsStrictlyInsideAndExactFromTheTop) {
  EXPECT_EQ(korva::unit(0), 0x1p-53);
  EXPECT_EQ(korva::unit(~std::uint64_t{0}), 1 - 0x1p-53);
  EXPECT_EQ(1 - korva::unit(~std::uint64_t{0}), 0x1p-53);
  EXPECT_EQ(korva::unit(std::uint64_t{1} << 63), 0.5 + 0x1p-53);
}

}  // namespace

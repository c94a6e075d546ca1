// The uncertainty driver against independent values: the order a monotone
// output keeps, a pseudo-random Monte Carlo of 1.0E+07 samples, the
// published variance shares of test functions; its errors by their
// coverage over 200 seeds; its bytes over thread counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <span>
#include <stdexcept>
#include <vector>

#include "evaluation/core.h"
#include "uncertainty/uncertainty.h"

namespace {

namespace u = korva::uncertainty;
using u::Distribution;

// The test's own percentile (Hyndman and Fan type 7, plain lerp) of a
// column of the kept samples.
double percentileof(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const double h = (v.size() - 1) * p / 100;
  const std::size_t lo = static_cast<std::size_t>(h);
  if (lo + 1 >= v.size()) return v.back();
  return v[lo] + (h - lo) * (v[lo + 1] - v[lo]);
}

std::vector<double> column(const std::vector<double>& cols, std::size_t j, std::size_t n) {
  return {cols.begin() + j * n, cols.begin() + (j + 1) * n};
}

// Phi^-1 at 5, 50 and 95 % (references.py).
constexpr double kZ[] = {-1.644853626951472688, 0, 1.644853626951472688};

// ---------------------------------------------------------------------------
// One uncertain input, the output monotone in it: sorting the outputs sorts
// the inputs, so the output's percentile is the output at the input's
// percentile. Exactly so where the percentile falls on a sample (h an
// integer); between two samples the interpolation differs from the curve by
// g'' dx^2 / 8, below 1E-12 relative at 2^18 samples for these functions.

TEST(Uncertainty, AMonotoneOutputsPercentileIsTheOutputAtTheInputsPercentile) {
  const std::size_t n = 16 * 16384;
  std::vector<double> percentiles{5, 50, 95};
  for (std::size_t j : {std::size_t{1}, std::size_t{1000}, std::size_t{131072}, n - 2}) percentiles.push_back(100.0 * j / (n - 1));
  u::Settings s;
  s.samples = n;
  s.seed = 17;
  s.percentiles = percentiles;
  s.keep = true;
  s.threads = 8;
  const Distribution in[] = {u::fixed(5), u::lognormal(2, 3)};
  auto up = [](double x) { return std::pow(x, 0.7) + std::log(x); };
  auto down = [](double x) { return 1 / (1 + x); };
  const u::Figures f = u::run(in, 2, u::perpoint(2, 2, [&](auto x, auto y) {
                                y[0] = up(x[1]) * x[0];
                                y[1] = down(x[1]);
                              }), s);
  ASSERT_TRUE(f.issues.empty());
  const std::vector<double> x = column(f.inputs, 1, n);
  for (int i = 0; i < 3; ++i) {
    const double p = percentiles[i];
    const double yup = 5 * up(percentileof(x, p)), ydown = down(percentileof(x, 100 - p));
    EXPECT_NEAR(f.outputs[0].percentiles[i].value, yup, 1e-9 * std::abs(yup)) << p;
    EXPECT_NEAR(f.outputs[1].percentiles[i].value, ydown, 1e-9 * ydown) << p;
  }
  // On a sample: the output at the input's order statistic, exact but for
  // the rounding of h = (n - 1) p / 100 next to an integer.
  std::vector<double> sorted = x;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 3; i < percentiles.size(); ++i) {
    const std::size_t j = std::lround(percentiles[i] * (n - 1) / 100);
    const double yup = 5 * up(sorted[j]), ydown = down(sorted[n - 1 - j]);
    EXPECT_NEAR(f.outputs[0].percentiles[i].value, yup, 1e-14 * std::abs(yup)) << j;
    EXPECT_NEAR(f.outputs[1].percentiles[i].value, ydown, 1e-14 * ydown) << j;
  }
  // And against the distribution's own percentile: within twice the error
  // (four standard errors).
  for (int i = 0; i < 3; ++i) {
    const double exact = 5 * up(2 * std::pow(3.0, kZ[i]));
    const u::Estimate& e = f.outputs[0].percentiles[i];
    EXPECT_LE(std::abs(e.value - exact), 2 * e.error) << percentiles[i];
    EXPECT_LT(e.error, 2e-3 * std::abs(exact)) << percentiles[i];
  }
}

TEST(Uncertainty, MG23PercentilesAreTheFractionAtTheDiffusivitysPercentiles) {
  // A 0.1 cm sheet, one side, 24 hours; D log-normal, median 1.0E-09 cm2/s,
  // a factor 3: TAU = D t / l^2 log-normal, FM increasing in it.
  const std::size_t n = 16 * 16384;
  u::Settings s;
  s.samples = n;
  s.seed = 5;
  s.keep = true;
  s.threads = 8;
  const Distribution in[] = {u::lognormal(1e-9, 3), u::fixed(24), u::fixed(0.1)};
  auto fm = [](double d, double hours, double l) {
    return korva::fraction(korva::Module::MG23, d * hours * 3600 / (l * l), {}).fm;
  };
  const u::Figures f =
      u::run(in, 1, u::perpoint(3, 1, [&](auto x, auto y) { y[0] = fm(x[0], x[1], x[2]); }), s);
  ASSERT_TRUE(f.issues.empty());
  const std::vector<double> d = column(f.inputs, 0, n);
  for (int i = 0; i < 3; ++i) {
    const double p = s.percentiles[i];
    const double at = fm(percentileof(d, p), 24, 0.1);
    EXPECT_NEAR(f.outputs[0].percentiles[i].value, at, 1e-9 * at) << p;
    const double exact = fm(1e-9 * std::pow(3.0, kZ[i]), 24, 0.1);
    EXPECT_LE(std::abs(f.outputs[0].percentiles[i].value - exact), 2 * f.outputs[0].percentiles[i].error) << p;
  }
  // D explains all of FM's variance.
  EXPECT_NEAR(f.outputs[0].sensitivity[0].value, 1, 1e-3);
  EXPECT_EQ(f.outputs[0].sensitivity[1].value, 0);
}

// ---------------------------------------------------------------------------
// Three uncertain inputs, one of each law, through a closed form; the
// reference is a pseudo-random Monte Carlo (std::mt19937_64, the draws by
// the standard library's own distributions) of 1.0E+07 samples.

const Distribution kThree[] = {u::lognormal(2, 1.5), u::loguniform(0.1, 10), u::normal(1, 0.8)};
double three(double a, double b, double c) { return a * std::sqrt(b) / (1 + c) + 0.3 * c; }
const u::Model kThreeModel = u::perpoint(3, 1, [](auto x, auto y) { y[0] = three(x[0], x[1], x[2]); });
constexpr double kThreeLimit = 2.5;  // for P(Y > limit), about 0.2

struct Reference {
  double percentile[3], error[3];  // 5, 50, 95 %; 95 % half-widths
  double exceed, exceederror;
  double mean, meanerror;
};

const Reference& montecarlo() {
  static const Reference ref = [] {
    const std::size_t m = 10'000'000;
    std::mt19937_64 rng(20240611);
    std::normal_distribution<double> z;
    std::uniform_real_distribution<double> w(std::log(0.1), std::log(10.0));
    std::vector<double> y(m);
    double sum = 0, sum2 = 0;
    std::size_t above = 0;
    for (auto& v : y) {
      const double a = 2 * std::exp(std::log(1.5) * z(rng));
      const double b = std::exp(w(rng));
      double c;
      do c = 1 + 0.8 * z(rng);
      while (c <= 0);
      v = three(a, b, c);
      sum += v;
      sum2 += v * v;
      above += v > kThreeLimit;
    }
    Reference r;
    const double md = static_cast<double>(m);
    // A percentile's interval from the binomial count of samples below it.
    std::sort(y.begin(), y.end());
    const double ps[] = {0.05, 0.5, 0.95};
    for (int i = 0; i < 3; ++i) {
      const double half = 1.96 * std::sqrt(md * ps[i] * (1 - ps[i]));
      r.percentile[i] = percentileof(y, 100 * ps[i]);
      r.error[i] = (y[static_cast<std::size_t>(md * ps[i] + half)] -
                    y[static_cast<std::size_t>(md * ps[i] - half)]) / 2;
    }
    r.exceed = above / md;
    r.exceederror = 1.96 * std::sqrt(r.exceed * (1 - r.exceed) / md);
    r.mean = sum / md;
    r.meanerror = 1.96 * std::sqrt((sum2 / md - r.mean * r.mean) / md);
    return r;
  }();
  return ref;
}

u::Settings threesettings(std::size_t samples, std::uint64_t seed) {
  u::Settings s;
  s.samples = samples;
  s.seed = seed;
  s.limits = {{0, kThreeLimit}};
  s.threads = 4;
  return s;
}

TEST(Uncertainty, ThreeInputsAgreeWithAPseudoRandomMonteCarlo) {
  const Reference& ref = montecarlo();
  const u::Figures f = u::run(kThree, 1, kThreeModel, threesettings(16 * 4096, 3));
  ASSERT_TRUE(f.issues.empty());
  // Two 95 % half-widths combined, doubled: about 4 standard deviations.
  auto agree = [](const u::Estimate& e, double value, double error, const char* what) {
    EXPECT_LE(std::abs(e.value - value), 2 * std::hypot(e.error, error))
        << what << ": " << e.value << " +- " << e.error << " against " << value << " +- " << error;
    EXPECT_GT(e.error, 0) << what;
  };
  const u::OutputFigures& y = f.outputs[0];
  agree(y.percentiles[0], ref.percentile[0], ref.error[0], "5 %");
  agree(y.percentiles[1], ref.percentile[1], ref.error[1], "50 %");
  agree(y.percentiles[2], ref.percentile[2], ref.error[2], "95 %");
  agree(f.exceedance[0], ref.exceed, ref.exceederror, "P(Y > 2.5)");
  agree(y.mean, ref.mean, ref.meanerror, "mean");
  // The Sobol points at 65536 samples beat 1.0E+07 pseudo-random ones on
  // the mean, and come within a factor 10 of them on the percentiles.
  EXPECT_LT(y.mean.error, ref.meanerror);
  for (int i = 0; i < 3; ++i) EXPECT_LT(y.percentiles[i].error, 10 * ref.error[i]) << i;
}

TEST(Uncertainty, ErrorsCoverTheTrueErrorAsTheySay) {
  // 200 seeds of 16 x 64 samples: each 95 % error must cover the distance
  // to the Monte Carlo value (whose own error is a twentieth or less of
  // these) in at least 180 seeds (a true 95 %: 190, standard deviation 3),
  // and half of it in at most 175 (a true 95 %: about 140). An error half
  // as large covers about 140, one twice as large about 195 with its half
  // covering 190: either fails. Measured: percentiles 193 to 198 (halves
  // 150 to 160), exceedance 186 (141).
  const Reference& ref = montecarlo();
  const double truth[] = {ref.percentile[0], ref.percentile[1], ref.percentile[2], ref.exceed};
  const char* names[] = {"5 %", "50 %", "95 %", "P(Y > 2.5)"};
  int covered[4] = {}, halfcovered[4] = {};
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    const u::Figures f = u::run(kThree, 1, kThreeModel, threesettings(16 * 64, seed));
    const u::Estimate e[] = {f.outputs[0].percentiles[0], f.outputs[0].percentiles[1],
                             f.outputs[0].percentiles[2], f.exceedance[0]};
    for (int i = 0; i < 4; ++i) {
      covered[i] += std::abs(e[i].value - truth[i]) <= e[i].error;
      halfcovered[i] += std::abs(e[i].value - truth[i]) <= e[i].error / 2;
    }
    if (seed == 1) {
      for (int i = 0; i < 3; ++i) ASSERT_LT(ref.error[i], e[i].error / 20) << names[i];
    }
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(covered[i], 180) << names[i];
    EXPECT_LE(halfcovered[i], 175) << names[i];
  }
}

// ---------------------------------------------------------------------------
// Sensitivity: variance shares known in closed form.

TEST(Uncertainty, AdditiveModelGivesBackItsVarianceShares) {
  // Y = 2 X1 + 3 X2 + 4 X3 + 0 X4 + X5 with X1 normal(10, 1) (the cut at 0
  // ten standard deviations away: variance 1), X2 = e^U log-uniform on
  // [1, e] (variance (e^2 - 1)/2 - (e - 1)^2), X3 log-normal with sigma 0.5
  // (variance (e^0.25 - 1) e^0.25), X4 spread but unused, X5 fixed.
  const double e = std::numbers::e;
  const double v[] = {4 * 1, 9 * ((e * e - 1) / 2 - (e - 1) * (e - 1)),
                      16 * (std::exp(0.25) - 1) * std::exp(0.25)};
  const double total = v[0] + v[1] + v[2];
  const Distribution in[] = {u::normal(10, 1), u::loguniform(1, e), u::lognormal(1, std::exp(0.5)),
                             u::lognormal(1, 2), u::fixed(7)};
  u::Settings s;
  s.samples = 16 * 4096;
  s.seed = 99;
  const u::Figures f = u::run(in, 1, u::perpoint(5, 1, [](auto x, auto y) {
                                y[0] = 2 * x[0] + 3 * x[1] + 4 * x[2] + 0 * x[3] + x[4];
                              }), s);
  const auto& sens = f.outputs[0].sensitivity;
  for (int i = 0; i < 3; ++i) {
    EXPECT_LE(std::abs(sens[i].value - v[i] / total), sens[i].error) << "X" << i + 1;
    EXPECT_LT(sens[i].error, 0.01) << "X" << i + 1;
  }
  EXPECT_LE(std::abs(sens[3].value), sens[3].error);  // unused: 0 within its error
  EXPECT_EQ(sens[4].value, 0);                         // no spread: 0 exactly
  EXPECT_EQ(sens[4].error, 0);
  EXPECT_EQ(f.uncertain, 4u);
}

// Ishigami's function, a = 7, b = 0.1, X_i uniform on [-pi, pi] (drawn as
// ln of a log-uniform on [1, e^2pi], minus pi): V1 = (1 + b pi^4/5)^2 / 2,
// V2 = a^2/8, V3 = 0, V = a^2/8 + b pi^4/5 + b^2 pi^8/18 + 1/2 (Sobol' and
// Levitan 1999; S1 = 0.3139, S2 = 0.4424, S3 = 0).
const double kPi = std::numbers::pi;
const Distribution kIshigami[3] = {u::loguniform(1, std::exp(2 * kPi)), u::loguniform(1, std::exp(2 * kPi)),
                                   u::loguniform(1, std::exp(2 * kPi))};
const u::Model kIshigamiModel = u::perpoint(3, 1, [](auto x, auto y) {
  const double a = std::log(x[0]) - kPi, b = std::log(x[1]) - kPi, c = std::log(x[2]) - kPi;
  y[0] = std::sin(a) + 7 * std::sin(b) * std::sin(b) + 0.1 * std::pow(c, 4) * std::sin(a);
});
std::vector<double> ishigamishares() {
  const double p4 = std::pow(kPi, 4);
  const double v1 = 0.5 * std::pow(1 + 0.1 * p4 / 5, 2), v2 = 49.0 / 8;
  const double v = 49.0 / 8 + 0.1 * p4 / 5 + 0.01 * p4 * p4 / 18 + 0.5;
  return {v1 / v, v2 / v, 0};
}

TEST(Uncertainty, IshigamiFirstOrderIndicesAsPublished) {
  const std::vector<double> shares = ishigamishares();
  EXPECT_NEAR(shares[0], 0.3139, 1e-4);
  EXPECT_NEAR(shares[1], 0.4424, 1e-4);
  u::Settings s;
  s.samples = 16 * 8192;
  s.seed = 1;
  const u::Figures f = u::run(kIshigami, 1, kIshigamiModel, s);
  for (int i = 0; i < 3; ++i) {
    const u::Estimate& e = f.outputs[0].sensitivity[i];
    EXPECT_LE(std::abs(e.value - shares[i]), e.error) << "X" << i + 1;
    EXPECT_LT(e.error, 0.01) << "X" << i + 1;
  }
  // The variance itself: V = 13.8446 (sd 3.7208).
  EXPECT_NEAR(f.outputs[0].sd.value, 3.7208, 0.01);
}

TEST(Uncertainty, SensitivityErrorsCoverAsTheySay) {
  // 200 seeds of 16 x 128 samples of Ishigami: the 95 % error covers the
  // published index in at least 180. The jackknife errs on the safe side
  // (by 1.2 to 1.5 times here): half the error covers in 150 to 175, so
  // the second bound, 190, fails an error twice as loose as this one.
  const std::vector<double> shares = ishigamishares();
  int covered[3] = {}, halfcovered[3] = {};
  u::Settings s;
  s.samples = 16 * 128;
  s.threads = 4;
  for (s.seed = 1; s.seed <= 200; ++s.seed) {
    const u::Figures f = u::run(kIshigami, 1, kIshigamiModel, s);
    for (int i = 0; i < 3; ++i) {
      const u::Estimate& e = f.outputs[0].sensitivity[i];
      covered[i] += std::abs(e.value - shares[i]) <= e.error;
      halfcovered[i] += std::abs(e.value - shares[i]) <= e.error / 2;
    }
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(covered[i], 180) << "X" << i + 1;
    EXPECT_LE(halfcovered[i], 190) << "X" << i + 1;
  }
}

// ---------------------------------------------------------------------------
// Reproducibility.

bool samebytes(const u::Estimate& a, const u::Estimate& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
bool samebytes(const u::Figures& a, const u::Figures& b) {
  if (a.outputs.size() != b.outputs.size() || a.exceedance.size() != b.exceedance.size() ||
      a.inputs.size() != b.inputs.size() || a.values.size() != b.values.size())
    return false;
  for (std::size_t o = 0; o < a.outputs.size(); ++o) {
    const auto &x = a.outputs[o], &y = b.outputs[o];
    if (!samebytes(x.mean, y.mean) || !samebytes(x.sd, y.sd) || x.failed != y.failed) return false;
    for (std::size_t i = 0; i < x.percentiles.size(); ++i)
      if (!samebytes(x.percentiles[i], y.percentiles[i])) return false;
    for (std::size_t i = 0; i < x.sensitivity.size(); ++i)
      if (!samebytes(x.sensitivity[i], y.sensitivity[i])) return false;
  }
  for (std::size_t i = 0; i < a.exceedance.size(); ++i)
    if (!samebytes(a.exceedance[i], b.exceedance[i])) return false;
  return std::memcmp(a.inputs.data(), b.inputs.data(), a.inputs.size() * sizeof(double)) == 0 &&
         std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(double)) == 0;
}

// MG26 at its model values: TAU and ALPHA uncertain, two outputs.
const Distribution kMG26[] = {u::lognormal(0.05, 3), u::loguniform(0.1, 100)};
const u::Model kMG26Model = u::perpoint(2, 2, [](auto x, auto y) {
  y[0] = korva::fraction(korva::Module::MG26, x[0], {x[1]}).fm;
  y[1] = y[0] * x[1];
});

TEST(Uncertainty, SameSeedSameBytesOnAnyThreadCount) {
  u::Settings s;
  s.samples = 16 * 1024;
  s.seed = 2024;
  s.percentiles = {1, 5, 50, 95, 99};
  s.limits = {{0, 0.2}, {1, 1.5}, {0, 0.5}};
  s.keep = true;
  s.threads = 1;
  const u::Figures one = u::run(kMG26, 2, kMG26Model, s);
  for (unsigned t : {15u, 4u, 7u}) {
    s.threads = t;
    EXPECT_TRUE(samebytes(u::run(kMG26, 2, kMG26Model, s), one)) << t << " threads";
  }
  // A caller's executor, here every task in reverse order on this thread,
  // each counted: the same bytes, every task once.
  std::vector<int> ran;
  s.executor = [&ran](std::size_t tasks, const std::function<void(std::size_t)>& task) {
    ran.assign(tasks, 0);
    for (std::size_t t = tasks; t-- > 0;) {
      ++ran[t];
      task(t);
    }
  };
  EXPECT_TRUE(samebytes(u::run(kMG26, 2, kMG26Model, s), one)) << "executor";
  EXPECT_TRUE(std::all_of(ran.begin(), ran.end(), [](int n) { return n == 1; }));
  // A model that throws through the executor: the lowest block's
  // exception, after every task has run.
  const u::Model throws = [](std::span<const double> x, std::span<double>) {
    throw std::runtime_error(x[0] < 0.05 ? "low" : "high");
  };
  try {
    u::run(kMG26, 2, throws, s);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    // Block 0 begins with sample 0; every task ran, the last one (in this
    // order) being block 0.
    EXPECT_EQ(ran.front(), 1);
    const std::vector<double> x0 = u::draw(kMG26, s, 0);
    EXPECT_STREQ(e.what(), x0[0] < 0.05 ? "low" : "high");
  }
  s.executor = nullptr;
  // A different seed: other samples, the figures within their errors.
  s.seed = 2025;
  const u::Figures other = u::run(kMG26, 2, kMG26Model, s);
  EXPECT_NE(other.values, one.values);
  // Two 95 % errors combined, doubled: about four standard deviations.
  auto within = [](const u::Estimate& a, const u::Estimate& b, const char* what, std::size_t i) {
    EXPECT_LE(std::abs(a.value - b.value), 2 * std::hypot(a.error, b.error)) << what << " " << i;
  };
  for (std::size_t o = 0; o < 2; ++o) {
    within(one.outputs[o].mean, other.outputs[o].mean, "mean", o);
    within(one.outputs[o].sd, other.outputs[o].sd, "sd", o);
    for (std::size_t i = 0; i < 5; ++i) within(one.outputs[o].percentiles[i], other.outputs[o].percentiles[i], "percentile", i);
    for (std::size_t i = 0; i < 2; ++i) within(one.outputs[o].sensitivity[i], other.outputs[o].sensitivity[i], "sensitivity", i);
  }
  for (std::size_t i = 0; i < 3; ++i) within(one.exceedance[i], other.exceedance[i], "exceedance", i);
}

TEST(Uncertainty, ASamplesInputsAreDrawnAgainAlone) {
  u::Settings s = threesettings(16 * 256, 8);
  s.keep = true;
  const u::Figures f = u::run(kThree, 1, kThreeModel, s);
  s.limits = {{5, 1}};  // outputs are not draw's business
  for (std::size_t sample : {0, 1, 255, 256, 3000, 4095}) {
    const std::vector<double> x = u::draw(kThree, s, sample);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(x[j], f.inputs[j * s.samples + sample]) << sample;
    EXPECT_EQ(f.values[sample], three(x[0], x[1], x[2]));
  }
  EXPECT_THROW(u::draw(kThree, s, s.samples), std::invalid_argument);
  s.samples = 1000;
  EXPECT_THROW(u::draw(kThree, s, 0), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// What the driver refuses and what a model may fail at.

TEST(Uncertainty, SettingsRefusedAsData) {
  const Distribution good[] = {u::lognormal(1, 2)};
  const Distribution bad[] = {u::fixed(1), u::loguniform(3, 2)};
  auto settings = [](auto change) {
    u::Settings s;
    change(s);
    return s;
  };
  const struct {
    std::span<const Distribution> inputs;
    std::size_t outputs;
    u::Settings s;
    u::Subject subject;
    std::size_t index;
    const char* message;
  } cases[] = {
      {bad, 1, {}, u::Subject::input, 1, "the greatest value 2 is below the least 3"},
      {good, 0, {}, u::Subject::outputs, 0, "the model has no outputs"},
      {good, 1, settings([](auto& s) { s.samples = 4000; }), u::Subject::samples, 0,
       "4000 samples are not 16 replicates of a power of two points (at least 2): 4096 are"},
      {good, 1, settings([](auto& s) { s.samples = 16; }), u::Subject::samples, 0,
       "16 samples are not 16 replicates of a power of two points (at least 2): 32 are"},
      {good, 1, settings([](auto& s) { s.replicates = 3; }), u::Subject::replicates, 0,
       "3 replicates: the errors need at least 4"},
      {good, 1, settings([](auto& s) { s.percentiles = {5, 100.5}; }), u::Subject::percentile, 1,
       "a percentile lies from 0 to 100"},
      {good, 2, settings([](auto& s) { s.limits = {{1, 0.5}, {2, 0.5}}; }), u::Subject::limit, 1,
       "the limit is on output 2 of 2"},
      {good, 1, settings([](auto& s) { s.limits = {{0, std::nan("")}}; }), u::Subject::limit, 0,
       "the limit is not a number"},
  };
  for (const auto& c : cases) {
    std::atomic<int> calls{0};
    const u::Figures f = u::run(c.inputs, c.outputs, [&](auto, auto) { ++calls; }, c.s);
    ASSERT_EQ(f.issues.size(), 1u) << c.message;
    EXPECT_EQ(f.issues[0].subject, c.subject) << c.message;
    EXPECT_EQ(f.issues[0].index, c.index) << c.message;
    EXPECT_EQ(f.issues[0].message, c.message);
    EXPECT_EQ(calls, 0) << c.message;
    EXPECT_EQ(u::check(c.inputs, c.outputs, c.s).size(), 1u) << c.message;
  }
  EXPECT_EQ(u::validsamples(1, 16), 32u);
  EXPECT_EQ(u::validsamples(4096, 16), 4096u);
  EXPECT_EQ(u::validsamples(4097, 16), 8192u);
  EXPECT_EQ(u::validsamples(1000, 5), 1280u);
}

TEST(Uncertainty, FailedSamplesAreCountedAndNamed) {
  // Output 0 has no value where the log-normal draws above 3; output 1
  // always has one.
  u::Settings s = threesettings(16 * 256, 4);
  s.keep = true;
  s.limits = {{0, 1}, {1, 1}};
  const u::Figures f = u::run(kThree, 2, u::perpoint(3, 2, [](auto x, auto y) {
                                y[0] = x[0] > 3 ? std::nan("") : x[0];
                                y[1] = x[0];
                              }), s);
  const std::vector<double> a = column(f.inputs, 0, s.samples);
  const auto first = std::find_if(a.begin(), a.end(), [](double v) { return v > 3; });
  EXPECT_EQ(f.outputs[0].failed, static_cast<std::size_t>(std::count_if(a.begin(), a.end(), [](double v) { return v > 3; })));
  EXPECT_EQ(f.outputs[0].firstfailed, static_cast<std::size_t>(first - a.begin()));
  EXPECT_TRUE(std::isnan(f.outputs[0].percentiles[1].value));
  EXPECT_TRUE(std::isnan(f.outputs[0].mean.value));
  EXPECT_TRUE(std::isnan(f.outputs[0].sensitivity[0].value));
  EXPECT_TRUE(std::isnan(f.exceedance[0].value));
  EXPECT_EQ(f.outputs[1].failed, 0u);
  EXPECT_NEAR(f.outputs[1].percentiles[1].value, 2, f.outputs[1].percentiles[1].error);
  EXPECT_FALSE(std::isnan(f.exceedance[1].value));

  // A model that throws ends the run with its exception.
  s.limits.clear();
  EXPECT_THROW(u::run(kThree, 1, [](auto, auto) { throw std::runtime_error("model"); }, s),
               std::runtime_error);
}

TEST(Uncertainty, InfiniteOutputsAndFixedInputs) {
  // An output infinite in a fifth of the samples (a time never reached):
  // percentiles below that share stay finite, those above are infinite.
  u::Settings s = threesettings(16 * 256, 6);
  s.percentiles = {50, 90};
  s.limits = {{0, 1e300}};
  const Distribution in[] = {u::loguniform(1, 10)};
  const u::Figures f = u::run(in, 1, u::perpoint(1, 1, [](auto x, auto y) {
                                y[0] = x[0] > std::pow(10.0, 0.8) ? INFINITY : x[0];
                              }), s);
  const u::OutputFigures& y = f.outputs[0];
  EXPECT_NEAR(y.percentiles[0].value, std::sqrt(10.0), y.percentiles[0].error);
  EXPECT_EQ(y.percentiles[1].value, INFINITY);
  EXPECT_EQ(y.percentiles[1].error, 0);
  EXPECT_NEAR(f.exceedance[0].value, 0.2, f.exceedance[0].error);
  EXPECT_TRUE(std::isnan(y.sensitivity[0].value));  // no finite variance

  // Nothing uncertain: every sample the same, no error, no variance.
  const Distribution none[] = {u::fixed(3), u::lognormal(2, 1)};
  const u::Figures g = u::run(none, 1, u::perpoint(2, 1, [](auto x, auto y) { y[0] = x[0] * x[1]; }), s);
  EXPECT_EQ(g.uncertain, 0u);
  EXPECT_EQ(g.outputs[0].percentiles[0].value, 6);
  EXPECT_EQ(g.outputs[0].percentiles[0].error, 0);
  EXPECT_EQ(g.outputs[0].sensitivity[0].value, 0);
  EXPECT_EQ(g.outputs[0].sensitivity[1].value, 0);  // a geometric sd of 1
  // No inputs at all: the model still runs at every sample.
  const u::Figures h = u::run({}, 1, u::perpoint(0, 1, [](auto, auto y) { y[0] = 7; }), s);
  EXPECT_EQ(h.outputs[0].failed, 0u);
  EXPECT_EQ(h.outputs[0].percentiles[1].value, 7);
}

}  // namespace

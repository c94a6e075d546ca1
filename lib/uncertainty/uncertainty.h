// What a model's outputs are worth when its inputs are uncertain: the
// percentiles of each output, the probability that an output exceeds a
// limit, and the share of an output's variance each input explains, each
// with the error of its estimate. Model-agnostic: the model is any
// function from a block of input points to their outputs; the front doors
// (korva-batch, Python) say which fields are the inputs and outputs.
//
// Inputs are independent, each with its own distribution (distribution.h).
// Sampling: R replicates (Settings::replicates, default 16) of n = N / R
// points, n a power of two; replicate r is the scrambled Sobol net of n
// points (numerics/sobol.h) under its own scramble, drawn from (seed, r),
// in as many dimensions as there are inputs with spread (the others keep
// their value), each coordinate mapped through its input's inverse
// distribution function. Sample s is replicate s / n, position s % n: its
// inputs depend on (seed, s) alone, so every figure is the same bytes
// whatever the thread count, and the model is called on fixed blocks of
// samples in any order on any thread.
//
// Figures, for each output over all N samples:
//   percentiles  NumPy's default ('linear') percentile of the N values;
//   mean, sd     their mean and standard deviation (divisor N - 1);
//   exceedance   the fraction of the N values above the limit (strictly);
//   sensitivity  the first-order index Var(E[Y | X_i]) / Var(Y) of each
//                input, by the one-way analysis of variance over the n
//                equal-probability classes of X_i that each replicate
//                fills once (statistics.h, firstorder): no model
//                evaluations beyond the N; 0 for an input without spread.
// Errors: the half-width of a 95 % confidence interval from the R
// independent replicates. Mean, sd, exceedance: t_{0.975, R-1} s / sqrt(R),
// s the standard deviation of the same figure over the replicates (each on
// its n points), for the exceedance at least 1/N. Percentiles: Woodruff's
// interval (statistics.h, percentilewitherror): the replicates' fractions
// below the pooled percentile give its probability's error, read back
// through the pooled sample. Sensitivity: the delete-one-replicate
// jackknife, times the same t.
// ACCURACY: the errors are measured, not bounded. Against a pseudo-random
// Monte Carlo of 1.0E+07 samples (three inputs, one of each law; 400 seeds
// at each of 1024, 4096 and 16384 samples) the 95 % error covers the true
// error of the 5th, 50th and 95th percentiles in 95.5 to 98 % of the
// seeds (Woodruff's interval leans to the safe side: the RMS error is 0.8
// to 0.9 of error / 1.96), of an exceedance of about 0.2 in 94 to 95 %,
// of the mean in 93 to 95 %; on Ishigami's function (200 seeds of 2048)
// the sensitivity error covers the published indices in 96 to 99.5 %, the
// jackknife erring on the safe side (1.2 to 1.5 times the actual spread).
// An output whose values are all one number has no variance to share: its
// sensitivities are NaN. Infinite values (a time never reached) keep the
// percentiles meaningful (infinite above their share) and make the mean,
// sd and sensitivities infinite or NaN.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "uncertainty/distribution.h"
#include "uncertainty/statistics.h"

namespace korva::uncertainty {

inline constexpr std::size_t kDefaultSamples = 4096;
inline constexpr std::size_t kDefaultReplicates = 16;
inline constexpr std::size_t kLeastReplicates = 4;

// The model on a block of points: inputs holds count rows of one value per
// distribution, row-major; outputs count rows of one value per output, to
// be filled (NaN: no value for that sample). Called on disjoint blocks from
// many threads at once; it must not throw (an exception ends the run and is
// rethrown, the one of the lowest block).
using Model = std::function<void(std::span<const double> inputs, std::span<double> outputs)>;

// A block model from f(point, outputs) on one point at a time (spans of
// `inputs` and `outputs` values).
// (The points counted by their outputs: a model of no inputs has points
// too.)
template <class F>
Model perpoint(std::size_t inputs, std::size_t outputs, F f) {
  return [=](std::span<const double> x, std::span<double> y) {
    for (std::size_t i = 0; i * outputs < y.size(); ++i)
      f(x.subspan(i * inputs, inputs), y.subspan(i * outputs, outputs));
  };
}

// P(output > value) is wanted.
struct Limit {
  std::size_t output = 0;
  double value = 0;
};

struct Settings {
  std::size_t samples = kDefaultSamples;        // N: replicates times a power of two
  std::size_t replicates = kDefaultReplicates;  // R, at least 4
  std::uint64_t seed = 0;
  std::vector<double> percentiles{5, 50, 95};   // in percent, 0 to 100
  std::vector<Limit> limits;
  unsigned threads = 0;  // 0: every core; 1: the caller's thread alone
  bool keep = false;     // return the samples (Figures::inputs, values)
  // Where set, the run's work goes through it instead of threads of the
  // run's own (threads is then not used): it must call task(0) ..
  // task(tasks - 1), each once, on any threads, and return when all have
  // ended (task does not throw). For a caller with a scheduler of its own
  // (korva-batch's oneTBB arena), so that runs nested in its work share
  // its threads instead of each starting as many again. The figures do not
  // depend on it.
  std::function<void(std::size_t tasks, const std::function<void(std::size_t)>& task)> executor;
};

// A setting refused, as data: which one, and why.
enum class Subject : std::uint8_t { input, outputs, samples, replicates, percentile, limit };
struct Issue {
  Subject subject;
  std::size_t index = 0;  // the input, percentile or limit (by position); else 0
  std::string message;    // "the geometric standard deviation 0.5 is below 1"
};

struct OutputFigures {
  // Samples where the model gave NaN; when there are any, every figure of
  // this output is NaN and firstfailed names the first such sample.
  std::size_t failed = 0;
  std::size_t firstfailed = 0;
  Estimate mean;
  Estimate sd;
  std::vector<Estimate> percentiles;  // one per Settings::percentiles
  std::vector<Estimate> sensitivity;  // one per input
};

struct Figures {
  std::vector<Issue> issues;  // not empty: the settings were refused, nothing ran
  std::size_t samples = 0;
  std::size_t replicates = 0;
  std::size_t uncertain = 0;  // inputs with spread (the Sobol dimensions)
  std::vector<OutputFigures> outputs;
  std::vector<Estimate> exceedance;  // one per Settings::limits
  // With Settings::keep, one column per input and per output, each
  // `samples` long: inputs[j * samples + s] is input j of sample s,
  // values[o * samples + s] output o.
  std::vector<double> inputs;
  std::vector<double> values;
};

// The settings' issues; empty when run will take them.
std::vector<Issue> check(std::span<const Distribution> inputs, std::size_t outputs,
                         const Settings& settings);

// Every output's figures over settings.samples samples (see above), on
// settings.threads threads.
Figures run(std::span<const Distribution> inputs, std::size_t outputs, const Model& model,
            const Settings& settings);

// The inputs of sample s as run gives them to the model: to name a failed
// sample's values (std::invalid_argument for settings run refuses or s
// not below settings.samples; the limits are not looked at).
std::vector<double> draw(std::span<const Distribution> inputs, const Settings& settings,
                         std::size_t sample);

// The least sample count run takes at or above requested with these
// replicates (replicates times a power of two, at least 2).
std::size_t validsamples(std::size_t requested, std::size_t replicates);

}  // namespace korva::uncertainty

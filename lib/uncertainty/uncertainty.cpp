// The uncertainty driver: the samples, the model on them over many threads,
// and the figures in a fixed order of reduction (see uncertainty.h).
#include "uncertainty/uncertainty.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "io/cores.h"
#include "numerics/sobol.h"

namespace korva::uncertainty {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Samples per model call: large enough that a call costs little next to
// the model, small enough to keep every core busy on 1.0E+05 samples.
constexpr std::size_t kBlock = 256;

std::string count(std::size_t n) { return std::to_string(n); }

unsigned threadcount(unsigned asked) {
  return asked > 0 ? asked : cores();
}

// fn(task) for every task in 0 .. tasks - 1, on up to `threads` threads
// (the caller's among them), or through the settings' executor; each task
// wherever a thread is free. The exception of the lowest task that throws
// is rethrown after all end.
template <class Fn>
void parallel(const Settings& s, std::size_t tasks, Fn&& fn) {
  if (tasks == 0) return;
  const unsigned threads = threadcount(s.threads);
  std::atomic<std::size_t> next{0};
  std::mutex guard;
  std::optional<std::size_t> failedtask;
  std::exception_ptr failure;
  auto one = [&](std::size_t t) {
    try {
      fn(t);
    } catch (...) {
      std::lock_guard<std::mutex> lock(guard);
      if (!failedtask || t < *failedtask) {
        failedtask = t;
        failure = std::current_exception();
      }
    }
  };
  auto work = [&] {
    for (std::size_t t; (t = next.fetch_add(1)) < tasks;) one(t);
  };
  if (s.executor) {
    s.executor(tasks, one);
    if (failure) std::rethrow_exception(failure);
    return;
  }
  const std::size_t helpers = std::min<std::size_t>(threads, tasks) - 1;
  std::vector<std::thread> pool;
  pool.reserve(helpers);
  for (std::size_t i = 0; i < helpers; ++i) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

// What the samples are made of: the inputs with spread and a scramble per
// replicate.
struct Design {
  std::size_t n = 0;     // points per replicate
  int digits = 0;        // log2(n): a coordinate's class is its top digits
  std::vector<std::size_t> uncertain;  // the inputs with spread
  std::vector<ScrambledSobol> replicates;

  Design(std::span<const Distribution> inputs, const Settings& s)
      : n(s.samples / s.replicates), digits(std::countr_zero(n)) {
    for (std::size_t j = 0; j < inputs.size(); ++j)
      if (spread(inputs[j])) uncertain.push_back(j);
    if (!uncertain.empty())
      for (std::size_t r = 0; r < s.replicates; ++r)
        replicates.emplace_back(uncertain.size(), s.seed, r);
  }

  // Samples first .. first + count - 1, all in one replicate: their inputs
  // as rows of x, and (when cls is not empty) each uncertain coordinate's
  // class as rows of cls. points: scratch of count * uncertain.
  void fill(std::span<const Distribution> inputs, std::size_t first, std::size_t count,
            std::span<double> x, std::span<std::uint32_t> cls,
            std::vector<std::uint64_t>& points) const {
    const std::size_t d = inputs.size(), du = uncertain.size();
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t j = 0; j < d; ++j) x[i * d + j] = inputs[j].a;
    if (du == 0) return;
    points.resize(count * du);
    replicates[first / n].points(first % n, count, points);
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t k = 0; k < du; ++k) {
        const std::uint64_t y = points[i * du + k];
        x[i * d + uncertain[k]] = quantile(inputs[uncertain[k]], unit(y));
        if (!cls.empty())
          cls[i * du + k] = digits == 0 ? 0 : static_cast<std::uint32_t>(y >> (64 - digits));
      }
  }
};

// One replicate's figures of one output.
struct ReplicateFigures {
  double mean = kNaN, var = kNaN;
  std::vector<double> above;  // samples above each limit on this output, in limits' order
};

}  // namespace

std::size_t validsamples(std::size_t requested, std::size_t replicates) {
  if (replicates == 0) return 0;
  const std::size_t per = std::max<std::size_t>(2, (requested + replicates - 1) / replicates);
  return std::bit_ceil(per) * replicates;
}

std::vector<Issue> check(std::span<const Distribution> inputs, std::size_t outputs,
                         const Settings& s) {
  std::vector<Issue> issues;
  if (outputs == 0) issues.push_back({Subject::outputs, 0, "the model has no outputs"});
  std::size_t uncertain = 0;
  for (std::size_t j = 0; j < inputs.size(); ++j) {
    if (auto why = problem(inputs[j])) issues.push_back({Subject::input, j, *why});
    else if (spread(inputs[j])) ++uncertain;
  }
  if (uncertain > kSobolMaxDimensions)
    issues.push_back({Subject::input, 0,
                      count(uncertain) + " inputs with spread: the Sobol points go to " +
                          count(kSobolMaxDimensions)});
  if (s.replicates < kLeastReplicates)
    issues.push_back({Subject::replicates, 0,
                      count(s.replicates) + " replicates: the errors need at least " +
                          count(kLeastReplicates)});
  else {
    const std::size_t n = s.samples / s.replicates;
    if (s.samples % s.replicates != 0 || n < 2 || !std::has_single_bit(n))
      issues.push_back({Subject::samples, 0,
                        count(s.samples) + " samples are not " + count(s.replicates) +
                            " replicates of a power of two points (at least 2): " +
                            count(validsamples(s.samples, s.replicates)) + " are"});
    else if (n > kSobolMaxPositions)
      issues.push_back({Subject::samples, 0,
                        count(s.samples) + " samples: a replicate holds at most 2^32"});
  }
  for (std::size_t i = 0; i < s.percentiles.size(); ++i) {
    const double p = s.percentiles[i];
    if (!(p >= 0 && p <= 100))
      issues.push_back({Subject::percentile, i, "a percentile lies from 0 to 100"});
  }
  for (std::size_t i = 0; i < s.limits.size(); ++i) {
    if (s.limits[i].output >= outputs)
      issues.push_back({Subject::limit, i,
                        "the limit is on output " + count(s.limits[i].output) + " of " +
                            count(outputs)});
    else if (std::isnan(s.limits[i].value))
      issues.push_back({Subject::limit, i, "the limit is not a number"});
  }
  return issues;
}

std::vector<double> draw(std::span<const Distribution> inputs, const Settings& s,
                         std::size_t sample) {
  Settings sampling = s;
  sampling.limits.clear();  // of the outputs, which draw has none of
  if (sample >= s.samples || !check(inputs, 1, sampling).empty())
    throw std::invalid_argument("draw: no such sample in these settings");
  const Design design(inputs, s);
  std::vector<double> x(inputs.size());
  std::vector<std::uint64_t> points;
  design.fill(inputs, sample, 1, x, {}, points);
  return x;
}

Figures run(std::span<const Distribution> inputs, std::size_t outputs, const Model& model,
            const Settings& s) {
  Figures f;
  f.issues = check(inputs, outputs, s);
  if (!f.issues.empty()) return f;
  const Design design(inputs, s);
  const std::size_t total = s.samples, rep = s.replicates, n = design.n;
  const std::size_t d = inputs.size(), du = design.uncertain.size(), mo = outputs;
  f.samples = total;
  f.replicates = rep;
  f.uncertain = du;

  // The model on every block. Columns: values[o * total + s].
  std::vector<double> values(mo * total);
  std::vector<std::uint32_t> cls(du * total);  // the classes, rows of du
  if (s.keep) f.inputs.resize(d * total);
  const std::size_t block = std::min(kBlock, n);
  parallel(s, total / block, [&](std::size_t b) {
    thread_local std::vector<double> x, y;
    thread_local std::vector<std::uint64_t> points;
    const std::size_t first = b * block;
    x.resize(block * d);
    y.assign(block * mo, kNaN);
    design.fill(inputs, first, block, x, std::span(cls).subspan(first * du, block * du), points);
    model(std::span<const double>(x), std::span<double>(y));
    for (std::size_t i = 0; i < block; ++i) {
      for (std::size_t o = 0; o < mo; ++o) values[o * total + first + i] = y[i * mo + o];
      if (s.keep)
        for (std::size_t j = 0; j < d; ++j) f.inputs[j * total + first + i] = x[i * d + j];
    }
  });

  // Which limits each output carries, in the order given.
  std::vector<std::vector<std::size_t>> limitsof(mo);
  for (std::size_t l = 0; l < s.limits.size(); ++l) limitsof[s.limits[l].output].push_back(l);
  f.outputs.resize(mo);
  f.exceedance.assign(s.limits.size(), Estimate{});
  std::vector<std::vector<std::vector<double>>> sorted(mo, std::vector<std::vector<double>>(rep));
  std::vector<std::vector<ReplicateFigures>> reps(mo, std::vector<ReplicateFigures>(rep));
  for (std::size_t o = 0; o < mo; ++o) {
    OutputFigures& out = f.outputs[o];
    const double* col = values.data() + o * total;
    const double* nan = std::find_if(col, col + total, [](double v) { return std::isnan(v); });
    if (nan != col + total) {
      out.failed = std::count_if(nan, col + total, [](double v) { return std::isnan(v); });
      out.firstfailed = nan - col;
    }
    out.percentiles.assign(s.percentiles.size(), Estimate{});
    out.sensitivity.assign(d, Estimate{});
  }

  // Each replicate of each output sorted with its own figures, and each
  // uncertain input's sensitivity: one task apiece.
  const std::size_t sorttasks = mo * rep;
  parallel(s, sorttasks + mo * du, [&](std::size_t t) {
    if (t < sorttasks) {
      const std::size_t o = t / rep, r = t % rep;
      if (f.outputs[o].failed > 0) return;
      const double* v = values.data() + o * total + r * n;
      std::vector<double>& part = sorted[o][r];
      part.assign(v, v + n);
      ReplicateFigures& rf = reps[o][r];
      double sum = 0;
      for (double x : part) sum += x;
      rf.mean = sum / static_cast<double>(n);
      double ss = 0;
      for (double x : part) ss += (x - rf.mean) * (x - rf.mean);
      rf.var = ss / static_cast<double>(n - 1);
      std::sort(part.begin(), part.end());
      for (std::size_t l : limitsof[o]) {
        const auto above = part.end() - std::upper_bound(part.begin(), part.end(), s.limits[l].value);
        rf.above.push_back(static_cast<double>(above));
      }
      return;
    }
    const std::size_t o = (t - sorttasks) / du, k = (t - sorttasks) % du;
    if (f.outputs[o].failed > 0) return;
    std::span<const double> y(values.data() + o * total, total);
    Estimate e;
    if (std::all_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); }))
      e = firstorder(y, std::span<const std::uint32_t>(cls).subspan(k), du, rep);
    f.outputs[o].sensitivity[design.uncertain[k]] = e;
  });

  // The pooled figures, an output apiece.
  parallel(s, mo, [&](std::size_t o) {
    OutputFigures& out = f.outputs[o];
    for (std::size_t j = 0; j < d; ++j)
      if (!spread(inputs[j]) && out.failed == 0) out.sensitivity[j] = {0, 0};
    if (out.failed > 0) return;
    const std::vector<ReplicateFigures>& rf = reps[o];
    std::vector<double> each(rep);
    auto over = [&](auto figure) {
      for (std::size_t r = 0; r < rep; ++r) each[r] = figure(rf[r]);
      return std::span<const double>(each);
    };
    double meansum = 0;
    for (const auto& x : rf) meansum += x.mean;
    const double mean = meansum / static_cast<double>(rep);
    double ss = 0;
    for (const auto& x : rf)
      ss += static_cast<double>(n - 1) * x.var + static_cast<double>(n) * (x.mean - mean) * (x.mean - mean);
    out.mean = witherror(mean, over([](const ReplicateFigures& x) { return x.mean; }));
    out.sd = witherror(std::sqrt(ss / static_cast<double>(total - 1)),
                       over([](const ReplicateFigures& x) { return std::sqrt(x.var); }));
    std::vector<std::span<const double>> parts(sorted[o].begin(), sorted[o].end());
    for (std::size_t i = 0; i < s.percentiles.size(); ++i)
      out.percentiles[i] = percentilewitherror(parts, s.percentiles[i]);
    for (std::size_t i = 0; i < limitsof[o].size(); ++i) {
      double above = 0;
      for (const auto& x : rf) above += x.above[i];
      Estimate& e = f.exceedance[limitsof[o][i]];
      e = witherror(above / static_cast<double>(total),
                    over([i, n](const ReplicateFigures& x) { return x.above[i] / static_cast<double>(n); }));
      // No figure is known to better than one sample in N (all replicates
      // alike say only that).
      e.error = std::max(e.error, 1 / static_cast<double>(total));
    }
  });

  if (s.keep) f.values = std::move(values);
  return f;
}

}  // namespace korva::uncertainty

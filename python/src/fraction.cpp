// Broadcasting by hand (shapes aligned from the right, a dimension of 1
// stretched), one odometer per block of output points, blocks handed out
// to the threads as they finish (points differ in cost by orders of
// magnitude: a series of 1000 terms against one of 13).
#include "fraction.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "evaluation/core.h"
#include "inputs/deck.h"
#include "fields.h"

namespace korvapy {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// TAU, ALPHA, BETA, GAMMA.
constexpr int kOperands = 4;
constexpr std::array<const char*, kOperands> kNames{"tau", "alpha", "beta", "gamma"};
constexpr std::array<const char*, kOperands> kLabels{"TAU", "ALPHA", "BETA", "GAMMA"};

struct Operand {
  py::array_t<double> array;  // empty when the model has no such value
  const double* data = nullptr;
  std::vector<py::ssize_t> strides;  // in elements, per output dimension; 0 where stretched
};

// A shape or an index as Python writes a tuple: "(3,)", "(2, 3)".
template <class T>
std::string tupletext(const std::vector<T>& v) {
  std::string s = "(";
  for (std::size_t d = 0; d < v.size(); ++d) {
    if (d) s += ", ";
    s += std::to_string(v[d]);
  }
  return s + (v.size() == 1 ? ",)" : ")");
}

std::string shapetext(const py::array& a) {
  return tupletext(std::vector<py::ssize_t>(a.shape(), a.shape() + a.ndim()));
}

// The broadcast shape of the operands, or NumPy's ValueError.
std::vector<py::ssize_t> broadcast(std::array<Operand, kOperands>& ops) {
  py::ssize_t ndim = 0;
  for (const Operand& o : ops)
    if (o.data) ndim = std::max(ndim, o.array.ndim());
  std::vector<py::ssize_t> shape(static_cast<std::size_t>(ndim), 1);
  for (const Operand& o : ops) {
    if (!o.data) continue;
    const py::ssize_t skip = ndim - o.array.ndim();
    for (py::ssize_t d = 0; d < o.array.ndim(); ++d) {
      const py::ssize_t n = o.array.shape(d);
      py::ssize_t& s = shape[static_cast<std::size_t>(skip + d)];
      if (n == s || n == 1) continue;
      if (s != 1) {
        std::string shapes;
        for (const Operand& p : ops) {
          if (!p.data) continue;
          if (!shapes.empty()) shapes += ' ';
          shapes += shapetext(p.array);
        }
        throw py::value_error("operands could not be broadcast together with shapes " + shapes);
      }
      s = n;
    }
  }
  for (Operand& o : ops) {
    if (!o.data) continue;
    o.strides.assign(static_cast<std::size_t>(ndim), 0);
    const py::ssize_t skip = ndim - o.array.ndim();
    for (py::ssize_t d = 0; d < o.array.ndim(); ++d)
      if (o.array.shape(d) != 1)
        o.strides[static_cast<std::size_t>(skip + d)] = o.array.strides(d) / static_cast<py::ssize_t>(sizeof(double));
  }
  return shape;
}

// What the workers report: points outside the model, the first of them,
// and any failure that is not the model's.
struct Faults {
  std::atomic<std::size_t> outside{0};
  std::mutex lock;
  std::size_t first = std::numeric_limits<std::size_t>::max();
  std::string why;
  std::exception_ptr fatal;

  void add(std::size_t at, const std::string& message) {
    outside.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> g(lock);
    if (at < first) {
      first = at;
      why = message;
    }
  }
};

struct Job {
  korva::Module module;
  const std::array<Operand, kOperands>* ops;
  const std::vector<py::ssize_t>* shape;
  double* out;
  Faults* faults;

  // Points [begin, end) of the flattened output.
  void run(std::size_t begin, std::size_t end) const {
    const auto& shp = *shape;
    const std::size_t ndim = shp.size();
    std::vector<py::ssize_t> index(ndim, 0);
    std::array<py::ssize_t, kOperands> offset{};
    std::size_t rest = begin;
    for (std::size_t d = ndim; d-- > 0;) {
      index[d] = static_cast<py::ssize_t>(rest % static_cast<std::size_t>(shp[d]));
      rest /= static_cast<std::size_t>(shp[d]);
    }
    for (int k = 0; k < kOperands; ++k)
      for (std::size_t d = 0; d < ndim; ++d)
        if ((*ops)[k].data) offset[k] += index[d] * (*ops)[k].strides[d];

    for (std::size_t i = begin; i < end; ++i) {
      std::array<double, kOperands> x;
      bool nan = false;
      for (int k = 0; k < kOperands; ++k) {
        x[k] = (*ops)[k].data ? (*ops)[k].data[offset[k]] : kNaN;
        nan = nan || ((*ops)[k].data && std::isnan(x[k]));
      }
      out[i] = nan ? kNaN : at(i, x);
      // The next point: the last index moves fastest.
      for (std::size_t d = ndim; d-- > 0;) {
        ++index[d];
        for (int k = 0; k < kOperands; ++k)
          if ((*ops)[k].data) offset[k] += (*ops)[k].strides[d];
        if (index[d] < shp[d] || d == 0) break;
        for (int k = 0; k < kOperands; ++k)
          if ((*ops)[k].data) offset[k] -= (*ops)[k].strides[d] * shp[d];
        index[d] = 0;
      }
    }
  }

  [[noreturn]] static void outside(int k, double v, const char* what) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    throw korva::RunError(std::string(kLabels[k]) + " " + text + " is not a finite number " + what);
  }

  double at(std::size_t i, const std::array<double, kOperands>& x) const {
    try {
      // Every model value is a ratio of quantities of 0 or more, and TAU
      // (D t / l^2) is greater than 0 wherever a scenario has one; the
      // models refine this where they must.
      if (!(x[0] > 0) || !std::isfinite(x[0])) outside(0, x[0], "greater than 0");
      for (int k = 1; k < kOperands; ++k)
        if ((*ops)[k].data && (!(x[k] >= 0) || !std::isfinite(x[k]))) outside(k, x[k], "of 0 or more");
      // The exact value alone: the listed one is not wanted here.
      const double fm = korva::exactfraction(module, x[0], {x[1], x[2], x[3]});
      if (std::isfinite(fm)) return fm;
      faults->add(i, "the model gave no finite fraction");
    } catch (const korva::RunError& e) {
      faults->add(i, e.what());
    } catch (...) {
      std::lock_guard<std::mutex> g(faults->lock);
      if (!faults->fatal) faults->fatal = std::current_exception();
    }
    return kNaN;
  }
};

std::string indextext(std::size_t flat, const std::vector<py::ssize_t>& shape) {
  std::vector<std::size_t> index(shape.size());
  for (std::size_t d = shape.size(); d-- > 0;) {
    index[d] = flat % static_cast<std::size_t>(shape[d]);
    flat /= static_cast<std::size_t>(shape[d]);
  }
  return "index " + tupletext(index);
}

}  // namespace

py::array_t<double> realarray(const char* name, py::handle v) {
  py::array a = py::array::ensure(v);
  if (!a) throw py::type_error(std::string(name) + ": numbers are needed, not " +
                               py::repr(v).cast<std::string>());
  const char kind = a.dtype().kind();
  if (kind == 'b')
    throw py::type_error(std::string(name) + ": booleans are not numbers (dtype bool)");
  if (kind != 'f' && kind != 'i' && kind != 'u')
    throw py::type_error(std::string(name) + ": real numbers are needed, not dtype " +
                         py::str(a.dtype()).cast<std::string>());
  return py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
}

ModelTakes modeltakes(korva::Module m) {
  switch (m) {
    case korva::Module::MG23: return {};
    case korva::Module::MG26: return {.alpha = true};
    case korva::Module::MG20: return {.gamma = true};
    case korva::Module::MG17: return {.alpha = true, .gamma = true};
    case korva::Module::MG31: return {.beta = true};
    case korva::Module::MG29: return {.alpha = true, .beta = true};
  }
  return {};
}

py::object fractionmigrated(py::handle model, py::handle tau, py::handle alpha,
                            py::handle beta, py::handle gamma, unsigned threads) {
  const korva::Module m = moduleof(model, "model");
  const ModelTakes takes = modeltakes(m);
  const std::array<py::handle, kOperands> given{tau, alpha, beta, gamma};
  const std::array<bool, kOperands> wanted{true, takes.alpha, takes.beta, takes.gamma};
  const std::string name(korva::modulename(m));

  std::array<Operand, kOperands> ops;
  for (int k = 0; k < kOperands; ++k) {
    const bool none = given[k].is_none();
    if (!wanted[k] && !none)
      throw InputFault{std::string(kNames[k]) + ": " + name + "'s model has no " + kLabels[k] +
                           "; leave it None",
                       {kNames[k]}};
    if (wanted[k] && none)
      throw InputFault{std::string(kNames[k]) + ": " + name + "'s model needs " + kLabels[k],
                       {kNames[k]}};
    if (none) continue;
    ops[k].array = realarray(kNames[k], given[k]);
    ops[k].data = ops[k].array.data();
  }
  const std::vector<py::ssize_t> shape = broadcast(ops);
  py::array_t<double> result(shape);
  const std::size_t n = static_cast<std::size_t>(result.size());

  Faults faults;
  const Job job{m, &ops, &shape, result.mutable_data(), &faults};
  {
    py::gil_scoped_release release;
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    unsigned workers = threads ? threads : cores;
    // Blocks small enough that every worker gets many, large enough that
    // handing them out costs nothing next to the model.
    const std::size_t block = std::clamp<std::size_t>(n / (std::size_t{workers} * 16), 1, 1024);
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, (n + block - 1) / block));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      for (;;) {
        const std::size_t b = next.fetch_add(block, std::memory_order_relaxed);
        if (b >= n) return;
        job.run(b, std::min(n, b + block));
      }
    };
    std::vector<std::jthread> pool;
    for (unsigned t = 1; t < workers; ++t) pool.emplace_back(work);
    work();
  }
  if (faults.fatal) std::rethrow_exception(faults.fatal);
  if (const std::size_t count = faults.outside.load()) {
    const std::string message =
        "korva.fraction_migrated: " + std::to_string(count) + " of " + std::to_string(n) +
        " points are outside " + name + "'s model and gave NaN; the first, at " +
        indextext(faults.first, shape) + ": " + faults.why;
    if (PyErr_WarnEx(PyExc_RuntimeWarning, message.c_str(), 1) != 0) throw py::error_already_set();
  }
  if (shape.empty()) return py::object(result[py::tuple()]);
  return result;
}

}  // namespace korvapy

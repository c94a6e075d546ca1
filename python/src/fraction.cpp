// NumPy's own iterator broadcasts the operands, casts them to float64 (in
// its buffers) and allocates the result. It is made once with the GIL held
// and copied for each thread; each thread runs its copy over ranges of the
// iteration, as NumPy documents for threaded iteration. Points differ in
// cost by orders of magnitude (a series of 1000 terms against one of 13),
// so the ranges are handed out to the threads as they finish. The
// iteration runs in C order: an iteration index is the point's flat index
// in the result.
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include "fraction.h"

#include <numpy/arrayobject.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "evaluation/registry.h"
#include "fields.h"
#include "parallel.h"

namespace korvapy {

namespace {

// Evaluates a model at each point of up to four broadcast operands. fractionmigrated matches the
// arguments to the model, turns them into contiguous doubles, and has broadcast work out the
// output shape and strides. Threads then claim blocks from an atomic counter, and Job walks each
// block by those strides, writing to output cells no other block touches. A point the model
// refuses becomes NaN and is counted in Faults; another kind of exception is kept there whole.
// Both are reported after the threads have joined and the GIL is held again.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// TAU, ALPHA, BETA, GAMMA.
constexpr int kOperands = 4;
// This order is shared by given, wanted, ops and x in the code below, so an operand's number means
// the same in each. These are the argument names for messages about a call; kLabels holds the
// names for messages about a value.
constexpr std::array<const char*, kOperands> kNames{"tau", "alpha", "beta", "gamma"};
constexpr std::array<const char*, kOperands> kLabels{"TAU", "ALPHA", "BETA", "GAMMA"};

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

// What the workers report: points outside the model, the first of them,
// and any failure that is not the model's.
struct Faults {
  std::atomic<std::size_t> outside{0};
  std::mutex lock;
  std::size_t first = std::numeric_limits<std::size_t>::max();
  std::string why;

  // Keeps the message of the lowest index, not of the earliest call, so the warning does not
  // depend on which thread ran first. first starts at the largest value, so the first fault
  // recorded replaces it.
  void add(std::size_t at, const std::string& message) {
    outside.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> g(lock);
    if (at < first) {
      first = at;
      why = message;
    }
  }
};

[[noreturn]] void outside(int k, double v, const char* what) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  korva::fail(std::vector<korva::Field>{},
              std::string(kLabels[k]) + " " + text + " is not a finite number " + what);
}

// The model at one point; NaN, reported, where the point is outside it.
double at(korva::Module m, const std::array<double, kOperands>& x,
          const std::array<bool, kOperands>& given, std::size_t i, Faults& faults) {
  try {
    // Every model value is a ratio of quantities of 0 or more, and TAU
    // (D t / l^2) is greater than 0 wherever a scenario has one; the
    // models refine this where they must.
    if (!(x[0] > 0) || !std::isfinite(x[0])) outside(0, x[0], "greater than 0");
    for (int k = 1; k < kOperands; ++k)
      if (given[k] && (!(x[k] >= 0) || !std::isfinite(x[k]))) outside(k, x[k], "of 0 or more");
    // The exact value alone: the listed one is not wanted here.
    const double fm = korva::exactfraction(m, x[0], {x[1], x[2], x[3]});
    if (std::isfinite(fm)) return fm;
    faults.add(i, "the model gave no finite fraction");
  } catch (const korva::Failure& e) {
    faults.add(i, e.error.what);
  }
  return kNaN;
}

// The iterator and its copies, one per thread; released with the GIL held
// (they hold references to the operands).
struct Iterators {
  std::vector<NpyIter*> iters;
  std::vector<NpyIter_IterNextFunc*> next;
  ~Iterators() {
    for (NpyIter* it : iters) NpyIter_Deallocate(it);
  }
  void add(NpyIter* it) {
    if (!it) throw py::error_already_set();
    iters.push_back(it);
    char* why = nullptr;
    next.push_back(NpyIter_GetIterNext(it, &why));
    if (!next.back()) throw std::runtime_error(why ? why : "no iteration function");
  }
};

std::string indextext(std::size_t flat, const std::vector<npy_intp>& shape) {
  std::vector<std::size_t> index(shape.size());
  for (std::size_t d = shape.size(); d-- > 0;) {
    index[d] = flat % static_cast<std::size_t>(shape[d]);
    flat /= static_cast<std::size_t>(shape[d]);
  }
  return "index " + tupletext(index);
}

}  // namespace

bool importnumpy() {
  import_array1(false);
  return true;
}

py::array realoperand(const char* name, py::handle v) {
  py::array a = py::array::ensure(v);
  if (!a) throw py::type_error(std::string(name) + ": numbers are needed, not " +
                               py::repr(v).cast<std::string>());
  const char kind = a.dtype().kind();
  if (kind == 'b')
    throw py::type_error(std::string(name) + ": booleans are not numbers (dtype bool)");
  if (kind != 'f' && kind != 'i' && kind != 'u')
    throw py::type_error(std::string(name) + ": real numbers are needed, not dtype " +
                         py::str(a.dtype()).cast<std::string>());
  return a;
}

py::array_t<double> realarray(const char* name, py::handle v) {
  return py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(realoperand(name, v));
}

py::object fractionmigrated(py::handle model, py::handle tau, py::handle alpha,
                            py::handle beta, py::handle gamma, unsigned threads) {
  const korva::Module m = moduleof(model, "model");
  if (!korva::describe(m).fraction)
    throw InputFault{"model: " + std::string(korva::modulename(m)) +
                         " has no model alone: its layers have no one TAU (each its own D t / "
                         "l^2), so no fraction of TAU and model values describes the wall; give "
                         "its fields to korva.evaluate, curve or laminate",
                     {"model"}};
  const korva::Takes takes = korva::describe(m).takes;
  const std::array<py::handle, kOperands> values{tau, alpha, beta, gamma};
  const std::array<bool, kOperands> wanted{true, takes.alpha, takes.beta, takes.gamma};
  const std::string name(korva::modulename(m));

  // The operands given, then the result (allocated by the iterator).
  std::vector<py::array> arrays;
  std::array<int, kOperands> slot{};
  std::array<bool, kOperands> given{};
  for (int k = 0; k < kOperands; ++k) {
    const bool none = values[k].is_none();
    if (!wanted[k] && !none)
      throw InputFault{std::string(kNames[k]) + ": " + name + "'s model has no " + kLabels[k] +
                           "; leave it None",
                       {kNames[k]}};
    if (wanted[k] && none)
      throw InputFault{std::string(kNames[k]) + ": " + name + "'s model needs " + kLabels[k],
                       {kNames[k]}};
    given[k] = !none;
    slot[k] = given[k] ? static_cast<int>(arrays.size()) : -1;
    if (given[k]) arrays.push_back(realoperand(kNames[k], values[k]));
  }
  const int nop = static_cast<int>(arrays.size()) + 1;
  const int out = nop - 1;
  std::vector<PyArrayObject*> ops(static_cast<std::size_t>(nop), nullptr);
  std::vector<npy_uint32> opflags(static_cast<std::size_t>(nop),
                                  NPY_ITER_READONLY | NPY_ITER_NBO | NPY_ITER_ALIGNED);
  // Borrowed by the iterator, which takes its own references.
  const py::dtype float64 = py::dtype::of<double>();
  std::vector<PyArray_Descr*> dtypes(static_cast<std::size_t>(nop),
                                     reinterpret_cast<PyArray_Descr*>(float64.ptr()));
  for (std::size_t i = 0; i < arrays.size(); ++i) ops[i] = reinterpret_cast<PyArrayObject*>(arrays[i].ptr());
  opflags[static_cast<std::size_t>(out)] = NPY_ITER_WRITEONLY | NPY_ITER_ALLOCATE | NPY_ITER_NBO | NPY_ITER_ALIGNED;

  Iterators its;
  // The operands were checked to be real numbers: any cast to float64 is
  // the one NumPy's astype makes.
  its.add(NpyIter_MultiNew(nop, ops.data(),
                           NPY_ITER_EXTERNAL_LOOP | NPY_ITER_BUFFERED | NPY_ITER_GROWINNER |
                               NPY_ITER_RANGED | NPY_ITER_DELAY_BUFALLOC | NPY_ITER_ZEROSIZE_OK,
                           NPY_CORDER, NPY_UNSAFE_CASTING, opflags.data(), dtypes.data()));
  PyArrayObject* made = NpyIter_GetOperandArray(its.iters[0])[out];
  py::array result = py::reinterpret_borrow<py::array>(reinterpret_cast<PyObject*>(made));
  const std::vector<npy_intp> shape(PyArray_SHAPE(made), PyArray_SHAPE(made) + PyArray_NDIM(made));
  const std::size_t n = static_cast<std::size_t>(NpyIter_GetIterSize(its.iters[0]));
  if (NpyIter_IterationNeedsAPI(its.iters[0]))
    throw std::logic_error("korva.fraction_migrated: the iteration needs the GIL");

  unsigned workers = threads ? threads : cores();
  // Ranges small enough that every worker gets many, large enough that
  // handing them out costs nothing next to the model.
  const std::size_t block = std::clamp<std::size_t>(n / (std::size_t{workers} * 16), 1, 1024);
  workers = static_cast<unsigned>(std::min<std::size_t>(workers, (n + block - 1) / block));
  for (unsigned w = 1; w < workers; ++w) its.add(NpyIter_Copy(its.iters[0]));

  Faults faults;
  if (n > 0)
    parallel(n, block, workers, [&](unsigned w, std::size_t b, std::size_t e) {
      NpyIter* it = its.iters[w];
      char* why = nullptr;
      if (NpyIter_ResetToIterIndexRange(it, static_cast<npy_intp>(b), static_cast<npy_intp>(e), &why) !=
          NPY_SUCCEED)
        throw std::runtime_error(why ? why : "the iterator cannot be reset");
      char** data = NpyIter_GetDataPtrArray(it);
      const npy_intp* strides = NpyIter_GetInnerStrideArray(it);
      const npy_intp* size = NpyIter_GetInnerLoopSizePtr(it);
      do {
        const auto start = static_cast<std::size_t>(NpyIter_GetIterIndex(it));
        for (npy_intp j = 0; j < *size; ++j) {
          std::array<double, kOperands> x{kNaN, kNaN, kNaN, kNaN};
          bool nan = false;
          for (int k = 0; k < kOperands; ++k) {
            if (!given[k]) continue;
            x[k] = *reinterpret_cast<const double*>(data[slot[k]] + j * strides[slot[k]]);
            nan = nan || std::isnan(x[k]);
          }
          *reinterpret_cast<double*>(data[out] + j * strides[out]) =
              nan ? kNaN : at(m, x, given, start + static_cast<std::size_t>(j), faults);
        }
      } while (its.next[w](it));
    });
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

// korva.fraction_migrated: a model's fraction migrated over NumPy arrays of
// TAU and its model values, broadcast together by NumPy's own iterator,
// computed with the GIL released and, for large arrays, on every core.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace korvapy {

namespace py = pybind11;

// NumPy's C API for this extension; false (a Python error set) when NumPy
// cannot be loaded. Once, at import.
bool importnumpy();

// The operand as an array of its own dtype, after checking that it holds
// real numbers (ints and floats of any width); TypeError naming it for
// anything else (bool, complex, text, objects).
py::array realoperand(const char* name, py::handle v);

// The same as a contiguous float64 array, as NumPy would cast it.
py::array_t<double> realarray(const char* name, py::handle v);

// The fraction migrated at every point of the broadcast operands: an array
// of their broadcast shape (a NumPy float64 scalar when every operand is a
// scalar). A point the model cannot evaluate is NaN, and the call warns
// (RuntimeWarning) how many there were and why the first failed; a NaN
// operand gives NaN without a warning. threads: at most that many (0: one
// per core).
py::object fractionmigrated(py::handle model, py::handle tau, py::handle alpha,
                            py::handle beta, py::handle gamma, unsigned threads);

}  // namespace korvapy

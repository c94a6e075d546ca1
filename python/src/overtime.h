// korva.curve and korva.time_to: one scenario over time, through the
// core's curve (the same scenario at many times, the roots found once) and
// its time to a fraction.
#pragma once

#include <pybind11/pybind11.h>

namespace korvapy {

namespace py = pybind11;

// korva-batch's result columns with --times for each of the times (hours,
// a 1-D array): numbers as float64 arrays (NaN where a cell is empty), text
// as lists of str or None.
py::dict curve(py::handle module, py::handle times, const py::kwargs& fields);

// The time (hours) at which the fraction migrated reaches each fraction:
// an array of the fractions' shape (a NumPy scalar for a scalar); inf where
// it is never reached, NaN (with a RuntimeWarning) where it cannot be told.
py::object timeto(py::handle module, py::handle fraction, const py::kwargs& fields);

}  // namespace korvapy

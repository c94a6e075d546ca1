// One scenario through its module's core: korva.evaluate, and the
// translation of what ended a run without a result into InputError.
#pragma once

#include <pybind11/pybind11.h>

#include "inputs.h"
#include "result.h"

namespace korvapy {

namespace py = pybind11;

// Throws InputFault when the run ended without a result: an error report
// (the module's own message, naming the fields on the lines it cites) or a
// stop message (its text as the listing has it, on one line).
void requirecompleted(korva::Module m, const korva::Inputs& in, const korva::Result& r);

// korva.evaluate: the result columns of one scenario as a dict.
py::dict evaluate(py::handle module, const py::kwargs& fields);

}  // namespace korvapy

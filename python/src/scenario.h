// Scenarios through their module's core: korva.evaluate, the result columns
// of korva-batch, and the translation of what ended a run without a result
// into InputError.
#pragma once

#include <pybind11/pybind11.h>

#include <vector>

#include "engine.h"
#include "inputs/inputs.h"
#include "output.h"
#include "results/result.h"
#include "rows.h"

namespace korvapy {

namespace py = pybind11;

// The core library as korva-batch's column code calls it.
const korva::batch::Engine& engine();

// Throws InputFault when the run ended without a result: an error report
// (the module's own message, naming the fields on the lines it cites) or a
// stop message (its text as the listing has it, on one line).
void requirecompleted(korva::Module m, const korva::Inputs& in, const korva::Result& r);

// korva-batch's result columns (with --times: the time used first) and
// their cells as Python values: a number as float, text as str, an empty
// cell (not applicable) as None.
struct Columns {
  explicit Columns(bool times);
  korva::batch::Outcome outcome(const korva::batch::Scenario& s, const korva::Result& r,
                                double hours) const;
  static py::object cell(const korva::batch::ResultColumn& c, const korva::batch::Outcome& o);

  std::vector<korva::batch::ResultColumn> columns;
  korva::batch::Header header;
};

// korva.evaluate: the result columns of one scenario as a dict.
py::dict evaluate(py::handle module, const py::kwargs& fields);

}  // namespace korvapy

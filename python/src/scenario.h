// Scenarios through their module's core: korva.evaluate, the result columns
// of the table view (korva-batch's), and the translation of what ended a run
// without a result into InputError.
#pragma once

#include <pybind11/pybind11.h>

#include <vector>

#include "evaluation/curve.h"
#include "inputs/inputs.h"
#include "results/result.h"
#include "views/table/table.h"

namespace korvapy {

namespace py = pybind11;

// Throws InputFault when the run ended without a result: an error report
// ("surface_area: the surface area ...": the fields it concerns, then what
// the module says is wrong) or a stop message (its text on one line).
void requirecompleted(korva::Module m, const korva::Inputs& in, const korva::Result& r);

// The table view's result columns (with --times: the time used first) and
// their cells as Python values: a number as float, text as str, an empty
// cell (not applicable) as None.
struct Columns {
  explicit Columns(const korva::table::ColumnOptions& options);
  // The columns of one scenario: a laminate's where its module is
  // LAMINATE, the food's and the limit's where it gives their fields, as
  // the table view gives them to a table with those fields. Made once for
  // each set of options.
  static const Columns& of(const korva::table::Scenario& s, bool times);
  static korva::table::Outcome outcome(const korva::table::Scenario& s, const korva::Result& r,
                                       double hours);
  static py::object cell(const korva::table::ResultColumn& c, const korva::table::Outcome& o);

  korva::table::ColumnOptions options;
  std::vector<korva::table::ResultColumn> columns;
};

// The hours at which the food reaches the limit sml_mg_kg, from the
// scenario's course; NaN where it never does or cannot (no limit, no
// initial concentration, no result).
double smlhours(const korva::Course& c);

// korva.evaluate: the result columns of one scenario as a dict; the module
// routed when it is None.
py::dict evaluate(py::handle module, const py::kwargs& fields);

}  // namespace korvapy

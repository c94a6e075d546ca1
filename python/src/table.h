// korva.evaluate_table: a table of scenarios in, the table view's rows out,
// read and judged by the same code as korva-batch's, on every core.
#pragma once

#include <pybind11/pybind11.h>

namespace korvapy {

namespace py = pybind11;

// names: the table's column names; columns: each a 1-D float64 or int64
// array or a list of Python values, of `rows` cells (any column the table
// view does not read may be None). times, timeto, timetomass: lists of numbers (checked
// by the caller); module: the module of rows without one, or None.
// Returns (names, isnumber, numbers, texts): the result columns' names in
// their order and whether each is a number column; the number columns, in that order, as the rows of one float64
// array (NaN for an empty cell); the text columns, in that order, as lists
// of str or None.
py::tuple evaluatetable(const py::list& names, const py::list& columns, std::size_t rows,
                        const py::list& times,
                       const py::list& timeto, const py::list& timetomass, py::handle module,
                       unsigned workers);

}  // namespace korvapy

// Cells are made text as a CSV file holds them (numbers in their shortest
// form that reads back the same, an empty cell for NaN) and read by the
// table view's row reader: a table gives what korva-batch gives for the
// same file. Python values are made text with the GIL held, numbers on the
// worker threads; each block of rows is read, evaluated and judged on one
// thread, its cells written into the result columns at its rows' places.
#include "table.h"

#include <pybind11/numpy.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "evaluation/core.h"
#include "fields.h"
#include "parallel.h"
#include "views/table/outcomes.h"
#include "views/table/rows.h"
#include "views/table/table.h"

namespace korvapy {

namespace {

namespace table = korva::table;

// Rows per block at one time per row, as korva-batch's blocks.
constexpr std::size_t kBlockRows = 128;
// Distinct texts of a column kept as one Python str each (statuses,
// modules, messages that repeat); a column with more makes each afresh.
constexpr std::size_t kSharedTexts = 256;

// A column the row reader reads, as its cells' source.
struct Source {
  enum class Kind : std::uint8_t { none, reals, integers, texts } kind = Kind::none;
  const double* reals = nullptr;
  const std::int64_t* integers = nullptr;
  std::vector<std::string> texts;
};

void appendshortest(std::string& out, double v) {
  if (std::isnan(v)) return;  // an empty cell
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

// A Python value as a CSV cell's text.
std::string celltext(py::handle v) {
  if (v.is_none()) return "";
  if (PyUnicode_Check(v.ptr())) {
    Py_ssize_t n = 0;
    const char* s = PyUnicode_AsUTF8AndSize(v.ptr(), &n);
    if (!s) throw py::error_already_set();
    return std::string(s, static_cast<std::size_t>(n));
  }
  if (PyBool_Check(v.ptr())) return v.ptr() == Py_True ? "true" : "false";
  const std::string_view type = Py_TYPE(v.ptr())->tp_name;
  if (type == "numpy.bool_" || type == "numpy.bool") return PyObject_IsTrue(v.ptr()) ? "true" : "false";
  if (type == "NAType") return "";  // pandas.NA
  if (PyFloat_Check(v.ptr()) || type.starts_with("numpy.float")) {
    const double d = PyFloat_AsDouble(v.ptr());
    if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    std::string out;
    appendshortest(out, d);
    return out;
  }
  return py::str(v).cast<std::string>();
}

Source sourceof(py::handle column, std::size_t rows, const std::string& name) {
  Source s;
  if (py::isinstance<py::array>(column)) {
    const py::array a = py::reinterpret_borrow<py::array>(column);
    if (a.ndim() != 1 || static_cast<std::size_t>(a.size()) != rows || !(a.flags() & py::array::c_style))
      throw py::value_error(name + ": a column of " + std::to_string(rows) + " cells is needed");
    if (a.dtype().is(py::dtype::of<double>())) {
      s.kind = Source::Kind::reals;
      s.reals = static_cast<const double*>(a.data());
    } else if (a.dtype().is(py::dtype::of<std::int64_t>())) {
      s.kind = Source::Kind::integers;
      s.integers = static_cast<const std::int64_t*>(a.data());
    } else {
      throw py::type_error(name + ": a float64 or int64 column is needed");
    }
    return s;
  }
  const py::list cells = py::reinterpret_borrow<py::list>(column);
  if (cells.size() != rows)
    throw py::value_error(name + ": a column of " + std::to_string(rows) + " cells is needed");
  s.kind = Source::Kind::texts;
  s.texts.reserve(rows);
  for (const py::handle v : cells) s.texts.push_back(celltext(v));
  return s;
}

void addcell(table::Cells& cells, const Source& s, std::size_t row, std::string& scratch) {
  switch (s.kind) {
    case Source::Kind::none: cells.add(nullptr, 0); return;
    case Source::Kind::texts: cells.add(s.texts[row].data(), s.texts[row].size()); return;
    case Source::Kind::reals:
      scratch.clear();
      appendshortest(scratch, s.reals[row]);
      break;
    case Source::Kind::integers: scratch = std::to_string(s.integers[row]); break;
  }
  cells.add(scratch.data(), scratch.size());
}

// A text column's cells as Python values, the same str for a text that
// repeats.
py::list textcolumn(const std::vector<std::string>& cells) {
  py::list out(cells.size());
  std::unordered_map<std::string, py::object> shared;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::string& t = cells[i];
    if (t.empty()) {
      out[i] = py::none();
      continue;
    }
    if (const auto at = shared.find(t); at != shared.end()) {
      out[i] = at->second;
      continue;
    }
    py::object s = latin1(t);
    if (shared.size() < kSharedTexts) shared.emplace(t, s);
    out[i] = std::move(s);
  }
  return out;
}

}  // namespace

py::tuple evaluatetable(const py::list& names, const py::list& columns, std::size_t rows,
                        const py::list& times,
                       const py::list& timeto, const py::list& timetomass, py::handle module,
                       unsigned workers) {
  if (names.size() != columns.size()) throw py::value_error("a name is needed for every column");
  table::Cells headernames;
  for (const py::handle n : names) {
    const std::string s = py::str(n).cast<std::string>();
    headernames.add(s.data(), s.size());
  }
  table::Header header;
  try {
    header = table::readheader(headernames, "the table");
  } catch (const table::HeaderError& e) {
    throw InputFault{e.what(), {}};
  }
  std::vector<Source> sources(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (header.columns[i].role != table::Role::other && !columns[i].is_none())
      sources[i] = sourceof(columns[i], rows, header.columns[i].name);

  table::RowOptions options{numbers(times), numbers(timeto), numbers(timetomass)};
  table::RowSettings settings{"table", std::nullopt, !options.times.empty(), korva::routemodule};
  if (!module.is_none()) settings.module = moduleof(module);
  table::ColumnOptions shape;
  shape.times = !options.times.empty();
  shape.reach = table::reachcolumns(options);
  // The laminate's, the food's and the limit's columns where the table has
  // their fields, as korva-batch has them for a file with those columns.
  table::columnsfor(shape, header.fields);
  // The time to the limit from each row's course, as korva-batch finds it.
  options.limit = shape.limit;
  const std::vector<table::ResultColumn> results = table::resultcolumns(shape);

  const std::size_t per = options.rows();
  const std::size_t out = rows * per;
  // The number columns as the rows of one array (a DataFrame takes it as
  // one block, without a copy), each contiguous.
  std::size_t count = 0;
  for (const auto& c : results) count += c.number ? 1 : 0;
  py::array_t<double> numbercells({static_cast<py::ssize_t>(count), static_cast<py::ssize_t>(out)});
  std::vector<double*> numberdata(results.size(), nullptr);
  std::vector<std::vector<std::string>> textcells(results.size());
  for (std::size_t c = 0, j = 0; c < results.size(); ++c) {
    if (results[c].number) numberdata[c] = numbercells.mutable_data() + out * j++;
    else textcells[c].resize(out);
  }

  parallel(rows, std::max<std::size_t>(1, kBlockRows / per), workers ? workers : cores(),
           [&](unsigned, std::size_t begin, std::size_t end) {
             table::Cells cells;
             std::string scratch;
             table::Evaluated evaluated;
             table::Value v;
             for (std::size_t r = begin; r < end; ++r) {
               cells.clear();
               for (const Source& s : sources) addcell(cells, s, r, scratch);
               const table::Scenario sc =
                   table::readrow(header, cells, static_cast<long>(r), settings);
               table::evaluaterows(sc, options, evaluated);
               for (std::size_t k = 0; k < per; ++k) {
                 table::Outcome o = table::rowoutcome(sc, options, evaluated, k, &header.fields);
                 const std::size_t at = r * per + k;
                 for (std::size_t c = 0; c < results.size(); ++c) {
                   v.number = korva::kNone;
                   v.text.clear();
                   results[c].value(o, v);
                   if (numberdata[c]) numberdata[c][at] = v.number;
                   else textcells[c][at] = v.text;
                 }
               }
             }
           });

  py::list columnnames, isnumber, texts;
  for (std::size_t c = 0; c < results.size(); ++c) {
    columnnames.append(py::str(results[c].name));
    isnumber.append(py::bool_(results[c].number));
    if (!results[c].number) texts.append(textcolumn(textcells[c]));
  }
  return py::make_tuple(columnnames, isnumber, numbercells, texts);
}

}  // namespace korvapy

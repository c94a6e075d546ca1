// Scenarios through korva::evaluate, the GIL released while the core runs;
// the result as the table view's result columns.
#include "scenario.h"

#include <string>
#include <vector>

#include "evaluation/core.h"
#include "fields.h"
#include "results/stops.h"
#include "views/listing/sections.h"

namespace korvapy {

namespace {

std::vector<std::string> names(std::span<const korva::Field> fields) {
  std::vector<std::string> out;
  for (korva::Field f : fields) out.emplace_back(korva::fieldname(f));
  return out;
}

}  // namespace

void requirecompleted(korva::Module m, const korva::Inputs& in, const korva::Result& r) {
  if (r.error) throw InputFault{korva::reporttext(m, *r.error), names(r.error->fields)};
  if (r.stop == korva::Stop::none) return;
  throw InputFault{korva::stoptext(r.stop, in), names(korva::stopfields(r.stop))};
}

Columns::Columns(bool times)
    : columns(korva::table::resultcolumns({.times = times, .curve = false, .reach = {}})) {}

py::object Columns::cell(const korva::table::ResultColumn& c, const korva::table::Outcome& o) {
  korva::table::Value v;
  c.value(o, v);
  if (c.number) return std::isfinite(v.number) ? py::object(py::float_(v.number)) : py::object(py::none());
  return v.text.empty() ? py::object(py::none()) : py::object(latin1(v.text));
}

korva::table::Outcome Columns::outcome(const korva::table::Scenario& s, const korva::Result& r,
                                       double hours) {
  korva::table::Outcome o;
  o.scenario = &s;
  o.result = &r;
  o.hours = hours;
  korva::table::judge(o);
  return o;
}

py::dict evaluate(py::handle module, const py::kwargs& fields) {
  const korva::Module m = moduleof(module);
  korva::table::Scenario s;
  s.in = inputsof(m, fields);
  s.module = m;
  s.where = std::string(korva::modulename(m));
  korva::Result r;
  {
    py::gil_scoped_release release;
    r = korva::evaluate(m, s.in);
  }
  requirecompleted(m, s.in, r);
  static const Columns columns(false);
  const korva::table::Outcome o = Columns::outcome(s, r, korva::kNone);
  py::dict out;
  for (const auto& c : columns.columns) out[c.name.c_str()] = Columns::cell(c, o);
  return out;
}

}  // namespace korvapy

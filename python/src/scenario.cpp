// Scenarios through korva::evaluate, the GIL released while the core runs;
// the result as the table view's result columns.
#include "scenario.h"

#include <algorithm>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "fields.h"
#include "results/stops.h"

namespace korvapy {

namespace {

// The fields of an error, each once, in its order.
std::vector<std::string> names(std::span<const korva::Field> fields) {
  std::vector<std::string> out;
  for (korva::Field f : fields) {
    std::string n(korva::fieldname(f));
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(std::move(n));
  }
  return out;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

void requirecompleted(korva::Module m, const korva::Inputs& in, const korva::Result& r) {
  if (r.error) {
    // The place as Python names it: the arguments, "field: why" as every
    // InputError reads.
    const korva::Error& e = *r.error;
    const std::vector<std::string> fields = names(e.fields);
    if (e.cause == korva::Cause::internal)
      throw InputFault{std::string(korva::modulename(m)) + ": internal error: " + e.what, fields};
    throw InputFault{fields.empty() ? e.what : joined(fields) + ": " + e.what, fields};
  }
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
  const korva::table::Scenario s = scenarioof(module, fields);
  const korva::Module m = *s.module;
  warnunused(s);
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

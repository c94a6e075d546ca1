// Scenarios through korva::evaluate, the GIL released while the core runs;
// the result as the table view's result columns.
#include "scenario.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "evaluation/conditions.h"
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

}  // namespace

void requirecompleted(korva::Module m, const korva::Inputs& in, const korva::Result& r) {
  if (r.error) {
    // The place as Python names it: the arguments, "field: why" as every
    // InputError reads.
    const korva::Error& e = *r.error;
    const std::vector<std::string> fields = names(e.fields);
    if (e.cause == korva::Cause::internal)
      throw InputFault{std::string(korva::modulename(m)) + ": internal error: " + e.what, fields};
    throw InputFault{fields.empty() ? e.what : listed(fields) + ": " + e.what, fields};
  }
  if (r.stop == korva::Stop::none) return;
  throw InputFault{korva::stoptext(r.stop, in), names(korva::stopfields(r.stop))};
}

Columns::Columns(const korva::table::ColumnOptions& o)
    : options(o), columns(korva::table::resultcolumns(o)) {}

const Columns& Columns::of(const korva::table::Scenario& s, bool times) {
  // The fields the columns depend on (the laminate's: the module).
  std::bitset<korva::kFieldCount> given;
  for (korva::Field f : {korva::Field::food_mass_kg, korva::Field::contact_area_per_kg_dm2,
                         korva::Field::sml_mg_kg})
    given[static_cast<std::size_t>(f)] = korva::isgiven(s.in, f);
  korva::table::ColumnOptions o;
  o.times = times;
  korva::table::columnsfor(o, given);
  o.laminate = s.module == korva::Module::LAMINATE;
  // One for each of the 16 combinations, made when first asked for.
  static std::mutex lock;
  static std::array<std::unique_ptr<Columns>, 16> made;
  const std::size_t k = (o.times ? 8u : 0u) | (o.laminate ? 4u : 0u) | (o.food ? 2u : 0u) |
                        (o.limit ? 1u : 0u);
  std::lock_guard<std::mutex> g(lock);
  if (!made[k]) made[k] = std::make_unique<Columns>(o);
  return *made[k];
}

double smlhours(const korva::Course& c) {
  if (!c.ready()) return korva::kNone;
  const double f = korva::smlfraction(c.inputs);
  if (std::isnan(f)) return korva::kNone;
  const korva::TimeTo t = korva::timeto(c, f);
  return t.reach == korva::Reach::reached ? t.hours : korva::kNone;
}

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
  const Columns& columns = Columns::of(s, false);
  korva::Result r;
  double sml = korva::kNone;
  {
    py::gil_scoped_release release;
    if (columns.options.limit) {
      // The course answers the time to the limit too.
      const korva::Course c = korva::course(m, s.in);
      r = c.result;
      sml = smlhours(c);
    } else {
      r = korva::evaluate(m, s.in);
    }
  }
  requirecompleted(m, s.in, r);
  korva::table::Outcome o = Columns::outcome(s, r, korva::kNone);
  o.smlhours = sml;
  py::dict out;
  for (const auto& c : columns.columns) out[c.name.c_str()] = Columns::cell(c, o);
  return out;
}

}  // namespace korvapy

// Scenarios through korva::evaluate, the GIL released while the core runs;
// the result as korva-batch's result columns, by korva-batch's own column
// code.
#include "scenario.h"

#include <string>
#include <vector>

#include "evaluation/core.h"
#include "evaluation/curve.h"
#include "fields.h"
#include "listingread.h"
#include "output.h"

namespace korvapy {

namespace {

std::vector<std::string> fieldsonlines(korva::Module m, const std::vector<int>& lines) {
  std::vector<std::string> out;
  for (int line : lines)
    if (std::string f = fieldonline(m, line); !f.empty()) out.push_back(std::move(f));
  return out;
}

std::vector<std::string> stopfields(korva::Stop s) {
  switch (s) {
    case korva::Stop::category: return {"polymer_type", "diffusivity"};
    case korva::Stop::stagnant: return {"phase", "water_velocity"};
    case korva::Stop::solid: return {"solid_type", "phase_diffusivity"};
    case korva::Stop::none: break;
  }
  return {};
}

}  // namespace

const korva::batch::Engine& engine() {
  static const korva::batch::Engine e{.evaluate = korva::evaluate,
                                      .evaluateat = korva::evaluateat,
                                      .listing = korva::listing,
                                      .route = korva::routemodule,
                                      .version = korva::version,
                                      .course = korva::course};
  return e;
}

void requirecompleted(korva::Module m, const korva::Inputs& in, const korva::Result& r) {
  if (r.error) throw InputFault{r.error->message, fieldsonlines(m, r.error->lines)};
  if (r.stop == korva::Stop::none) return;
  std::string text;
  for (const std::string& line : readlisting(korva::listing(m, in, r)).messages) {
    if (!text.empty()) text += ' ';
    text += line;
  }
  throw InputFault{text, stopfields(r.stop)};
}

Columns::Columns(bool times) : columns(korva::batch::resultcolumns({.times = times, .curve = false, .reach = {}})) {
  // Every field is named by the caller: messages never call one missing.
  header.fields.set();
}

py::object Columns::cell(const korva::batch::ResultColumn& c, const korva::batch::Outcome& o) {
  korva::batch::Value v;
  c.value(o, v);
  if (c.number) return std::isfinite(v.number) ? py::object(py::float_(v.number)) : py::object(py::none());
  return v.text.empty() ? py::object(py::none()) : py::object(latin1(v.text));
}

korva::batch::Outcome Columns::outcome(const korva::batch::Scenario& s, const korva::Result& r,
                                       double hours) const {
  korva::batch::Outcome o;
  o.engine = &engine();
  o.scenario = &s;
  o.header = &header;
  o.result = &r;
  o.hours = hours;
  korva::batch::judge(o, engine());
  return o;
}

py::dict evaluate(py::handle module, const py::kwargs& fields) {
  const korva::Module m = moduleof(module);
  korva::batch::Scenario s;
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
  const korva::batch::Outcome o = columns.outcome(s, r, korva::kNone);
  py::dict out;
  for (const auto& c : columns.columns) out[c.name.c_str()] = Columns::cell(c, o);
  return out;
}

}  // namespace korvapy

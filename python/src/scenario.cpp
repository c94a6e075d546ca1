// Scenarios through korva::evaluate, the GIL released while the core runs.
#include "scenario.h"

#include <string>
#include <vector>

#include "core.h"
#include "fields.h"
#include "listingread.h"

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

py::object number(double v) { return std::isfinite(v) ? py::object(py::float_(v)) : py::object(py::none()); }

}  // namespace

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

py::dict evaluate(py::handle module, const py::kwargs& fields) {
  const korva::Module m = moduleof(module);
  const korva::Inputs in = inputsof(m, fields);
  korva::Result r;
  {
    py::gil_scoped_release release;
    r = korva::evaluate(m, in);
  }
  requirecompleted(m, in, r);
  py::dict out;
  out["module"] = std::string(korva::modulename(m));
  out["status"] = r.fm.advice() ? "advice" : "ok";
  out["diffusivity_used"] = number(r.diffusivity);
  out["partition_coefficient_used"] = number(r.partition_coefficient);
  out["mass_transfer_coefficient_used"] = number(r.mass_transfer_coefficient);
  out["phase_diffusivity_used"] = number(r.phase_diffusivity);
  out["tau"] = number(r.tau);
  out["alpha"] = number(r.model.alpha);
  out["beta"] = number(r.model.beta);
  out["gamma"] = number(r.model.gamma);
  out["fm"] = number(r.fm.fm);
  return out;
}

}  // namespace korvapy

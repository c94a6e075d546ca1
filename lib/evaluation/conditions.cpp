// The conditions of use made into a model's inputs, and a model kept along
// a temperature history.
#include "evaluation/conditions.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "estimators/estimators.h"
#include "estimators/piringer.h"
#include "evaluation/checks.h"
#include "inputs/history.h"
#include "inputs/units.h"
#include "models/history/history.h"
#include "models/laminate/registry.h"
#include "results/mass.h"

namespace korva {

namespace {

using F = Field;

// A problem of the conditions' code, as the library's error: its field (and
// the step of a history or the layer of a wall, in words).
[[noreturn]] void failwith(const Problem& p) {
  std::vector<Field> fields;
  if (const auto f = findfield(p.field)) fields.push_back(*f);
  std::string what = p.why;
  // The history's own messages mostly begin with their step; name it once.
  if (p.step > 0) {
    const std::string step = "step " + std::to_string(p.step);
    if (what.rfind(step + ' ', 0) != 0 && what.rfind(step + ':', 0) != 0)
      what = step + " of the history: " + what;
  }
  if (p.layer > 0) what = "layer " + std::to_string(p.layer) + ": " + what;
  fail(std::move(fields), std::move(what));
}

template <class T>
T need(Checked<T> c) {
  if (!c) failwith(*c.problem);
  return std::move(*c.value);
}

std::optional<TemperatureHistory> historyof(const Inputs& in) {
  if (in.temperature_history.empty()) return std::nullopt;
  return need(parsehistory(in.temperature_history));
}

bool given(double celsius) { return !std::isnan(celsius); }

// Where the model's diffusivities must stand, and where a given one holds.
struct Temperatures {
  double reference = kUnset;  // a given diffusivity holds here
  double target = kUnset;     // the model's D is made for this one
  bool moves() const { return given(reference) && given(target) && reference != target; }
};

// A polymer named for the wall or for any of its layers.
bool namespolymer(const Inputs& in) {
  bool named = !in.polymer.empty();
  for (const LayerInputs& l : in.layers) named = named || !l.polymer.empty();
  return named;
}

Temperatures temperaturesof(const Inputs& in, const std::optional<TemperatureHistory>& h) {
  Temperatures t;
  t.reference = given(in.reference_temperature_c) ? in.reference_temperature_c : in.temperature_c;
  if (h) {
    // Along a history the model's D stays at the reference: the history
    // moves it step by step. A named polymer's D is made at the first step.
    if (!given(t.reference)) {
      if (!namespolymer(in))
        fail({F::reference_temperature_c, F::temperature_history},
             "a temperature history needs the temperature at which the diffusion coefficient "
             "holds: give reference_temperature_c (or temperature_c), or name the polymer");
      t.reference = h->steps.front().temperature_c;
    }
    t.target = t.reference;
  } else {
    t.target = given(in.temperature_c) ? in.temperature_c : t.reference;
  }
  return t;
}

// The activation energy a move takes: the one given, else the named
// polymer's; a move that needs one without it is an error.
double activation(const Inputs& in, std::optional<PiringerPolymer> p) {
  if (in.activation_energy_kj_mol > 0) return in.activation_energy_kj_mol;
  if (p) return piringeractivation(*p);
  return kNoActivation;
}

// The migrant's D in the polymer at the target temperature: Piringer's for
// a named polymer; a given (or, where it must move, estimated) one moved by
// Arrhenius. 0 stays 0 where the model's own estimate stands unmoved.
double diffusivityunder(const Inputs& in, const Temperatures& t,
                        const std::optional<PiringerPolymer>& p) {
  if (p) {
    if (in.diffusivity != 0)
      fail({F::diffusivity, F::polymer},
           "give the diffusion coefficient or the polymer it is estimated for, not both");
    return need(piringerdiffusivity(*p, in.molecular_weight, t.target));
  }
  if (!t.moves()) return in.diffusivity;
  double d = in.diffusivity;
  if (d == 0) d = DPCALC(in.molecular_weight, in.polymer_type);
  return need(diffusivityat(d, t.reference, t.target, activation(in, p)));
}

}  // namespace

bool hasconditions(const Inputs& in) {
  for (int i = kDeckFieldCount; i < static_cast<int>(Field::first_layer_field); ++i)
    if (isgiven(in, static_cast<Field>(i))) return true;
  return false;
}

Inputs resolveconditions(Module m, const Inputs& in) {
  Inputs out = in;
  if (in.partition_coefficient_polymer_food != 0) {
    if (in.partition_coefficient != 0)
      fail({F::partition_coefficient, F::partition_coefficient_polymer_food},
           "give the partition coefficient in one direction only: partition_coefficient "
           "(phase over polymer) or partition_coefficient_polymer_food (polymer over food, "
           "its reciprocal)");
    out.partition_coefficient = 1 / in.partition_coefficient_polymer_food;
  }
  if (in.initial_concentration_mg_kg != 0) {
    if (in.initial_concentration != 0)
      fail({F::initial_concentration, F::initial_concentration_mg_kg},
           "give the initial concentration once: in g/cm3 or in mg/kg with the density");
    if (!(in.polymer_density_g_cm3 > 0))
      fail({F::polymer_density_g_cm3, F::initial_concentration_mg_kg},
           "an initial concentration in mg/kg needs the polymer's density "
           "(polymer_density_g_cm3)");
    out.initial_concentration =
        units::mgkgtogcm3(in.initial_concentration_mg_kg, in.polymer_density_g_cm3);
  }
  const std::optional<TemperatureHistory> h = historyof(in);
  if (h && in.time_hours == 0) out.time_hours = h->hours();
  const bool named = namespolymer(in);
  if (!h && !given(in.temperature_c) && !named) return out;
  if (named && !h && !given(in.temperature_c))
    fail({F::temperature_c, F::polymer},
         "a polymer's diffusion coefficient is made for a temperature: give temperature_c "
         "(or a temperature_history)");

  const Temperatures t = temperaturesof(in, h);
  std::optional<PiringerPolymer> p;
  if (!in.polymer.empty()) p = need(findpiringer(in.polymer));
  if (m == Module::LAMINATE) {
    // Each layer as a sheet of its own: its polymer by name or category,
    // its D and activation energy (else the scenario's).
    for (std::size_t i = 0; i < out.layers.size(); ++i) {
      LayerInputs& l = out.layers[i];
      Inputs one = in;
      one.diffusivity = l.diffusivity;
      one.polymer_type = l.polymer_type;
      one.polymer = l.polymer.empty() ? in.polymer : l.polymer;
      if (l.activation_energy_kj_mol > 0) one.activation_energy_kj_mol = l.activation_energy_kj_mol;
      std::optional<PiringerPolymer> lp;
      if (!one.polymer.empty()) lp = need(findpiringer(one.polymer));
      try {
        l.diffusivity = diffusivityunder(one, t, lp);
      } catch (Failure& f) {
        // The layer's own fields, not the scenario's.
        for (Field& fd : f.error.fields) {
          if (fd == F::diffusivity) fd = layerfield(static_cast<int>(i) + 1, LayerField::diffusivity);
          if (fd == F::polymer && !l.polymer.empty())
            fd = layerfield(static_cast<int>(i) + 1, LayerField::polymer);
        }
        f.error.what = "layer " + std::to_string(i + 1) + ": " + f.error.what;
        throw;
      }
    }
    return out;
  }
  const double d = diffusivityunder(in, t, p);
  // A solid receiver's Ds moves with the polymer's D (the same factor),
  // unless it has an activation energy of its own.
  if (in.phase == 3 && t.moves() && (m == Module::MG31 || m == Module::MG29)) {
    double ds = in.phase_diffusivity;
    if (ds == 0 && in.solid_type >= 1 && in.solid_type <= 6) ds = DPCALC(in.molecular_weight, in.solid_type);
    if (ds != 0) {
      if (in.phase_activation_energy_kj_mol > 0) {
        ds = need(diffusivityat(ds, t.reference, t.target, in.phase_activation_energy_kj_mol));
      } else {
        const double d0 = in.diffusivity != 0 ? in.diffusivity
                                              : DPCALC(in.molecular_weight, in.polymer_type);
        ds *= d / d0;
      }
      out.phase_diffusivity = ds;
    }
  }
  out.diffusivity = d;
  return out;
}

namespace {

// The model along a temperature history, its clock in hours from the
// start: the kept constant-temperature model at the equivalent time where
// that is exact, the history solver elsewhere.
class HistoryModel final : public KeptModel {
 public:
  HistoryModel(std::shared_ptr<KeptModel> inner, const Inputs& in, const Result& base,
               TemperatureHistory h, laminate::Wall wall, std::vector<history::Stage> stages,
               std::vector<double> factors)
      : inner_(std::move(inner)), in_(in), base_(base), h_(std::move(h)), wall_(std::move(wall)),
        stages_(std::move(stages)), factors_(std::move(factors)),
        path_(history::pathof(wall_, stages_)) {}

  Fm at(double hours) override {
    if (exact()) return inner_->at(equivalentclock(hours));
    const double seconds = hours * units::kSecondsPerHour;
    const history::Outcome o = need(history::solve(wall_, stagesto(seconds), {&seconds, 1}));
    Fm f;
    f.fm = o.points.front().fm;
    return f;
  }
  double clock(const Inputs& at, const Result&) const override {
    if (!(at.time_hours > 0) || !std::isfinite(at.time_hours))
      fail(Field::time_hours, "the time " + fmttrim(at.time_hours) +
                                  " is not greater than 0, so the history cannot be followed");
    return at.time_hours;
  }
  // TAU where the history is the constant-temperature model at an
  // equivalent time: that time's TAU; else none.
  double showntau(double hours) const override {
    return exact() ? inner_->showntau(equivalentclock(hours)) : kNone;
  }
  double hours(double clock, const Inputs&, const Result&) const override { return clock; }

 private:
  bool exact() const {
    return path_ == history::Path::equivalent || path_ == history::Path::constant;
  }
  // The constant-temperature model's own time at the equivalent time.
  double equivalentclock(double hours) const {
    Inputs at = in_;
    at.time_hours = history::equivalenthours(h_, factors_, hours);
    return inner_->clock(at, base_);
  }
  // The stages up to a time, the last temperature held past the history's
  // end.
  std::vector<history::Stage> stagesto(double seconds) const {
    std::vector<history::Stage> s = stages_;
    double total = 0;
    for (const history::Stage& st : s) total += st.seconds;
    if (seconds > total) s.back().seconds += seconds - total;
    return s;
  }

  std::shared_ptr<KeptModel> inner_;
  Inputs in_;
  Result base_;
  TemperatureHistory h_;
  laminate::Wall wall_;
  std::vector<history::Stage> stages_;
  std::vector<double> factors_;
  history::Path path_;
};

}  // namespace

Prepared prepareunder(const ModelDescription& d, const Inputs& in) {
  Inputs resolved;
  try {
    resolved = resolveconditions(d.module, in);
  } catch (...) {
    Prepared p;
    p.model = &d;
    p.inputs = in;
    p.base.module = d.module;
    p.base.error = errorof(std::current_exception());
    p.settled = true;
    return p;
  }
  Prepared p = prepare(d, resolved);
  if (!p.kept || in.temperature_history.empty()) return p;
  try {
    TemperatureHistory h = need(parsehistory(in.temperature_history));
    const Temperatures t = temperaturesof(in, h);
    std::optional<PiringerPolymer> pp;
    if (!in.polymer.empty()) pp = need(findpiringer(in.polymer));
    history::Activation a;
    a.reference_c = t.reference;
    laminate::Wall wall;
    if (d.module == Module::LAMINATE) {
      wall = laminate::wallof(resolved);
      for (const LayerInputs& l : in.layers) {
        std::optional<PiringerPolymer> lp = pp;
        if (!l.polymer.empty()) lp = need(findpiringer(l.polymer));
        a.layers_kj_mol.push_back(l.activation_energy_kj_mol > 0 ? l.activation_energy_kj_mol
                                                                 : activation(in, lp));
      }
    } else {
      wall = need(history::wallof(d.module, resolved, p.base));
      a.layers_kj_mol = {activation(in, pp)};
    }
    if (in.phase_activation_energy_kj_mol > 0) a.solid_kj_mol = in.phase_activation_energy_kj_mol;
    std::vector<history::Stage> stages = need(history::stages(wall, h, a));
    std::vector<double> factors = history::arrheniusfactors(h, t.reference, a.layers_kj_mol[0]);
    p.kept = std::make_shared<HistoryModel>(std::move(p.kept), resolved, p.base, std::move(h),
                                            std::move(wall), std::move(stages), std::move(factors));
  } catch (...) {
    p.kept.reset();
    p.base.evaluated = false;
    p.base.error = errorof(std::current_exception());
    p.settled = true;
  }
  return p;
}

namespace {

// kg of food per dm2 of contact; NaN where it cannot be said.
double foodperdm2(const Inputs& in) {
  if (in.food_mass_kg > 0)
    return in.surface_area > 0 ? in.food_mass_kg / (in.surface_area / units::kCm2PerDm2) : kNone;
  const double per_kg =
      in.contact_area_per_kg_dm2 > 0 ? in.contact_area_per_kg_dm2 : units::kConventionalDm2PerKg;
  return 1 / per_kg;
}

}  // namespace

double foodconcentration(double fm, const Inputs& in) {
  return massperarea(fm, in) / foodperdm2(in);
}

double smlfraction(const Inputs& in) {
  // massfraction is NaN where the scenario holds no mass (no C0, no l).
  if (!(in.sml_mg_kg > 0)) return kNone;
  // The mass per area (mg/dm2) at which the food holds the SML.
  return massfraction(in, in.sml_mg_kg * foodperdm2(in));
}

}  // namespace korva

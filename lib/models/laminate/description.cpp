// The laminate as the registry has it: a scenario's layers and external
// phase made into a wall, its model kept for every time (its clock in
// seconds), and the fields it takes.
#include <cmath>
#include <memory>
#include <string>
#include <variant>

#include "estimators/estimators.h"
#include "evaluation/checks.h"
#include "inputs/units.h"
#include "models/laminate/laminate.h"
#include "models/laminate/registry.h"

namespace korva::laminate {

namespace {

using F = Field;

// Turns the field a wall check complains of into the input field the user filled in. The layer
// number counts only for the per-layer cases. The number of layers has no input of its own, so a
// wrong count is shown at layer 1's thickness.
Field wallfield(int layer, WallField f) {
  switch (f) {
    case WallField::layers: return layerfield(1, LayerField::thickness);
    case WallField::thickness: return layerfield(layer, LayerField::thickness);
    case WallField::diffusivity: return layerfield(layer, LayerField::diffusivity);
    case WallField::partition: return layerfield(layer, LayerField::partition_coefficient);
    case WallField::initial_concentration:
      return layerfield(layer, LayerField::initial_concentration);
    case WallField::volume_per_area: return F::phase_volume;
    case WallField::mass_transfer: return F::mass_transfer_coefficient;
    case WallField::solid_thickness: return F::phase_thickness;
    case WallField::solid_diffusivity: return F::phase_diffusivity;
  }
  return F::phase;
}

// The wall's own words begin "layer N: ": the fields say the place.
std::string withoutplace(const std::string& message) {
  // "layer 2: the thickness must be..." becomes "the thickness must be...", while a message about
  // the whole wall, such as "a wall has 1 to...", passes unchanged.
  if (message.starts_with("layer ")) {
    if (const auto colon = message.find(": "); colon != std::string::npos)
      return message.substr(colon + 2);
  }
  return message;
}

// Layer 0 marks an error of the wall as a whole, for instance no migrant in any layer, and is
// shown at layer 1. The volume per area is a quotient of two inputs, so both are named.
[[noreturn]] void failwall(const WallError& e) {
  std::vector<Field> fields{wallfield(e.layer == 0 ? 1 : e.layer, e.field)};
  if (e.field == WallField::volume_per_area) fields.push_back(F::surface_area);
  fail(std::move(fields), withoutplace(e.message));
}

// The model along its clock: seconds from the start.
class KeptLaminate final : public KeptModel {
 public:
  explicit KeptLaminate(const Wall& w) : model_(w) {}
  Fm at(double seconds) override {
    // The phase concentration is NaN unless the phase is well mixed; it is passed on as it comes.
    const Point p = model_.at(seconds);
    Fm f;
    f.fm = p.fm;
    f.mass_per_area = p.mass_per_area;
    f.phase_concentration = p.phase_concentration;
    return f;
  }
  double clock(const Inputs& at, const Result&) const override {
    // Written as a negated comparison so that NaN is refused along with zero and negative times.
    if (!(at.time_hours > 0) || !std::isfinite(at.time_hours))
      fail(F::time_hours, "the time " + fmttrim(at.time_hours) + " is not greater than 0");
    return at.time_hours * units::kSecondsPerHour;
  }
  double showntau(double) const override { return kNone; }
  // The inverse of clock(), so a time found on the model's axis can be given back in hours.
  double hours(double seconds, const Inputs&, const Result&) const override {
    return seconds / units::kSecondsPerHour;
  }

 private:
  Model model_;
};

// The final fraction depends on the wall alone, not on the time. finalfraction() divides by each
// partition coefficient without checking it, and relies on wallof() having refused zero.
void prepare(const Inputs& in, Result& r) {
  r.final_fraction = finalfraction(wallof(in));
}

std::unique_ptr<KeptModel> make(const Inputs& in, const Result&) {
  // Model's constructor throws a plain exception on a bad wall; wallof() runs the same check
  // first, so such input fails with its fields named.
  return std::make_unique<KeptLaminate>(wallof(in));
}

bool uses(Field f) {
  if (layerof(f)) return true;
  switch (f) {
    case F::run_title:
    case F::molecular_weight:  // the layers' estimates
    case F::time_hours:
    case F::phase:
    case F::phase_volume:
    case F::surface_area:
    case F::mass_transfer_coefficient:
    case F::solid_type:
    case F::phase_diffusivity:
    case F::phase_thickness:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Builds the wall from the inputs, where 0 stands for "not given". Negative or NaN values mostly
// pass through the conversions and are caught by check() at the end.
Wall wallof(const Inputs& in) {
  Wall w;
  const int n = static_cast<int>(in.layers.size());
  if (n == 0) fail(layerfield(1, LayerField::thickness), "a laminate needs its layers, from layer 1");
  for (int i = 1; i <= n; ++i) {
    const LayerInputs& l = in.layers[static_cast<std::size_t>(i - 1)];
    // The layers are those numbered from 1 without a gap.
    if (l.thickness == 0)
      fail(layerfield(i, LayerField::thickness),
           "layer " + std::to_string(i) + " has no thickness, but layer " + std::to_string(n) +
               " is given: the layers go from 1 without a gap");
    Layer layer;
    layer.thickness = l.thickness;
    // With a coefficient of 1 the layer's concentration equals its phase-equivalent one, so 0 must
    // be replaced before the model divides by it.
    layer.partition = l.partition_coefficient != 0 ? l.partition_coefficient : 1.0;
    layer.initial_concentration = l.initial_concentration;
    layer.diffusivity = l.diffusivity;
    // A given coefficient wins, and the polymer type is then not looked at.
    if (layer.diffusivity == 0) {
      if (l.polymer_type == 0)
        fail({layerfield(i, LayerField::diffusivity), layerfield(i, LayerField::polymer_type)},
             "the diffusion coefficient is neither given nor to be estimated: give it, or the "
             "layer's polymer_type (with molecular_weight)");
      layer.diffusivity = DPCALC(in.molecular_weight, l.polymer_type);
    }
    w.layers.push_back(layer);
  }
  const double h = in.mass_transfer_coefficient;
  if (in.phase == 3) {
    w.phase.kind = PhaseKind::solid;
    double ds = in.phase_diffusivity;
    if (ds == 0) {
      if (in.solid_type < 1 || in.solid_type > 6)
        fail({F::phase_diffusivity, F::solid_type},
             "a solid receiver needs its diffusion coefficient, given or estimated from its "
             "category (solid_type 1-6)");
      ds = DPCALC(in.molecular_weight, in.solid_type);
    }
    w.phase.solid_diffusivity = ds;
    // An infinite thickness makes the receiver semi-infinite: the final fraction is 1 and the
    // model looks for no slowest decay rate.
    w.phase.solid_thickness =
        in.phase_thickness > 0 ? in.phase_thickness : std::numeric_limits<double>::infinity();
    if (h != 0)
      fail({F::mass_transfer_coefficient, F::phase},
           "a solid receiver takes no surface mass-transfer coefficient");
  } else {
    const bool v = in.phase_volume != 0, a = in.surface_area != 0;
    if (v != a)
      fail({F::phase_volume, F::surface_area},
           "a well-mixed phase needs both its volume and the contact area (neither: a sink)");
    if (v) {
      w.phase.kind = PhaseKind::mixed;
      // Volume over area as a depth in cm: 0.001 m3 is 1000 cm3, which over 600 cm2 gives about
      // 1.67 cm.
      w.phase.volume_per_area = in.phase_volume * units::kCm3PerM3 / in.surface_area;
    }
    if (h != 0) w.phase.mass_transfer = h;
  }
  // Catches what the steps above let through, such as too many layers or an estimated coefficient
  // that is not a positive number.
  if (const auto e = check(w)) failwall(*e);
  return w;
}

constinit const ModelDescription kDescription{
    .module = Module::LAMINATE,
    .prepare = prepare,
    .make = make,
    .fraction = nullptr,
    .exact = nullptr,
    .view = nullptr,
    .final = nullptr,
    .takes = {},
    .valuefields = {},
    .advicereplacesresult = false,
    .finish = nullptr,
    .uses = uses,
};

}  // namespace korva::laminate

// Migration under a temperature history: the checks, the choice of path
// and the exact paths (history.h).
#include "models/history/history.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "estimators/piringer.h"
#include "evaluation/core.h"
#include "inputs/units.h"
#include "models/history/detail.h"
#include "models/mg29/mg29.h"

namespace korva::history {

namespace {

using laminate::PhaseKind;

// Diffusivities that differ by no more than this, relatively, move alike.
constexpr double kAlike = 1e-12;
// A requested time this far past the end, relatively, is the end.
constexpr double kEndSlack = 1e-12;

// The comparison refuses NaN, 0 and negative values, and the second test refuses infinity, so
// values that may be infinite (the mass transfer, the solid's thickness) are tested with a bare
// comparison instead.
bool positive(double v) { return v > 0 && std::isfinite(v); }

// Layers count from 1 in a Problem, and 0 stands for the wall as a whole; the step is 0 because a
// wall fault belongs to no step.
Problem wallproblem(std::string field, int layer, std::string why) {
  return Problem{std::move(field), 0, std::move(why), layer};
}

// Returns the first problem found, or nothing when the wall can be solved. The code after it
// divides by thicknesses, diffusivities and the initial mass without testing them again, so solve,
// stages and wallof each call it.
std::optional<Problem> checkwall(const laminate::Wall& w) {
  const std::size_t n = w.layers.size();
  if (n == 0 || n > static_cast<std::size_t>(laminate::kMaxLayers))
    return wallproblem("layers", 0,
                       "a wall has 1 to " + std::to_string(laminate::kMaxLayers) +
                           " layers, not " + std::to_string(n));
  double mass = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const laminate::Layer& l = w.layers[i];
    const int at = static_cast<int>(i) + 1;
    const std::string which = "layer " + std::to_string(at) + ": ";
    if (!positive(l.thickness))
      return wallproblem("thickness", at, which + "the thickness " + numbertext(l.thickness) +
                                              " cm is not a positive number");
    if (!positive(l.diffusivity))
      return wallproblem("diffusivity", at, which + "the diffusivity " +
                                                numbertext(l.diffusivity) +
                                                " cm2/s is not a positive number");
    if (!positive(l.partition))
      return wallproblem("partition_coefficient", at,
                         which + "the partition coefficient " + numbertext(l.partition) +
                             " is not a positive number");
    // One layer may start empty, so 0 passes here; the negated comparison also catches NaN.
    if (!(l.initial_concentration >= 0) || !std::isfinite(l.initial_concentration))
      return wallproblem("initial_concentration", at,
                         which + "the initial concentration " +
                             numbertext(l.initial_concentration) +
                             " g/cm3 is not a number of 0 or more");
    mass += l.thickness * l.initial_concentration;
  }
  // FM is a fraction of this mass, so a wall empty in every layer would end in 0/0.
  if (!(mass > 0))
    return wallproblem("initial_concentration", 0, "no layer holds any migrant at the start");
  const laminate::Phase& p = w.phase;
  if (p.kind == PhaseKind::mixed && !positive(p.volume_per_area))
    return wallproblem("phase_volume", 0, "the phase volume over the contact area " +
                                              numbertext(p.volume_per_area) +
                                              " cm is not a positive number");
  // Infinity passes and means no surface resistance; 0, negative values and NaN do not. A solid
  // phase is left out because its mass transfer is not used.
  if (p.kind != PhaseKind::solid && !(p.mass_transfer > 0))
    return wallproblem("mass_transfer_coefficient", 0,
                       "the mass-transfer coefficient " + numbertext(p.mass_transfer) +
                           " cm/s is not positive (infinity: no surface resistance)");
  if (p.kind == PhaseKind::solid) {
    if (!(p.solid_thickness > 0))
      return wallproblem("phase_thickness", 0, "the solid's thickness " +
                                                   numbertext(p.solid_thickness) +
                                                   " cm is not positive (infinity: "
                                                   "semi-infinite)");
    if (!positive(p.solid_diffusivity))
      return wallproblem("phase_diffusivity", 0, "the solid's diffusivity " +
                                                     numbertext(p.solid_diffusivity) +
                                                     " cm2/s is not a positive number");
  }
  return std::nullopt;
}

Problem stageproblem(std::string field, int step, std::string why) {
  return Problem{std::move(field), step, std::move(why), 0};
}

// Needs a wall that has passed checkwall. It makes sure there is at least one stage and one
// diffusivity per layer in each, since pathof and the solvers index stages[0] and diffusivities[i]
// without a bounds check.
std::optional<Problem> checkstages(const laminate::Wall& w, std::span<const Stage> stages) {
  if (stages.empty()) return stageproblem("temperature_history", 0, "the history has no step");
  for (std::size_t k = 0; k < stages.size(); ++k) {
    const Stage& s = stages[k];
    const int at = static_cast<int>(k) + 1;
    const std::string which = "step " + std::to_string(at) + ": ";
    if (!positive(s.seconds))
      return stageproblem("temperature_history", at,
                          which + "a step must last more than 0 hours");
    if (s.diffusivities.size() != w.layers.size())
      return stageproblem("diffusivity", at,
                          which + std::to_string(s.diffusivities.size()) +
                              " diffusivities for " + std::to_string(w.layers.size()) +
                              " layers");
    // The Problem is built directly because it names both a step and a layer, while stageproblem
    // sets the layer to 0.
    for (std::size_t i = 0; i < s.diffusivities.size(); ++i)
      if (!positive(s.diffusivities[i]))
        return Problem{"diffusivity", at,
                       which + "the diffusivity of layer " + std::to_string(i + 1) + ", " +
                           numbertext(s.diffusivities[i]) + " cm2/s, is not a positive number",
                       static_cast<int>(i) + 1};
    if (w.phase.kind == PhaseKind::solid && !positive(s.solid_diffusivity))
      return stageproblem("phase_diffusivity", at,
                          which + "the solid's diffusivity " +
                              numbertext(s.solid_diffusivity) +
                              " cm2/s is not a positive number");
  }
  return std::nullopt;
}

double total(std::span<const Stage> stages) {
  double t = 0;
  for (const Stage& s : stages) t += s.seconds;
  return t;
}

// The tolerance scales with the larger of the two, so it works for diffusivities of any size. Two
// zeros are alike; NaN is alike to nothing, since its comparison is false.
bool alike(double a, double b) { return std::abs(a - b) <= kAlike * std::max(std::abs(a), std::abs(b)); }

// The factor of stage s against the wall's own diffusivities when every
// diffusivity (and Ds) moves by it; NaN when they move apart.
double commonfactor(const laminate::Wall& w, const Stage& s) {
  // The first layer sets the factor and the others must follow it. With wall values 1e-9 and 2e-9,
  // a stage at 3e-9 and 6e-9 gives 3, while one at 3e-9 and 5e-9 gives NaN.
  const double f = s.diffusivities[0] / w.layers[0].diffusivity;
  for (std::size_t i = 1; i < w.layers.size(); ++i)
    if (!alike(s.diffusivities[i], f * w.layers[i].diffusivity)) return kNone;
  if (w.phase.kind == PhaseKind::solid && !alike(s.solid_diffusivity, f * w.phase.solid_diffusivity))
    return kNone;
  return f;
}

// Every stage is compared with the first, not with its neighbour, so small differences cannot add
// up along a long history. Ds must match exactly, the layers within kAlike.
bool samestages(std::span<const Stage> stages) {
  for (const Stage& s : stages) {
    if (s.solid_diffusivity != stages[0].solid_diffusivity) return false;
    for (std::size_t i = 0; i < s.diffusivities.size(); ++i)
      if (!alike(s.diffusivities[i], stages[0].diffusivities[i])) return false;
  }
  return true;
}

bool resisted(const laminate::Wall& w) {
  return w.phase.kind != PhaseKind::solid && std::isfinite(w.phase.mass_transfer);
}

// The one-layer module and model values of a wall at diffusivities d, ds.
struct OneLayer {
  Module module;
  ModelValues values;
};

// Picks the module from the phase kind and from which of its limits are finite, and leaves kNone
// for the values that module does not take. A sink without surface resistance keeps the MG23 set
// at the start, which needs TAU alone.
OneLayer onelayer(const laminate::Wall& w, double d, double ds) {
  const laminate::Layer& l = w.layers[0];
  const laminate::Phase& p = w.phase;
  OneLayer o{Module::MG23, {}};
  // GAMMA sets the surface's transfer against diffusion in the layer: h = 1e-6 cm/s, K = 10, l =
  // 0.01 cm and D = 1e-9 cm2/s give 100. It is infinite when h is, and is then not used below.
  const double gamma = p.mass_transfer * l.partition * l.thickness / d;
  switch (p.kind) {
    case PhaseKind::sink:
      if (std::isfinite(p.mass_transfer)) o = {Module::MG20, {kNone, kNone, gamma}};
      break;
    case PhaseKind::mixed: {
      // ALPHA is the phase's capacity over the layer's: 5 cm of phase, K = 0.01 and l = 0.02 cm
      // give 2.5.
      const double alpha = p.volume_per_area * l.partition / l.thickness;
      o = std::isfinite(p.mass_transfer) ? OneLayer{Module::MG17, {alpha, kNone, gamma}}
                                         : OneLayer{Module::MG26, {alpha, kNone, kNone}};
      break;
    }
    case PhaseKind::solid: {
      // Only the ratio of ds to d enters, so BETA stays the same when both move by one factor;
      // this is what lets the equivalent time serve a solid phase too.
      const double beta = l.partition * std::sqrt(ds / d);
      if (std::isfinite(p.solid_thickness)) {
        // MG29 takes ALPHA as a' / 1.00001.
        const double alpha = p.solid_thickness * l.partition / l.thickness / mg29::kAlphaFactor;
        o = {Module::MG29, {alpha, beta, kNone}};
      } else {
        o = {Module::MG31, {kNone, beta, kNone}};
      }
      break;
    }
  }
  return o;
}

// The sum of f_k dt_k over the steps to time t, dt_k each step's length
// (len(k)) or what is left of t, the last step running on to t: the
// equivalent time, in the units of len and t.
template <class Length>
double equivalentsum(std::size_t steps, Length&& len, std::span<const double> f, double t) {
  double start = 0, eq = 0;
  for (std::size_t k = 0; k < steps && k < f.size(); ++k) {
    // For steps of 10 and 20 with factors 1 and 3, t = 15 gives 10 x 1 + 5 x 3 = 25. The last step
    // takes all that is left, so a time just past the end still counts in full.
    const double dt = k + 1 == steps ? t - start : std::min(len(k), t - start);
    if (dt <= 0) break;
    eq += f[k] * dt;
    // The start moves by the whole step even when t ended inside it, which makes the next dt 0 or
    // less and ends the loop.
    start += len(k);
  }
  return eq;
}

// The equivalent time (s) at the wall's own diffusivities for each time.
std::vector<double> equivalent(const laminate::Wall& w, std::span<const Stage> stages,
                               std::span<const double> seconds) {
  // The first layer's ratio stands for the whole wall. That holds only after pathof has found a
  // common factor for every stage, so this must not be called for other walls.
  std::vector<double> f(stages.size());
  for (std::size_t k = 0; k < stages.size(); ++k)
    f[k] = stages[k].diffusivities[0] / w.layers[0].diffusivity;
  const auto len = [&](std::size_t k) { return stages[k].seconds; };
  std::vector<double> out(seconds.size());
  for (std::size_t i = 0; i < seconds.size(); ++i)
    out[i] = equivalentsum(stages.size(), len, f, seconds[i]);
  return out;
}

// FM of a one-layer wall through its module's model at each TAU.
Checked<std::vector<double>> modelfm(const OneLayer& o, std::span<const double> taus) {
  std::vector<double> fm(taus.size());
  try {
    for (std::size_t i = 0; i < taus.size(); ++i) {
      // At TAU 0 nothing has left the layer, so the model is not called there.
      fm[i] = taus[i] > 0 ? fraction(o.module, taus[i], o.values).fm : 0.0;
      if (!std::isfinite(fm[i]))
        return Checked<std::vector<double>>::fail(
            {"times", 0, std::string(modulename(o.module)) +
                             " gives no fraction migrated at TAU " + numbertext(taus[i])});
    }
  } catch (const std::exception& e) {
    // An exception from the model becomes a Problem here, so callers of solve meet one kind of
    // failure.
    return Checked<std::vector<double>>::fail({"times", 0, e.what()});
  }
  return success(std::move(fm));
}

}  // namespace

// One factor per step in the order of the steps, as equivalenthours expects them.
std::vector<double> arrheniusfactors(const TemperatureHistory& h, double reference_c,
                                     double ea_kj_mol) {
  std::vector<double> f;
  f.reserve(h.steps.size());
  for (const Step& s : h.steps) f.push_back(arrheniusfactor(reference_c, s.temperature_c, ea_kj_mol));
  return f;
}

// Works in hours throughout, unlike the solver's seconds. Factors are matched to steps by
// position, and the sum stops at the shorter of the two lists.
double equivalenthours(const TemperatureHistory& h, std::span<const double> factors,
                       double hours) {
  return equivalentsum(h.steps.size(), [&](std::size_t k) { return h.steps[k].hours; }, factors,
                       hours);
}

// Turns each step into seconds and diffusivities at its temperature, taking the wall's own values
// as those at the reference temperature. A history without steps gives an empty list, which solve
// then refuses through checkstages.
Checked<std::vector<Stage>> stages(const laminate::Wall& wall, const TemperatureHistory& h,
                                   const Activation& a) {
  using R = Checked<std::vector<Stage>>;
  if (auto p = checkwall(wall)) return R::fail(*p);
  if (a.layers_kj_mol.size() != wall.layers.size())
    return R::fail({"activation_energy_kj_mol", 0,
                    std::to_string(a.layers_kj_mol.size()) + " activation energies for " +
                        std::to_string(wall.layers.size()) + " layers"});
  std::vector<Stage> out;
  out.reserve(h.steps.size());
  for (std::size_t k = 0; k < h.steps.size(); ++k) {
    const Step& st = h.steps[k];
    Stage s;
    s.seconds = st.hours * units::kSecondsPerHour;
    double first = 1;
    for (std::size_t i = 0; i < wall.layers.size(); ++i) {
      Checked<double> d = diffusivityat(wall.layers[i].diffusivity, a.reference_c,
                                        st.temperature_c, a.layers_kj_mol[i]);
      if (!d) {
        // The step and layer are filled in here, counted from 1, because diffusivityat is told
        // neither.
        Problem p = *d.problem;
        p.step = static_cast<int>(k) + 1;
        p.layer = static_cast<int>(i) + 1;
        return R::fail(p);
      }
      if (i == 0) first = *d / wall.layers[0].diffusivity;
      s.diffusivities.push_back(*d);
    }
    if (wall.phase.kind == PhaseKind::solid) {
      // Without an activation energy of its own the solid follows the first layer: if that layer
      // goes from 1e-9 to 4e-9, a solid at 1e-10 goes to 4e-10. Their ratio, and so BETA, is then
      // unchanged.
      if (std::isnan(a.solid_kj_mol)) {
        s.solid_diffusivity = wall.phase.solid_diffusivity * first;
      } else {
        Checked<double> d = diffusivityat(wall.phase.solid_diffusivity, a.reference_c,
                                          st.temperature_c, a.solid_kj_mol);
        if (!d) {
          Problem p = *d.problem;
          // The field is renamed so that the message points to the solid's diffusivity and not to
          // a layer's.
          p.field = p.field == "diffusivity" ? "phase_diffusivity" : p.field;
          p.step = static_cast<int>(k) + 1;
          return R::fail(p);
        }
        s.solid_diffusivity = *d;
      }
    }
    out.push_back(std::move(s));
  }
  return success(std::move(out));
}

// Tries the cheaper paths first, and the order matters: equal stages also share a common factor,
// and only the constant path handles them when there is a surface resistance. The wall and stages
// must already be checked, since the first of each is read.
Path pathof(const laminate::Wall& wall, std::span<const Stage> stages) {
  if (samestages(stages)) return Path::constant;
  bool common = true;
  for (const Stage& s : stages) common = common && !std::isnan(commonfactor(wall, s));
  // A surface resistance rules out the equivalent time because h does not move with the
  // diffusivities: doubling D halves GAMMA, so the stages are no longer one problem on a stretched
  // clock.
  if (common && !resisted(wall)) return Path::equivalent;
  if (wall.layers.size() == 1 && resisted(wall)) return Path::resistance;
  return Path::spectral;
}

// Checks the wall before the stages, since the stage checks rely on its layers, then the times,
// and only then chooses a path. Times may come in any order, and the points are returned in the
// caller's order.
Checked<Outcome> solve(const laminate::Wall& wall, std::span<const Stage> st,
                       std::span<const double> seconds, const Options& o) {
  using R = Checked<Outcome>;
  if (auto p = checkwall(wall)) return R::fail(*p);
  if (auto p = checkstages(wall, st)) return R::fail(*p);
  const double end = total(st);
  for (double t : seconds)
    if (!(t >= 0) || t > end * (1 + kEndSlack))
      return R::fail({"times", 0,
                      "the time " + numbertext(t / units::kSecondsPerHour) +
                          " h lies outside the history (0 to " +
                          numbertext(end / units::kSecondsPerHour) + " h)"});
  Outcome out;
  out.path = pathof(wall, st);
  std::vector<double> fm;
  const laminate::Layer& first = wall.layers[0];
  switch (out.path) {
    case Path::constant:
    case Path::equivalent: {
      // The constant-temperature problem, at the stages' own diffusivities
      // (constant) or at the wall's in the equivalent time.
      const bool constant = out.path == Path::constant;
      std::vector<double> times =
          constant ? std::vector<double>(seconds.begin(), seconds.end())
                   : equivalent(wall, st, seconds);
      // The copy takes the stage's diffusivities only on the constant path. On the equivalent path
      // it must keep the wall's own, because the equivalent times were computed against them.
      laminate::Wall at = wall;
      if (constant) {
        for (std::size_t i = 0; i < at.layers.size(); ++i)
          at.layers[i].diffusivity = st[0].diffusivities[i];
        at.phase.solid_diffusivity = st[0].solid_diffusivity;
      }
      if (at.layers.size() == 1) {
        const double d = at.layers[0].diffusivity;
        std::vector<double> taus;
        // TAU is D t / l^2: 1e-9 cm2/s for 1e6 s in a layer of 0.01 cm gives 10.
        for (double t : times) taus.push_back(d * t / (first.thickness * first.thickness));
        Checked<std::vector<double>> f =
            modelfm(onelayer(at, d, at.phase.solid_diffusivity), taus);
        if (!f) return R::fail(*f.problem);
        fm = std::move(*f.value);
      } else {
        const double longest = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
        // A single stage must span the longest time, because spectralfm cuts a semi-infinite solid
        // at a depth taken from the stage's length. The floor of 1 s keeps that depth above 0 when
        // every time is 0 or the list is empty.
        Stage one{std::max(longest, 1.0), {}, at.phase.solid_diffusivity};
        for (const laminate::Layer& l : at.layers) one.diffusivities.push_back(l.diffusivity);
        fm = detail::spectralfm(at, std::span<const Stage>(&one, 1), times, o);
      }
      break;
    }
    case Path::resistance:
      fm = detail::resistancefm(wall, st, seconds, o);
      break;
    case Path::spectral:
      fm = detail::spectralfm(wall, st, seconds, o);
      break;
  }
  double initial = 0;
  for (const laminate::Layer& l : wall.layers) initial += l.thickness * l.initial_concentration;
  for (std::size_t i = 0; i < seconds.size(); ++i) {
    Point p;
    p.seconds = seconds[i];
    p.fm = fm[i];
    // With 0.02 cm at 1e-3 g/cm3 the wall holds 2e-5 g/cm2, so FM = 0.5 gives 1e-5 g/cm2, and a
    // mixed phase of 2 cm then stands at 5e-6 g/cm3.
    p.mass_per_area = fm[i] * initial;
    // The concentration is the mean over the phase. A sink and a semi-infinite solid have no
    // finite volume to divide by, so the field keeps its default.
    if (wall.phase.kind == PhaseKind::mixed)
      p.phase_concentration = p.mass_per_area / wall.phase.volume_per_area;
    else if (wall.phase.kind == PhaseKind::solid && std::isfinite(wall.phase.solid_thickness))
      p.phase_concentration = p.mass_per_area / wall.phase.solid_thickness;
    out.points.push_back(p);
  }
  return success(std::move(out));
}

Checked<laminate::Wall> wallof(Module m, const Inputs& in, const Result& r) {
  using R = Checked<laminate::Wall>;
  // The wall is built from the run's results, so a run that failed or stopped early has nothing to
  // offer.
  if (r.error || r.stop != Stop::none || !positive(r.diffusivity))
    return R::fail({"diffusivity", 0,
                    "the scenario's run ended before its diffusivity and model values"});
  laminate::Wall w;
  laminate::Layer l;
  l.thickness = in.length();
  l.diffusivity = r.diffusivity;
  // MG23 has no K; MG20's GAMMA = KM K l / D carries it.
  l.partition = m == Module::MG23 ? 1.0 : r.partition_coefficient;
  // FM does not depend on the scale of the initial concentration, so 1 g/cm3 stands in where none
  // is given, and checkwall does not refuse the wall as empty. Masses from such a wall are then
  // per 1 g/cm3.
  l.initial_concentration = in.initial_concentration > 0 ? in.initial_concentration : 1.0;
  if (m == Module::MG20 || m == Module::MG17) w.phase.mass_transfer = r.mass_transfer_coefficient;
  // Volume over area is a length in cm: 0.001 m3 over 500 cm2 gives 2 cm. Without an area it is
  // NaN, which the final checkwall refuses for the modules that use it.
  const double va = in.surface_area > 0
                        ? in.phase_volume * units::kCm3PerM3 / in.surface_area
                        : kNone;
  switch (m) {
    case Module::MG23:
    case Module::MG20: w.phase.kind = PhaseKind::sink; break;
    case Module::MG26:
    case Module::MG17:
      w.phase.kind = PhaseKind::mixed;
      w.phase.volume_per_area = va;
      break;
    case Module::MG31:
      w.phase.kind = PhaseKind::solid;
      w.phase.solid_diffusivity = r.phase_diffusivity;
      break;
    case Module::MG29:
      w.phase.kind = PhaseKind::solid;
      w.phase.solid_diffusivity = r.phase_diffusivity;
      // For a solid of finite volume, the volume over the contact area is its thickness.
      w.phase.solid_thickness = va;
      break;
    case Module::LAMINATE:
      return R::fail({"module", 0, "a laminate's wall is its own (laminate::wallof)"});
  }
  w.layers.push_back(l);
  if (auto p = checkwall(w)) return R::fail(*p);
  return success(std::move(w));
}

}  // namespace korva::history

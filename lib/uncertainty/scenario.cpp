// One scenario's uncertain inputs through the core, sample by sample.
#include "uncertainty/scenario.h"

#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include "evaluation/conditions.h"
#include "evaluation/core.h"
#include "evaluation/curve.h"
#include "evaluation/evaluate.h"
#include "evaluation/registry.h"
#include "results/error.h"
#include "results/mass.h"

namespace korva::uncertainty {

namespace {

constexpr std::array<std::pair<Spread, std::string_view>, 4> kSuffixes{{
    {Spread::gsd, "_gsd"}, {Spread::min, "_min"}, {Spread::max, "_max"}, {Spread::sd, "_sd"}}};

constexpr double kInf = std::numeric_limits<double>::infinity();

// An input that is not given is NaN and compares false, so it does not count as food.
bool hasfood(const Inputs& in) {
  return in.sml_mg_kg > 0 || in.food_mass_kg > 0 || in.contact_area_per_kg_dm2 > 0;
}

std::string shortest(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

std::optional<Companion> findcompanion(std::string_view column) {
  for (const auto& [k, suffix] : kSuffixes) {
    // A bare suffix names no field, hence the test on size. No suffix here ends another ("_gsd"
    // does not end in "_sd"), so their order does not matter.
    if (column.size() <= suffix.size() || !column.ends_with(suffix)) continue;
    const auto f = findfield(column.substr(0, column.size() - suffix.size()));
    if (f && fieldkind(*f) == Kind::real) return Companion{*f, k};
  }
  return std::nullopt;
}

Uncertain uncertainof(const SpreadOf& s, double value) {
  const std::string name(fieldname(s.field));
  // Either end alone counts as a range, so a min without its max reaches the error below rather
  // than being ignored.
  const bool gsd = !std::isnan(s.gsd), range = !std::isnan(s.min) || !std::isnan(s.max),
             sd = !std::isnan(s.sd);
  if (gsd + range + sd > 1)
    fail(s.field, "give one kind of spread for " + name + ": " + name + "_gsd, " + name +
                      "_min with " + name + "_max, or " + name + "_sd");
  // With no companion the value stays a fixed point. The count above lets at most one of the
  // branches below replace it.
  Distribution d = fixed(value);
  if (gsd) d = lognormal(value, s.gsd);
  if (range) {
    if (std::isnan(s.min) || std::isnan(s.max))
      fail(s.field, name + "_min and " + name + "_max go together");
    d = loguniform(s.min, s.max);
  }
  if (sd) d = normal(value, s.sd);
  if (const auto why = problem(d)) fail(s.field, name + ": " + *why);
  return {s.field, d};
}

ScenarioFigures sample(Module m, const Inputs& in, std::span<const Uncertain> uncertain,
                       const ScenarioSettings& settings) {
  ScenarioFigures out;
  const std::vector<double> hours =
      settings.hours.empty() ? std::vector<double>{in.time_hours} : settings.hours;
  // Decided once from the inputs as given, not for each sample, so that every sample fills the
  // same columns.
  const bool food = hasfood(in);
  // Columns per time. With two times, food and one fraction asked, columns 0-2 and 3-5 belong to
  // the times and 6 to the time to the fraction; the sampling function below computes its
  // positions from the same layout.
  const std::size_t pertime = food ? 3 : 2;
  for (double h : hours) {
    out.outputs.insert(out.outputs.end(), {"fm", "mass_per_area_mg_dm2"});
    if (food) out.outputs.push_back("food_concentration_mg_kg");
    out.hours.insert(out.hours.end(), pertime, settings.hours.empty() ? kUnset : h);
  }
  for (double f : settings.timeto) {
    out.outputs.push_back("time_to_" + shortest(f) + "_hours");
    out.hours.push_back(kUnset);
  }
  const std::size_t nout = out.outputs.size();

  std::vector<Distribution> inputs;
  for (const Uncertain& u : uncertain) {
    // The samples are written with setreal, which takes a real field, so a code or a text is
    // refused before any sampling.
    if (fieldkind(u.field) != Kind::real)
      fail(u.field, std::string(fieldname(u.field)) + " is no real value, so it has no spread");
    inputs.push_back(u.distribution);
  }
  Settings run = settings.run;
  // The limits are rebuilt here, and the caller's are dropped, because a limit refers to an output
  // by its column: t * 3 + 2 is the food's concentration at time t.
  run.limits.clear();
  if (food && in.sml_mg_kg > 0)
    for (std::size_t t = 0; t < hours.size(); ++t)
      run.limits.push_back({t * pertime + 2, in.sml_mg_kg});
  // Refused settings come back in figures.issues with the output names already filled in, and no
  // sample is evaluated.
  if (const std::vector<Issue> issues = check(inputs, nout, run); !issues.empty()) {
    out.figures.issues = issues;
    return out;
  }

  // One sample: its inputs set, the scenario through the core. No value
  // for an output the scenario cannot give at that sample.
  const auto one = [&](std::span<const double> x, std::span<double> y) {
    // This stands outside the try block on purpose: Stopped derives from std::exception, and the
    // catch below would turn it into a sample without values.
    if (settings.stop && settings.stop->load(std::memory_order_relaxed)) throw Stopped{};
    // Set first, so that whatever is skipped below or cut short by an exception reads as no value.
    std::fill(y.begin(), y.end(), kUnset);
    try {
      // Each sample changes its own copy and leaves the shared inputs as they were. x[j] belongs
      // to uncertain[j] because the distributions were collected in that order.
      Inputs at = in;
      for (std::size_t j = 0; j < uncertain.size(); ++j) setreal(at, uncertain[j].field, x[j]);
      // Prepared once, as evaluate, evaluateat and course would each do it:
      // its inputs are the resolved ones, its model kept for every time.
      std::optional<Course> c;
      std::optional<Prepared> own;
      // Times to a fraction need the course, which brings its own preparation and result; without
      // them the preparation alone is enough.
      if (!settings.timeto.empty()) {
        c = course(m, at);
      } else {
        const ModelDescription& d = describe(m);
        own = hasconditions(at) ? prepareunder(d, at) : prepare(d, at);
      }
      const Prepared& p = c ? c->prepared : *own;
      const Inputs& resolved = p.inputs;
      std::vector<Result> results(hours.size());
      // Without times asked, the scenario runs at its own time, and hours serves only for its
      // length of one.
      if (settings.hours.empty()) results[0] = c ? c->result : evaluate(p);
      else evaluateat(p, hours, results);
      for (std::size_t t = 0; t < hours.size(); ++t) {
        // A time without a result keeps its unset columns, while the other times of the same
        // sample are still filled.
        if (!results[t].completed()) continue;
        const double fm = results[t].fm.fm;
        y[t * pertime] = fm;
        y[t * pertime + 1] = massperarea(fm, resolved);
        if (food) y[t * pertime + 2] = foodconcentration(fm, resolved);
      }
      if (c) {
        for (std::size_t k = 0; k < settings.timeto.size(); ++k) {
          const TimeTo t = timeto(*c, settings.timeto[k]);
          double& v = y[hours.size() * pertime + k];
          // Infinity is an answer (never reached) and is kept apart from unset; any other outcome
          // leaves the column unset.
          if (t.reach == Reach::reached) v = t.hours;
          else if (t.reach == Reach::never) v = kInf;
        }
      }
    } catch (const std::exception&) {
      // A sample the core cannot take: no values.
    }
  };
  out.figures = uncertainty::run(inputs, nout, perpoint(inputs.size(), nout, one), run);
  return out;
}

}  // namespace korva::uncertainty

// A scenario's samples and their figures as cells of its output rows.
#include "sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "evaluation/conditions.h"
#include "evaluation/core.h"
#include "inputs/problem.h"
#include "output.h"
#include "results/error.h"
#include "results/mass.h"

namespace korva::batch {

namespace {

namespace u = korva::uncertainty;

// These whole numbers are exact as doubles, so asked() and samplerows() can look them up by
// equality. The band in samplerows() names 5, 50 and 95 again: one missing from asked() would give
// an index past the end.
constexpr double kBand[] = {5, 50, 95};

std::string number(double v) {
  std::string s;
  appendnumber(s, v);
  return s;
}

// The companion columns a field's spread was given in.
std::vector<std::string> companions(const u::SpreadOf& s) {
  const std::string name(fieldname(s.field));
  std::vector<std::string> out;
  if (!std::isnan(s.gsd)) out.push_back(name + "_gsd");
  if (!std::isnan(s.min)) out.push_back(name + "_min");
  if (!std::isnan(s.max)) out.push_back(name + "_max");
  if (!std::isnan(s.sd)) out.push_back(name + "_sd");
  return out;
}

std::string listed(const std::vector<std::string>& names) {
  return (names.size() == 1 ? "column " : "columns ") + listtext(names, "and");
}

// Why the scenario gives no value at these inputs, as its row would say.
std::string whynot(const table::Scenario& nominal, Module m, const Inputs& at) {
  // The outcome points at this copy and at the result below, both local, so the message goes back
  // as a string of its own. The nominal scenario stays as it was.
  table::Scenario s = nominal;
  s.in = at;
  const Result r = evaluate(m, at);
  table::Outcome o;
  o.scenario = &s;
  o.result = &r;
  table::judge(o);
  return o.status == table::Status::error ? o.message : "the model gave no number";
}

}  // namespace

std::vector<double> SampleSettings::asked() const {
  // The columns' percentiles keep their positions at the front, since samplerows() reads the first
  // of them by position. Columns 50 and 97.5 with the band ask for 50, 97.5, 5, 95.
  std::vector<double> out = percentiles;
  if (band)
    for (double p : kBand)
      if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  return out;
}

std::string percentilename(double p) {
  char buf[40];
  if (p == std::floor(p)) std::snprintf(buf, sizeof buf, "p%02d", static_cast<int>(p));
  else std::snprintf(buf, sizeof buf, "p%g", p);
  return buf;
}

std::vector<std::string> samplecolumns(const SampleSettings& s) {
  std::vector<std::string> out;
  if (!s.on()) return out;
  // The order of names from here on is the order in which samplerows() fills a row's cells; a
  // change to one needs the same change to the other.
  const auto each = [&](const std::string& output) {
    for (double p : s.percentiles) {
      out.push_back(output + "_" + percentilename(p));
      out.push_back(out.back() + "_error");
    }
  };
  each("fm");
  each("mass_per_area_mg_dm2");
  if (s.food || s.limit) each("food_concentration_mg_kg");
  if (s.limit) {
    out.push_back("probability_exceeds_sml");
    out.push_back("probability_exceeds_sml_error");
  }
  for (double f : s.timeto) each("time_to_" + number(f) + "_hours");
  for (Field f : s.fields) {
    out.push_back("sensitivity_" + std::string(fieldname(f)));
    out.push_back(out.back() + "_error");
  }
  return out;
}

bool uncertainties(const table::Scenario& s, std::vector<u::Uncertain>& out, std::string& why) {
  // After a failure, out still holds the spreads before the failing one, so it is of use only when
  // the result is true.
  out.clear();
  for (const u::SpreadOf& spread : s.spreads) {
    const double value = realvalue(s.in, spread.field);
    try {
      out.push_back(u::uncertainof(spread, value));
    } catch (const Failure& f) {
      std::vector<std::string> columns = companions(spread);
      const std::string name(fieldname(spread.field));
      std::string what = f.error.what;
      // The message already names the columns in front, so a leading field name goes, with its
      // colon and space (the 2).
      if (what.starts_with(name + ": ")) what.erase(0, name.size() + 2);
      // A median or mean of 0: the field itself was not given.
      const bool centred = !std::isnan(spread.gsd) || !std::isnan(spread.sd);
      // Written as a negation so that NaN counts as not given, as 0 and negative values do. A
      // spread with only a minimum and maximum has no centre to ask for.
      if (centred && !(value > 0)) {
        columns.insert(columns.begin(), name);
        what += " (give " + name + ", the value the spread is about)";
      }
      why = s.where + ", " + listed(columns) + ": " + what;
      return false;
    }
  }
  return true;
}

void atmedians(Inputs& in, std::span<const u::Uncertain> uncertain) {
  for (const u::Uncertain& x : uncertain) setreal(in, x.field, u::quantile(x.distribution, 0.5));
}

void samplerows(const SampleRun& run, const SampleSettings& s, std::span<const double> hours,
                Sampled& out) {
  out.cells.clear();
  out.note.clear();
  out.low.clear();
  out.median.clear();
  out.high.clear();
  const Inputs& in = run.nominal->in;
  u::ScenarioSettings settings;
  settings.run.samples = s.samples;
  settings.run.seed = s.seed;
  settings.run.percentiles = s.asked();
  settings.run.executor = run.executor;
  settings.run.threads = 1;
  settings.hours.assign(hours.begin(), hours.end());
  settings.timeto = s.timeto;
  settings.stop = run.stop;
  const u::ScenarioFigures f = u::sample(run.module, in, run.uncertain, settings);

  const std::size_t times = std::max<std::size_t>(1, hours.size());
  const std::size_t ncolumns = samplecolumns(s).size();
  // Every cell starts empty, so a column without a figure is left by stepping over it, and the
  // early return below still leaves a full set of cells for each row.
  out.cells.assign(times * ncolumns, kNone);
  if (!f.figures.issues.empty()) {
    out.note = "the samples could not be drawn: " + f.figures.issues.front().message;
    return;
  }
  const u::Figures& fig = f.figures;
  // The outputs lie time by time (fm, mass per area, then the food's concentration if present),
  // with the time-to outputs after all times. With 2 times and 1 fraction, 7 outputs make (7 - 1)
  // / 2 = 3 per time, and output 6 is the time-to.
  const std::size_t pertime = (f.outputs.size() - s.timeto.size()) / times;
  const bool food = pertime == 3;
  const double fm = run.fm;
  const bool hasmass = std::isfinite(massperarea(fm, *run.resolved));
  const bool hasfood = food && std::isfinite(foodconcentration(fm, *run.resolved));
  // Chosen once from the result at the medians, so the sensitivities of all the scenario's rows
  // are of the same output.
  const std::size_t headline = hasfood ? 2 : hasmass ? 1 : 0;
  const std::size_t np = s.percentiles.size();

  for (std::size_t t = 0; t < times; ++t) {
    double* c = out.cells.data() + t * ncolumns;
    const auto percentiles = [&](std::size_t o) {
      // Only the columns' percentiles: those added for the band lie after the first np and have no
      // cells.
      for (std::size_t i = 0; i < np; ++i) {
        *c++ = fig.outputs[o].percentiles[i].value;
        *c++ = fig.outputs[o].percentiles[i].error;
      }
    };
    percentiles(t * pertime);
    percentiles(t * pertime + 1);
    if (s.food || s.limit) {
      // The run has the food's columns but this scenario no such output: its value and error cells
      // are passed over, so that later columns stay in place.
      if (food) percentiles(t * pertime + 2);
      else c += 2 * np;
    }
    if (s.limit) {
      if (fig.exceedance.size() == times) {
        *c++ = fig.exceedance[t].value;
        *c++ = fig.exceedance[t].error;
      } else {
        c += 2;
      }
    }
    for (std::size_t k = 0; k < s.timeto.size(); ++k) percentiles(times * pertime + k);
    const u::OutputFigures& h = fig.outputs[t * pertime + headline];
    for (Field field : s.fields) {
      const auto at = std::find_if(run.uncertain.begin(), run.uncertain.end(),
                                   [&](const u::Uncertain& x) { return x.field == field; });
      if (at != run.uncertain.end()) {
        // Sensitivities are in the order of run.uncertain, not of the columns, hence the search by
        // field.
        const u::Estimate& e = h.sensitivity[static_cast<std::size_t>(at - run.uncertain.begin())];
        *c++ = e.value;
        *c++ = e.error;
      } else {
        // No spread in this row: none of the variance.
        *c++ = h.failed == 0 ? 0.0 : kNone;
        *c++ = h.failed == 0 ? 0.0 : kNone;
      }
    }
  }

  if (s.band) {
    const std::vector<double> asked = s.asked();
    const auto index = [&](double p) {
      return static_cast<std::size_t>(std::find(asked.begin(), asked.end(), p) - asked.begin());
    };
    for (std::size_t t = 0; t < times; ++t) {
      const u::OutputFigures& o = fig.outputs[t * pertime + (s.mass ? 1 : 0)];
      out.low.push_back(o.percentiles[index(5)].value);
      out.median.push_back(o.percentiles[index(50)].value);
      out.high.push_back(o.percentiles[index(95)].value);
    }
  }

  // Outputs without a value at some samples (an output the scenario has
  // at none, as the mass per area without C0, is no news): said once,
  // with the first such sample and why.
  std::string failed;
  // One past the last sample, so any failing sample is lower.
  std::size_t first = fig.samples;
  for (std::size_t o = 0; o < f.outputs.size(); ++o) {
    const u::OutputFigures& x = fig.outputs[o];
    const bool attime = o < pertime * times;
    // With 3 outputs per time, output 4 is kind 1, the mass per area at the second time. A time-to
    // output counts as kind 0, so it is reported even when it fails at every sample.
    const std::size_t kind = attime ? o % pertime : 0;
    const bool expected = kind == 0 || (kind == 1 && hasmass) || (kind == 2 && hasfood);
    if (x.failed == 0 || (x.failed == fig.samples && !expected)) continue;
    if (!failed.empty()) failed += ", ";
    failed += f.outputs[o];
    if (attime && !hours.empty()) failed += " at " + number(f.hours[o]) + " h";
    failed += " at " + std::to_string(x.failed) + " of " + std::to_string(fig.samples);
    first = std::min(first, x.firstfailed);
  }
  if (failed.empty()) return;
  std::vector<u::Distribution> laws;
  for (const u::Uncertain& x : run.uncertain) laws.push_back(x.distribution);
  // Drawn again with the run's own settings and the laws in the order of run.uncertain, so x[j]
  // belongs to field j. The fields without a spread keep their nominal values.
  const std::vector<double> x = u::draw(laws, settings.run, first);
  Inputs at = in;
  std::string values;
  for (std::size_t j = 0; j < run.uncertain.size(); ++j) {
    setreal(at, run.uncertain[j].field, x[j]);
    values += (values.empty() ? "" : ", ") + std::string(fieldname(run.uncertain[j].field)) +
              " " + number(x[j]);
  }
  out.note = "no value at some samples, so their figures are empty: " + failed +
             "; the first, sample " + std::to_string(first) + " (" + values +
             "): " + whynot(*run.nominal, run.module, at);
}

}  // namespace korva::batch

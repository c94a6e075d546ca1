// The sampler runs on a thread of its own (with its helpers) while the
// calling thread, which alone may run Python's signal handlers, looks for
// Ctrl-C; a handler that raises sets the sampler's stop flag, and every
// sample not yet begun then ends the run.
#include "uncertain.h"

#include <pybind11/numpy.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "evaluation/conditions.h"
#include "evaluation/core.h"
#include "fields.h"
#include "inputs/units.h"
#include "parallel.h"
#include "results/mass.h"
#include "scenario.h"
#include "uncertainty/scenario.h"
#include "uncertainty/uncertainty.h"

namespace korvapy {

namespace {

namespace unc = korva::uncertainty;

// The longest a Ctrl-C waits before the calling thread looks for it. The sampler's end does not
// wait for this, as its notification wakes the thread at once.
constexpr auto kLook = std::chrono::milliseconds(20);

// Six significant digits, for the values named in warnings: 0.000123456789 reads 0.000123457. The
// longest such text is well under the 32 bytes of the buffer.
std::string text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

constexpr const char* kForms = "{'gsd': g}, {'min': a, 'max': b} or {'sd': s}";

// A spread's number: finite and not below 0 (the distribution says what
// more it needs).
double spreadvalue(const std::string& field, const std::string& key, py::handle v) {
  const std::string what = key + " " + py::repr(v).cast<std::string>();
  // Python's bool is a kind of int and would pass the number check as 1.0 or 0.0, so it is turned
  // away by type first.
  if (PyBool_Check(v.ptr()) || PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr()) ||
      !PyNumber_Check(v.ptr()))
    fault(field, "its " + what + " is not a number");
  const double d = PyFloat_AsDouble(v.ptr());
  // -1.0 is both a legitimate result and the error mark of PyFloat_AsDouble, so only a pending
  // Python error tells them apart. That error is cleared because the fault raised here takes its
  // place.
  if (d == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    fault(field, "its " + what + " is not a number");
  }
  // NaN has to be refused here: uncertainof reads NaN in a spread as "not given", so a NaN let
  // through would pass for a missing key.
  if (!std::isfinite(d)) fault(field, "its " + what + " is not a finite number");
  return d;
}

// One field's distribution from its entry in `distributions` and its value
// in the scenario.
unc::Uncertain uncertainof(const std::string& name, py::handle given, const korva::Inputs& in) {
  const auto f = korva::findfield(name);
  if (!f) {
    // An alias is refused rather than followed, since its values may be in another unit than the
    // field's; the message names the field and the unit to use.
    if (const korva::units::Alias* a = korva::units::findalias(name))
      fault(name, "give the spread by the field's own name, " + std::string(a->field) +
                      " (its values in " + std::string(korva::fieldunit(*korva::findfield(a->field))) +
                      ")");
    fault(name, "no such field to give a spread to");
  }
  if (korva::fieldkind(*f) != korva::Kind::real)
    fault(name, "is no real value (a " + std::string(korva::fieldunit(*f)) + "), so it has no spread");
  if (!PyDict_Check(given.ptr()))
    fault(name, "a spread is a dict, " + std::string(kForms) + ", not " +
                    py::repr(given).cast<std::string>());
  unc::SpreadOf s{.field = *f};
  for (const auto& [key, value] : py::reinterpret_borrow<py::dict>(given)) {
    const std::string k = py::str(key).cast<std::string>();
    // Picks the member the key fills, or null for an unknown key. A None value leaves its member
    // NaN, so {'gsd': None, 'sd': 2} counts as a plain sd.
    double* at = k == "gsd" ? &s.gsd : k == "min" ? &s.min : k == "max" ? &s.max : k == "sd" ? &s.sd
                                                                                         : nullptr;
    if (!at) fault(name, "no spread " + py::repr(key).cast<std::string>() + "; a spread is " + kForms);
    if (!value.is_none()) *at = spreadvalue(name, k, value);
  }
  const bool gsd = !std::isnan(s.gsd), range = !std::isnan(s.min) || !std::isnan(s.max),
             sd = !std::isnan(s.sd);
  // The three flags add up to the number of kinds given: {'gsd': 1.5, 'min': 1} makes 2 and is
  // refused, while {'min': 1} alone makes 1 and is caught by the check that min and max go
  // together.
  if (gsd + range + sd == 0) fault(name, "the spread is empty; a spread is " + std::string(kForms));
  if (gsd + range + sd > 1) fault(name, "give one kind of spread: " + std::string(kForms));
  if (range && (std::isnan(s.min) || std::isnan(s.max))) fault(name, "min and max go together");
  const double value = korva::realvalue(in, *f);
  // Written as a negation so that a NaN value is refused along with zero and negative ones. A min
  // and max range stands without the scenario's value, so it is not held to this.
  if ((gsd || sd) && !(value > 0))
    fault(name, std::string(gsd ? "a geometric standard deviation" : "a standard deviation") +
                    " spreads the value given about itself: give " + name +
                    " (for an estimated one, the value korva.evaluate reports it used)");
  try {
    return unc::uncertainof(s, value);
  } catch (const korva::Failure& e) {
    std::string why = e.error.what;
    // The core's message may already open with the field's name; that and the ": " (the 2) are
    // cut, since fault is handed the name separately.
    if (why.starts_with(name + ": ")) why = why.substr(name.size() + 2);
    fault(name, why);
  }
}

// Why a scenario gives no result: the message evaluate() raises.
std::string whynot(korva::Module m, const korva::Inputs& in, const korva::Result& r) {
  // Runs the check evaluate() relies on only to catch its message, so both word a failure alike.
  // The last line serves a result that passes the check.
  try {
    requirecompleted(m, in, r);
  } catch (const InputFault& e) {
    return e.message;
  }
  return "the model gave no number";
}

// A depth of 0 means a two-dimensional array. The cells are not initialised, so the caller must
// write every one before handing the array to Python.
py::array_t<double> matrix(std::size_t rows, std::size_t cols, std::size_t depth = 0) {
  if (depth == 0)
    return py::array_t<double>({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(cols)});
  return py::array_t<double>({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(cols),
                              static_cast<py::ssize_t>(depth)});
}

}  // namespace

py::dict uncertainty(py::handle module, const py::dict& distributions, std::uint64_t samples,
                     std::uint64_t seed, const py::list& percentilelist,
                     const py::list& hourlist, const py::list& timetolist, bool keep, unsigned workers, const py::kwargs& fields) {
  // The lists become plain vectors while the GIL is held, so the sampler's threads need no Python
  // object.
  const std::vector<double> percentiles = numbers(percentilelist), hours = numbers(hourlist),
                            timeto = numbers(timetolist);
  korva::table::Scenario s = scenarioof(module, fields);
  const korva::Module m = *s.module;
  warnunused(s);
  // Without a time of its own the scenario's course starts at the first
  // time asked (a history has its total).
  if (!hours.empty() && !korva::isgiven(s.in, korva::Field::time_hours) &&
      s.in.temperature_history.empty())
    s.in.time_hours = hours.front();

  if (distributions.empty())
    throw InputFault{"distributions: no field is given a spread; give at least one, as " +
                         std::string(kForms),
                     {"distributions"}};
  std::vector<unc::Uncertain> uncertain;
  std::vector<std::string> names;
  for (const auto& [key, given] : distributions) {
    // names and uncertain grow in step: index j is the same field in both, in the sampler's
    // issues, in the draws and in the result's arrays.
    names.push_back(py::str(key).cast<std::string>());
    uncertain.push_back(uncertainof(names.back(), given, s.in));
  }

  // The scenario at its medians first: a field it cannot take raises as in
  // evaluate(), not as samples without values.
  korva::Inputs median = s.in;
  // Only the copy is moved to the medians. s.in keeps the values given, and it is what the sampler
  // and the replay of a failed sample start from.
  for (const unc::Uncertain& u : uncertain)
    korva::setreal(median, u.field, unc::quantile(u.distribution, 0.5));
  if (!hours.empty()) median.time_hours = hours.front();
  korva::Result nominal;
  {
    py::gil_scoped_release release;
    nominal = korva::evaluate(m, median);
  }
  requirecompleted(m, median, nominal);
  const korva::Inputs resolved =
      korva::hasconditions(median) ? korva::resolveconditions(m, median) : median;

  if (samples == 0) throw InputFault{"samples: at least 1 sample is needed", {"samples"}};
  // Were there 8 replicates, 1000 samples would need 125 points each; the next power of two is
  // 128, so 1024 would be drawn, with a warning.
  const std::size_t drawn = unc::validsamples(samples, unc::kDefaultReplicates);
  if (drawn != samples) {
    const std::string message =
        "korva.uncertainty: " + std::to_string(samples) + " samples are not " +
        std::to_string(unc::kDefaultReplicates) +
        " replicates of a power of two points (at least 2 each); " + std::to_string(drawn) +
        " are drawn";
    // A non-zero return means the warning filters made the warning an exception, which must be
    // passed on. Stack level 2 places the warning one Python frame above the one that called in.
    if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 2) != 0) throw py::error_already_set();
  }

  // Atomic because this thread sets it while the sampler's threads read it. It is declared outside
  // the block below so that it outlives them.
  std::atomic<bool> stop{false};
  unc::ScenarioSettings settings;
  settings.run.samples = drawn;
  settings.run.seed = seed;
  settings.run.percentiles = percentiles;
  settings.run.threads = workers ? workers : cores();
  settings.run.keep = keep;
  settings.hours = hours;
  settings.timeto = timeto;
  settings.stop = &stop;

  unc::ScenarioFigures f;
  // An exception leaving a thread's function would terminate the process, so it is carried over
  // here and rethrown on the calling thread.
  std::exception_ptr failure;
  bool interrupted = false;
  {
    py::gil_scoped_release release;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    // Declared after the mutex, the condition variable and the flag it uses, so its destructor
    // joins before they go. The GIL release is older still, so the GIL is taken back only after
    // the join.
    std::jthread sampler([&] {
      try {
        f = unc::sample(m, s.in, uncertain, settings);
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard g(lock);
      done = true;
      finished.notify_all();
    });
    SignalWatch signals;
    std::unique_lock g(lock);
    while (!done) {
      finished.wait_for(g, kLook);
      // The lock is let go during the look for signals: a Python handler may run for long, and the
      // sampler needs the lock to report its end.
      g.unlock();
      // After the first interrupt no further look is taken, which leaves the handler's exception
      // pending, but the loop still waits for the sampler to end.
      if (!interrupted && signals.interrupted()) {
        interrupted = true;
        stop = true;
      }
      g.lock();
    }
  }
  // Raises the exception the handler left pending. It comes before the sampler's own failure, so a
  // stopped run reports the interrupt.
  if (interrupted) throw py::error_already_set();
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const korva::Failure& e) {
      std::vector<std::string> concerned;
      for (korva::Field x : e.error.fields) concerned.emplace_back(korva::fieldname(x));
      throw InputFault{e.error.what, concerned};
    }
  }
  // Only the first issue is raised, under the name of the Python argument it concerns; "samples"
  // stands when no other subject matches.
  if (!f.figures.issues.empty()) {
    const unc::Issue& i = f.figures.issues.front();
    std::string what = "samples";
    if (i.subject == unc::Subject::input && i.index < names.size()) what = names[i.index];
    if (i.subject == unc::Subject::percentile) what = "percentiles";
    if (i.subject == unc::Subject::limit) what = "sml_mg_kg";
    throw InputFault{what + ": " + i.message, {what}};
  }

  const unc::Figures& fig = f.figures;
  const std::size_t nout = f.outputs.size(), np = percentiles.size(), nin = uncertain.size();
  const std::size_t times = hours.empty() ? 1 : hours.size();
  // Outputs come in one block per time, followed by the times to reach. With 2 hours, 1 fraction
  // and 7 outputs, each block holds (7 - 1) / 2 = 3, and output 4 is kind 1 at the second hour.
  const std::size_t pertime = (nout - timeto.size()) / times;

  // The output the sensitivities are told of at each time: the food's
  // concentration, else the mass per area, else fm, whichever the
  // scenario at its medians has.
  const double fm = nominal.fm.fm;
  const bool mass = std::isfinite(korva::massperarea(fm, resolved));
  const bool food = pertime == 3 && std::isfinite(korva::foodconcentration(fm, resolved));
  const std::size_t headline = food ? 2 : mass ? 1 : 0;

  // An output without a value at some samples (or at all, where the
  // scenario at its medians has one) has no figures: said once, with the
  // first such sample.
  std::vector<unc::Distribution> laws;
  for (const unc::Uncertain& u : uncertain) laws.push_back(u.distribution);
  for (std::size_t o = 0; o < nout; ++o) {
    const unc::OutputFigures& out = fig.outputs[o];
    const bool attime = o < pertime * times;
    const std::size_t kind = attime ? o % pertime : 0;
    // Kind 0, which includes the times to reach, is always expected to have a value. A mass or
    // food output that fails at every sample goes unmentioned if the median scenario lacks it too.
    const bool expected = kind == 0 || (kind == 1 && mass) || (kind == 2 && food);
    if (out.failed == 0 || (out.failed == fig.samples && !expected)) continue;
    // The sample's inputs are drawn again from the same laws and run settings, so they are at hand
    // even when keep is off.
    const std::vector<double> x = unc::draw(laws, settings.run, out.firstfailed);
    korva::Inputs at = s.in;
    std::string values;
    for (std::size_t j = 0; j < nin; ++j) {
      korva::setreal(at, uncertain[j].field, x[j]);
      values += (values.empty() ? "" : ", ") + names[j] + "=" + text(x[j]);
    }
    if (attime && !hours.empty()) at.time_hours = hours[o / pertime];
    const korva::Result r = korva::evaluate(m, at);
    const std::string why = r.completed() ? "the model gave no number" : whynot(m, at, r);
    const std::string message = "korva.uncertainty: " + f.outputs[o] + " has no value at " +
                                std::to_string(out.failed) + " of " +
                                std::to_string(fig.samples) +
                                " samples, so its figures are NaN; the first, sample " +
                                std::to_string(out.firstfailed) + " (" + values + "): " + why;
    if (PyErr_WarnEx(PyExc_RuntimeWarning, message.c_str(), 2) != 0) throw py::error_already_set();
  }

  py::list outputs, outhours, headlines, fieldnames;
  for (std::size_t o = 0; o < nout; ++o) {
    outputs.append(py::str(f.outputs[o]));
    outhours.append(py::float_(f.hours[o]));
  }
  // Turns the position within a block into an index over all outputs: with 3 outputs per time and
  // headline 2, the entries are 2, 5, 8.
  for (std::size_t t = 0; t < times; ++t) headlines.append(py::int_(t * pertime + headline));
  for (const std::string& n : names) fieldnames.append(py::str(n));

  py::array_t<double> pct = matrix(nout, np, 2), sens = matrix(nout, nin, 2);
  // Unchecked access tests no index, so the loops must stay within the shapes given to matrix. On
  // the last axis 0 is the value and 1 its error.
  auto p = pct.mutable_unchecked<3>();
  auto q = sens.mutable_unchecked<3>();
  for (std::size_t o = 0; o < nout; ++o) {
    const auto po = static_cast<py::ssize_t>(o);
    for (std::size_t k = 0; k < np; ++k) {
      p(po, static_cast<py::ssize_t>(k), 0) = fig.outputs[o].percentiles[k].value;
      p(po, static_cast<py::ssize_t>(k), 1) = fig.outputs[o].percentiles[k].error;
    }
    for (std::size_t j = 0; j < nin; ++j) {
      q(po, static_cast<py::ssize_t>(j), 0) = fig.outputs[o].sensitivity[j].value;
      q(po, static_cast<py::ssize_t>(j), 1) = fig.outputs[o].sensitivity[j].error;
    }
  }
  py::array_t<double> exceed = matrix(fig.exceedance.size(), 2);
  auto e = exceed.mutable_unchecked<2>();
  for (std::size_t l = 0; l < fig.exceedance.size(); ++l) {
    e(static_cast<py::ssize_t>(l), 0) = fig.exceedance[l].value;
    e(static_cast<py::ssize_t>(l), 1) = fig.exceedance[l].error;
  }

  py::dict out;
  out["outputs"] = outputs;
  out["hours"] = outhours;
  out["percentiles"] = pct;
  out["sensitivity"] = sens;
  out["exceedance"] = exceed;
  out["headline"] = headlines;
  out["samples"] = fig.samples;
  out["fields"] = fieldnames;
  if (keep) {
    py::array_t<double> in = matrix(nin, fig.samples), values = matrix(nout, fig.samples);
    // A flat copy into row-major arrays: the sampler's list must hold all samples of one field,
    // then the next field's, and likewise for the outputs.
    std::copy(fig.inputs.begin(), fig.inputs.end(), in.mutable_data());
    std::copy(fig.values.begin(), fig.values.end(), values.mutable_data());
    out["inputs"] = in;
    out["values"] = values;
  }
  return out;
}

}  // namespace korvapy

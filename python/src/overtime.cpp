// Curves and times to a fraction, the GIL released while the core works and
// taken back now and then to see Ctrl-C.
#include "overtime.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "evaluation/curve.h"  // the core's
#include "fields.h"
#include "fraction.h"
#include "parallel.h"
#include "scenario.h"

namespace korvapy {

namespace {

// Both entry points turn Python arguments into one scenario, build a single course from it with
// the GIL released, and ask that course for many answers: results at given times in curve, times
// at given fractions in timeto. Input is converted before the GIL is let go, and Python objects
// are made and exceptions thrown only once it is held again. An interrupt therefore just sets a
// flag inside the released scope and is raised after it.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Times of a curve between two looks for Ctrl-C: a few milliseconds of work.
constexpr std::size_t kTimesBlock = 256;

// Seventeen significant digits are enough to tell any two doubles apart, so a message shows
// exactly the value that was refused; 0.1 reads 0.10000000000000001.
std::string text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

}  // namespace

py::dict curve(py::handle module, py::handle times, const py::kwargs& fields) {
  const korva::table::Scenario s = scenarioof(module, fields);
  const korva::Module m = *s.module;
  const py::array_t<double> hours = realarray("times_hours", times);
  if (hours.ndim() != 1)
    throw InputFault{"times_hours: one sequence of times is needed, not an array of " +
                         std::to_string(hours.ndim()) + " dimensions",
                     {"times_hours"}};
  const std::size_t n = static_cast<std::size_t>(hours.size());
  for (std::size_t i = 0; i < n; ++i)
    if (!(hours.data()[i] > 0) || !std::isfinite(hours.data()[i]))
      throw InputFault{"times_hours: time " + std::to_string(i) + " is " + text(hours.data()[i]) +
                           ", not a finite number of hours greater than 0",
                       {"times_hours"}};

  warnunused(s);

  const Columns& columns = Columns::of(s, true);
  std::vector<korva::Result> results;
  // Stays kNone, an empty cell, unless the scenario has limit columns and its course reaches the
  // limit.
  double sml = korva::kNone;
  bool interrupted = false;
  {
    py::gil_scoped_release release;
    // Checked at the first time, as korva-batch --times does: the same
    // results as each time on its own.
    korva::Inputs at = s.in;
    // With no times the scenario's own time stays, and every column comes out with length 0.
    if (n > 0) at.time_hours = hours.data()[0];
    const korva::Course c = korva::course(m, at);
    if (columns.options.limit) sml = smlhours(c);
    // In blocks, one kept model for all of them, with a look for Ctrl-C
    // between blocks.
    results.reserve(n);
    SignalWatch signals;
    // 600 times run as blocks of 256, 256 and 88; the min keeps the last one inside the array.
    for (std::size_t b = 0; b < n && !interrupted; b += kTimesBlock) {
      std::vector<korva::Result> part =
          korva::curve(c, {hours.data() + b, std::min(kTimesBlock, n - b)});
      std::move(part.begin(), part.end(), std::back_inserter(results));
      interrupted = signals.interrupted();
    }
  }
  // Has to come before the loops below: after an interrupt results may hold fewer than n entries,
  // and they index all n.
  if (interrupted) throw py::error_already_set();
  // A time at which the module reports an error or stops raises as
  // evaluate() does at that time.
  for (std::size_t i = 0; i < n; ++i) {
    korva::Inputs at = s.in;
    at.time_hours = hours.data()[i];
    requirecompleted(m, at, results[i]);
  }

  std::vector<korva::table::Outcome> outcomes;
  // Each outcome keeps pointers to its scenario and result, so both vectors have their full size
  // by now and must not grow or be moved from while outcomes is in use.
  std::vector<korva::table::Scenario> scenarios(n, s);
  outcomes.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    scenarios[i].in.time_hours = hours.data()[i];
    outcomes.push_back(Columns::outcome(scenarios[i], results[i], hours.data()[i]));
    // One course serves all the times, so the hours to the limit are the same in every row.
    outcomes.back().smlhours = sml;
  }
  py::dict out;
  for (const auto& c : columns.columns) {
    if (c.number) {
      py::array_t<double> values(static_cast<py::ssize_t>(n));
      double* v = values.mutable_data();
      for (std::size_t i = 0; i < n; ++i) {
        const py::object cell = Columns::cell(c, outcomes[i]);
        v[i] = cell.is_none() ? kNaN : cell.cast<double>();
      }
      out[c.name.c_str()] = values;
    } else {
      py::list values;
      for (std::size_t i = 0; i < n; ++i) values.append(Columns::cell(c, outcomes[i]));
      out[c.name.c_str()] = values;
    }
  }
  return out;
}

py::object timeto(py::handle module, py::handle fraction, const py::kwargs& fields) {
  const korva::table::Scenario s = scenarioof(module, fields);
  const korva::Module m = *s.module;
  warnunused(s);
  korva::Inputs in = s.in;
  // The search starts from the scenario's own time; without one, an hour.
  if (in.time_hours == 0) in.time_hours = 1;
  const py::array_t<double> fractions = realarray("fraction", fraction);
  const std::size_t n = static_cast<std::size_t>(fractions.size());
  // Takes the shape of the input, so a scalar gives a 0-dimensional array with one element to
  // fill.
  py::array_t<double> hours(std::vector<py::ssize_t>(fractions.shape(), fractions.shape() + fractions.ndim()));
  double* out = hours.mutable_data();

  korva::Course c;
  std::size_t failed = 0;
  std::string why;
  bool interrupted = false;
  {
    py::gil_scoped_release release;
    c = korva::course(m, in);
    SignalWatch signals;
    if (c.ready()) {
      // The look for signals comes before each fraction, and SignalWatch limits how often that
      // takes the GIL.
      for (std::size_t i = 0; i < n && !(interrupted = signals.interrupted()); ++i) {
        const double f = fractions.data()[i];
        // A NaN fraction passes through as NaN without counting as failed, so it causes no
        // warning.
        if (std::isnan(f)) {
          out[i] = kNaN;
          continue;
        }
        if (!(f > 0)) {
          out[i] = kNaN;
          // The old count is tested, so only the first failure sets why while each one is counted.
          if (!failed++) why = "fraction " + text(f) + " is not greater than 0";
          continue;
        }
        const korva::TimeTo t = korva::timeto(c, f);
        switch (t.reach) {
          case korva::Reach::reached: out[i] = t.hours; break;
          case korva::Reach::never: out[i] = kInf; break;
          case korva::Reach::failed:
            out[i] = kNaN;
            if (!failed++) why = "fraction " + text(f) + ": " + t.error;
            break;
        }
      }
    }
  }
  if (interrupted) throw py::error_already_set();
  // The loop was skipped in this case and no hours were written; the course's error or stop is
  // raised as InputFault instead.
  if (!c.ready()) requirecompleted(m, in, c.result);
  if (failed) {
    const std::string message = "korva.time_to: " + std::to_string(failed) + " of " +
                                std::to_string(n) + " fractions gave NaN; the first, " + why;
    // Nonzero means a warnings filter turned the warning into an exception, which is already set.
    if (PyErr_WarnEx(PyExc_RuntimeWarning, message.c_str(), 1) != 0) throw py::error_already_set();
  }
  // Indexing a 0-dimensional array with an empty tuple gives its one element as a NumPy scalar.
  if (fractions.ndim() == 0) return py::object(hours[py::tuple()]);
  return hours;
}

}  // namespace korvapy

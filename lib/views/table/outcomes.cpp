// One course per scenario when times to reach (or to the limit) are asked
// for (the kept model answers every time and every search), else the plain
// evaluation.
#include "views/table/outcomes.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <new>

#include "evaluation/conditions.h"
#include "evaluation/core.h"
#include "evaluation/curve.h"
#include "results/mass.h"

namespace korva::table {

namespace {

// Without a precision, to_chars writes the fewest digits that read back as the same double, so
// 0.01 gives "0.01" and 10.0 gives "10". The longest such form fits in the 32 bytes.
std::string shortest(double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

// The time to reach a fraction, NaN where it is not reached; a search the
// model failed on is said in the notes.
double reached(const Course& c, double fraction, const std::string& what, std::string& notes) {
  const TimeTo t = timeto(c, fraction);
  // A failure on a course that is not ready adds no note, but the column still gets kNone.
  if (t.reach == Reach::failed && c.ready()) {
    if (!notes.empty()) notes += "; ";
    notes += "the time to " + what + " could not be found: " + t.error;
  }
  return t.reach == Reach::reached ? t.hours : kNone;
}

}  // namespace

// The order here must match the order in which evaluatecourse fills e.reach, because values and
// names are paired by position alone.
std::vector<std::string> reachcolumns(const RowOptions& o) {
  std::vector<std::string> out;
  for (double f : o.timeto) out.push_back("time_to_" + shortest(f) + "_hours");
  for (double m : o.timetomass) out.push_back("time_to_" + shortest(m) + "_mg_dm2_hours");
  return out;
}

void evaluaterows(const Scenario& s, const RowOptions& o, Evaluated& e) {
  // Everything is reset before the early return, so a reused Evaluated cannot show the previous
  // scenario's values for one that is not evaluated.
  e.judging = {};
  e.results.clear();
  e.reach.clear();
  e.notes.clear();
  e.smlhours = kNone;
  e.hours.clear();
  if (!s.error.empty() || !s.module) return;
  Inputs at = s.in;
  // Only the copy takes the first time; the scenario keeps its own.
  if (!o.times.empty()) at.time_hours = o.times[0];
  if (!o.course()) {
    // One slot per output row exists before the evaluation fills them. Without times rows() is 1,
    // so index 0 is valid.
    e.results.assign(o.rows(), Result{});
    if (o.times.empty()) e.results[0] = evaluate(*s.module, s.in);
    else evaluateat(*s.module, at, o.times, e.results);
    return;
  }
  evaluatecourse(course(*s.module, at), o, o.times, e);
}

void evaluatecourse(const Course& c, const RowOptions& o, std::span<const double> hours,
                    Evaluated& e) {
  e.judging = {};
  e.reach.clear();
  e.notes.clear();
  e.smlhours = kNone;
  // Both branches replace e.results whole, so it needs no clearing above.
  if (hours.empty()) e.results.assign(1, c.result);
  else e.results = curve(c, hours);
  for (double f : o.timeto) e.reach.push_back(reached(c, f, shortest(f), e.notes));
  for (double mass : o.timetomass) {
    // A mass that has no fraction still pushes kNone; skipping it would shift the later columns
    // under the wrong names.
    const double f = massfraction(c.inputs, mass);
    e.reach.push_back(std::isnan(f) ? kNone : reached(c, f, shortest(mass) + " mg/dm2", e.notes));
  }
  if (o.limit) {
    const double f = smlfraction(c.inputs);
    if (!std::isnan(f)) e.smlhours = reached(c, f, "the limit (sml_mg_kg)", e.notes);
  }
}

Outcome rowoutcome(const Scenario& s, const RowOptions& o, const Evaluated& e, std::size_t k,
                   const std::bitset<kFieldCount>* present) {
  Outcome out;
  out.scenario = &s;
  out.present = present;
  // A null result tells judge() that the row was not evaluated.
  out.result = k < e.results.size() ? &e.results[k] : nullptr;
  // The course's own hours come first, then the requested times; a row with neither gets kNone.
  out.hours = k < e.hours.size() ? e.hours[k] : k < o.times.size() ? o.times[k] : kNone;
  out.reach = o.reaches() ? &e.reach : nullptr;
  out.smlhours = e.smlhours;
  try {
    judge(out, &e.judging);
    if (out.completed() && !e.notes.empty())
      out.message += (out.message.empty() ? "" : "; ") + e.notes;
  } catch (const std::bad_alloc&) {
    // This handler must stand before the one for std::exception, its base class, which would
    // otherwise turn running out of memory into a row error.
    throw;
  } catch (const std::exception& x) {
    out.status = Status::error;
    out.message = s.where + ": internal error: " + x.what();
  }
  return out;
}

}  // namespace korva::table

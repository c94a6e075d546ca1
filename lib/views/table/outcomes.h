// A table row's scenario evaluated as korva-batch evaluates it, and its
// output rows judged: at the row's own time or at each of the times asked
// for, with the times to reach fractions and masses per area. korva-batch
// and the Python package's evaluate_table share it, so that a table gives
// the same rows, statuses and messages through either.
#pragma once

#include <bitset>
#include <span>
#include <string>
#include <vector>

#include "evaluation/curve.h"
#include "inputs/inputs.h"
#include "results/result.h"
#include "views/table/table.h"

namespace korva::table {

struct RowOptions {
  std::vector<double> times;       // hours; empty: each row at its own time
  std::vector<double> timeto;      // fractions, each in (0, 1)
  std::vector<double> timetomass;  // masses per exposed area, mg/dm2, each > 0

  // The time at which the food reaches its limit sml_mg_kg
  // (Evaluated::smlhours), for a table with the limit's columns.
  bool limit = false;

  bool reaches() const { return !timeto.empty() || !timetomass.empty(); }
  // Output rows per scenario.
  std::size_t rows() const { return times.empty() ? 1 : times.size(); }
  // The scenario's course is made: a time to reach, or to the limit.
  bool course() const { return reaches() || limit; }
};

// The reach columns' names, in their order: "time_to_0.01_hours" for each
// fraction, then "time_to_10_mg_dm2_hours" for each mass (numbers in their
// shortest form that reads back the same).
std::vector<std::string> reachcolumns(const RowOptions& o);

// What a scenario's evaluation gives its output rows.
struct Evaluated {
  std::vector<Result> results;  // one per output row; empty when not evaluated
  std::vector<double> reach;    // per reach column: the hours, NaN where not reached
  std::string notes;            // searches that failed, for the rows' messages
  // With RowOptions::limit: the time (hours) at which the food reaches
  // sml_mg_kg, timeto(course, smlfraction(course.inputs)); NaN where it
  // never does, or where the scenario has no limit or no mass per area.
  double smlhours = kNone;
  // The time of each result where they are not the options' times (a
  // curve's, made from the course); empty: the options' times.
  std::vector<double> hours;
  // What its rows share in judge() (made by the first row that needs it).
  mutable Judging judging;
};

// Evaluates the scenario (nothing when it could not be read or has no
// module). With times, the checks run at the first of them, as each time
// on its own would give; the times to reach come from the scenario's own
// course, searched from its own time.
void evaluaterows(const Scenario& s, const RowOptions& o, Evaluated& e);

// The same from the scenario's course, made by the caller (korva-batch
// keeps it for a plot line): the results at each of hours through its kept
// model (none: the course's own result), the times to reach and to the
// limit. The masses per area are turned into fractions with the inputs the
// model took (course.inputs: an initial concentration in mg/kg, a
// laminate's layers). e.hours is left to the caller.
void evaluatecourse(const Course& c, const RowOptions& o, std::span<const double> hours,
                    Evaluated& e);

// Output row k (< o.rows(), or e.hours' size where that is set) of the
// scenario, judged (judge()), the notes added to a completed row's message,
// its time e.hours[k] (else o.times[k]) and e.smlhours. present: the
// fields the table has columns for (null: all). Nothing that goes wrong
// with one row ends the others: a failure becomes the row's error (but
// memory running out, which is no row's fault).
Outcome rowoutcome(const Scenario& s, const RowOptions& o, const Evaluated& e, std::size_t k,
                   const std::bitset<kFieldCount>* present);

}  // namespace korva::table

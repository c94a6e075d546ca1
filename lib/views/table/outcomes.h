// A table row's scenario evaluated as korva-batch evaluates it, and its
// output rows judged: at the row's own time or at each of the times asked
// for, with the times to reach fractions and masses per area. korva-batch
// and the Python package's evaluate_table share it, so that a table gives
// the same rows, statuses and messages through either.
#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "inputs/inputs.h"
#include "results/result.h"
#include "views/table/table.h"

namespace korva::table {

struct RowOptions {
  std::vector<double> times;       // hours; empty: each row at its own time
  std::vector<double> timeto;      // fractions, each in (0, 1)
  std::vector<double> timetomass;  // masses per exposed area, mg/dm2, each > 0

  bool reaches() const { return !timeto.empty() || !timetomass.empty(); }
  // Output rows per scenario.
  std::size_t rows() const { return times.empty() ? 1 : times.size(); }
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
};

// Evaluates the scenario (nothing when it could not be read or has no
// module). With times, the checks run at the first of them, as each time
// on its own would give; the times to reach come from the scenario's own
// course, searched from its own time.
void evaluaterows(const Scenario& s, const RowOptions& o, Evaluated& e);

// Output row k (< o.rows()) of the scenario, judged (judge()), the notes
// added to a completed row's message. present: the fields the table has
// columns for (null: all). Nothing that goes wrong with one row ends the
// others: a failure becomes the row's error.
Outcome rowoutcome(const Scenario& s, const RowOptions& o, const Evaluated& e, std::size_t k,
                   const std::bitset<kFieldCount>* present);

}  // namespace korva::table

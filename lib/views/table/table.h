// The table view of results: the result columns, a status and a message per
// row, as korva-batch writes them and the Python package returns them. The
// place of a condition is worded as the row came: the columns of a CSV row,
// the lines of a deck, the arguments of a Python call.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/inputs.h"
#include "results/result.h"
#include "uncertainty/scenario.h"

namespace korva::table {

// How a row names the fields a message is about.
enum class Naming : std::uint8_t {
  columns,  // "data.csv row 5, column thickness"
  lines,    // "MG26.INP line 11"
};

// A row of the table before its result: the scenario as read.
struct Scenario {
  Inputs in;
  std::optional<Module> module;  // unset only when the row could not say
  std::string where;             // "data.csv row 5" or "MG26.INP"
  std::string error;             // why the row cannot be evaluated; empty when it can
  Naming naming = Naming::columns;
  // How the module was chosen when the row did not name one ("no phase
  // given"); empty when it was named.
  std::string route;
  // The spreads its companion columns give (diffusivity_gsd, ...), for a
  // run with uncertainty.
  std::vector<uncertainty::SpreadOf> spreads;
};

// The conditions of use and the food, which every model takes.
bool takenbyevery(Field f);
// The module's model takes the field: on its deck (or, without a deck, in
// its description's list), the title, the conditions of use and the food;
// the EU's K(P/F) where the model takes a partition coefficient.
bool takes(Module m, Field f);
// The fields a row gives (not 0) that the module's model does not take,
// but the phase, which chose the module.
std::vector<Field> unusedfields(Module m, const Inputs& in);
// "phase_volume and surface_area are not used by MG23 (no phase given)";
// empty when every field given is used.
std::string unusedtext(Module m, const Scenario& s);

enum class Status : std::uint8_t { ok, advice, error };
std::string_view statusname(Status s);

// One output row's result: the scenario, what the core made of it (null when
// the row could not be read), and the verdict.
struct Outcome {
  const Scenario* scenario = nullptr;
  // The fields the row's file has columns for (a message marks the others
  // "(not in the file)"); null: all of them.
  const std::bitset<kFieldCount>* present = nullptr;
  const Result* result = nullptr;
  double hours = kNone;            // the time used, with --times or --curve
  // The times (hours) of the reach columns, in their order; NaN where not
  // reached. Null when none were asked for.
  const std::vector<double>* reach = nullptr;
  // The time (hours) at which the food reaches its limit; NaN where never
  // (set by the caller where the limit's column is asked for).
  double smlhours = kNone;
  Status status = Status::error;
  std::string message;
  bool printed = false;            // the listing carries a FRACTION MIGRATED line
  // The inputs the model took under the conditions of use (judge() makes
  // them for a row that has any); else the scenario's own.
  std::optional<Inputs> resolved;

  // The result's model values stand (ok or advice).
  bool completed() const { return status != Status::error; }
  const Inputs& inputs() const { return resolved ? *resolved : scenario->in; }
};

// What judge() finds of a scenario whatever the row's time: its inputs
// under the conditions of use and the values its model does not use, made
// at the first row that needs them and kept for its other rows.
struct Judging {
  bool resolvedmade = false, unusedmade = false;
  std::optional<Inputs> resolved;
  std::string unused;
};

// Status and message of a scenario's result: error for an error report or a
// stop message, advice where the listing carries the advice block, else ok.
// Messages name the row and the columns (or the deck lines) concerned; an
// ok or advice row also says which of its values the model did not use.
// once: the scenario's Judging, shared by its rows (null: made here).
void judge(Outcome& o, Judging* once = nullptr);

// An error of the core said of the row.
std::string errormessage(const Outcome& o, const Error& e);

// A cell of a result column.
struct Value {
  double number = kNone;   // for a number column; NaN: empty
  std::string text;        // for a text column; empty: empty
};

struct ResultColumn {
  std::string name;
  bool number = true;
  std::function<void(const Outcome&, Value&)> value;
};

// The result columns in their order. An option that adds columns (a time
// to reach a fraction, a curve) puts its setting here and its columns in
// resultcolumns.
struct ColumnOptions {
  bool times = false;  // a time_hours column first: the time used
  // --curve: a curve_time_hours column first, the row's time; the input's
  // own time_hours stays (the curve's span is made around it).
  bool curve = false;
  // Columns after the others, one per time to reach asked for
  // ("time_to_0.01_hours", "time_to_10_mg_dm2_hours"): Outcome::reach.
  std::vector<std::string> reach;
  // The food's concentration (food_concentration_mg_kg), and against the
  // limit the verdict, the margin and the time to reach it
  // (time_to_sml_hours: Outcome::smlhours).
  bool food = false;
  bool limit = false;
  // A laminate's: phase_concentration_g_cm3 and fm_final.
  bool laminate = false;
};
// The columns a table with these input fields has: the laminate's where
// any layer's field is among them, the food's where any food field is, the
// limit's where sml_mg_kg is.
void columnsfor(ColumnOptions& o, const std::bitset<kFieldCount>& fields);
std::vector<ResultColumn> resultcolumns(const ColumnOptions& o);

// The value of fmtvalue for FRACTION MIGRATED, trimmed (fm_printed).
std::string printedfm(double fm);

}  // namespace korva::table

// The output table: the input columns as given, then the result columns, as
// CSV (RFC 4180) or JSON Lines. Numbers in their shortest form that reads
// back to the same double, '.' as the decimal point whatever the locale; an
// empty cell (JSON null) where a value does not apply, never nan or inf.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "rows.h"

namespace korva::batch {

enum class Status : std::uint8_t { ok, advice, error };
std::string_view statusname(Status s);

// One output row's result: the scenario, what the core made of it (null when
// the row could not be read), and the verdict.
struct Outcome {
  const Engine* engine = nullptr;  // for columns that evaluate more
  const Scenario* scenario = nullptr;
  const Header* header = nullptr;  // the CSV file's header; null for a deck
  const Result* result = nullptr;
  double hours = kNone;            // the time used, with --times or --curve
  // The times (hours) of the reach columns, in their order; NaN where not
  // reached. Null when none were asked for.
  const std::vector<double>* reach = nullptr;
  Status status = Status::error;
  std::string message;
  bool printed = false;            // the listing carries a FRACTION MIGRATED line

  // The result's model values stand (ok or advice).
  bool completed() const { return status != Status::error; }
};

// Status and message of a scenario's result: error for an error report or a
// stop message (its text as the listing has it), advice where the listing
// carries the advice block, else ok. Messages name the file and row and the
// columns (or the deck lines) concerned.
void judge(Outcome& o, const Engine& e);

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
// resultcolumns; a column's value may evaluate more through o.engine.
struct ColumnOptions {
  bool times = false;  // a time_hours column first: the time used
  // --curve: a curve_time_hours column first, the row's time; the input's
  // own time_hours stays (the curve's span is made around it).
  bool curve = false;
  // Columns after the others, one per time to reach asked for
  // ("time_to_0.01_hours", "time_to_10_mg_dm2_hours"): Outcome::reach.
  std::vector<std::string> reach;
};
std::vector<ResultColumn> resultcolumns(const ColumnOptions& o);

// The value of fmtvalue for FRACTION MIGRATED, trimmed (fm_printed).
std::string printedfm(double fm);

// mg/dm2 from the fraction migrated: fm x C0 (g/cm3) x thickness (cm) per
// exposed side gives g/cm2; 1 g/cm2 = 1000 mg per 0.01 dm2 = 1.0E+05 mg/dm2.
// NaN when no initial concentration was given.
double massperarea(double fm, const Inputs& in);

// An input cell: absent when the row's file has no such column.
struct Cell {
  std::string_view text;
  bool present = false;
};

enum class Format : std::uint8_t { csv, json };

class Writer {
 public:
  Writer(Format f, std::vector<std::string> inputs, std::vector<ResultColumn> results);

  const std::vector<std::string>& inputs() const { return inputs_; }
  const std::vector<ResultColumn>& results() const { return results_; }

  // The CSV header line (nothing for JSON Lines).
  void header(std::string& out) const;
  // One row: a cell per input column, then the result columns.
  void row(std::string& out, std::span<const Cell> cells, const Outcome& o) const;

 private:
  Format format_;
  std::vector<std::string> inputs_;
  std::vector<ResultColumn> results_;
  std::vector<std::string> jsonkeys_;  // "\"name\":" for every column
};

// Shortest round-trip text of a finite number (nothing for NaN or infinity).
void appendnumber(std::string& out, double v);
void appendcsv(std::string& out, std::string_view text);
void appendjson(std::string& out, std::string_view text);

}  // namespace korva::batch

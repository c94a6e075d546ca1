// The output table: the input columns as given, then the result columns of
// the table view, as CSV (RFC 4180) or JSON Lines. Numbers in their shortest form that reads
// back to the same double, '.' as the decimal point whatever the locale; an
// empty cell (JSON null) where a value does not apply, never nan or inf.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "csvread.h"
#include "views/table/table.h"

namespace korva::batch {

using table::Outcome;
using table::ResultColumn;
using table::Status;
using table::Value;
using table::ColumnOptions;
using table::resultcolumns;

// An input cell: absent when the row's file has no such column.
struct Cell {
  std::string_view text;
  bool present = false;
};

enum class Format : std::uint8_t { csv, json };

class Writer {
 public:
  // numbers: columns of numbers after the result columns (--samples'), their
  // values given with each row.
  Writer(Format f, std::vector<std::string> inputs, std::vector<ResultColumn> results,
         std::vector<std::string> numbers = {});

  const std::vector<std::string>& inputs() const { return inputs_; }
  const std::vector<ResultColumn>& results() const { return results_; }
  const std::vector<std::string>& numbers() const { return numbers_; }
  bool csv() const { return format_ == Format::csv; }

  // The CSV header line (nothing for JSON Lines).
  void header(std::string& out) const;
  // One row: a cell per input column, then the result columns, then the
  // number columns (numbers: one per column, NaN empty; none: all empty).
  // joined: the input cells as CSV text already, in pieces to be joined by
  // commas (runs of a record's cells that stand as they were read),
  // written instead of cells in a CSV row; empty: the cells.
  void row(std::string& out, std::span<const Cell> cells, const Outcome& o,
           std::span<const double> numbers = {},
           std::span<const std::string_view> joined = {}) const;

 private:
  Format format_;
  std::vector<std::string> inputs_;
  std::vector<ResultColumn> results_;
  std::vector<std::string> numbers_;
  std::vector<std::string> jsonkeys_;  // "\"name\":" for every column
};

// Shortest round-trip text of a finite number (nothing for NaN or infinity).
void appendnumber(std::string& out, double v);
void appendcsv(std::string& out, std::string_view text);
void appendjson(std::string& out, std::string_view text);
// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8length(std::string_view s, std::size_t i);
// The text with every byte that is no part of a well-formed UTF-8
// sequence as U+FFFD.
std::string utf8text(std::string_view text);

}  // namespace korva::batch

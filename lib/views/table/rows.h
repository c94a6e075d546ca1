// From a CSV row to a scenario: which column is which deck field, each cell
// read by its field's kind, the module given or routed, and a message
// naming the file, row and column of every cell that cannot be read.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/inputs.h"
#include "views/table/table.h"

namespace korva::table {

// A column is a field (or a unit alias of one), the module or the routing
// answers, a field's spread (a companion of uncertainty: diffusivity_gsd),
// or carried through.
enum class Role : std::uint8_t { field, module, partitioning, mass_transfer, spread, other };

// A record's cells, back to back.
class Cells {
 public:
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }
  void add(const char* data, std::size_t n) {
    if (data) text_.append(data, n);
    ends_.push_back(text_.size());
  }
  void clear() {
    text_.clear();
    ends_.clear();
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

// A header that cannot be a table's: a column named twice.
struct HeaderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Column {
  std::string name;
  Role role = Role::other;
  Field field = Field::run_title;  // for Role::field and Role::spread
  // Role::field: a unit alias's factor to the field's unit (thickness_um:
  // 1.0E-04), 1 for the field itself.
  double factor = 1;
  // Role::spread: which companion of the field (diffusivity_gsd).
  std::uint8_t spread = 0;
};

// The header row of a CSV file.
struct Header {
  std::vector<Column> columns;
  std::bitset<kFieldCount> fields;  // the deck fields that have a column

  bool has(Field f) const { return fields[static_cast<std::size_t>(f)]; }
};

// HeaderError for a column name that appears twice, or a field given
// twice (by its name and a unit alias: thickness and thickness_um).
Header readheader(const Cells& names, std::string_view file);

// How rows are read.
struct RowSettings {
  std::string file;               // as messages name it
  std::optional<Module> module;   // --module: for rows with no module of their own
  bool times = false;             // --times: the time_hours column is not used
  // The module korva's answers lead to (korva::routemodule).
  Module (*route)(std::int32_t phase, bool partitioning, bool mass_transfer) = nullptr;
};


// Why the router chose the module it did, for messages: "no phase given",
// "phase Water, partitioning, no mass transfer".
std::string routetext(std::int32_t phase, bool partitioning, bool mass_transfer);

// The scenario of one record (not the header), row `row` of its file. A
// missing cell, an empty cell and 0 all mean 0, as in a deck.
Scenario readrow(const Header& h, const Cells& cells, long row, const RowSettings& s);

// The scenario of a record that cannot be split into fields.
Scenario brokenrow(long row, const std::string& why, const RowSettings& s);

// A real cell: nullopt and the reason when it is not a number of 0 or more.
std::optional<double> readreal(std::string_view cell, std::string& why);
// The same, a value below 0 taken where `negative` (a temperature).
std::optional<double> readreal(std::string_view cell, std::string& why, bool negative);

// The deck run title (line 1) for a run title: "TITLE> " and the title, at
// most the 72 characters a module reads.
std::string decktitle(std::string_view run_title);

}  // namespace korva::table

// The names a coded column takes besides the number a deck carries: the
// texts of korva's menus (and the listing's own words for the same choice),
// matched without regard to case, surrounding blanks or runs of blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "inputs/inputs.h"

namespace korva::table {

struct Choice {
  std::string_view text;
  std::int32_t code;
};

// The named choices of a coded field (empty for a field without names).
std::span<const Choice> choices(Field f);

// A code the field's menu offers (the polymer and solid categories with
// their 0, and the polymer's 8); for a coded field without a menu, any code
// a deck's two columns can hold (0-99).
bool validcode(Field f, std::int32_t code);

// A coded field's code from a cell: a code its menu offers, or one of the
// field's choice texts. An empty cell is 0 (as a deck's blank field).
// nullopt when the cell is neither.
std::optional<std::int32_t> choicecode(Field f, std::string_view cell);

// "1 (One Side) or 2 (Two Sides)": a field's codes and their texts, for
// messages.
std::string codelist(Field f);

// The yes/no columns partitioning and mass_transfer: yes/no, y/n, true/false,
// 1/0, and the menu's Consider/Do Not Consider. An empty cell is no.
std::optional<bool> yesno(std::string_view cell);

// "Air, Water or Solid": for messages.
std::string choicelist(Field f);

// Surrounding blanks and tabs removed.
std::string_view trimmed(std::string_view s);

}  // namespace korva::table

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

// A coded field's code from a cell: a deck code (a whole number 0-99, what
// the deck's two columns can hold) or one of the field's choice texts.
// An empty cell is 0. nullopt when the cell is neither.
std::optional<std::int32_t> choicecode(Field f, std::string_view cell);

// The yes/no columns partitioning and mass_transfer: yes/no, y/n, true/false,
// 1/0, and the menu's Consider/Do Not Consider. An empty cell is no.
std::optional<bool> yesno(std::string_view cell);

// "Air, Water or Solid": for messages.
std::string choicelist(Field f);

// Surrounding blanks and tabs removed.
std::string_view trimmed(std::string_view s);

}  // namespace korva::table

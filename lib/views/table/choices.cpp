// Choice texts as tables, one per coded field.
#include "views/table/choices.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <vector>

#include "inputs/problem.h"

namespace korva::table {

namespace {

// The polymer list of the Identify Polymer Type and Identify Solid Type
// menus, in code order; "PVC" alone because nobody types the rest.
constexpr std::array kPolymers{
    Choice{"SILICONE RUBBER", 1}, Choice{"NATURAL RUBBER", 2},
    Choice{"LDPE", 3},            Choice{"HDPE", 4},
    Choice{"POLYSTYRENE", 5},     Choice{"PVC (UNPLASTICIZED)", 6},
    Choice{"PVC(UNPLASTICIZED)", 6}, Choice{"PVC", 6},
};
// Exposure To External Phase, and the listing's DIFFUSION SPECIFIED AS.
constexpr std::array kSides{
    Choice{"One Side", 1}, Choice{"Two Sides", 2},
    Choice{"One-Sided", 1}, Choice{"Two-Sided", 2},
};
constexpr std::array kPhases{Choice{"Air", 1}, Choice{"Water", 2}, Choice{"Solid", 3}};
constexpr std::array kPositions{Choice{"Horizontal", 1}, Choice{"Vertical", 2}};
constexpr std::array kLocations{Choice{"Indoors", 1}, Choice{"Outdoors", 2}};
constexpr std::array kFlows{
    Choice{"Flow through pipe", 1}, Choice{"Flow over plate", 2},
    Choice{"Pipe", 1}, Choice{"Plate", 2},
};

constexpr std::array kYesNo{
    Choice{"yes", 1},      Choice{"no", 0},
    Choice{"y", 1},        Choice{"n", 0},
    Choice{"true", 1},     Choice{"false", 0},
    Choice{"1", 1},        Choice{"0", 0},
    Choice{"Consider", 1}, Choice{"Do Not Consider", 0},
};

bool blank(char c) { return c == ' ' || c == '\t'; }

// Equal ignoring case, with any run of blanks in the cell matching the one
// blank of the text.
bool matches(std::string_view cell, std::string_view text) {
  std::size_t i = 0, j = 0;
  while (i < cell.size() && j < text.size()) {
    if (blank(cell[i]) && text[j] == ' ') {
      while (i < cell.size() && blank(cell[i])) ++i;
      ++j;
      continue;
    }
    if (std::toupper(static_cast<unsigned char>(cell[i])) !=
        std::toupper(static_cast<unsigned char>(text[j])))
      return false;
    ++i;
    ++j;
  }
  return i == cell.size() && j == text.size();
}

std::optional<std::int32_t> lookup(std::span<const Choice> list, std::string_view cell) {
  for (const Choice& c : list)
    if (matches(cell, c.text)) return c.code;
  return std::nullopt;
}

}  // namespace

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::span<const Choice> choices(Field f) {
  // A layer's category takes the polymer menu.
  if (const auto l = layerof(f); l && l->field == LayerField::polymer_type) f = Field::polymer_type;
  switch (f) {
    case Field::polymer_type:
    case Field::solid_type: return kPolymers;
    case Field::sides: return kSides;
    case Field::phase: return kPhases;
    case Field::position: return kPositions;
    case Field::location: return kLocations;
    case Field::flow_type: return kFlows;
    default: return {};
  }
}

bool validcode(Field f, std::int32_t code) {
  if (const auto l = layerof(f); l && l->field == LayerField::polymer_type) f = Field::polymer_type;
  switch (f) {
    // 0 a user-specified class (its D given), 8 a polymer korva could not
    // identify: both take the estimate's default rule.
    case Field::polymer_type: return (code >= 0 && code <= 6) || code == 8;
    // 0 "other" (its Ds given).
    case Field::solid_type: return code >= 0 && code <= 6;
    // Always asked: 0 stands for no choice, and would run as one side.
    case Field::sides: return code == 1 || code == 2;
    default: break;
  }
  // 0 where the question was not asked, as korva writes it in a deck.
  if (code == 0) return true;
  for (const Choice& c : choices(f))
    if (c.code == code) return true;
  return choices(f).empty() && code >= 0 && code <= 99;
}

std::optional<std::int32_t> choicecode(Field f, std::string_view cell) {
  cell = trimmed(cell);
  if (cell.empty()) return 0;
  std::int32_t code = 0;
  const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), code);
  if (ec == std::errc() && end == cell.data() + cell.size())
    return validcode(f, code) ? std::optional(code) : std::nullopt;
  return lookup(choices(f), cell);
}

std::optional<bool> yesno(std::string_view cell) {
  cell = trimmed(cell);
  if (cell.empty()) return false;
  const auto code = lookup(kYesNo, cell);
  if (!code) return std::nullopt;
  return *code == 1;
}

std::string codelist(Field f) {
  if (const auto l = layerof(f); l && l->field == LayerField::polymer_type) f = Field::polymer_type;
  std::vector<std::string> parts;
  if (f == Field::polymer_type || f == Field::solid_type)
    parts.push_back(f == Field::polymer_type ? "0 (a class of your own, with its D)"
                                             : "0 (another solid, with its Ds)");
  else if (f != Field::sides && !choices(f).empty())
    parts.push_back("0 (not asked)");
  std::int32_t last = -1;
  for (const Choice& c : choices(f)) {
    if (c.code <= last) continue;
    last = c.code;
    parts.push_back(std::to_string(c.code) + " " + std::string(c.text));
  }
  if (f == Field::polymer_type) parts.push_back("8 (not identified)");
  return listtext(parts, "or");
}

std::string choicelist(Field f) {
  // The first name of each code: the menu's own text.
  std::vector<std::string> names;
  std::int32_t last = -1;
  for (const Choice& c : choices(f)) {
    if (c.code <= last) continue;
    last = c.code;
    names.emplace_back(c.text);
  }
  return listtext(names, "or");
}

}  // namespace korva::table

// Coded cells: deck codes and menu texts.
#include "views/table/choices.h"

#include <gtest/gtest.h>

#include <optional>

namespace korva::table {
namespace {

// A cell is either a code or a menu text of its own field: LDPE is 3 for polymer_type and
// solid_type but refused for phase. Case, outer blanks and the number of blanks between words do
// not matter, yet the whole text must match, so LDP and "LDPE x" fail. A blank cell gives 0, the
// same as a written 0.
TEST(Choices, CodeCells) {
  const struct {
    Field field;
    const char* cell;
    std::optional<std::int32_t> want;
  } cases[] = {
      {Field::polymer_type, "3", 3},
      {Field::polymer_type, "08", 8},
      {Field::polymer_type, "", 0},
      {Field::polymer_type, "  ", 0},
      {Field::polymer_type, "0", 0},
      {Field::polymer_type, "99", std::nullopt},  // no category of the menu
      {Field::polymer_type, "LDPE", 3},
      {Field::polymer_type, "ldpe", 3},
      {Field::polymer_type, " HDPE ", 4},
      {Field::polymer_type, "Silicone Rubber", 1},
      {Field::polymer_type, "natural   rubber", 2},
      {Field::polymer_type, "polystyrene", 5},
      {Field::polymer_type, "PVC (UNPLASTICIZED)", 6},
      {Field::polymer_type, "pvc", 6},
      {Field::solid_type, "LDPE", 3},
      {Field::sides, "two sides", 2},
      {Field::sides, "One Side", 1},
      {Field::sides, "two-sided", 2},
      {Field::phase, "water", 2},
      {Field::phase, "AIR", 1},
      {Field::phase, "Solid", 3},
      {Field::position, "vertical", 2},
      {Field::location, "Outdoors", 2},
      {Field::flow_type, "flow over plate", 2},
      {Field::flow_type, "Flow through pipe", 1},
      // Refused: not a code a deck can hold, not a text of this field.
      {Field::polymer_type, "100", std::nullopt},
      {Field::polymer_type, "-1", std::nullopt},
      {Field::polymer_type, "3.0", std::nullopt},
      {Field::polymer_type, "LDP", std::nullopt},
      {Field::polymer_type, "LDPE x", std::nullopt},
      {Field::polymer_type, "water", std::nullopt},
      {Field::phase, "LDPE", std::nullopt},
      {Field::sides, "twosides", std::nullopt},
      {Field::sides, "three sides", std::nullopt},
  };
  // The optionals themselves are compared, so a refused cell must give nullopt; a 0 in its place
  // would pass for a blank cell.
  for (const auto& c : cases)
    EXPECT_EQ(choicecode(c.field, c.cell), c.want)
        << fieldname(c.field) << " \"" << c.cell << "\"";
}

// Blank counts as no, which leaves nullopt for cells that are neither answer. Of the numbers only
// 1 and 0 are shown to be read; 2 is refused and not taken as true.
TEST(Choices, YesNoCells) {
  const struct {
    const char* cell;
    std::optional<bool> want;
  } cases[] = {
      {"yes", true},  {"YES", true},   {"y", true},      {"true", true},
      {"1", true},    {"Consider", true},
      {"no", false},  {"N", false},    {"false", false}, {"0", false},
      {"do not consider", false},      {"", false},      {" ", false},
      {"maybe", std::nullopt},         {"2", std::nullopt}, {"yess", std::nullopt},
  };
  // An optional holding false is not an empty one, so "no" and "maybe" stay apart here.
  for (const auto& c : cases) EXPECT_EQ(yesno(c.cell), c.want) << "\"" << c.cell << "\"";
}

TEST(Choices, CodesAndTheirTextsForMessages) {
  EXPECT_EQ(codelist(Field::sides), "1 One Side or 2 Two Sides");
  // Phase lists 0 as an answer of its own, where sides starts at 1.
  EXPECT_EQ(codelist(Field::phase), "0 (not asked), 1 Air, 2 Water or 3 Solid");
  EXPECT_EQ(codelist(Field::thickness), "");
}

TEST(Choices, ListsForMessages) {
  EXPECT_EQ(choicelist(Field::phase), "Air, Water or Solid");
  EXPECT_EQ(choicelist(Field::sides), "One Side or Two Sides");
  // Only full menu texts are listed: the short form pvc and the code 8 are accepted in cells but
  // do not appear here.
  EXPECT_EQ(choicelist(Field::polymer_type),
            "SILICONE RUBBER, NATURAL RUBBER, LDPE, HDPE, POLYSTYRENE or PVC (UNPLASTICIZED)");
  // A field without a menu gives empty text, not an error.
  EXPECT_EQ(choicelist(Field::thickness), "");
}

}  // namespace
}  // namespace korva::table

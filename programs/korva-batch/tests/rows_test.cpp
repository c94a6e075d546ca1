// From a CSV row to a scenario: fields by column name, codes by number or
// menu text, the module given or routed, and an error naming the row and
// the column for every cell that cannot be read.
#include "views/table/rows.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "testcsv.h"

namespace korva::batch {
namespace {

using testing::firstrow;
using testing::records;
using testing::settings;

TEST(Rows, EveryFieldByItsName) {
  // Each field in its own column with a value of its own: a column that
  // lands in the wrong member shows. Reals are all distinct; codes take
  // their menus' codes, in two rows so that any two coded fields differ in
  // at least one of them.
  using F = Field;
  const std::map<F, std::array<int, 2>> codes{
      {F::polymer_type, {8, 5}}, {F::sides, {2, 1}},    {F::phase, {3, 2}},
      {F::position, {1, 2}},     {F::location, {2, 0}}, {F::flow_type, {0, 1}},
      {F::solid_type, {6, 4}}};
  for (int k = 0; k < 2; ++k) {
    std::string header, row;
    for (int i = 0; i < kDeckFieldCount; ++i) {
      const Field f = static_cast<Field>(i);
      if (i > 0) header += ',', row += ',';
      header += fieldname(f);
      switch (fieldkind(f)) {
        case Kind::text: row += "my title"; break;
        case Kind::real: row += std::to_string(i + 1) + ".5"; break;
        case Kind::code: row += std::to_string(codes.at(f)[k]); break;
      }
    }
    const Scenario s = firstrow(header, row);
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.in.title, "TITLE> my title");
    for (int i = 1; i < kDeckFieldCount; ++i) {
      const Field f = static_cast<Field>(i);
      if (fieldkind(f) == Kind::real) EXPECT_EQ(s.in.*realmember(f), i + 1.5) << fieldname(f);
      else EXPECT_EQ(s.in.*codemember(f), codes.at(f)[k]) << fieldname(f);
    }
  }
}

// A unit alias stands for its field in the field's unit; giving both is a
// header that cannot be read; a companion column gives the field's spread.
TEST(Rows, UnitAliasesAndSpreads) {
  const Scenario s = firstrow("thickness_um,phase_volume_ml,surface_area_dm2,time_days,"
                              "diffusivity,diffusivity_gsd,thickness_um_sd",
                              "250,500,6,10,1e-9,3,");
  ASSERT_EQ(s.error, "");
  EXPECT_DOUBLE_EQ(s.in.thickness, 0.025);
  EXPECT_DOUBLE_EQ(s.in.phase_volume, 5e-4);
  EXPECT_DOUBLE_EQ(s.in.surface_area, 600);
  EXPECT_DOUBLE_EQ(s.in.time_hours, 240);
  ASSERT_EQ(s.spreads.size(), 1u);
  EXPECT_EQ(s.spreads[0].field, Field::diffusivity);
  EXPECT_EQ(s.spreads[0].gsd, 3);
  EXPECT_THROW(readheader(records("thickness,thickness_mm\n").at(0), "t.csv"),
               table::HeaderError);
  EXPECT_NE(firstrow("diffusivity_gsd", "x").error.find("column diffusivity_gsd"),
            std::string::npos);
}

// The fields beyond the decks: texts as given, temperatures below 0 and a
// blank as none, a layer's fields in that layer (the layers up to it made).
TEST(Rows, FieldsBeyondTheDecks) {
  const Scenario s = firstrow(
      "temperature_c,reference_temperature_c,polymer,temperature_history,layer3_thickness,"
      "layer3_polymer_type,layer1_polymer,layer20_diffusivity,sml_mg_kg",
      "-18,, pet ,2@95;4380@25,0.01,LDPE,PP,1e-9,60");
  ASSERT_EQ(s.error, "");
  EXPECT_EQ(s.in.temperature_c, -18);
  EXPECT_TRUE(std::isnan(s.in.reference_temperature_c));
  EXPECT_EQ(s.in.polymer, "pet");
  EXPECT_EQ(s.in.temperature_history, "2@95;4380@25");
  ASSERT_EQ(s.in.layers.size(), 20u);
  EXPECT_EQ(s.in.layers[2].thickness, 0.01);
  EXPECT_EQ(s.in.layers[2].polymer_type, 3);
  EXPECT_EQ(s.in.layers[0].polymer, "PP");
  EXPECT_EQ(s.in.layers[19].diffusivity, 1e-9);
  EXPECT_EQ(s.in.sml_mg_kg, 60);
  // A temperature may be below 0; no other real may.
  EXPECT_NE(firstrow("sml_mg_kg", "-1").error.find("is less than 0"), std::string::npos);
  EXPECT_NE(firstrow("layer2_polymer_type", "9").error.find("is not one of the choices"),
            std::string::npos);
  // Names that are no layer's field are carried through as any other.
  for (const char* name : {"layer0_thickness", "layer21_thickness", "layer01_thickness",
                           "layer1_colour", "layer_thickness"})
    EXPECT_FALSE(findfield(name)) << name;
  EXPECT_EQ(fieldname(layerfield(12, LayerField::partition_coefficient)),
            "layer12_partition_coefficient");
  // Empty layer cells (and 0) make no layer: a one-layer row of a table
  // that also holds walls is routed as it would be alone.
  const Scenario sheet = firstrow(
      "thickness,diffusivity,time_hours,layer1_thickness,layer1_polymer_type,layer1_polymer,"
      "layer2_diffusivity",
      "0.1,1e-9,24,,0,,0");
  ASSERT_EQ(sheet.error, "");
  EXPECT_TRUE(sheet.in.layers.empty());
  EXPECT_EQ(sheet.module, Module::MG23);
  // The highest layer with a value sets the count.
  EXPECT_EQ(firstrow("layer1_thickness,layer2_thickness,layer3_thickness", "0.1,0.1,")
                .in.layers.size(),
            2u);
}

// A code its menu does not offer is a row error naming the choices, never
// a value that runs as another (a sides of 0, 3 or 99 ran as one side).
TEST(Rows, CodesOutsideTheirMenusAreErrors) {
  struct Case {
    const char* column;
    const char* cell;
    bool ok;
  };
  const Case cases[] = {
      {"sides", "1", true},          {"sides", "2", true},
      {"sides", "0", false},         {"sides", "3", false},
      {"sides", "99", false},        {"sides", "", true},  // not given, as a deck's blank
      {"phase", "3", true},          {"phase", "4", false},
      {"phase", "0", true},          // not asked
      {"polymer_type", "8", true},   {"polymer_type", "7", false},
      {"polymer_type", "0", true},   {"solid_type", "6", true},
      {"solid_type", "8", false},    {"flow_type", "3", false},
  };
  for (const auto& c : cases) {
    const Scenario s = firstrow(std::string("thickness,") + c.column, std::string("0.1,") + c.cell);
    if (c.ok) {
      EXPECT_EQ(s.error, "") << c.column << " " << c.cell;
    } else {
      EXPECT_NE(s.error.find(std::string("column ") + c.column + ": \"" + c.cell +
                             "\" is not one of the choices: "),
                std::string::npos)
          << s.error;
    }
  }
  EXPECT_EQ(firstrow("sides", "3").error,
            "t.csv row 2, column sides: \"3\" is not one of the choices: 1 One Side or 2 Two "
            "Sides");
}

TEST(Rows, MissingEmptyAndZeroAreZero) {
  const Scenario s = firstrow("thickness,diffusivity,time_hours,sides", "0.1,,0,");
  ASSERT_EQ(s.error, "");
  EXPECT_EQ(s.in.thickness, 0.1);
  EXPECT_EQ(s.in.diffusivity, 0);
  EXPECT_EQ(s.in.time_hours, 0);
  EXPECT_EQ(s.in.sides, 0);
  EXPECT_EQ(s.in.molecular_weight, 0);  // no such column
  EXPECT_EQ(s.in.title, "TITLE> ");
}

TEST(Rows, TitleAsTheDeckCarriesIt) {
  const std::string longtitle(80, 'x');
  EXPECT_EQ(firstrow("run_title", longtitle).in.title, "TITLE> " + longtitle.substr(0, 65));
  EXPECT_EQ(firstrow("run_title", "\"a, b\"").in.title, "TITLE> a, b");
}

TEST(Rows, NumbersAsWritten) {
  const struct {
    const char* cell;
    double want;
  } cases[] = {
      {"0.1", 0.1}, {"1e-9", 1e-9}, {"1E-09", 1e-9}, {"+2.5", 2.5}, {" 3 ", 3},
      {"-0", 0},    {".5", 0.5},    {"1.2345E-03", 1.2345e-3},
      {"12345", 12345},  // unlike a deck field, no implied decimals
  };
  for (const auto& c : cases) {
    const Scenario s = firstrow("thickness", c.cell);
    EXPECT_EQ(s.error, "") << c.cell;
    EXPECT_EQ(s.in.thickness, c.want) << c.cell;
  }
}

TEST(Rows, BadCellsAreErrorsNamingRowAndColumn) {
  const struct {
    const char* header;
    const char* row;
    const char* want;
  } cases[] = {
      {"thickness", "1e999", "t.csv row 2, column thickness: \"1e999\" is beyond the range of numbers"},
      {"thickness", "nan", "t.csv row 2, column thickness: \"nan\" is not a finite number"},
      {"thickness", "inf", "t.csv row 2, column thickness: \"inf\" is not a finite number"},
      {"thickness", "-inf", "t.csv row 2, column thickness: \"-inf\" is not a finite number"},
      {"thickness", "-3", "t.csv row 2, column thickness: \"-3\" is less than 0"},
      {"thickness", "abc", "t.csv row 2, column thickness: \"abc\" is not a number"},
      {"thickness", "1,5", "t.csv row 2: 2 fields where the header has 1"},
      // A decimal comma is said to be one.
      {"thickness", "\"1,5\"",
       "t.csv row 2, column thickness: \"1,5\" is not a number: the decimal point is '.', as in 1.5"},
      {"thickness", "\"-2,5E-3\"",
       "t.csv row 2, column thickness: \"-2,5E-3\" is not a number: the decimal point is '.', as in -2.5E-3"},
      {"thickness", "\"1,000,000\"", "t.csv row 2, column thickness: \"1,000,000\" is not a number"},
      {"thickness", "\",5\"", "t.csv row 2, column thickness: \",5\" is not a number"},
      {"thickness", "0x10", "t.csv row 2, column thickness: \"0x10\" is not a number"},
      {"thickness", "1e", "t.csv row 2, column thickness: \"1e\" is not a number"},
      {"phase", "lava",
       "t.csv row 2, column phase: \"lava\" is not one of the choices: 0 (not asked), 1 Air, 2 Water or 3 Solid"},
      {"sides", "3 sides",
       "t.csv row 2, column sides: \"3 sides\" is not one of the choices: 1 One Side or 2 Two Sides"},
      {"position", "100",
       "t.csv row 2, column position: \"100\" is not one of the choices: 0 (not asked), 1 Horizontal or 2 Vertical"},
      {"module", "MG99",
       "t.csv row 2, column module: \"MG99\" is not a module (MG23, MG26, MG20, MG17, MG31, MG29 or LAMINATE)"},
      {"partitioning", "perhaps", "t.csv row 2, column partitioning: \"perhaps\" is neither yes nor no"},
      // Every bad cell of the row, in column order.
      {"time_hours,thickness,sides", "abc,-1,9x",
       "t.csv row 2, column time_hours: \"abc\" is not a number; column thickness: \"-1\" is less "
       "than 0; column sides: \"9x\" is not one of the choices: 1 One Side or 2 Two Sides"},
  };
  for (const auto& c : cases) {
    const Scenario s = firstrow(c.header, c.row);
    EXPECT_EQ(s.error, c.want) << c.row;
  }
}

TEST(Rows, FieldCountDiffersFromTheHeader) {
  const auto r = records("a,thickness\n1,2,3\n4\n5,6\n");
  const Header h = readheader(r.at(0), "t.csv");
  EXPECT_EQ(readrow(h, r.at(1), 2, settings()).error, "t.csv row 2: 3 fields where the header has 2");
  EXPECT_EQ(readrow(h, r.at(2), 3, settings()).error, "t.csv row 3: 1 field where the header has 2");
  EXPECT_EQ(readrow(h, r.at(3), 4, settings()).error, "");
}

TEST(Rows, ModuleGivenOrRoutedAsKorvaWould) {
  const struct {
    const char* module;
    const char* phase;
    const char* partitioning;
    const char* mass_transfer;
    Module want;
  } cases[] = {
      {"", "1", "no", "no", Module::MG23},   {"", "air", "yes", "no", Module::MG26},
      {"", "water", "no", "yes", Module::MG20}, {"", "2", "yes", "yes", Module::MG17},
      {"", "solid", "no", "", Module::MG31},  {"", "3", "yes", "yes", Module::MG29},
      {"", "", "", "", Module::MG23},
      {"MG29", "1", "no", "no", Module::MG29}, {"mg17", "", "", "", Module::MG17},
      {" MG26 ", "3", "", "", Module::MG26},
  };
  for (const auto& c : cases) {
    const Scenario s = firstrow("module,phase,partitioning,mass_transfer",
                                std::string(c.module) + "," + c.phase + "," + c.partitioning +
                                    "," + c.mass_transfer);
    ASSERT_EQ(s.error, "") << c.module << c.phase;
    ASSERT_TRUE(s.module.has_value());
    EXPECT_EQ(*s.module, c.want) << "module " << c.module << " phase " << c.phase;
  }
  // --module stands for an empty module cell, not for a given one.
  RowSettings forced = settings();
  forced.module = Module::MG20;
  EXPECT_EQ(*firstrow("module,phase", ",3", forced).module, Module::MG20);
  EXPECT_EQ(*firstrow("module,phase", "MG26,3", forced).module, Module::MG26);
  EXPECT_FALSE(firstrow("module", "MG99").module.has_value());
}

TEST(Rows, TimesLeaveTheTimeColumnUnread) {
  RowSettings t = settings();
  t.times = true;
  const Scenario s = firstrow("time_hours,thickness", "abc,0.1", t);
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.in.time_hours, 0);
}

TEST(Rows, HeaderRolesAndDuplicates) {
  const auto r = records("id,thickness,module,partitioning,mass_transfer,Thickness\n");
  const Header h = readheader(r.at(0), "t.csv");
  ASSERT_EQ(h.columns.size(), 6u);
  EXPECT_EQ(h.columns[0].role, Role::other);
  EXPECT_EQ(h.columns[1].role, Role::field);
  EXPECT_EQ(h.columns[2].role, Role::module);
  EXPECT_EQ(h.columns[3].role, Role::partitioning);
  EXPECT_EQ(h.columns[4].role, Role::mass_transfer);
  EXPECT_EQ(h.columns[5].role, Role::other);  // names are exact
  EXPECT_TRUE(h.has(Field::thickness));
  EXPECT_FALSE(h.has(Field::diffusivity));
  EXPECT_THROW(readheader(records("a,thickness,a\n").at(0), "t.csv"), table::HeaderError);
}

// A header of a million columns is read in one pass (one that compares
// each name with those before it takes hours), and a repeat at its end is
// still found and named.
TEST(Rows, AHeaderOfAMillionColumns) {
  table::Cells names;
  for (int i = 0; i < 1000000; ++i) {
    std::string n = "c";
    n += std::to_string(i);
    names.add(n.data(), n.size());
  }
  names.add("thickness", 9);
  const Header h = readheader(names, "t.csv");
  EXPECT_EQ(h.columns.size(), 1000001u);
  EXPECT_TRUE(h.has(Field::thickness));
  names.add("c999999", 7);
  try {
    readheader(names, "t.csv");
    ADD_FAILURE() << "no error for the repeated column";
  } catch (const table::HeaderError& e) {
    EXPECT_STREQ(e.what(), "t.csv: the column \"c999999\" appears twice in the header");
  }
}

}  // namespace
}  // namespace korva::batch

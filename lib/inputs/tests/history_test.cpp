// Temperature histories as text, and the unit table behind the aliases.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "inputs/history.h"
#include "inputs/units.h"

namespace korva {
namespace {

// Blanks around steps and around the @ are accepted, and a number may be a fraction, negative (a
// temperature) or carry an exponent.
TEST(History, ReadsStepsInOrder) {
  const Checked<TemperatureHistory> h = parsehistory(" 2@95 ; 4380@25;0.5 @ -18;1e3@40 ");
  // The message is evaluated only when the assertion fails, so `problem` is not dereferenced on
  // success, when it is empty.
  ASSERT_TRUE(h) << h.problem->why;
  ASSERT_EQ(h->steps.size(), 4u);
  const Step want[] = {{2, 95}, {4380, 25}, {0.5, -18}, {1000, 40}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(h->steps[i].hours, want[i].hours) << i;
    EXPECT_EQ(h->steps[i].temperature_c, want[i].temperature_c) << i;
  }
  // 2 + 4380 + 0.5 + 1000; each term and the sum are exact in binary, so plain equality holds.
  EXPECT_EQ(h->hours(), 5382.5);
  // The text form drops the blanks and writes 1e3 as 1000, so it is compared with a normal form,
  // not with the input.
  EXPECT_EQ(historytext(*h), "2@95;4380@25;0.5@-18;1000@40");
  EXPECT_EQ(parsehistory(historytext(*h))->hours(), h->hours());
}

TEST(History, PlaceOfATime) {
  const TemperatureHistory h = *parsehistory("2@95;10@25;5@40");
  struct Case {
    double hours;
    int step;
    double into;
  };
  // `step` counts from 0 here, unlike the 1-based `Problem::step`. The steps end at 2, 12 and 17
  // hours, and an end belongs to the step it closes: 12 is 10 hours into step 1. A time past the
  // end stays in the last step, so 20 gives 20 - 12 = 8.
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {2.5, 1, 0.5},
                        {12, 1, 10}, {13, 2, 1}, {17, 2, 5}, {20, 2, 8}};
  for (const Case& c : cases) {
    const TemperatureHistory::Place p = h.at(c.hours);
    EXPECT_EQ(p.step, c.step) << c.hours;
    EXPECT_DOUBLE_EQ(p.into, c.into) << c.hours;
  }
}

TEST(History, ProblemsNameTheStep) {
  struct Case {
    const char* text;
    int step;
    const char* says;
  };
  // Step 0 marks a text with nothing in it; once there is a semicolon, the empty piece has its own
  // number, even after a trailing one.
  const Case cases[] = {
      {"", 0, "empty"},
      {"   ", 0, "empty"},
      {"2@95;0@25", 2, "more than 0 hours"},
      {"2@95;-3@25", 2, "more than 0 hours"},
      {"2@95;3@-273.15", 2, "absolute zero"},
      {"2@-300", 1, "absolute zero"},
      {"2@95;;3@25", 2, "empty"},
      {"2@95;", 2, "empty"},
      {"2@95;3", 2, "hours@celsius"},
      {"2@95@3", 1, "hours@celsius"},
      {"2h@95", 1, "hours"},
      {"2@hot", 1, "temperature"},
      {"2@95;nan@25", 2, "hours"},
      {"inf@25", 1, "hours"},
      {"2@1e999", 1, "temperature"},
      {"2,5@95", 1, "hours"},
  };
  for (const Case& c : cases) {
    const Checked<TemperatureHistory> h = parsehistory(c.text);
    ASSERT_FALSE(h) << c.text;
    EXPECT_EQ(h.problem->field, "temperature_history") << c.text;
    EXPECT_EQ(h.problem->step, c.step) << c.text << ": " << h.problem->why;
    EXPECT_NE(h.problem->why.find(c.says), std::string::npos) << c.text << ": " << h.problem->why;
  }
  std::string many;
  // `<=` builds one step more than the limit, and the problem must name that first excess step.
  for (int i = 0; i <= kMaxHistorySteps; ++i) {
    if (i) many += ';';
    many += "1@20";
  }
  EXPECT_EQ(parsehistory(many).problem->step, kMaxHistorySteps + 1);
}

TEST(Units, AliasTable) {
  struct Case {
    const char* alias;
    const char* field;
    double value, in_field_units;
  };
  // Each alias against the conversion worked out by hand.
  const Case cases[] = {
      {"thickness_um", "thickness", 100, 0.01},
      {"thickness_mm", "thickness", 0.3, 0.03},
      {"phase_volume_l", "phase_volume", 1, 1e-3},
      {"phase_volume_ml", "phase_volume", 250, 2.5e-4},
      {"surface_area_dm2", "surface_area", 6, 600},
      {"surface_area_m2", "surface_area", 0.06, 600},
      {"time_days", "time_hours", 10, 240},
  };
  // An alias added to the table without a case here fails the test.
  ASSERT_EQ(std::size(cases), units::kAliases.size());
  for (const Case& c : cases) {
    const units::Alias* a = units::findalias(c.alias);
    ASSERT_NE(a, nullptr) << c.alias;
    EXPECT_EQ(a->field, c.field);
    // The tolerance is relative, since products such as 0.3 * 0.1 may be off in the last bit.
    EXPECT_NEAR(c.value * a->factor, c.in_field_units, 1e-15 * c.in_field_units) << c.alias;
  }
  // A field's own name is not an alias.
  EXPECT_EQ(units::findalias("thickness"), nullptr);
  // 5000 mg/kg in a polymer of density 0.945 is 4.725E-03 g/cm3, and back.
  EXPECT_NEAR(units::mgkgtogcm3(5000, 0.945), 4.725e-3, 1e-18);
  EXPECT_NEAR(units::gcm3tomgkg(4.725e-3, 0.945), 5000, 1e-9);
}

}  // namespace
}  // namespace korva

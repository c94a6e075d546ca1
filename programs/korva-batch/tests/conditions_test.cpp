// Conditions of use through korva-batch: the EU Practical Guide's two
// examples to three digits, a hot fill along its temperature history
// against the equivalent time worked out here, the time at which the food
// reaches its limit against the food's concentration then, a history
// along --times, and the columns a run takes from its inputs' fields.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "golden.h"
#include "output.h"
#include "program.h"

namespace korva::batch {
namespace {

using testing::column;
using testing::text;
using testing::num;
using testing::run;
using testing::table;
using testkit::TempDir;
using testkit::writefile;

// The guide's examples: LDPE, 0.01 cm, one side, 6 dm2 on 1 kg of olive
// oil (1 l), K(P/F) 1, 5000 mg/kg in a polymer of density 0.945, 10 days
// at 5 C, the SML 6 mg/kg; molecular weight 531 (example 1) and 214
// (example 2).
constexpr const char* kHeader =
    "id,module,polymer,molecular_weight,temperature_c,thickness,time_days,sides,phase,"
    "phase_volume_l,surface_area_dm2,partition_coefficient_polymer_food,"
    "initial_concentration_mg_kg,polymer_density_g_cm3,sml_mg_kg,temperature_history";
std::string guide(const std::string& id, int mw, const std::string& celsius = "5",
                  const std::string& days = "10", const std::string& history = "",
                  const std::string& thickness = "0.01") {
  return id + ",MG26,LDPE," + std::to_string(mw) + "," + celsius + "," + thickness + "," + days +
         ",1,2,1,6,1,5000,0.945,6," + history + "\n";
}

// Piringer's upper bound for LDPE (A'P 11.5, tau 0), worked out here:
// D = 1.0E+04 exp(11.5 - 0.1351 M^(2/3) + 0.003 M - 10454 / T).
double piringerldpe(double mw, double celsius) {
  return 1e4 * std::exp(11.5 - 0.1351 * std::pow(mw, 2.0 / 3) + 0.003 * mw -
                        10454 / (273.15 + celsius));
}

TEST(Conditions, TheEuPracticalGuidesTwoExamples) {
  TempDir dir("batch-eu");
  writefile(dir / "eu.csv", std::string(kHeader) + "\n" + guide("ex1", 531) + guide("ex2", 214));
  const auto r = run(dir.path(), {"eu.csv"});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const auto t = table(r.out);
  ASSERT_EQ(t.size(), 3u);
  const auto& ex1 = t[1];
  const auto& ex2 = t[2];
  // The diffusion coefficient at 5 C: 3.28E-11 cm2/s, as the guide has it.
  EXPECT_NEAR(num(ex1[column(t, "diffusivity_used")]), piringerldpe(531, 5), 1e-13 * 3.28e-11);
  EXPECT_NEAR(num(ex1[column(t, "diffusivity_used")]), 3.28e-11, 0.005e-11);
  // 2.81 mg/dm2, 16.9 mg/kg: above the SML of 6.
  EXPECT_NEAR(num(ex1[column(t, "mass_per_area_mg_dm2")]), 2.81, 0.005);
  EXPECT_NEAR(num(ex1[column(t, "food_concentration_mg_kg")]), 16.9, 0.05);
  EXPECT_EQ(ex1[column(t, "verdict")], "exceeds");
  EXPECT_NEAR(num(ex1[column(t, "margin")]), 6 / num(ex1[column(t, "food_concentration_mg_kg")]),
              1e-15);
  EXPECT_NEAR(num(ex1[column(t, "food_concentration_mg_kg")]),
              num(ex1[column(t, "mass_per_area_mg_dm2")]) * 6, 1e-12);
  EXPECT_NEAR(num(ex2[column(t, "mass_per_area_mg_dm2")]), 4.70, 0.005);
  EXPECT_EQ(ex2[column(t, "verdict")], "exceeds");
  EXPECT_EQ(ex1[column(t, "partition_coefficient_used")], "1");
}

// At time_to_sml_hours the food holds the SML: evaluated there (with
// --times), its concentration is 6 mg/kg to 1.0E-06; before, it complies.
TEST(Conditions, TheTimeToTheLimitIsWhereTheFoodHoldsIt) {
  TempDir dir("batch-eu");
  writefile(dir / "eu.csv", std::string(kHeader) + "\n" + guide("ex1", 531) + guide("ex2", 214) +
                                guide("hot", 531, "", "", "2@95;4380@25"));
  const auto r = run(dir.path(), {"eu.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto t = table(r.out);
  for (std::size_t i = 1; i < t.size(); ++i) {
    const double hours = num(t[i][column(t, "time_to_sml_hours")]);
    ASSERT_TRUE(hours > 0) << t[i][0];
    const double earlier = hours * (1 - 1e-3);
    const auto then = run(dir.path(), {"eu.csv", "--times", text(hours) + "," + text(earlier)});
    const auto u = table(then.out);
    const std::size_t row = 1 + 2 * (i - 1);
    EXPECT_NEAR(num(u[row][column(u, "food_concentration_mg_kg")]), 6, 6e-6) << t[i][0];
    EXPECT_EQ(u[row + 1][column(u, "verdict")], "complies") << t[i][0];
    EXPECT_EQ(t[i][column(t, "verdict")], "exceeds") << t[i][0];
  }
}

// A hot fill, 2 h at 95 C then 4380 h at 25 C, is the constant run at 25 C
// for the equivalent time 4380 h + 2 h D(95)/D(25) (LDPE's D moves as
// exp(-10454/T)); along --times, the first 2 h are the run at 95 C, a
// later time its equivalent at 25 C, and the fraction never falls. A sheet
// of 0.1 cm: TAU 0.23 after the fill, 0.65 at the end, still rising.
TEST(Conditions, AHotFillAtItsEquivalentTime) {
  const double ratio = piringerldpe(531, 95) / piringerldpe(531, 25);
  const auto equivalent = [&](double hours) { return hours <= 2 ? hours : hours - 2 + 2 * ratio; };
  TempDir dir("batch-history");
  const std::vector<double> times{0.5, 2, 100, 4382};
  std::string csv =
      std::string(kHeader) + "\n" + guide("hot", 531, "", "", "2@95;4380@25", "0.1");
  for (double h : times) {
    const bool hot = h <= 2;
    csv += guide("at" + text(h), 531, hot ? "95" : "25", text(equivalent(h) / 24), "", "0.1");
  }
  writefile(dir / "h.csv", csv);
  const auto whole = table(run(dir.path(), {"h.csv"}).out);
  const std::size_t fm = column(whole, "fm"), time = column(whole, "time_days");
  ASSERT_EQ(whole.size(), 2 + times.size());
  // Its own time: the history's total, 4382 h.
  EXPECT_NEAR(num(whole[1][fm]), num(whole.back()[fm]), 1e-12 * num(whole[1][fm]));
  EXPECT_EQ(whole[1][time], "");
  const auto r = run(dir.path(), {"h.csv", "--times", "0.5,2,100,4382"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto t = table(r.out);
  double before = 0;
  for (std::size_t k = 0; k < times.size(); ++k) {
    const double f = num(t[1 + k][column(t, "fm")]);
    const double constant = num(whole[2 + k][fm]);
    EXPECT_NEAR(f, constant, 1e-12 * constant) << times[k];
    EXPECT_GT(f, before);
    before = f;
  }
  EXPECT_LT(before, 0.9);  // still rising: the times tell the fill from the storage
}

// The result columns a run has come from its inputs' header fields: none
// of the new ones for a file without them (the table as it always was),
// the food's for a food field, the limit's for sml_mg_kg, the laminate's
// for a layer column; the union over every input, empty cells in rows
// whose file lacks them.
TEST(Conditions, ColumnsFromTheFieldsOfEveryInput) {
  TempDir dir("batch-columns");
  writefile(dir / "plain.csv", "thickness,diffusivity,time_hours\n0.1,1e-9,24\n");
  writefile(dir / "food.csv", "thickness,diffusivity,time_hours,food_mass_kg,surface_area,"
                              "initial_concentration\n0.1,1e-9,24,0.5,600,0.01\n");
  writefile(dir / "limit.csv", "thickness,diffusivity,time_hours,initial_concentration,"
                               "sml_mg_kg\n0.1,1e-9,24,0.01,60\n");
  writefile(dir / "wall.csv", "layer1_thickness,layer1_diffusivity,layer1_initial_concentration,"
                              "time_hours\n0.1,1e-9,0.01,24\n");
  const std::string base =
      "module,status,message,diffusivity_used,partition_coefficient_used,"
      "mass_transfer_coefficient_used,phase_diffusivity_used,tau,alpha,beta,gamma,fm,fm_printed,"
      "mass_per_area_mg_dm2";
  const struct {
    std::vector<std::string> files;
    std::string tail;  // the header after the input columns
  } cases[] = {
      {{"plain.csv"}, base},
      {{"food.csv"}, base + ",food_concentration_mg_kg"},
      {{"limit.csv"}, base + ",food_concentration_mg_kg,verdict,margin,time_to_sml_hours"},
      {{"wall.csv"}, base + ",phase_concentration_g_cm3,fm_final"},
      {{"plain.csv", "wall.csv", "limit.csv"},
       base + ",phase_concentration_g_cm3,fm_final,food_concentration_mg_kg,verdict,margin,"
              "time_to_sml_hours"},
  };
  for (const auto& c : cases) {
    const auto r = run(dir.path(), c.files);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string head = r.out.substr(0, r.out.find('\n'));
    EXPECT_TRUE(head.ends_with("," + c.tail)) << head;
  }
  // Rows of a file without the limit have its cells empty; the food's
  // concentration from the food's mass: 0.5 kg on 6 dm2, so the mass per
  // area times 12.
  const auto t = table(run(dir.path(), {"plain.csv", "food.csv", "limit.csv"}).out);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1][column(t, "food_concentration_mg_kg")], "");
  EXPECT_EQ(t[1][column(t, "verdict")], "");
  EXPECT_EQ(t[2][column(t, "verdict")], "");
  EXPECT_NEAR(num(t[2][column(t, "food_concentration_mg_kg")]),
              num(t[2][column(t, "mass_per_area_mg_dm2")]) * 12, 1e-12);
  // 60 mg/kg at 6 dm2/kg is 10 mg/dm2; the sheet holds 100 mg/dm2 at FM 1.
  EXPECT_EQ(t[3][column(t, "verdict")],
            num(t[3][column(t, "food_concentration_mg_kg")]) <= 60 ? "complies" : "exceeds");
  EXPECT_FALSE(t[3][column(t, "time_to_sml_hours")].empty());
}

// A condition that cannot be met names its own column, after the row, as a
// deck field's error does: the conditions are no deck's fields, and once
// were left out of the place.
TEST(Conditions, AConditionThatCannotBeMetNamesItsColumn) {
  TempDir dir("batch-conditions-errors");
  std::string pex = guide("polymer", 531);
  pex.replace(pex.find(",LDPE,"), 6, ",PEX,");
  const struct {
    std::string row;
    const char* message;
  } cases[] = {
      {pex, "row 2, column polymer: no polymer \"PEX\"; the names are LDPE,"},
      {guide("zero", 531, "", "", "2@95;0@25"),
       "row 2, column temperature_history: step 2 lasts \"0\" hours"},
      {guide("cold", 531, "", "", "2@95;4@-300"),
       "row 2, column temperature_history: step 2 is at \"-300\" C"},
      {guide("frozen", 531, "-300"), "row 2, column temperature_c: "},
  };
  for (const auto& c : cases) {
    writefile(dir / "c.csv", std::string(kHeader) + "\n" + c.row);
    const auto r = run(dir.path(), {"c.csv"});
    ASSERT_EQ(r.status, 1) << r.err;  // a row is an error
    const auto t = table(r.out);
    ASSERT_EQ(t.size(), 2u) << c.row;
    EXPECT_EQ(t[1][column(t, "status")], "error") << c.row;
    EXPECT_EQ(t[1][column(t, "message")].find(std::string("c.csv ") + c.message), 0u)
        << c.row << ": " << t[1][column(t, "message")];
  }
}

}  // namespace
}  // namespace korva::batch

// The output: numbers, quoting, the verdict of a result and its message,
// the result columns.
#include "output.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <cstring>

#include "evaluation/core.h"
#include "results/mass.h"
#include "testcsv.h"

namespace korva::batch {
namespace {

using testing::firstrow;

std::string number(double v) {
  std::string s;
  appendnumber(s, v);
  return s;
}

TEST(Output, NumbersShortestAndExact) {
  const struct {
    double v;
    const char* want;
  } cases[] = {
      {0.1, "0.1"},
      {0, "0"},
      {1e-5, "1e-05"},
      {1.0 / 3, "0.3333333333333333"},
      {0.255159718549691, "0.255159718549691"},
      {1e300, "1e+300"},
      {12.5, "12.5"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {std::numeric_limits<double>::infinity(), ""},
      {-std::numeric_limits<double>::infinity(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(number(c.v), c.want) << c.v;

  // Every text reads back as the same double.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    const std::string s = number(v);
    double back = 0;
    std::from_chars(s.data(), s.data() + s.size(), back);
    ASSERT_EQ(back, v) << s;
  }
}

TEST(Output, CsvQuotingAndJsonEscapes) {
  const struct {
    const char* text;
    const char* csv;
    const char* json;
  } cases[] = {
      {"plain", "plain", "\"plain\""},
      {"", "", "\"\""},
      {"a,b", "\"a,b\"", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\""},
      {"two\nlines", "\"two\nlines\"", "\"two\\nlines\""},
      {"cr\r", "\"cr\r\"", "\"cr\\r\""},
      {"tab\t\\", "tab\t\\", "\"tab\\t\\\\\""},
      {"\x01", "\x01", "\"\\u0001\""},
      {"\xC2\xB5m", "\xC2\xB5m", "\"\xC2\xB5m\""},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      // Latin-1 "ete" with accents, a lone continuation byte, a cut sequence.
      {"\xE9t\xE9", "\xE9t\xE9", "\"\\ufffdt\\ufffd\""},
      {"\x80", "\x80", "\"\\ufffd\""},
      {"a\xE2\x82", "a\xE2\x82", "\"a\\ufffd\\ufffd\""},
  };
  for (const auto& c : cases) {
    std::string csv, json;
    appendcsv(csv, c.text);
    appendjson(json, c.text);
    EXPECT_EQ(csv, c.csv) << c.text;
    EXPECT_EQ(json, c.json) << c.text;
  }
}

TEST(Output, MassPerArea) {
  Inputs in;
  in.thickness = 0.1;           // cm
  in.initial_concentration = 0.01;  // g/cm3
  in.sides = 1;
  // 0.5 x 0.01 g/cm3 x 0.1 cm = 5.0E-04 g/cm2 = 50 mg/dm2.
  EXPECT_DOUBLE_EQ(massperarea(0.5, in), 50);
  in.sides = 2;  // half the sheet behind each exposed side
  EXPECT_DOUBLE_EQ(massperarea(0.5, in), 25);
  in.sides = 0;  // the deck's "any other code": the whole sheet
  EXPECT_DOUBLE_EQ(massperarea(0.5, in), 50);
  in.initial_concentration = 0;  // not given: no mass
  EXPECT_TRUE(std::isnan(massperarea(0.5, in)));
}

// The verdict and the cells of one CSV row through MG23.
struct Judged {
  Scenario scenario;
  Header header;
  Result result;
  Outcome outcome;
};

Judged judged(const std::string& header, const std::string& row) {
  Judged j;
  const auto r = testing::records(header + "\n" + row + "\n");
  j.header = readheader(r.at(0), "t.csv");
  j.scenario = readrow(j.header, r.at(1), 2, testing::settings());
  j.outcome.scenario = &j.scenario;
  j.outcome.present = &j.header.fields;
  if (j.scenario.error.empty()) {
    j.result = evaluate(*j.scenario.module, j.scenario.in);
    j.outcome.result = &j.result;
  }
  judge(j.outcome);
  return j;
}

TEST(Output, VerdictsAndMessages) {
  const std::string h = "module,polymer_type,molecular_weight,diffusivity,time_hours,thickness,sides";
  const struct {
    const char* row;
    Status status;
    const char* message;
  } cases[] = {
      {"MG23,3,250,,24,0.1,2", Status::ok, ""},
      {"MG23,3,250,1e-14,0.001,1,1", Status::advice,
       "migration is very close to zero (<1.0E-04): increase exposure time, increase the "
       "migrant-polymer diffusion coefficient, or reduce polymer thickness"},
      // The core's error report, its deck line said as the row's column.
      {"MG23,3,250,1e-9,24,0,1", Status::error,
       "t.csv row 2, column thickness: the thickness 0.00E+00 is not greater than 0, so TAU "
       "cannot be computed"},
      {"MG23,3,250,1e-9,,0.1,1", Status::error,
       "t.csv row 2, column time_hours: the time 0.00E+00 is not greater than 0, so TAU cannot "
       "be computed"},
      {"MG23,3,1e-300,,24,0.1,1", Status::error, nullptr},  // the molecular weight's line
      // A stop message, as the listing words it.
      {"MG23,0,250,,24,0.1,1", Status::error,
       "t.csv row 2, columns polymer_type and diffusivity: PROGRAM STOP. INPUT ERROR. FOR A "
       "USER-SPECIFIED POLYMER CLASS, THE DIFFUSION COEFFICIENT OF ADDITIVE IN POLYMER MUST BE "
       "A NON-ZERO VALUE."},
      // The row's own error comes first.
      {"MG23,3,250,abc,24,0.1,1", Status::error,
       "t.csv row 2, column diffusivity: \"abc\" is not a number"},
  };
  for (const auto& c : cases) {
    const Judged j = judged(h, c.row);
    EXPECT_EQ(j.outcome.status, c.status) << c.row << ": " << j.outcome.message;
    if (c.message) EXPECT_EQ(j.outcome.message, c.message) << c.row;
    else EXPECT_NE(j.outcome.message.find("t.csv row 2, column molecular_weight: "), std::string::npos)
        << j.outcome.message;
  }
}

// Values the chosen model has no use for are said, not dropped without a
// word (a row with a phase volume but no phase ran as MG23, status ok).
TEST(Output, ValuesTheModelDoesNotUseAreNamed) {
  const std::string h = "phase_volume,surface_area,partition_coefficient,polymer_type,"
                        "molecular_weight,time_hours,thickness,sides";
  const Judged routed = judged(h, "1e-3,100,2,3,250,24,0.1,1");
  EXPECT_EQ(routed.outcome.status, Status::ok);
  EXPECT_EQ(routed.outcome.message,
            "phase_volume, surface_area and partition_coefficient are not used by MG23 (no phase "
            "given)");
  const Judged named = judged("module," + h, "MG23,1e-3,0,0,3,250,24,0.1,1");
  EXPECT_EQ(named.outcome.message, "phase_volume is not used by MG23");
  const Judged water = judged("phase,partitioning," + h, "2,yes,1e-3,100,2,3,250,24,0.1,1");
  EXPECT_EQ(water.outcome.result->module, Module::MG26);
  EXPECT_EQ(water.outcome.message, "");
  const Judged nopart = judged("phase,mass_transfer_coefficient," + h,
                               "2,1e-3,1e-3,100,2,3,250,24,0.1,1");
  EXPECT_EQ(nopart.outcome.message,
            "phase_volume, surface_area, partition_coefficient and mass_transfer_coefficient are "
            "not used by MG23 (phase Water, neither partitioning nor mass transfer)");
  // The EU's K(P/F) is a partition coefficient too: unused where the
  // deck has none, used where it has one.
  const std::string eu = "phase,phase_volume_l,surface_area_dm2,partition_coefficient_polymer_food,"
                         "polymer_type,molecular_weight,time_hours,thickness,sides";
  const Judged kpf = judged(eu, "2,1,6,1,3,250,24,0.1,1");
  EXPECT_EQ(kpf.outcome.result->module, Module::MG23);
  EXPECT_EQ(kpf.outcome.message,
            "phase_volume, surface_area and partition_coefficient_polymer_food are not used by "
            "MG23 (phase Water, neither partitioning nor mass transfer)");
  EXPECT_EQ(judged("module," + eu, "MG26,2,1,6,1,3,250,24,0.1,1").outcome.message, "");
  // A wall's K are its layers' own: the EU's K(P/F) is no more its than
  // partition_coefficient is (it was taken silently).
  const Judged wall = judged("layer1_thickness,layer1_diffusivity,layer1_initial_concentration,"
                             "time_hours,partition_coefficient_polymer_food",
                             "0.1,1e-9,0.01,24,2");
  EXPECT_EQ(wall.outcome.result->module, Module::LAMINATE);
  EXPECT_EQ(wall.outcome.message,
            "partition_coefficient_polymer_food is not used by LAMINATE (layers given)");
}

TEST(Output, AColumnTheFileLacksIsSaidSo) {
  const Judged j = judged("module,polymer_type,diffusivity,time_hours", "MG23,3,1e-9,24");
  EXPECT_EQ(j.outcome.message,
            "t.csv row 2, column thickness (not in the file): the thickness 0.00E+00 is not "
            "greater than 0, so TAU cannot be computed");
}

TEST(Output, ADeckRowNamesItsLines) {
  Scenario s;
  s.where = "cases/worst.INP";
  s.naming = table::Naming::lines;
  s.module = Module::MG23;
  s.in.title = "TITLE> ";
  s.in.polymer_type = 0;
  s.in.time_hours = 24;
  s.in.thickness = 0.1;
  Result r = evaluate(Module::MG23, s.in);
  Outcome o;
  o.scenario = &s;
  o.result = &r;
  judge(o);
  EXPECT_EQ(o.message.substr(0, 30), "cases/worst.INP lines 2 and 4:");
  s.in.polymer_type = 3;
  s.in.diffusivity = 1e-9;
  s.in.thickness = 0;
  r = evaluate(Module::MG23, s.in);
  judge(o);
  EXPECT_EQ(o.message,
            "cases/worst.INP line 6: the thickness 0.00E+00 is not greater than 0, so TAU cannot "
            "be computed");
}

// The cells of the result columns for a row.
std::vector<std::string> cells(const Judged& j, const std::vector<ResultColumn>& cols) {
  std::vector<std::string> out;
  for (const auto& c : cols) {
    Value v;
    c.value(j.outcome, v);
    if (c.number) {
      std::string s;
      appendnumber(s, v.number);
      out.push_back(s);
    } else {
      out.push_back(v.text);
    }
  }
  return out;
}

TEST(Output, ResultColumns) {
  const auto cols = resultcolumns({});
  std::vector<std::string> names;
  for (const auto& c : cols) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "module", "status", "message", "diffusivity_used",
                       "partition_coefficient_used", "mass_transfer_coefficient_used",
                       "phase_diffusivity_used", "tau", "alpha", "beta", "gamma", "fm",
                       "fm_printed", "mass_per_area_mg_dm2"}));
  EXPECT_EQ(resultcolumns({.times = true, .reach = {}}).front().name, "time_hours");

  const std::string h = "polymer_type,molecular_weight,diffusivity,time_hours,thickness,sides,"
                        "initial_concentration";
  // D estimated, two sides: every MG23 value, and the printed fraction as
  // the listing's result line has it.
  const Judged ok = judged(h, "3,250,,24,0.1,2,0.01");
  const Result& r = ok.result;
  const auto got = cells(ok, cols);
  EXPECT_EQ(got[0], "MG23");
  EXPECT_EQ(got[1], "ok");
  EXPECT_EQ(got[3], number(*r.diffusivity_estimate));
  EXPECT_EQ(got[4], "");
  EXPECT_EQ(got[7], number(r.tau));
  EXPECT_EQ(got[8] + got[9] + got[10], "");
  EXPECT_EQ(got[11], number(r.fm.fm));
  const std::string text = korva::listing(Module::MG23, ok.scenario.in, r);
  std::string_view body = text;
  while (body.ends_with("\r\n")) body.remove_suffix(2);
  const std::string last(body.substr(body.rfind("\r\n") + 2));
  EXPECT_EQ(last.substr(6, 17), "FRACTION MIGRATED");
  EXPECT_EQ(" " + got[12], last.substr(59 + 1, 9));
  EXPECT_EQ(got[13], number(massperarea(r.fm.fm, ok.scenario.in)));

  // Advice in MG23: no result line, so no printed fraction; fm stands.
  const Judged advice = judged(h, "3,250,1e-14,0.001,1,1,1");
  const auto a = cells(advice, cols);
  EXPECT_EQ(a[1], "advice");
  EXPECT_EQ(a[11], number(advice.result.fm.fm));
  EXPECT_EQ(a[12], "");

  // An error row: nothing but module, status and message.
  const Judged bad = judged(h, "3,250,,24,0,2,0.01");
  const auto b = cells(bad, cols);
  EXPECT_EQ(b[0], "MG23");
  EXPECT_EQ(b[1], "error");
  for (std::size_t i = 3; i < b.size(); ++i) EXPECT_EQ(b[i], "") << names[i];
}

TEST(Output, WriterRows) {
  const Judged j = judged("id,time_hours,thickness,diffusivity,polymer_type", "7,24,0.1,1e-9,3");
  std::vector<ResultColumn> cols;
  cols.push_back(resultcolumns({})[1]);  // status
  cols.push_back(resultcolumns({})[11]);  // fm
  const std::vector<Cell> in{{"a,\"b\"", true}, {"", false}};
  std::string csv, json;
  Writer(Format::csv, {"id", "other"}, cols).header(csv);
  Writer(Format::csv, {"id", "other"}, cols).row(csv, in, j.outcome);
  Writer(Format::json, {"id", "other"}, cols).header(json);
  Writer(Format::json, {"id", "other"}, cols).row(json, in, j.outcome);
  const std::string fm = number(j.result.fm.fm);
  EXPECT_EQ(csv, "id,other,status,fm\n\"a,\"\"b\"\"\",,ok," + fm + "\n");
  EXPECT_EQ(json, "{\"id\":\"a,\\\"b\\\"\",\"other\":null,\"status\":\"ok\",\"fm\":" + fm + "}\n");
}

}  // namespace
}  // namespace korva::batch

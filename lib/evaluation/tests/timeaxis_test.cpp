// Round times on a log axis and durations, as the chart and the plots word them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluation/timeaxis.h"

namespace {

constexpr double kDay = 24, kYear = 8766;

TEST(TimeAxis, HoursDaysAndYearsToThreeDigits) {
  const struct {
    double hours;
    const char* text;
  } cases[] = {
      // One form, fixed point, whatever the unit: no "4.56E-03 h" beside
      // "0.218 h".
      {1.361e-7, "0.490 ms"},  {2.7e-4, "972 ms"},     {0.004561, "16.4 s"},
      {0.01234, "44.4 s"},     {0.2182, "13.1 min"},   {0.99999, "1.00 h"},
      {1, "1.00 h"},           {24, "24.0 h"},        {47.9, "47.9 h"},
      {48, "2.00 d"},          {168, "7.00 d"},       {546.47, "22.8 d"},
      {8766, "365 d"},         {2 * kYear, "2.00 y"}, {3.5 * kYear, "3.50 y"},
      {998 * kYear, "998 y"},  {12345 * kYear, "12300 y"}, {1.5e-13, "0.000000540 ms"},
  };
  for (auto& c : cases) EXPECT_EQ(korva::fmtduration(c.hours), c.text) << c.hours;
}

TEST(TimeAxis, RoundTimesInRangeRoundDecadesFirst) {
  const std::vector<korva::TimeMark> m = korva::timemarks(0.05, 3 * kYear);
  std::vector<std::string> first;
  for (const auto& t : m)
    if (t.rank == 1) first.push_back(t.label);
  EXPECT_EQ(first, (std::vector<std::string>{"0.1 h", "1 h", "1 d", "1 y"}));
  // Ranks never go down along the list; every mark lies inside.
  for (std::size_t i = 0; i < m.size(); ++i) {
    EXPECT_GE(m[i].hours, 0.05) << m[i].label;
    EXPECT_LE(m[i].hours, 3 * kYear) << m[i].label;
    if (i > 0) {
      EXPECT_GE(m[i].rank, m[i - 1].rank) << m[i].label;
    }
  }
  // A mark on an end counts, whatever the rounding of the end.
  EXPECT_EQ(korva::timemarks(24 * (1 + 1e-15), 24 * (1 + 1e-15)).front().label, "1 d");
  EXPECT_EQ(korva::timemarks(1e-8, 2e-8).front().label, "1E-08 h");
  EXPECT_EQ(korva::timemarks(2e4 * kYear, 3e4 * kYear).front().label, "2E+04 y");
  EXPECT_TRUE(korva::timemarks(30, 40).empty());
}

}  // namespace

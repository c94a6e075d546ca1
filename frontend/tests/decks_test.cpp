// Deck bytes for every layout, from a Scenario whose every field differs, so
// a line out of place, a wrong code offset or a stray line break shows.
#include "decks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace korva {
namespace {

// The code fields hold stored values, not deck codes: deckbytes adds 1 to polymer_type, sides,
// phase and solid_type but writes position, location and flow_type as they stand, so phase 1
// becomes "02" while location 1 stays "01". Changing a value here means changing its text in the
// expected tables below.
Scenario distinct() {
  Scenario s;
  std::strcpy(s.run_title, "Sheet A");
  s.polymer_type = 2;   // LDPE, code 03
  s.sides = 1;          // two sides, code 02
  s.phase = 1;          // water, code 02
  s.flow_type = 2;
  s.location = 1;
  s.position = 2;
  s.solid_type = 4;     // code 05
  s.thickness = 0.1;
  s.molecular_weight = 250;
  s.time_hours = 24;
  s.initial_concentration = 0.05;
  s.polymer_saturation = 0.06;
  s.diffusivity = 1e-9;
  s.phase_volume = 2;
  s.surface_area = 300;
  s.partition_coefficient = 4;
  s.vapor_pressure = 5e-3;
  s.melt_temperature = 60;
  s.octanol_water_coefficient = 7e3;
  s.air_saturation = 8e-6;
  s.water_saturation = 9e-4;
  s.phase_saturation = 1.1e-2;
  s.phase_diffusivity = 1.2e-7;
  s.mass_transfer_coefficient = 1.3e-3;
  s.surface_length = 14;
  s.air_velocity = 15;
  s.surface_height = 16;
  s.water_velocity = 17;
  s.plate_length = 18;
  s.pipe_diameter = 19;
  return s;
}

// Puts the break before every line but the first, so n lines get n - 1 breaks and the text ends
// without one, as deckbytes ends its decks.
std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

// The tables build on one another and are initialised from top to bottom, so kHead must stay above
// kMG26, and kMG26 above kMG17.
const std::vector<std::string> kHead = {
    "TITLE> Sheet A", "03", "2.5000E+02", "1.0000E-09", "2.4000E+01",
    "1.0000E-01",     "02", "5.0000E-02"};

// Takes `a` by value, so the shared table passed in stays unchanged while its copy grows.
std::vector<std::string> join(std::vector<std::string> a,
                              const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kMG26 = join(
    kHead, {"02", "2.0000E+00", "3.0000E+02", "4.0000E+00", "6.0000E-02",
            "8.0000E-06", "9.0000E-04", "5.0000E-03", "6.0000E+01",
            "7.0000E+03"});

// Serves MG20 as well. The codes here have offset 0: position 2 gives "02" and location 1 gives
// "01".
const std::vector<std::string> kMG17 = join(
    kMG26, {"1.3000E-03", "02", "01", "1.4000E+01", "1.5000E+01", "1.6000E+01",
            "1.7000E+01", "02", "1.8000E+01", "1.9000E+01"});

// With no volume or area, the partition coefficient directly follows the phase code; the phase
// saturation (1.1000E-02) comes between the water saturation and the vapor pressure.
const std::vector<std::string> kMG31 = join(
    kHead, {"02", "4.0000E+00", "6.0000E-02", "8.0000E-06", "9.0000E-04",
            "1.1000E-02", "5.0000E-03", "6.0000E+01", "7.0000E+03", "05",
            "1.2000E-07"});

const std::vector<std::string> kMG29 = join(
    kHead, {"02", "2.0000E+00", "3.0000E+02", "4.0000E+00", "6.0000E-02",
            "8.0000E-06", "9.0000E-04", "1.1000E-02", "5.0000E-03",
            "6.0000E+01", "7.0000E+03", "05", "1.2000E-07"});

struct LayoutCase {
  const char* name;
  Layout layout;
  const std::vector<std::string>* lines;
};

TEST(DeckLayout, EveryLayoutLineByLine) {
  const LayoutCase cases[] = {
      {"MG23", Layout::MG23, &kHead},  {"MG26", Layout::MG26, &kMG26},
      {"MG17", Layout::MG17, &kMG17},  {"MG20", Layout::MG20, &kMG17},
      {"MG31", Layout::MG31, &kMG31},  {"MG29", Layout::MG29, &kMG29}};
  const Scenario s = distinct();
  for (const LayoutCase& c : cases) {
    std::string bytes = deckbytes(c.layout, s);
    // EXPECT rather than ASSERT, so one wrong layout does not hide the results of the others.
    EXPECT_EQ(bytes, crlf(*c.lines)) << c.name;
    EXPECT_NE(bytes.back(), '\n') << c.name << ": no line break at the end";
  }
}

// The counts are written out apart from the tables above, so a line dropped from both a table and
// the formatter still fails here.
TEST(DeckLayout, LineCountsAndLineBreaks) {
  const std::pair<Layout, std::size_t> counts[] = {
      {Layout::MG23, 8},  {Layout::MG26, 18}, {Layout::MG17, 28},
      {Layout::MG20, 28}, {Layout::MG31, 19}, {Layout::MG29, 21}};
  const Scenario s = distinct();
  for (auto [layout, lines] : counts) {
    std::string bytes = deckbytes(layout, s);
    std::size_t crlfs = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\n') continue;
      // Must stop the test: at i = 0 the index i - 1 below would wrap around.
      ASSERT_GT(i, 0u);
      EXPECT_EQ(bytes[i - 1], '\r') << "bare line feed at " << i;
      ++crlfs;
    }
    // Breaks only separate lines: the 8 lines of MG23 have 7.
    EXPECT_EQ(crlfs + 1, lines);
  }
}

TEST(DeckLayout, MG17AndMG20DecksAreIdentical) {
  Scenario s = distinct();
  EXPECT_EQ(deckbytes(Layout::MG17, s), deckbytes(Layout::MG20, s));
  s = Scenario{};
  EXPECT_EQ(deckbytes(Layout::MG17, s), deckbytes(Layout::MG20, s));
}

// The expected "08" is kPolymerNotIdentified plus the offset 1. The fields not set here must
// default to zero, giving sides "01", and the empty title leaves the blank after "TITLE>".
TEST(DeckHead, FreshRecordBeforePolymerIdentification) {
  Scenario s;
  s.polymer_type = kPolymerNotIdentified;
  s.thickness = 0.1;
  s.time_hours = 24;
  s.diffusivity = 1e-9;
  EXPECT_EQ(deckbytes(Layout::MG23, s),
            "TITLE> \r\n08\r\n0.0000E+00\r\n1.0000E-09\r\n2.4000E+01\r\n"
            "1.0000E-01\r\n01\r\n0.0000E+00");
}

// "TITLE> " takes 7 characters, and 7 + 59 = 66. With its NUL the title needs 60 bytes of
// run_title.
TEST(DeckHead, TitleOf59CharactersGivesA66CharacterFirstLine) {
  Scenario s;
  const std::string title(59, 'T');
  std::strcpy(s.run_title, title.c_str());
  std::string bytes = deckbytes(Layout::MG23, s);
  EXPECT_EQ(bytes.find("\r\n"), 66u);
  EXPECT_EQ(bytes.substr(0, 66), "TITLE> " + title);
}

// With no NUL in the array, only the size check in deckbytes ends the copy, so the whole array
// follows the 7-character prefix.
TEST(DeckHead, UnterminatedTitleStopsAtTheRecordsEnd) {
  Scenario s;
  std::memset(s.run_title, 'X', sizeof s.run_title);
  std::string bytes = deckbytes(Layout::MG23, s);
  EXPECT_EQ(bytes.find("\r\n"), 7u + sizeof s.run_title);
}

// Width 10 in "%10.4E" is a minimum: 1.0000E-04 fills it exactly, and a three-digit exponent makes
// the text 11 characters, uncut.
TEST(DeckReals, WrittenAsPrintfWritesThem) {
  const std::pair<double, const char*> cases[] = {
      {0.0001, "1.0000E-04"}, {12.5, "1.2500E+01"},   {0.0123, "1.2300E-02"},
      {0, "0.0000E+00"},      {1e-120, "1.0000E-120"}, {3.5e150, "3.5000E+150"}};
  for (auto [value, text] : cases) {
    Scenario s;
    s.thickness = value;   // line 6
    std::string bytes = deckbytes(Layout::MG23, s);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos;
         start = at + 2)
      lines.push_back(bytes.substr(start, at - start));
    // The last line has no break after it, so the loop leaves it to be added here.
    lines.push_back(bytes.substr(start));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5], text) << value;
  }
}

}  // namespace
}  // namespace korva

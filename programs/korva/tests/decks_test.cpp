// Deck bytes for every layout, from a Scenario whose every field differs, so
// a line out of place, a wrong code offset or a stray line break shows.
#include "decks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "inputs/deck.h"
#include "evaluation/checks.h"
#include "views/listing/sections.h"
#include "inputs/inputs.h"

namespace korva {
namespace {

// Each real gets a value of its own, so two reals written in each other's place change the bytes.
// The expected line tables below are worked out by hand from these numbers; change one here and
// its line there must change too.
Scenario distinct() {
  Scenario s;
  std::strcpy(s.run_title, "Sheet A");
  // polymer_type, sides, phase and solid_type count from 0 while the deck counts from 1, so 2 goes
  // out as 03.
  s.polymer_type = 2;   // LDPE, code 03
  s.sides = 1;          // two sides, code 02
  s.phase = 1;          // water, code 02
  // flow_type, location and position already count from 1 and go out as stored: 2, 1, 2 become 02,
  // 01, 02.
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

// The break goes before each line but the first, so none follows the last; an empty list gives an
// empty string.
std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

// These eight lines are the whole MG23 deck and the start of the others: title, polymer code,
// molecular weight, diffusivity, time, thickness, sides code, initial concentration.
const std::vector<std::string> kHead = {
    "TITLE> Sheet A", "03", "2.5000E+02", "1.0000E-09", "2.4000E+01",
    "1.0000E-01",     "02", "5.0000E-02"};

// Takes `a` by value and extends that copy, so a shared table such as kHead stays as it is.
std::vector<std::string> join(std::vector<std::string> a,
                              const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The tables are built at start-up in the order they are defined here, so kHead must stay above
// this one and this one above kMG17.
const std::vector<std::string> kMG26 = join(
    kHead, {"02", "2.0000E+00", "3.0000E+02", "4.0000E+00", "6.0000E-02",
            "8.0000E-06", "9.0000E-04", "5.0000E-03", "6.0000E+01",
            "7.0000E+03"});

// Ten lines after the 18 of MG26, from the mass transfer coefficient to the pipe diameter, make
// 28.
const std::vector<std::string> kMG17 = join(
    kMG26, {"1.3000E-03", "02", "01", "1.4000E+01", "1.5000E+01", "1.6000E+01",
            "1.7000E+01", "02", "1.8000E+01", "1.9000E+01"});

// Starts from kHead, not kMG26: phase volume and surface area are left out, phase saturation comes
// between water saturation and vapor pressure, and solid code and phase diffusivity close the
// deck. 8 + 11 = 19 lines.
const std::vector<std::string> kMG31 = join(
    kHead, {"02", "4.0000E+00", "6.0000E-02", "8.0000E-06", "9.0000E-04",
            "1.1000E-02", "5.0000E-03", "6.0000E+01", "7.0000E+03", "05",
            "1.2000E-07"});

// The MG31 lines with phase volume and surface area put back after the phase code, hence 21.
const std::vector<std::string> kMG29 = join(
    kHead, {"02", "2.0000E+00", "3.0000E+02", "4.0000E+00", "6.0000E-02",
            "8.0000E-06", "9.0000E-04", "1.1000E-02", "5.0000E-03",
            "6.0000E+01", "7.0000E+03", "05", "1.2000E-07"});

struct LayoutCase {
  const char* name;
  Module layout;
  const std::vector<std::string>* lines;
};

TEST(DeckLayout, EveryLayoutLineByLine) {
  const LayoutCase cases[] = {
      {"MG23", Module::MG23, &kHead},  {"MG26", Module::MG26, &kMG26},
      {"MG17", Module::MG17, &kMG17},  {"MG20", Module::MG20, &kMG17},
      {"MG31", Module::MG31, &kMG31},  {"MG29", Module::MG29, &kMG29}};
  const Scenario s = distinct();
  for (const LayoutCase& c : cases) {
    std::string bytes = deckbytes(c.layout, s);
    EXPECT_EQ(bytes, crlf(*c.lines)) << c.name;
    EXPECT_NE(bytes.back(), '\n') << c.name << ": no line break at the end";
  }
}

// The counts are written out rather than taken from the tables above, so a line missing from both
// table and writer still shows.
TEST(DeckLayout, LineCountsAndLineBreaks) {
  const std::pair<Module, std::size_t> counts[] = {
      {Module::MG23, 8},  {Module::MG26, 18}, {Module::MG17, 28},
      {Module::MG20, 28}, {Module::MG31, 19}, {Module::MG29, 21}};
  const Scenario s = distinct();
  for (auto [layout, lines] : counts) {
    std::string bytes = deckbytes(layout, s);
    std::size_t crlfs = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\n') continue;
      // Stops the test before bytes[i - 1], where an index of 0 would wrap round to a huge one.
      ASSERT_GT(i, 0u);
      EXPECT_EQ(bytes[i - 1], '\r') << "bare line feed at " << i;
      ++crlfs;
    }
    // The last line has no break after it: 7 breaks mean the 8 lines of MG23.
    EXPECT_EQ(crlfs + 1, lines);
  }
}

TEST(DeckLayout, MG17AndMG20DecksAreIdentical) {
  Scenario s = distinct();
  EXPECT_EQ(deckbytes(Module::MG17, s), deckbytes(Module::MG20, s));
  s = Scenario{};
  EXPECT_EQ(deckbytes(Module::MG17, s), deckbytes(Module::MG20, s));
}

// Fields left unset still get their lines: reals as zero, sides 0 as 01, and an empty title keeps
// the blank after "TITLE>".
TEST(DeckHead, FreshRecordBeforePolymerIdentification) {
  Scenario s;
  s.polymer_type = kPolymerNotIdentified;
  s.thickness = 0.1;
  s.time_hours = 24;
  s.diffusivity = 1e-9;
  EXPECT_EQ(deckbytes(Module::MG23, s),
            "TITLE> \r\n08\r\n0.0000E+00\r\n1.0000E-09\r\n2.4000E+01\r\n"
            "1.0000E-01\r\n01\r\n0.0000E+00");
}

TEST(DeckHead, TitleOf59CharactersGivesA66CharacterFirstLine) {
  Scenario s;
  const std::string title(59, 'T');
  std::strcpy(s.run_title, title.c_str());
  std::string bytes = deckbytes(Module::MG23, s);
  EXPECT_EQ(bytes.find("\r\n"), 66u);
  EXPECT_EQ(bytes.substr(0, 66), "TITLE> " + title);
}

// With no terminating zero in the array, a writer that looked for one would run on into the fields
// behind it.
TEST(DeckHead, UnterminatedTitleStopsAtTheRecordsEnd) {
  Scenario s;
  std::memset(s.run_title, 'X', sizeof s.run_title);
  std::string bytes = deckbytes(Module::MG23, s);
  EXPECT_EQ(bytes.find("\r\n"), 7u + sizeof s.run_title);
}

// The exponent has at least two digits and takes a third when needed, so 1e-120 fills 11
// characters instead of 10.
TEST(DeckReals, WrittenAsPrintfWritesThem) {
  const std::pair<double, const char*> cases[] = {
      {0.0001, "1.0000E-04"}, {12.5, "1.2500E+01"},   {0.0123, "1.2300E-02"},
      {0, "0.0000E+00"},      {1e-120, "1.0000E-120"}, {3.5e150, "3.5000E+150"}};
  for (auto [value, text] : cases) {
    Scenario s;
    s.thickness = value;   // line 6
    std::string bytes = deckbytes(Module::MG23, s);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos;
         start = at + 2)
      lines.push_back(bytes.substr(start, at - start));
    // The loop stores only lines that end in a break; the last one has none and is added here.
    lines.push_back(bytes.substr(start));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5], text) << value;
  }
}

// Random scenarios written by the deck writer and read back by the modules'
// reader give every value the module reads: codes exactly, reals to the
// deck's five significant digits.
TEST(DeckRoundTrip, WriterAndModuleReaderAgreeOnEveryValue) {
  std::mt19937_64 rng(20261222);
  // The products stay between 1e-12 and 1e13, so exponents keep to two digits.
  std::uniform_real_distribution<double> exponent(-12, 12), mantissa(1, 10);
  std::uniform_int_distribution<int> menu(0, 5), pair(1, 2), len(0, 59);
  // Printable characters only: a CR or LF in the title would split its line and shift the ones
  // after it.
  std::uniform_int_distribution<int> letter(' ', '~');
  for (int run = 0; run < 2000; ++run) {
    Scenario s;
    const int n = len(rng);
    // No terminator is written, so the title's end depends on the fresh record's remaining bytes
    // being zero.
    for (int i = 0; i < n; ++i) s.run_title[i] = static_cast<char>(letter(rng));
    s.polymer_type = static_cast<std::int16_t>(menu(rng));
    s.sides = static_cast<std::int16_t>(pair(rng) - 1);
    s.phase = static_cast<std::int16_t>(menu(rng) % 3);
    s.solid_type = static_cast<std::int16_t>(menu(rng));
    s.flow_type = static_cast<std::int16_t>(pair(rng));
    s.location = static_cast<std::int16_t>(pair(rng));
    s.position = static_cast<std::int16_t>(pair(rng));
    Inputs want;
    // Sets the expected title and codes from the record; the reals are overwritten just below.
    deckvalues(s, want);
    // realmember() gives null for fields that aren't reals, which skips them. Runs 0, 7, 14 and so
    // on set every real to zero.
    for (int f = 0; f < kDeckFieldCount; ++f)
      if (double Inputs::*m = realmember(static_cast<Field>(f)))
        want.*m = run % 7 == 0 ? 0.0
                               : mantissa(rng) * std::pow(10.0, exponent(rng));
    // Back to the record the writer takes: it has the same reals.
    s.molecular_weight = want.molecular_weight;
    // A real missing from this list would be written with its default and fail against `want`, so
    // a new deck real needs a line here.
    s.diffusivity = want.diffusivity;
    s.time_hours = want.time_hours;
    s.thickness = want.thickness;
    s.initial_concentration = want.initial_concentration;
    s.phase_volume = want.phase_volume;
    s.surface_area = want.surface_area;
    s.partition_coefficient = want.partition_coefficient;
    s.polymer_saturation = want.polymer_saturation;
    s.air_saturation = want.air_saturation;
    s.water_saturation = want.water_saturation;
    s.vapor_pressure = want.vapor_pressure;
    s.melt_temperature = want.melt_temperature;
    s.octanol_water_coefficient = want.octanol_water_coefficient;
    s.mass_transfer_coefficient = want.mass_transfer_coefficient;
    s.surface_length = want.surface_length;
    s.air_velocity = want.air_velocity;
    s.surface_height = want.surface_height;
    s.water_velocity = want.water_velocity;
    s.plate_length = want.plate_length;
    s.pipe_diameter = want.pipe_diameter;
    s.phase_saturation = want.phase_saturation;
    s.phase_diffusivity = want.phase_diffusivity;
    const std::pair<Module, Module> layouts[] = {
        {Module::MG23, Module::MG23}, {Module::MG26, Module::MG26},
        {Module::MG20, Module::MG20}, {Module::MG17, Module::MG17},
        {Module::MG31, Module::MG31}, {Module::MG29, Module::MG29}};
    for (auto [layout, module] : layouts) {
      Deck d = deckfromtext(deckname(module), deckbytes(layout, s));
      const Inputs got = readinputs(module, d);
      // Only fields this module reads are compared; the others never reach its deck.
      for (Field f : readlayout(module)) {
        SCOPED_TRACE(std::string(modulename(module)) + " " +
                     std::string(fieldname(f)) + ", run " + std::to_string(run));
        if (fieldkind(f) == Kind::text) {
          EXPECT_EQ(got.title, want.title);
        } else if (fieldkind(f) == Kind::code) {
          EXPECT_EQ(got.*codemember(f), want.*codemember(f));
        } else {
          const double w = want.*realmember(f), g = got.*realmember(f);
          // Rounding to five digits moves the mantissa by at most 0.00005, and the mantissa is at
          // least 1, so the relative error is at most 5e-5; the extra 1e-12 absorbs floating-point
          // error. For zero the bound is zero, so the value must match exactly.
          EXPECT_LE(std::fabs(g - w), 5.0000001e-5 * std::fabs(w)) << w;
        }
      }
    }
  }
}

}  // namespace
}  // namespace korva

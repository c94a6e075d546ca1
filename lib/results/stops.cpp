// Stop and advice texts.
#include "results/stops.h"

#include <array>

#include "numerics/printed.h"

namespace korva {

namespace {

// The blanks that pad some of these lines to a width belong to the listing's text: stoplines hands
// them on unchanged, and stoptext is where they collapse.
constexpr std::array<std::string_view, 3> kCategoryStop{
    "PROGRAM STOP. INPUT ERROR. FOR A USER-SPECIFIED",
    "POLYMER CLASS, THE DIFFUSION COEFFICIENT OF    ",
    "ADDITIVE IN POLYMER MUST BE A NON-ZERO VALUE.  ",
};

constexpr std::array<std::string_view, 4> kSolidStop{
    "PROGRAM STOP. INPUT ERROR. SOLID EXTERNAL PHASE ",
    "MUST BE SPECIFIED AS 0(OTHER) OR 01-06(POLYMER    ",
    "CATEGORY). FOR \"OTHER\" SOLIDS, THE DIFFUSION COEFF.",
    "MUST BE INPUT BY USER. REFER TO SEC.4.2 OF REPORT.",
};

constexpr std::array<std::string_view, 3> kStagnantStop{
    "WATER CAN BE CONSIDERED ESSENTIALLY STAGNANT AT VELOCITIES",
    "LESS THAN 10 CM/S. MODIFY INPUT TO EXECUTE PROGRAM.",
    "RECOMMENDATION: RE-DEFINE EXTERNAL PHASE AS \"SOLID\".",
};

constexpr std::array<std::string_view, 6> kAdvice{
    "NOTE: GIVEN THE ABOVE INPUT AND THE ESTIMATED",
    "TAU VALUE, MIGRATION IS VERY CLOSE TO ZERO {<1.0E-04}.",
    "",
    "RECOMMENDATION: INCREASE EXPOSURE TIME, INCREASE     ",
    "MIGRANT-POLYMER DIFFUSION COEFFICIENT, OR REDUCE POLYMER",
    "THICKNESS, AND RE-RUN SCENARIO.",
};

// stopfields returns spans over these arrays; they have static storage, so a span stays valid
// after the call.
constexpr std::array<Field, 2> kCategoryFields{Field::polymer_type, Field::diffusivity};
constexpr std::array<Field, 2> kStagnantFields{Field::phase, Field::water_velocity};
constexpr std::array<Field, 2> kSolidFields{Field::solid_type, Field::phase_diffusivity};

template <std::size_t N>
std::vector<std::string> lines(const std::array<std::string_view, N>& a) {
  // The pair of iterators builds a new string from each view, so the caller owns its lines and may
  // add to them, as the stagnant case does.
  return {a.begin(), a.end()};
}

}  // namespace

std::vector<std::string> stoplines(Stop s, const Inputs& in) {
  switch (s) {
    case Stop::category: return lines(kCategoryStop);
    case Stop::solid: return lines(kSolidStop);
    // The one message that depends on the inputs: its first line is built with the velocity, and
    // the fixed lines follow it.
    case Stop::stagnant: {
      // The velocity stands in columns 40-49, directly after the text.
      std::vector<std::string> out{"THE WATER FLOW VELOCITY GIVEN IS " +
                                   fmtvalue(in.water_velocity) + " CM/S"};
      out.insert(out.end(), kStagnantStop.begin(), kStagnantStop.end());
      return out;
    }
    case Stop::none: break;
  }
  return {};
}

std::string stoptext(Stop s, const Inputs& in) {
  std::string out;
  for (const std::string& line : stoplines(s, in)) {
    for (char c : line) {
      // A blank is kept only after a non-blank, so leading blanks vanish and a run shrinks to one.
      if (c == ' ') {
        if (!out.empty() && out.back() != ' ') out += ' ';
      } else {
        out += c;
      }
    }
    // The line break counts as a blank, unless the line's own padding has left one: "COEFFICIENT
    // OF    " followed by "ADDITIVE" reads "COEFFICIENT OF ADDITIVE". The loop below removes the
    // blank left after the last line.
    if (!out.empty() && out.back() != ' ') out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::span<const Field> stopfields(Stop s) {
  switch (s) {
    case Stop::category: return kCategoryFields;
    case Stop::stagnant: return kStagnantFields;
    case Stop::solid: return kSolidFields;
    case Stop::none: break;
  }
  return {};
}

std::span<const std::string_view> advicelines() { return kAdvice; }

}  // namespace korva

// The texts of a run that ends in a stop message, and of the advice a
// cut-off series carries, as data: the lines the listing writes and one
// sentence of each for a table or an exception. Every view takes them from
// here.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/inputs.h"
#include "results/result.h"

namespace korva {

// The stop message's lines as the listing writes them (after an empty
// line); the stagnant-water message shows the velocity as read.
std::vector<std::string> stoplines(Stop s, const Inputs& in);
// The same message on one line: each line trimmed, runs of blanks as one,
// joined by single blanks. Empty for Stop::none.
std::string stoptext(Stop s, const Inputs& in);
// The fields a stop message is about.
std::span<const Field> stopfields(Stop s);

// The advice block's lines as the listing writes them (between empty
// lines, the blank line within it as an empty string).
std::span<const std::string_view> advicelines();
// The advice as a table's message says it.
inline constexpr std::string_view kAdviceSentence =
    "migration is very close to zero (<1.0E-04): increase exposure time, "
    "increase the migrant-polymer diffusion coefficient, or reduce polymer "
    "thickness";

}  // namespace korva

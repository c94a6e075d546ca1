// Input decks: the six deck layouts and the one formatter that turns the
// Scenario record into a deck's bytes.
#pragma once

#include <string>

#include "scenario.h"

namespace korva {

enum class Layout { MG23, MG26, MG17, MG20, MG31, MG29 };

// The deck exactly as the module reads it: "TITLE> <title>", then each value
// after a CR LF ("%02d" codes, "%10.4E" reals), no line break at the end.
std::string deckbytes(Layout layout, const Scenario& s);

}  // namespace korva

// Input decks: the Scenario record as the values of a deck, and the deck's
// bytes. The layouts themselves are defined once, with the modules' reader.
#pragma once

#include <string>

#include "inputs/inputs.h"
#include "scenario.h"

namespace korva {


// The deck's values of the record: "TITLE> " and the run title on line 1,
// codes as the deck carries them (menu index + 1 for the polymer, sides,
// phase and solid codes; position, location and flow type as stored).
void deckvalues(const Scenario& s, Inputs& in);

// The deck exactly as the module reads it: "TITLE> <title>", then each value
// after a CR LF ("%02d" codes, "%10.4E" reals), no line break at the end.
std::string deckbytes(Module m, const Scenario& s);

}  // namespace korva

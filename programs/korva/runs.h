// The six module runs: write the module's deck from the Scenario, run the
// module, show the listing it wrote.
#pragma once

#include <array>
#include <cstdint>

namespace korva {

// The whole screen (25 rows x 80 cells, character and attribute) while a
// module runs.
extern std::array<std::uint8_t, 4000> screenbuf;

void runmg23();
void runmg26();
void runmg17();
void runmg20();
void runmg31();
void runmg29();

}  // namespace korva

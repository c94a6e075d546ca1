// The run frame every equation module shares: the run sequence with its
// error report, the common deck lines 1-7, the common listing sections, the
// input check and the messages every model writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "deck.h"
#include "listing.h"

namespace korva {

// Deck lines 1-7, common to every module.
struct Common {
  std::string title;  // 72 characters
  std::int32_t polymer_type = 0;
  double molecular_weight = 0;
  double diffusivity = 0;
  double time_hours = 0;
  double thickness = 0;
  std::int32_t sides = 0;

  double length() const { return sides == 2 ? thickness / 2 : thickness; }
  double seconds() const { return time_hours * 3600; }
};

Common readcommon(Deck& d);

// The listing line labels that differ from module to module.
struct CommonWording {
  bool undefined_category;              // category 0 has a line ("UNDEFINED")
  std::string_view diffusivity_label;   // user-specified D
};

// TAU = D*t/l^2 (D multiplied by t, then divided twice by l). A thickness,
// time or diffusion coefficient that is not greater than 0 leaves TAU
// undefined or meaningless: RunError naming the deck line (the coefficient's
// line 4 when it was given, else the estimate). So is a TAU beyond the
// range of numbers or rounded to 0.
double computetau(const Common& c, double d);

// Title, "** INPUT PARAMETERS **", then the common input lines up to and
// including the user-specified diffusion coefficient line.
void writecommoninputs(Listing& l, const Common& c, const CommonWording& w);
// "DIFFUSION SPECIFIED AS" (last common input line; some modules insert a
// line of their own before it).
void writesides(Listing& l, const Common& c);
// Two empty lines, "** OUTPUT VALUES (MODULE: EQUATION nn) **", one empty line.
void writeoutputheader(Listing& l, int equation);

// Category 0 without a diffusion coefficient: writes the stop message and
// returns true (the run then ends without a result).
bool inputcheckfails(Listing& l, const Common& c);

// The note written when a series is cut off at its term limit.
void writeadvice(Listing& l);
void writeresult(Listing& l, double fm);  // "FRACTION MIGRATED"

// A series was cut off at its term limit; fm is the fraction migrated from
// the Laplace-inversion evaluator. The note is written only when its claim
// (below 1.0E-04) is true; the result line follows when fm is at least
// 1.0E-04, or always when always_result is set.
void writecutoff(Listing& l, double fm, bool always_result);

// Texts of the solid-phase modules (MG29, MG31), "" (no line) for any other
// code. External phase: 1 air, 2 water, 3 solid. Solid category, codes 1-6:
// one blank in NATURAL RUBBER and no padding, unlike the polymer category
// texts of the common inputs.
std::string_view phasetext(std::int32_t code);
std::string_view solidtext(std::int32_t code);

// Name of the deck of this run ("MG23.INP"), for error messages.
const std::string& deckname();

// Runs one module: replaces <module>.LIS at once (so no older listing can
// pass for this run's), reads <module>.INP and calls body. A RunError (or
// any other failure) ends the run with a report in the listing and on
// standard error and a non-zero exit status; otherwise the status is 0.
int runmodule(std::string_view module, void (*body)(Deck&, Listing&));

// The same run in memory: deck text in, listing text out (tests, benchmarks).
// Returns the exit status runmodule would give.
int runtext(std::string_view module, std::string_view deck,
            void (*body)(Deck&, Listing&), std::string& listing,
            std::string* report = nullptr);

}  // namespace korva

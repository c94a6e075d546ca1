// The listing sections every module writes alike, the error report, and the
// listing of one run (the module's view, then the report). The wording of
// an error's place is the listing's own: the deck lines of its fields.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/inputs.h"
#include "results/result.h"
#include "views/listing/listing.h"

namespace korva {

// The lines as a report names them: "line 11", "lines 4-6",
// "lines 4-6 and 10-12", "lines 3, 17 and 18" (sorted, runs of three or
// more joined).
std::string linestext(std::vector<int> lines);
// The lines of fields in a module's deck, as linestext gives them (a
// field the deck does not carry is left out).
std::string fieldlines(Module m, std::span<const Field> fields);
// The deck lines of an error's fields: "lines 4-6 and 10", or each field's
// line on its own ("line 13 and line 8") where the error says so; "" when
// the deck carries none of them.
std::string errorplace(Module m, const Error& e);
// An error as the listing and standard error give it: "MG26.INP line 11:
// the surface area ...".
std::string reporttext(Module m, const Error& e);

// The listing line labels that differ from module to module.
struct CommonWording {
  bool undefined_category;              // category 0 has a line ("UNDEFINED")
  std::string_view diffusivity_label;   // user-specified D
};

// Title, "** INPUT PARAMETERS **", then the common input lines up to and
// including the user-specified diffusion coefficient line.
void writecommoninputs(Listing& l, const Inputs& in, const CommonWording& w);
// "DIFFUSION SPECIFIED AS" (last common input line; some modules insert a
// line of their own before it).
void writesides(Listing& l, const Inputs& in);
// Two empty lines, "** OUTPUT VALUES (MODULE: EQUATION nn) **", one empty line.
void writeoutputheader(Listing& l, Module m);
// A stop message: an empty line, then its lines.
void writestop(Listing& l, Stop s, const Inputs& in);
// "ESTD. DIFFUSION COEFFICIENT IN POLYMER (CM2/S)" for an estimate made.
void writediffusivityestimate(Listing& l, const std::optional<double>& d);
// The partition coefficient estimate's lines, as far as it got.
void writepartitionestimate(Listing& l, const Result& r);

// The note written when a series is cut off at its term limit.
void writeadvice(Listing& l);
void writeresult(Listing& l, double fm);  // "FRACTION MIGRATED"
// The result of the model: for a cut-off series the advice block when FM is
// below 1.0E-04, and the result line unless the advice took its place
// (always_result: it never does, as in the models that list the partial
// sum's place after the note).
void writefraction(Listing& l, const Fm& fm, bool always_result);
// Root-search failure lines: failure + N, one per failed root.
void writefailures(Listing& l, const Fm& fm, std::string_view failure);

// Texts of the solid-phase modules (MG29, MG31), "" (no line) for any other
// code. External phase: 1 air, 2 water, 3 solid. Solid category, codes 1-6:
// one blank in NATURAL RUBBER and no padding, unlike the polymer category
// texts of the common inputs.
std::string_view phasetext(std::int32_t code);
std::string_view solidtext(std::int32_t code);

using View = void (*)(const Inputs&, const Result&, Listing&);

// The listing of one run: the module's view, then the error report when
// the run ended with one.
std::string listingtext(const Inputs& in, const Result& r, View view);
// A listing that holds only a report (a deck that could not be read).
std::string reportlisting(const std::string& report);

}  // namespace korva

// The frame every equation module shares. A module is three things: its
// deck (read by the layout), its core (Inputs to Result, no I/O, no
// process-wide state, safe on many threads at once) and its listing (a view
// of the Result). Here: the helpers the cores share (TAU, the input check,
// error reports), the listing sections every module writes, and the run of a
// module program: read the deck, call the core, write the listing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/deck.h"
#include "inputs/inputs.h"
#include "views/listing/listing.h"
#include "results/result.h"

namespace korva {

// --- For the cores ---

// Ends an evaluation with an error report: "<deck> <what>", e.g.
// fail(Module::MG26, "line 11: the surface area ...").
[[noreturn]] void fail(Module m, const std::string& what);

// The deck lines a report names, read from its text ("line 11",
// "lines 10-12", "lines 8 and 13-18", "line 13 and line 8").
std::vector<int> citedlines(std::string_view message);

// The lines as a report names them: "line 11", "lines 4-6",
// "lines 4-6 and 10-12", "lines 3, 17 and 18" (sorted, runs of three or
// more joined).
std::string linestext(std::vector<int> lines);
// The lines of fields in a module's deck, as linestext gives them (a
// field the deck does not carry is left out).
std::string fieldlines(Module m, std::span<const Field> fields);
std::string fieldlines(Module m, std::initializer_list<Field> fields);
// The lines the model values of a module come from (TAU's lines 4-7: D,
// time, thickness, sides; and the module's own).
std::string modellines(Module m);

// Runs a core's body on a fresh Result: a RunError (or any other failure)
// becomes result.error.
template <class Body>
Result guarded(Module m, Body&& body) {
  Result r;
  r.module = m;
  try {
    body(r);
  } catch (const RunError& e) {
    r.error = Error{e.what(), citedlines(e.what())};
  } catch (const std::exception& e) {
    r.error = Error{deckname(m) + ": internal error: " + e.what(), {}};
  }
  return r;
}

// A value the listing will show must be a number: RunError otherwise.
double shown(double v);

// Category 0 without a diffusion coefficient: no estimate can be made, the
// run stops with the input-check message.
inline bool categorystops(const Inputs& in) {
  return in.polymer_type == 0 && in.diffusivity == 0;
}

// TAU = D*t/l^2 (D multiplied by t, then divided twice by l). A thickness,
// time or diffusion coefficient that is not greater than 0 leaves TAU
// undefined or meaningless: RunError naming the deck line (the coefficient's
// line 4 when it was given, else the estimate). So is a TAU beyond the
// range of numbers or rounded to 0.
double computetau(Module m, const Inputs& in, double d);

// --- For the listings ---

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
// The input-check stop message.
void writecategorystop(Listing& l);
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

// --- The program ---

using Evaluate = Result (*)(const Inputs&);
using View = void (*)(const Inputs&, const Result&, Listing&);

// A deck read by the module's layout. Throws RunError naming the line.
Inputs readinputs(Module m, Deck& d);

// The listing of one run: the module's view, then the error report when
// the run ended with one.
std::string listingtext(const Inputs& in, const Result& r, View view);

// One module run in the current folder: reads <module>.INP, calls the core,
// replaces <module>.LIS as a whole (never half old, half new). An error
// ends the run with a report in the listing and on standard error and exit
// status 1; a listing that cannot be written is said on standard error,
// with the system's reason, leaves no listing behind and gives 1 too.
// Otherwise the status is 0 (a stop message is an ordinary end).
int runmodule(Module m, Evaluate evaluate, View view);

// The same run in memory: deck text in, listing text out (tests,
// benchmarks). Returns the exit status runmodule would give.
int runtext(Module m, std::string_view deck, Evaluate evaluate, View view,
            std::string& listing, std::string* report = nullptr);

}  // namespace korva

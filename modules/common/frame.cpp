// Run sequence, common listing sections and the error report of a module.
#include "frame.h"

#include <cmath>
#include <cstdio>
#include <exception>

namespace korva {

namespace {

// Shared by the whole process: runtext and runmodule set it before they touch a deck, and
// computetau reads it through deckname() for its messages. It keeps the last run's name until the
// next run starts, so two runs must not overlap in different threads.
std::string g_deckname;

// An empty text tells writecommoninputs to leave the category line out. The undefined flag matters
// for code 0 alone. The texts of codes 0-5 are padded to 18 characters, while the PVC text runs to
// 20.
std::string_view categorytext(std::int32_t code, bool undefined) {
  switch (code) {
    case 0: return undefined ? "  UNDEFINED       " : "";
    case 1: return "  SILICONE RUBBER ";
    case 2: return "  NATURAL  RUBBER ";
    case 3: return "  LDPE            ";
    case 4: return "  HDPE            ";
    case 5: return "  POLYSTYRENE     ";
    case 6: return "  PVC(UNPLASTICIZED)";
    default: return "";
  }
}

// Appends to the listing, so whatever the body wrote before it failed stays above the report.
void writereport(Listing& l, const std::string& what) {
  emptyline(l);
  textline(l, "ERROR: " + what);
}

// Body of a run with the deck already in hand; errors become a report.
int guarded(Deck& d, Listing& l, void (*body)(Deck&, Listing&),
            std::string& report) {
  // RunError is caught first because its text is already complete for the user. The general
  // handler puts the deck name and "internal error" before the text instead.
  try {
    body(d, l);
    return 0;
  } catch (const RunError& e) {
    report = e.what();
  } catch (const std::exception& e) {
    report = std::string(d.name) + ": internal error: " + e.what();
  }
  // Reached only from a handler, as a completed body has already returned 0. The same text goes
  // into the listing here and back to the caller through report.
  writereport(l, report);
  return 1;
}

}  // namespace

std::string_view phasetext(std::int32_t code) {
  switch (code) {
    case 1: return "  AIR";
    case 2: return "  WATER";
    case 3: return "  SOLID";
    default: return "";
  }
}

std::string_view solidtext(std::int32_t code) {
  switch (code) {
    case 1: return "  SILICONE RUBBER";
    case 2: return "  NATURAL RUBBER";
    case 3: return "  LDPE";
    case 4: return "  HDPE";
    case 5: return "  POLYSTYRENE";
    case 6: return "  PVC(UNPLASTICIZED)";
    default: return "";
  }
}

const std::string& deckname() { return g_deckname; }

// The order of these reads is the deck format: each takes the next field, so swapping two
// statements would assign the wrong lines. The deck is left just after the sides code, where the
// module's own reads begin.
Common readcommon(Deck& d) {
  Common c;
  c.title = readtitle(d);
  c.polymer_type = readint(d);
  c.molecular_weight = readreal(d);
  c.diffusivity = readreal(d);
  c.time_hours = readreal(d);
  c.thickness = readreal(d);
  c.sides = readint(d);
  return c;
}

// The checks run before the division, and their order decides which input is blamed when several
// are bad: thickness, then time, then the coefficient.
double computetau(const Common& c, double d) {
  auto positive = [](double v, const std::string& where) {
    // Written as a negated comparison so that NaN, for which v > 0 is false, is refused as well.
    if (!(v > 0))
      throw RunError(deckname() + " " + where + " " + fmttrim(v) +
                     " is not greater than 0, so TAU cannot be computed");
  };
  positive(c.thickness, "line 6: the thickness");
  positive(c.time_hours, "line 5: the time");
  if (c.diffusivity != 0) {
    positive(d, "line 4: the diffusion coefficient");
  } else if (!(d > 0)) {  // the estimate underflowed
    throw RunError(deckname() + " line 3: the molecular weight " +
                   fmttrim(c.molecular_weight) +
                   " gives an estimated diffusion coefficient of " +
                   fmttrim(d) + ", so TAU cannot be computed");
  }
  // Dividing twice avoids forming l*l, which would round to 0 for a thickness such as 1.0E-300.
  // Example: D = 1.0E-09, 2 hours and 0.05 cm two-sided give 1.0E-09 * 7200 / 0.025 / 0.025 =
  // 0.01152.
  const double tau = d * c.seconds() / c.length() / c.length();
  // Only hand-edited extremes overflow or underflow. A TAU rounded to 0
  // would be summed as no time at all (MG26 then printed ALPHA as FM).
  if (!std::isfinite(tau))
    throw RunError(deckname() +
                   " lines 4-6: TAU = D*t/l^2 is beyond the range of numbers");
  if (!(tau > 0))
    throw RunError(deckname() +
                   " lines 4-6: TAU = D*t/l^2 is below the range of numbers");
  return tau;
}

void writecommoninputs(Listing& l, const Common& c, const CommonWording& w) {
  textline(l, c.title);
  emptyline(l);
  emptyline(l);
  textline(l, "** INPUT PARAMETERS **");
  emptyline(l);
  if (auto t = categorytext(c.polymer_type, w.undefined_category); !t.empty())
    choiceline(l, "POLYMER CATEGORY:", t);
  // A molecular weight or diffusivity of 0 counts as not given and gets no line. Time and
  // thickness are printed even when 0, so the listing shows the value that computetau then
  // refuses.
  if (c.molecular_weight != 0)
    valueline(l, "MOLECULAR WEIGHT OF ADDITIVE", c.molecular_weight);
  valueline(l, "TIME  (HRS)", c.time_hours);
  valueline(l, "TOTAL POLYMER SHEET THICKNESS  (CM)", c.thickness);
  if (c.diffusivity != 0) valueline(l, w.diffusivity_label, c.diffusivity);
}

void writesides(Listing& l, const Common& c) {
  if (c.sides == 1) choiceline(l, "DIFFUSION SPECIFIED AS", "  ONE-SIDED");
  if (c.sides == 2) choiceline(l, "DIFFUSION SPECIFIED AS", "  TWO-SIDED");
}

void writeoutputheader(Listing& l, int equation) {
  emptyline(l);
  emptyline(l);
  textline(l, "** OUTPUT VALUES (MODULE: EQUATION " + std::to_string(equation) +
                  ") **");
  emptyline(l);
}

// DPCALC applies the silicone-rubber rule to code 0 too, so without this stop a user-specified
// polymer would get that estimate. Returning true is not an error to guarded: a body that simply
// returns afterwards ends with status 0.
bool inputcheckfails(Listing& l, const Common& c) {
  if (c.polymer_type != 0 || c.diffusivity != 0) return false;
  emptyline(l);
  textline(l, "PROGRAM STOP. INPUT ERROR. FOR A USER-SPECIFIED");
  textline(l, "POLYMER CLASS, THE DIFFUSION COEFFICIENT OF    ");
  textline(l, "ADDITIVE IN POLYMER MUST BE A NON-ZERO VALUE.  ");
  return true;
}

void writeadvice(Listing& l) {
  emptyline(l);
  textline(l, "NOTE: GIVEN THE ABOVE INPUT AND THE ESTIMATED");
  textline(l, "TAU VALUE, MIGRATION IS VERY CLOSE TO ZERO {<1.0E-04}.");
  emptyline(l);
  textline(l, "RECOMMENDATION: INCREASE EXPOSURE TIME, INCREASE     ");
  textline(l, "MIGRANT-POLYMER DIFFUSION COEFFICIENT, OR REDUCE POLYMER");
  textline(l, "THICKNESS, AND RE-RUN SCENARIO.");
  emptyline(l);
}

void writeresult(Listing& l, double fm) {
  valueline(l, "FRACTION MIGRATED", fm);
}

void writecutoff(Listing& l, double fm, bool always_result) {
  fmtvalue(fm);  // a non-finite value is an error before anything is written
  // The limit itself is not small: 1.0E-04 gets the result line alone. With 9.99E-05 the note is
  // written, followed by the result only when always_result is set.
  bool small = fm < 1.0e-4;
  if (small) writeadvice(l);
  if (!small || always_result) writeresult(l, fm);
}

int runtext(std::string_view module, std::string_view deck,
            void (*body)(Deck&, Listing&), std::string& listing,
            std::string* report) {
  g_deckname = std::string(module) + ".INP";
  Deck d = deckfromtext(g_deckname, deck);
  Listing l;
  std::string why;
  // Only the body runs under guarded; an exception from deckfromtext above would go to the caller.
  // On success why stays empty, so a caller's report is cleared.
  int status = guarded(d, l, body, why);
  listing = std::move(l.text);
  if (report) *report = why;
  return status;
}

int runmodule(std::string_view module, void (*body)(Deck&, Listing&)) {
  g_deckname = std::string(module) + ".INP";
  const std::string lisname = std::string(module) + ".LIS";

  // Replace the listing first: a missing deck must not leave an older one.
  std::FILE* out = std::fopen(lisname.c_str(), "wb");
  // With no listing to write to, the message can go to standard error only, and the deck is not
  // opened.
  if (!out) {
    std::fprintf(stderr, "ERROR: %s cannot be created\n", lisname.c_str());
    return 1;
  }
  Listing l;
  std::string report;
  int status = 0;
  // This handler is for opendeck, which runs before guarded can take over; errors of the body are
  // already turned into a report inside guarded.
  try {
    Deck d = opendeck(g_deckname);
    status = guarded(d, l, body, report);
  } catch (const RunError& e) {
    report = e.what();
    writereport(l, report);
    status = 1;
  }
  // The listing is collected in memory and written in one go, after a report has been added if
  // there is one. An empty listing also passes, since 0 bytes are asked for and written.
  bool ok = std::fwrite(l.text.data(), 1, l.text.size(), out) == l.text.size();
  // Buffered output may fail only when the file is closed, so the close counts too. fclose stands
  // on the left of && so that the file is closed even after a short write.
  ok = (std::fclose(out) == 0) && ok;
  if (!ok) {
    std::fprintf(stderr, "ERROR: %s could not be written\n", lisname.c_str());
    status = 1;
  }
  if (!report.empty()) std::fprintf(stderr, "ERROR: %s\n", report.c_str());
  return status;
}

}  // namespace korva

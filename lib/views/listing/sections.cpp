// The listing sections every module writes alike, and the error report.
#include "views/listing/sections.h"

#include <algorithm>

#include "inputs/problem.h"
#include "results/stops.h"

namespace korva {

namespace {

// An empty text tells writecommoninputs to write no category line. The undefined flag matters for
// code 0 alone; unknown codes are silent either way.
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

void writereport(Listing& l, const std::string& what) {
  emptyline(l);
  textline(l, "ERROR: " + what);
}

}  // namespace

std::string errorplace(Module m, const Error& e) {
  if (!e.eachline) return fieldlines(m, e.fields);
  std::string out;
  for (Field f : e.fields) {
    const int n = deckline(m, f);
    // deckline gives 0 for a field the deck does not carry; skipping it before the " and " is
    // added keeps the joins right.
    if (n == 0) continue;
    if (!out.empty()) out += " and ";
    out += "line " + std::to_string(n);
  }
  return out;
}

std::string linestext(std::vector<int> lines) {
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t j = i;
    while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
    // j is the last index of the run, so a difference of 2 means three lines.
    if (j - i >= 2) {
      parts.push_back(std::to_string(lines[i]) + "-" + std::to_string(lines[j]));
    } else {
      for (std::size_t k = i; k <= j; ++k) parts.push_back(std::to_string(lines[k]));
    }
    i = j + 1;
  }
  if (parts.empty()) return "";
  // Counts the distinct lines, not the parts: "4-6" is a single part but still needs the plural.
  const bool one = lines.size() == 1;
  return (one ? "line " : "lines ") + listtext(parts, "and");
}

std::string fieldlines(Module m, std::span<const Field> fields) {
  std::vector<int> lines;
  for (Field f : fields)
    if (const int n = deckline(m, f)) lines.push_back(n);
  return linestext(lines);
}

// A notfinite error's text is passed on unchanged, with neither deck name nor place. Internal
// errors get the deck name but no lines, as they do not point at an input.
std::string reporttext(Module m, const Error& e) {
  switch (e.cause) {
    case Cause::notfinite: return e.what;
    case Cause::internal: return deckname(m) + ": internal error: " + e.what;
    case Cause::input: break;
  }
  const std::string place = errorplace(m, e);
  // Without a place the colon follows the deck name directly, so no stray blank is left between
  // them.
  return deckname(m) + (place.empty() ? ":" : " " + place + ":") + " " + e.what;
}

void writecommoninputs(Listing& l, const Inputs& in, const CommonWording& w) {
  std::string title = in.title;
  // Fixes the title at 72 characters: a shorter one is padded with blanks, a longer one is cut.
  title.resize(72, ' ');
  textline(l, title);
  emptyline(l);
  emptyline(l);
  textline(l, "** INPUT PARAMETERS **");
  emptyline(l);
  if (auto t = categorytext(in.polymer_type, w.undefined_category); !t.empty())
    choiceline(l, "POLYMER CATEGORY:", t);
  // A molecular weight or diffusivity of 0 means not given and has no line; time and thickness are
  // printed whatever their value.
  if (in.molecular_weight != 0)
    valueline(l, "MOLECULAR WEIGHT OF ADDITIVE", in.molecular_weight);
  valueline(l, "TIME  (HRS)", in.time_hours);
  valueline(l, "TOTAL POLYMER SHEET THICKNESS  (CM)", in.thickness);
  if (in.diffusivity != 0) valueline(l, w.diffusivity_label, in.diffusivity);
}

void writesides(Listing& l, const Inputs& in) {
  if (in.sides == 1) choiceline(l, "DIFFUSION SPECIFIED AS", "  ONE-SIDED");
  if (in.sides == 2) choiceline(l, "DIFFUSION SPECIFIED AS", "  TWO-SIDED");
}

void writeoutputheader(Listing& l, Module m) {
  emptyline(l);
  emptyline(l);
  textline(l, "** OUTPUT VALUES (MODULE: EQUATION " +
                  std::to_string(equationnumber(m)) + ") **");
  emptyline(l);
}

void writestop(Listing& l, Stop s, const Inputs& in) {
  emptyline(l);
  for (const std::string& line : stoplines(s, in)) textline(l, line);
}

void writediffusivityestimate(Listing& l, const std::optional<double>& d) {
  if (d) valueline(l, "ESTD. DIFFUSION COEFFICIENT IN POLYMER (CM2/S)", *d);
}

// Each line depends on its own member of the result, so an estimate that stopped early lists just
// the values it reached, in this fixed order.
void writepartitionestimate(Listing& l, const Result& r) {
  if (r.water_saturation_estimate)
    valueline(l, "ESTD. SATUR. CONC. OF MIGRANT IN WATER (G/CM3)",
              *r.water_saturation_estimate);
  if (r.phase_saturation_zero) {
    textline(l, "SATURATION CONCENTRATION IN EXTERNAL PHASE SPECIFIED");
    textline(l, "AS 0.0 G/CM3. RECHECK INPUT.");
  }
  if (r.air_saturation_estimate)
    valueline(l, "ESTD. SATUR. CONC. OF MIGRANT IN AIR (G/CM3)",
              *r.air_saturation_estimate);
  if (r.partition_estimate)
    valueline(l, "ESTIMATED PARTITION COEFFICIENT", *r.partition_estimate);
}

void writeadvice(Listing& l) {
  emptyline(l);
  for (std::string_view line : advicelines()) {
    // textline would put six blanks on an empty line, so blank lines of the advice go through
    // emptyline.
    if (line.empty()) emptyline(l);
    else textline(l, line);
  }
  emptyline(l);
}

void writeresult(Listing& l, double fm) {
  valueline(l, "FRACTION MIGRATED", fm);
}

// Without advice the result line is always written, so at least one of the two appears. With
// advice, always_result decides whether the printed value follows it.
void writefraction(Listing& l, const Fm& fm, bool always_result) {
  const bool advice = fm.advice();
  if (advice) writeadvice(l);
  if (!advice || always_result) writeresult(l, fm.printed);
}

void writefailures(Listing& l, const Fm& fm, std::string_view failure) {
  for (std::int32_t n : fm.failed) freeline(l, failure, n);
}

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

// The view fills the listing first, so the report comes after whatever the module had to show.
std::string listingtext(const Inputs& in, const Result& r, View view) {
  Listing l;
  view(in, r, l);
  if (r.error) writereport(l, reporttext(r.module, *r.error));
  // l.text is a member, not a local variable, so a plain return would copy the whole text.
  return std::move(l.text);
}

std::string reportlisting(const std::string& report) {
  Listing l;
  writereport(l, report);
  return std::move(l.text);
}

}  // namespace korva

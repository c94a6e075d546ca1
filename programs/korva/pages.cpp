// The four read-only text pages of korva and the menu colours they share.
#include "pages.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "toolkit.h"

namespace korva {

// Shows one of four fixed texts in the toolkit's pop-up menu window, used here as a reader. Each
// public function hands its table and title to showpage, which makes writable copies of the lines,
// opens the window and frees the copies once the window call returns. No choice goes back to the
// caller. The colours are a shared variable that the choice menus in scenario.cpp read as well, so
// a change to it affects both.
MenuColours menucolours;

namespace {

// Shared by all four pages. The scrolling keys matter for the introduction, whose 40 lines cannot
// fit in a window of 23 rows.
constexpr const char* kFooter = " Keys: PgUp, PgDwn, Home, End, Up/Down Arrows, and Escape ";

// The array size is deduced from the number of strings, so lines can be added or dropped without
// updating a count. Keep the comma after each string: without it the compiler joins two neighbours
// into one long line.
constexpr std::array kIntro = {
    "This model estimates the migration of a chemical substance from",
    "polymeric materials to air, water, and solids.",
    "     ",
    "The model assumes:",
    "     ",
    "  o The chemical is homogeneously distributed throughout the",
    "    polymer and is not initially present in the phase external",
    "    to the polymer.",
    "  ",
    "  o Migration of the chemical is not affected by the migration",
    "    of any other chemical or by the penetration into the",
    "    polymer of any component of the external phase",
    "    ",
    "  o The migration is isothermal, and",
    "    ",
    "  o Fick's law of diffusion and convective mass transfer",
    "    theory applies",
    "    ",
    "The development and application of this model are described in:",
    "  Quendal, Inc. KORVA Polymer Migration Estimation Model:",
    "  Methodology and Application. The report behind this program,",
    "  giving the migration equations, the property estimates and",
    "  their use for additives in polymer sheets. Quendal, Inc.",
    "   ",
    "The model is a family of mathematical equations that address",
    "simple and complex scenarios for chemical migration. The more",
    "complex equations require more input data. Using the model,",
    "you may:",
    "    ",
    "  o Develop worst-case migration estimates,",
    "    ",
    "  o Consider the effect of chemical partitioning between the",
    "    polymer and the external phase, and",
    "    ",
    "  o Consider the effect of mass transfer resistances in",
    "    the external phase",
    "   ",
    "In all cases the model estimates the fraction migrated",
    "(i.e, the fraction of the chemical initially present in the",
    "polymer that migrates) after a specified duration.",
};

// The five inputs listed are those collected by askphase, asksides and askworstcase, in the same
// units as that form's labels, so a change of unit has to be made in both places.
constexpr std::array kWorstCase = {
    "    ",
    "The model will first estimate migration under worst-case",
    "conditions. In this case the maximum, most rapid migration",
    "occurs; migration is not hindered by partitioning or mass ",
    "transfer resistances. For this case you must specify: ",
    "    ",
    " o External phase type",
    " o 1 or 2-sided migration",
    " o Polymer thickness (cm)",
    " o Diffusion coefficient of the chemical in the polymer",
    "   (cm2/s), and",
    " o Time (hrs)",
    "    ",
    "After worst-case migration is estimated, you may consider",
    "partitioning and/or mass transfer resistances which may",
    "reduce the fraction migrated estimate.",
};

constexpr std::array kMassTransfer = {
    "    ",
    "Mass transfer resistance describes the resistance to chemical",
    "transfer through a thin, stagnant boundary layer at the",
    "polymer-external phase interface that may exist in moderately",
    "agitated external phases.",
    "    ",
    "To consider mass transfer resistance, you must specify:",
    "   ",
    " o Mass transfer coefficient (cm/s)",
    "   - For air, estimate using chemical vapor pressure (torr),",
    "     ",
    "   - For water, estimate using chemical melt temperature (C),",
    "     and octanol/water partition coefficient",
    "    ",
    " o Saturation concentration of chemical in external phase",
    "   (g/cm3)",
    "   - For air, estimate using chemical vapor pressure (torr)",
    "   - For water, estimate using chemical melt temperature (C),",
    "     and octanol/water partition coefficient",
    "   ",
    " o Saturation concentration of chemical in polymer (g/cm3)  ",
    "   - Use initial concentration if saturation concentration",
    "     not known",
};

// askpartitioning shows this page before its menu. The m3 and cm2 given here must agree with
// kVolumeLabel and kAreaLabel, as that code converts nothing.
constexpr std::array kPartitioning = {
    "   ",
    "Partitioning describes the relative capacities for the",
    "chemical in the polymer and in the external phase.",
    "Partitioning may be a factor if the solubility of the",
    "chemical in the external phase is low relative to that in",
    "the polymer or if the external phase volume is small.",
    "    ",
    "To consider partitioning, you must specify:",
    "    ",
    " o  Volume of external phase (m3)",
    " o  Surface area of polymer (cm2)",
    " o  Saturation concentration of chemical in external",
    "    phase (g/cm3)",
    "     - For air, estimate using chemical vapor pressure (torr),",
    "     - For water, estimate using chemical melt temperature (C),",
    "        and octanol/water partition coefficient",
    "        ",
    " o  Saturation concentration of chemical in polymer (g/cm3)",
    "     - Use initial concentration, if saturation concentration",
    "       not known",
};

// A line whose copy could not be made is shown empty; it is never freed.
char g_emptyline[1] = "";

template <std::size_t N>
void showpage(const std::array<const char*, N>& text, const char* title) {
  static_assert(N <= 200, "a page holds at most 200 lines");
  std::array<char*, N> lines;
  for (std::size_t i = 0; i < N; ++i) {
    // popmenu takes writable texts, while the tables hold string literals, which must not be
    // written to.
    char* copy = tk::strsave(text[i]);
    // When a copy fails, the shared empty line fills the slot, so popmenu gets no null pointer and
    // the other lines still show.
    lines[i] = copy ? copy : g_emptyline;
  }
  tk::WINDOW w;
  std::int16_t sel = 0;
  const MenuColours& c = menucolours;
  // The count is passed negated, unlike the positive counts of the choice menus: the
  // introduction's 40 lines become -40. The cast comes before the minus because negating the
  // unsigned N would wrap to a huge value. Whatever popmenu leaves in sel is ignored.
  tk::popmenu(w, lines.data(), -static_cast<int>(N), title, kFooter, 2, 24, 2, 78,
              0, c.text, c.frame, c.title, c.footer, c.hi, 1, &sel, -1, nullptr);
  // The copies must live until popmenu has returned. Comparing pointers, not text, keeps the
  // static empty line away from strfree while a copied blank line is still freed.
  for (char* line : lines)
    if (line != g_emptyline) tk::strfree(line);
}

}  // namespace

void showintro() { showpage(kIntro, " Introductory Screen "); }
void showworstcasepage() { showpage(kWorstCase, " Worst Case Scenario "); }
void showmthelp() { showpage(kMassTransfer, " Mass Transfer Resistance "); }
void showparthelp() { showpage(kPartitioning, " Partitioning "); }

}  // namespace korva

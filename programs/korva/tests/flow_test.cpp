// Whole korva flows on the in-memory screen with scripted keys: which
// screens come, which module runs, and the deck it is given, byte for byte.
// The module launcher is replaced by a recorder that keeps each deck as it
// stood when its module was started and writes a listing for the viewer.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "decks.h"
#include "flow.h"
#include "golden.h"
#include "launch.h"
#include "runs.h"
#include "scenario.h"
#include "toolkit/toolkit.h"

namespace fs = std::filesystem;
namespace key = tk::key;

namespace korva {
namespace {

std::string readfile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ------------------------------------------------------------ key script --

// Keys in the order the screens read them. mark() names the next key so the
// test can look at the screen as it stood when that key was awaited.
struct Script {
  std::vector<int> keys;
  std::map<std::size_t, std::string> marks;

  Script& key(int k) {
    keys.push_back(k);
    return *this;
  }
  Script& mark(const std::string& name) {
    marks[keys.size()] = name;
    return *this;
  }
  Script& enter() { return key(key::Enter); }
  Script& esc() { return key(key::Escape); }
  // A choice menu: move from the highlighted item to item `to`, Enter.
  Script& menu(int from, int to) {
    for (; from < to; ++from) key(key::Down);
    for (; from > to; --from) key(key::Up);
    return enter();
  }
  Script& page() { return enter(); }     // a text page
  Script& viewer() { return esc(); }     // the listing viewer
  // A form: each field emptied with Escape and typed afresh, Enter to the
  // next, F1 on the last. An empty string leaves that field's value as is.
  Script& form(const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (!values[i].empty()) {
        esc();
        for (char c : values[i]) key(static_cast<unsigned char>(c));
      }
      key(i + 1 < values.size() ? key::Enter : key::F1);
    }
    return *this;
  }
  // Run Title, Introduction, Worst Case page.
  Script& start(const std::string& title) {
    return form({title}).page().page();
  }
};

// ------------------------------------------------------------ recorders --

// Titles whose coming onto the screen the tests count.
const char* const kWatched[] = {
    " Introductory Screen ", " Mass Transfer Resistance ", " Partitioning ",
    " Identify Polymer Type ", " Identify Solid Type ", " Main Menu ",
    " Select External Phase ", " Exposure To External Phase ",
    " Partitioning Effects "};

class Recorder : public tk::MemoryBackend {
 public:
  std::map<std::size_t, std::string> marks;
  std::map<std::string, tk::Screen> shots;
  std::map<std::string, int> appearances;   // times a watched title came up

  void read_key(std::uint8_t k[2]) override {
    auto mark = marks.find(next);
    if (mark != marks.end()) shots[mark->second] = tk::screen();
    std::string text = tk::screentext();
    std::set<std::string> now;
    for (const char* title : kWatched)
      if (text.find(title) != std::string::npos) now.insert(title);
    for (const std::string& title : now)
      if (!visible_.count(title)) ++appearances[title];
    visible_ = now;
    tk::MemoryBackend::read_key(k);
  }

 private:
  std::set<std::string> visible_;
};

struct ModuleRun {
  std::string module;
  std::string deck;          // the deck as the module found it
  bool old_listing_gone;     // no listing of that module when it started
  std::string screen;        // the screen while it ran
};

struct FakeModules {
  std::vector<ModuleRun> runs;
  bool write_listing = true;
  LaunchResult result{true, {}};

  LaunchResult operator()(std::string_view name) {
    const std::string n(name);
    runs.push_back({n, readfile(n + ".INP"), !fs::exists(n + ".LIS"),
                    tk::screentext()});
    if (result.started && write_listing)
      std::ofstream(n + ".LIS") << "      LISTING OF " << n << "\n";
    return result;
  }
};

// The text of the highlighted (4Fh) cells inside a 1-based window frame.
std::string highlighted(const tk::Screen& s, int top, int bottom, int left,
                        int right) {
  std::string out;
  for (int r = top - 1; r < bottom; ++r)
    for (int c = left - 1; c < right; ++c)
      if (s.cells[r][c].attr == 0x4F) out += static_cast<char>(s.cells[r][c].ch);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string text(const tk::Screen& s) {
  tk::Screen keep = tk::screen();
  tk::screen() = s;
  std::string t = tk::screentext();
  tk::screen() = keep;
  return t;
}

// -------------------------------------------------------------- fixture --

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    ASSERT_FALSE(scratch_.path().empty());
    dir_ = scratch_.path();
    fs::current_path(dir_);
    tk::setbackend(&rec_);
    setlauncher([this](std::string_view name) { return modules_(name); });
  }
  void TearDown() override {
    setlauncher({});
    tk::setbackend(nullptr);
    fs::current_path(home_);
  }

  // Runs korva from start to exit; every scripted key must be used and no
  // more asked for.
  void korva(const Script& s) {
    rec_.keys = s.keys;
    rec_.next = 0;
    rec_.marks = s.marks;
    EXPECT_EQ(korvamain(), 0);
    EXPECT_EQ(rec_.overrun, 0) << "korva asked for more keys than scripted";
    EXPECT_EQ(rec_.next, s.keys.size()) << "korva ended before the script did";
  }

  // Feeds keys to a single run operation called directly.
  void keys(const Script& s) {
    rec_.keys = s.keys;
    rec_.next = 0;
    rec_.marks = s.marks;
  }

  std::vector<std::string> modules() const {
    std::vector<std::string> names;
    for (const ModuleRun& r : modules_.runs) names.push_back(r.module);
    return names;
  }
  const tk::Screen& shot(const std::string& name) {
    EXPECT_TRUE(rec_.shots.count(name)) << "no key awaited at mark " << name;
    return rec_.shots[name];
  }

  testkit::TempDir scratch_{"korva-flow"};
  fs::path home_, dir_;
  Recorder rec_;
  FakeModules modules_;
};

// The record as a straight worst-case run leaves it.
Scenario worstcaserecord(const char* title) {
  Scenario s;
  std::strcpy(s.run_title, title);
  s.polymer_type = kPolymerNotIdentified;
  s.thickness = 0.1;
  s.time_hours = 24;
  s.diffusivity = 1e-9;
  return s;
}

// ---------------------------------------------------------------- flows --

TEST_F(FlowTest, FirstStraightRunAndQuitRestoreTheScreenAndCursor) {
  tk::vputs("shell prompt $", 0x07, 3, 0, 80);
  tk::gotorc(3, 14, 0);
  const std::string before = tk::screentext();
  std::ofstream("MG23.LIS") << "      AN EARLIER RUN\n";

  Script s;
  s.start("First run")
      .menu(0, 0)                        // Air
      .menu(0, 0)                        // One Side
      .form({"0.1", "24", "1e-9"})
      .mark("viewer").viewer()
      .mark("worst case menu").menu(0, 2);   // Quit
  korva(s);

  ASSERT_EQ(modules(), std::vector<std::string>{"MG23"});
  const ModuleRun& run = modules_.runs[0];
  EXPECT_EQ(run.deck,
            "TITLE> First run\r\n08\r\n0.0000E+00\r\n1.0000E-09\r\n2.4000E+01\r\n"
            "1.0000E-01\r\n01\r\n0.0000E+00");
  EXPECT_TRUE(run.old_listing_gone);
  EXPECT_NE(run.screen.find(" Please Wait. Calculation In Progress .. "),
            std::string::npos);
  EXPECT_NE(text(shot("viewer")).find("LISTING OF MG23"), std::string::npos);
  EXPECT_EQ(text(shot("viewer")).find("AN EARLIER RUN"), std::string::npos);
  EXPECT_EQ(text(shot("worst case menu")).find("Please Wait"), std::string::npos);

  EXPECT_EQ(tk::screentext(), before);
  int row = -1, col = -1;
  tk::getrc(&row, &col, 0);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 14);
}

TEST_F(FlowTest, DiffusionCoefficientOfOneOrMoreAsksForThePolymer) {
  struct Case {
    const char* typed;
    bool asks;
    const char* polymer_code;
    const char* diffusivity;
  };
  const Case cases[] = {{"0.99", false, "08", "9.9000E-01"},
                        {"1", true, "04", "0.0000E+00"},
                        {"250", true, "04", "0.0000E+00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    modules_.runs.clear();
    rec_.appearances.clear();
    Script s;
    s.start("D").menu(0, 0).menu(0, 0).form({"0.1", "24", c.typed});
    if (c.asks) s.menu(0, 3).form({"250"});   // HDPE, molecular weight
    s.viewer().menu(0, 2);
    korva(s);
    ASSERT_EQ(modules_.runs.size(), 1u);
    EXPECT_EQ(rec_.appearances[" Identify Polymer Type "] > 0, c.asks);
    EXPECT_EQ(modules_.runs[0].deck,
              std::string("TITLE> D\r\n") + c.polymer_code + "\r\n" +
                  (c.asks ? "2.5000E+02" : "0.0000E+00") + "\r\n" +
                  c.diffusivity + "\r\n2.4000E+01\r\n1.0000E-01\r\n01\r\n0.0000E+00");
  }
}

TEST_F(FlowTest, ModifyInputValuesReturnsToThePhaseMenuWithTheLastChoices) {
  Script s;
  s.start("Modify")
      .menu(0, 1)                        // Water
      .menu(0, 1)                        // Two Sides
      .form({"0.2", "10", "5"})          // estimate D
      .menu(0, 3).form({"180"})          // HDPE
      .viewer()
      .menu(0, 0)                        // Modify Input Values
      .mark("phase again").menu(1, 1)
      .mark("sides again").menu(1, 1)
      .form({"", "", "2e-9"})            // D given directly now
      .viewer()
      .menu(0, 1)                        // Consider
      .mark("consider polymer").menu(0, 0).form({"", "", ""})
      .menu(0, 0).form({"0.01"})
      .page().menu(0, 0).page().menu(0, 0)
      .viewer()
      .menu(0, 2);
  korva(s);

  EXPECT_EQ(highlighted(shot("phase again"), 2, 6, 45, 79), "Water");
  EXPECT_EQ(highlighted(shot("sides again"), 7, 10, 45, 79), "Two Sides");
  // The Consider path's polymer menu keeps a choice of its own.
  EXPECT_EQ(highlighted(shot("consider polymer"), 11, 18, 45, 79),
            "SILICONE RUBBER");
  ASSERT_EQ(modules(), (std::vector<std::string>{"MG23", "MG23", "MG23"}));
  // The polymer identified in the first round stays in the second.
  EXPECT_EQ(modules_.runs[0].deck,
            "TITLE> Modify\r\n04\r\n1.8000E+02\r\n0.0000E+00\r\n1.0000E+01\r\n"
            "2.0000E-01\r\n02\r\n0.0000E+00");
  EXPECT_EQ(modules_.runs[1].deck,
            "TITLE> Modify\r\n04\r\n1.8000E+02\r\n2.0000E-09\r\n1.0000E+01\r\n"
            "2.0000E-01\r\n02\r\n0.0000E+00");
}

// Every row of the module table, from the Consider path. Each row answers
// the questions its path asks; a screen too many or too few would leave the
// script out of step and fail the run.
TEST_F(FlowTest, ConsiderPathRunsTheModuleThatFitsTheScenario) {
  struct Row {
    int phase, masstransfer, partitioning;
    const char* module;
    Module layout;
  };
  const Row rows[] = {
      {kPhaseAir, 1, 1, "MG17", Module::MG17},
      {kPhaseWater, 1, 1, "MG17", Module::MG17},
      {kPhaseAir, 1, 0, "MG20", Module::MG20},
      {kPhaseWater, 1, 0, "MG20", Module::MG20},
      {kPhaseAir, 0, 1, "MG26", Module::MG26},
      {kPhaseWater, 0, 1, "MG26", Module::MG26},
      {kPhaseAir, 0, 0, "MG23", Module::MG23},
      {kPhaseWater, 0, 0, "MG23", Module::MG23},
      {kPhaseSolid, 0, 1, "MG29", Module::MG29},
      {kPhaseSolid, 0, 0, "MG31", Module::MG31},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.module) + " phase " + std::to_string(row.phase));
    modules_.runs.clear();
    rec_.appearances.clear();

    Scenario want = worstcaserecord("Table");
    want.phase = static_cast<std::int16_t>(row.phase);
    want.polymer_type = 2;   // LDPE
    want.thickness = 0.2;
    want.molecular_weight = 300;
    want.time_hours = 48;
    want.diffusivity = 2e-9;
    want.initial_concentration = want.polymer_saturation = 0.01;
    want.partitioning = static_cast<std::int16_t>(row.partitioning);

    Script s;
    s.start("Table").menu(0, row.phase).menu(0, 0).form({"0.1", "24", "1e-9"});
    s.viewer().menu(0, 1);                        // Consider
    s.menu(0, 2).form({"0.2", "300", "48"});      // LDPE
    s.menu(0, 1).form({"2e-9"});                  // diffusion coefficient given
    s.form({"0.01"});
    const bool fluid = row.phase != kPhaseSolid;
    if (fluid) {
      s.page().menu(0, row.masstransfer);
      if (row.masstransfer) {
        s.menu(0, 1).form({"0.003"});             // coefficient given
        want.mass_transfer_coefficient = 0.003;
      }
    }
    s.page().menu(0, row.partitioning);
    if (!fluid) {
      s.form({"0.04", "1e-8"});
      want.phase_saturation = 0.04;
      want.phase_diffusivity = 1e-8;
    }
    // Partitioning considered, or the extra partition screen of MG20/MG31.
    if (row.partitioning || (fluid && row.masstransfer) || !fluid) {
      s.menu(0, 1).form({"2", "300", "4"});       // coefficient given
      want.phase_volume = 2;
      want.surface_area = 300;
      want.partition_coefficient = 4;
    }
    s.viewer().mark("main menu").menu(0, 2);       // Quit
    korva(s);

    ASSERT_EQ(modules_.runs.size(), 2u);
    EXPECT_EQ(modules_.runs[0].module, "MG23");
    EXPECT_EQ(modules_.runs[1].module, row.module);
    EXPECT_EQ(modules_.runs[1].deck, deckbytes(row.layout, want));
    EXPECT_EQ(rec_.appearances[" Mass Transfer Resistance "] > 0, fluid);
    EXPECT_EQ(highlighted(shot("main menu"), 12, 16, 2, 40), "Continue");
  }
}

TEST_F(FlowTest, SolidEstimatesTheExternalDiffusionCoefficientFromTheSolidType) {
  // 1 asks for the solid type and is stored as 0; 2 and 0.001 are values
  // and keep the solid type already chosen.
  Script s;
  s.start("Solid").menu(0, 2).menu(0, 0).form({"0.1", "24", "1e-9"});
  s.viewer().menu(0, 1);
  s.menu(0, 0).form({"0.1", "100", "24"}).menu(0, 1).form({"1e-9"}).form({"0.01"});
  s.page().menu(0, 0).form({"0.04", "1"});
  s.mark("solid type").menu(0, 3);                   // HDPE
  s.menu(0, 0).form({"2", "300"});                   // K estimated
  s.viewer().menu(0, 0);                             // Continue
  s.menu(0, 0).form({"", "", ""}).menu(1, 1).form({""}).form({""});
  s.page().menu(0, 0).mark("empty again").form({"", "2"});
  s.menu(0, 0).form({"2", "300"});                   // cleared by Do Not Consider
  s.viewer().menu(0, 2);
  korva(s);

  EXPECT_EQ(rec_.appearances[" Identify Solid Type "], 1);
  EXPECT_EQ(rec_.appearances[" Mass Transfer Resistance "], 0);
  ASSERT_EQ(modules(), (std::vector<std::string>{"MG23", "MG31", "MG31"}));
  Scenario want = worstcaserecord("Solid");
  want.phase = kPhaseSolid;
  want.polymer_type = 0;
  want.thickness = 0.1;
  want.molecular_weight = 100;
  want.initial_concentration = want.polymer_saturation = 0.01;
  want.phase_saturation = 0.04;
  want.solid_type = 3;
  want.phase_diffusivity = 0;
  want.phase_volume = 2;
  want.surface_area = 300;
  EXPECT_EQ(modules_.runs[1].deck, deckbytes(Module::MG31, want));
  want.phase_diffusivity = 2;
  EXPECT_EQ(modules_.runs[2].deck, deckbytes(Module::MG31, want));
  // Stored as 0, the request shows as an empty field the next time.
  // The form spans columns 1-80; the field text lies in 0-based 68-77.
  const tk::Screen& form = shot("empty again");
  int row = -1;
  for (int r = 0; r < tk::kRows; ++r) {
    std::string line;
    for (int c = 0; c < tk::kCols; ++c) line += static_cast<char>(form.cells[r][c].ch);
    if (line.find("Diffusion Coefficient Through External Phase") != std::string::npos)
      row = r;
  }
  ASSERT_GE(row, 0);
  std::string field;
  for (int c = 68; c < 78; ++c) field += static_cast<char>(form.cells[row][c].ch);
  EXPECT_EQ(field, std::string(10, ' ')) << text(form);
}

TEST_F(FlowTest, MainMenuContinueAndWorstCase) {
  Script s;
  s.start("Again").menu(0, 0).menu(0, 0).form({"0.1", "24", "1e-9"});
  s.viewer().menu(0, 1);
  s.menu(0, 2).form({"0.2", "300", "48"}).menu(0, 1).form({"2e-9"}).form({"0.01"});
  s.page().menu(0, 0).page().menu(0, 0);           // MG23 from the Consider path
  s.viewer().menu(0, 0);                           // Continue
  s.menu(2, 2).mark("polymer form").form({"", "", ""});
  s.menu(1, 1).form({""}).form({""});
  s.page().menu(0, 0).page().menu(0, 0);
  s.viewer().menu(0, 1);                           // Worst Case
  s.mark("introduction").page().page();
  s.mark("phase").menu(0, 0).menu(0, 0).form({"", "", ""});
  s.viewer().menu(1, 2);                           // Quit
  korva(s);

  ASSERT_EQ(modules(), (std::vector<std::string>{"MG23", "MG23", "MG23", "MG23"}));
  EXPECT_EQ(rec_.appearances[" Introductory Screen "], 2);
  EXPECT_NE(text(shot("introduction")).find(" Introductory Screen "),
            std::string::npos);
  // The form of the second pass shows the first pass's values.
  const std::string form = text(shot("polymer form"));
  EXPECT_NE(form.find("0.2"), std::string::npos);
  EXPECT_NE(form.find("300"), std::string::npos);
  EXPECT_NE(form.find("48"), std::string::npos);
  // The record is never reset: the second Consider deck repeats the first,
  // and the worst case afterwards starts from the Consider path's values
  // with the polymer not identified again.
  EXPECT_EQ(modules_.runs[2].deck, modules_.runs[1].deck);
  EXPECT_EQ(modules_.runs[3].deck,
            "TITLE> Again\r\n08\r\n3.0000E+02\r\n2.0000E-09\r\n4.8000E+01\r\n"
            "2.0000E-01\r\n01\r\n1.0000E-02");
  EXPECT_EQ(highlighted(shot("phase"), 2, 6, 45, 79), "Air");
}

TEST_F(FlowTest, ValuesNotAskedAgainCarryIntoLaterDecks) {
  Script s;
  s.start("Carry").menu(0, 0).menu(0, 0).form({"0.1", "24", "1e-9"});
  s.viewer().menu(0, 1);
  s.menu(0, 0).form({"0.1", "100", "24"}).menu(0, 1).form({"1e-9"}).form({"0.01"});
  // Pass 1: mass transfer estimated for a horizontal indoor sheet; partition
  // coefficient estimated from a vapour pressure.
  s.page().menu(0, 1).menu(0, 0).menu(0, 0).menu(0, 0).form({"14", "15"});
  s.page().menu(0, 1).menu(0, 0).form({"2", "300"}).menu(0, 0).form({"0.005"});
  s.viewer().menu(0, 0);
  // Pass 2: vertical now, so only the height and velocity are asked; the
  // partition coefficient is given, so no saturation is asked.
  s.menu(0, 0).form({"", "", ""}).menu(1, 1).form({""}).form({""});
  s.page().menu(1, 1).menu(0, 0).menu(0, 1).menu(0, 1).form({"16", ""});
  s.page().menu(1, 1).menu(0, 1).form({"", "", "4"});
  s.viewer().menu(0, 2);
  korva(s);

  ASSERT_EQ(modules(), (std::vector<std::string>{"MG23", "MG17", "MG17"}));
  Scenario want = worstcaserecord("Carry");
  want.polymer_type = 0;
  want.molecular_weight = 100;
  want.initial_concentration = want.polymer_saturation = 0.01;
  want.partitioning = 1;
  want.position = 1;
  want.location = 1;
  want.surface_length = 14;
  want.air_velocity = 15;
  want.phase_volume = 2;
  want.surface_area = 300;
  want.vapor_pressure = 0.005;
  EXPECT_EQ(modules_.runs[1].deck, deckbytes(Module::MG17, want));
  want.position = 2;
  want.location = 2;
  want.surface_height = 16;
  want.partition_coefficient = 4;   // vapour pressure and length stay
  EXPECT_EQ(modules_.runs[2].deck, deckbytes(Module::MG17, want));
}

TEST_F(FlowTest, EscapeOnEachKindOfScreen) {
  Script s;
  // Form: Escape empties the field being edited and the form stays.
  s.key('x').key('y').esc().key('T').key(key::F1);
  s.esc().esc();                                   // text pages close
  s.esc().esc();                                   // menus: Air, One Side
  s.form({"0.1", "24", "1e-9"});
  s.viewer();                                      // Escape closes the viewer
  s.esc();                                         // worst case menu: Modify
  s.mark("phase after escape").esc().esc().form({"", "", ""});
  s.viewer().menu(0, 1);                           // Consider
  s.esc().form({"0.1", "100", "24"});              // polymer: first item
  s.esc().form({"0.01"});                          // Estimate D
  s.esc().esc();                                   // help page, Do Not Consider
  s.esc().esc();                                   // help page, Do Not Consider
  s.viewer();
  s.esc();                                         // Main Menu: ends korva
  korva(s);

  EXPECT_EQ(highlighted(shot("phase after escape"), 2, 6, 45, 79), "Air");
  ASSERT_EQ(modules(), (std::vector<std::string>{"MG23", "MG23", "MG23"}));
  const std::string worst =
      "TITLE> T\r\n08\r\n0.0000E+00\r\n1.0000E-09\r\n2.4000E+01\r\n"
      "1.0000E-01\r\n01\r\n0.0000E+00";
  EXPECT_EQ(modules_.runs[0].deck, worst);
  EXPECT_EQ(modules_.runs[1].deck, worst);
  EXPECT_EQ(modules_.runs[2].deck,
            "TITLE> T\r\n01\r\n1.0000E+02\r\n0.0000E+00\r\n2.4000E+01\r\n"
            "1.0000E-01\r\n01\r\n1.0000E-02");
}

// The two menus of the flow itself: frame rows and columns, title, footer
// (the Main Menu's has no closing blank), items, and the screen put back
// under them when they close.
TEST_F(FlowTest, WorstCaseAndMainMenuWindows) {
  Script s;
  s.start("Menus").menu(0, 0).menu(0, 0).form({"0.1", "24", "1e-9"});
  s.viewer().mark("worst case menu").menu(0, 1);
  s.mark("after worst case menu").menu(0, 0).form({"0.1", "100", "24"});
  s.menu(0, 0).form({"0.01"});
  s.page().menu(0, 0).page().menu(0, 0);
  s.viewer().mark("main menu").menu(0, 1);          // Worst Case
  s.mark("after main menu").page().page();
  s.menu(0, 0).menu(0, 0).form({"", "", "1e-9"}).viewer().menu(1, 2);
  korva(s);

  struct Window {
    const char* shot;
    const char* after;
    int top, bottom, left, right;
    const char* title;
    const char* footer;
    std::vector<const char*> items;
  };
  const Window windows[] = {
      {"worst case menu", "after worst case menu", 12, 16, 2, 45,
       " Worst Case Scenario ", " Press Enter To Continue ",
       {"Modify Input Values", "Consider Partitioning / Mass Transfer", "Quit"}},
      {"main menu", "after main menu", 12, 16, 2, 40, " Main Menu ",
       " Press Enter To Select", {"Continue", "Worst Case", "Quit"}},
  };
  auto row = [](const tk::Screen& shot, int r, int left, int right) {
    tk::Screen keep = tk::screen();
    tk::screen() = shot;
    std::string t = tk::screenrect(r - 1, left - 1, 1, right - left + 1);
    tk::screen() = keep;
    return t;
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.title);
    const tk::Screen& menu = shot(w.shot);
    const std::string top = row(menu, w.top, w.left, w.right);
    EXPECT_EQ(top.rfind("\u250c", 0), 0u) << top;
    EXPECT_NE(top.find(w.title), std::string::npos) << top;
    const std::string bottom = row(menu, w.bottom, w.left, w.right);
    const std::string end = std::string(w.footer) + "\u2518";
    EXPECT_EQ(bottom.rfind("\u2514", 0), 0u) << bottom;
    EXPECT_EQ(bottom.compare(bottom.size() - end.size(), end.size(), end), 0) << bottom;
    for (std::size_t i = 0; i < w.items.size(); ++i) {
      std::string item = w.items[i];
      item.resize(static_cast<std::size_t>(w.right - w.left + 1 - 3), ' ');
      EXPECT_EQ(row(menu, w.top + 1 + static_cast<int>(i), w.left, w.right),
                "\u2502 " + item + "\u2502");
    }
    EXPECT_EQ(text(shot(w.after)).find(w.title), std::string::npos)
        << "the screen under the menu is put back";
  }
}

TEST_F(FlowTest, TitleOf59CharactersAndThreeDigitExponents) {
  const std::string title(59, 'K');
  Script s;
  // A thickness of 1e-120 would reach the deck as 11 characters and be read
  // as 1.00E-12: the form refuses it, the field is typed again (had it been
  // taken, the values after it would have landed one field further on).
  s.start(title + "LOST").menu(0, 0).menu(0, 0);
  s.esc();
  for (char c : std::string("1e-120")) s.key(static_cast<unsigned char>(c));
  s.enter().form({"0.1", "24", "1e-9"});
  s.viewer().menu(0, 2);
  korva(s);
  ASSERT_EQ(modules_.runs.size(), 1u);
  const std::string& deck = modules_.runs[0].deck;
  EXPECT_EQ(deck.substr(0, deck.find("\r\n")), "TITLE> " + title);
  EXPECT_NE(deck.find("\r\n1.0000E-01\r\n01\r\n"), std::string::npos) << deck;
  EXPECT_EQ(deck.find("E-120"), std::string::npos) << deck;
}

TEST_F(FlowTest, WorstCaseMenuItemWithoutACopyShowsEmpty) {
  // The viewer finds no listing (it asks for one block, the line array);
  // then the menu copies its three items: the second copy fails.
  modules_.write_listing = false;
  Script s;
  s.start("Heap").menu(0, 0).menu(0, 0).form({"0.1", "24", "1e-9"});
  s.mark("menu").menu(0, 1);                         // the empty item: Consider
  s.menu(0, 0).form({"0.1", "100", "24"}).menu(0, 0).form({"0.01"});
  s.page().menu(0, 0).page().menu(0, 0);
  s.menu(0, 2);
  long before = tk::heapinuse();
  setlauncher([&](std::string_view name) {
    LaunchResult r = modules_(name);
    if (modules_.runs.size() == 1) tk::heapfailnth(3);
    return r;
  });
  korva(s);
  tk::heapfailnth(0);

  const tk::Screen& menu = shot("menu");
  auto row = [&](int r) {
    std::string t;
    for (int c = 2; c < 44; ++c) t += static_cast<char>(menu.cells[r][c].ch);
    return t;
  };
  EXPECT_NE(row(12).find("Modify Input Values"), std::string::npos) << row(12);
  EXPECT_EQ(row(13).find_first_not_of(' '), std::string::npos) << row(13);
  EXPECT_NE(row(14).find("Quit"), std::string::npos) << row(14);
  EXPECT_NE(text(menu).find("Memory Allocation Error in <strsave>"),
            std::string::npos);
  EXPECT_EQ(modules(), (std::vector<std::string>{"MG23", "MG23"}));
  EXPECT_EQ(tk::heapinuse(), before);
}

TEST_F(FlowTest, WriteProtectedDeckInTheFlowGoesOnToTheWorstCaseMenu) {
  fs::create_directory("MG23.INP");   // in the way even for root
  Script s;
  s.start("Locked").menu(0, 0).menu(0, 0).form({"0.1", "24", "1e-9"});
  s.mark("error").enter();
  s.mark("menu").menu(0, 2);
  korva(s);
  EXPECT_TRUE(modules_.runs.empty());
  const std::string error = text(shot("error"));
  EXPECT_NE(error.find("Error Opening MG23.INP for write. Press Enter To Continue"),
            std::string::npos);
  EXPECT_NE(error.find("Please Wait"), std::string::npos);
  const std::string menu = text(shot("menu"));
  EXPECT_EQ(menu.find("Error Opening"), std::string::npos);
  EXPECT_EQ(menu.find("Please Wait"), std::string::npos);
  EXPECT_NE(menu.find(" Worst Case Scenario "), std::string::npos);
}

TEST_F(FlowTest, WithoutTheMainWindowEverythingElseRuns) {
  // The first block korva asks for is the main window's save buffer.
  tk::heapfailnth(1);
  Script s;
  s.start("Bare").menu(0, 0).menu(0, 0).form({"0.1", "24", "1e-9"});
  s.mark("viewer").viewer().menu(0, 2);
  ::testing::internal::CaptureStdout();
  korva(s);
  std::string out = ::testing::internal::GetCapturedStdout();
  tk::heapfailnth(0);
  EXPECT_NE(out.find("Memory Allocation Error in <strnsave>"), std::string::npos);
  EXPECT_FALSE(tk::mainwin_open);
  EXPECT_EQ(text(shot("viewer")).find("KORVA: Quendal"), std::string::npos);
  ASSERT_EQ(modules(), std::vector<std::string>{"MG23"});
  EXPECT_EQ(modules_.runs[0].deck,
            "TITLE> Bare\r\n08\r\n0.0000E+00\r\n1.0000E-09\r\n2.4000E+01\r\n"
            "1.0000E-01\r\n01\r\n0.0000E+00");
}

// ------------------------------------------------------ run operations --

struct RunOp {
  const char* module;
  void (*run)();
};
const RunOp kRunOps[] = {{"MG23", runmg23}, {"MG26", runmg26}, {"MG17", runmg17},
                         {"MG20", runmg20}, {"MG31", runmg31}, {"MG29", runmg29}};

class RunTest : public FlowTest {
 protected:
  // Calls one run operation outside the flow: no main window is open, so
  // messages go to standard output, which is returned.
  std::string call(void (*run)(), const Script& s) {
    keys(s);
    ::testing::internal::CaptureStdout();
    run();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(rec_.overrun, 0);
    EXPECT_EQ(rec_.next, s.keys.size());
    return out;
  }
};

TEST_F(RunTest, DeckThatCannotBeCreatedStopsTheRun) {
  for (const RunOp& op : kRunOps) {
    SCOPED_TRACE(op.module);
    const std::string module = op.module;
    fs::create_directory(module + ".INP");   // in the way even for root
    std::ofstream(module + ".LIS") << "old\n";
    const std::string before = tk::screentext();
    int bells = rec_.bells;
    std::string out = call(op.run, Script().enter());
    EXPECT_EQ(out, "\nError Opening " + module +
                       ".INP for write. Press Enter To Continue");
    EXPECT_EQ(rec_.bells, bells + 1);
    EXPECT_EQ(tk::screentext(), before);
    EXPECT_TRUE(fs::exists(module + ".LIS")) << "nothing else is touched";
  }
  EXPECT_TRUE(modules_.runs.empty());
}

TEST_F(RunTest, EachOperationWritesItsOwnDeckAndShowsItsOwnListing) {
  Scenario s = worstcaserecord("Own");
  s.phase_volume = 2;
  s.phase_diffusivity = 1e-8;
  scenario = s;
  const std::pair<const char*, Module> layouts[] = {
      {"MG23", Module::MG23}, {"MG26", Module::MG26}, {"MG17", Module::MG17},
      {"MG20", Module::MG20}, {"MG31", Module::MG31}, {"MG29", Module::MG29}};
  for (std::size_t i = 0; i < std::size(kRunOps); ++i) {
    SCOPED_TRACE(kRunOps[i].module);
    std::string out = call(kRunOps[i].run, Script().mark("viewer").esc());
    EXPECT_EQ(out, "");
    ASSERT_EQ(modules_.runs.size(), i + 1);
    EXPECT_EQ(modules_.runs[i].module, kRunOps[i].module);
    EXPECT_EQ(modules_.runs[i].deck, deckbytes(layouts[i].second, s));
    EXPECT_EQ(readfile(std::string(kRunOps[i].module) + ".INP"),
              deckbytes(layouts[i].second, s));
    EXPECT_NE(text(shot("viewer")).find(std::string("File = ") +
                                        kRunOps[i].module + ".LIS"),
              std::string::npos);
  }
}

TEST_F(RunTest, ShortDeckWriteStopsTheRun) {
  // Files may grow to 100 bytes: the message fits, the 28-line deck not.
  rlimit keep{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &keep), 0);
  rlimit small = keep;
  small.rlim_cur = 100;
  auto sigxfsz = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string out = call(runmg17, Script().enter());
  setrlimit(RLIMIT_FSIZE, &keep);
  std::signal(SIGXFSZ, sigxfsz);
  EXPECT_EQ(out, "\nError Writing MG17.INP. Press Enter To Continue");
  EXPECT_TRUE(modules_.runs.empty());
}

TEST_F(RunTest, DeckIsNeverWrittenThroughALinkOrIntoAPipe) {
  std::ofstream("precious.txt") << "keep me\n";
  fs::create_symlink("precious.txt", "MG23.INP");
  ASSERT_EQ(mkfifo("MG26.INP", 0600), 0);
  const RunOp* ops[] = {&kRunOps[0], &kRunOps[1]};
  for (const RunOp* op : ops) {
    SCOPED_TRACE(op->module);
    std::string out = call(op->run, Script().enter());
    EXPECT_EQ(out, std::string("\nError Opening ") + op->module +
                       ".INP for write. Press Enter To Continue");
  }
  EXPECT_EQ(readfile("precious.txt"), "keep me\n");
  EXPECT_TRUE(modules_.runs.empty());
}

TEST_F(RunTest, OldListingIsNeverShownForANewRun) {
  // The module runs but writes nothing: the viewer reports the missing file
  // (and awaits no key) instead of showing the earlier run's numbers.
  modules_.write_listing = false;
  std::ofstream("MG20.LIS") << "      AN EARLIER RUN\n";
  std::string out = call(runmg20, Script());
  ASSERT_EQ(modules(), std::vector<std::string>{"MG20"});
  EXPECT_TRUE(modules_.runs[0].old_listing_gone);
  EXPECT_EQ(out, "\nError Opening File For Read");
}

TEST_F(RunTest, ListingThatCannotBeRemovedStopsTheRun) {
  fs::create_directories("MG31.LIS/inside");
  std::string out = call(runmg31, Script().enter());
  EXPECT_EQ(out, "\nError Removing Old MG31.LIS. Press Enter To Continue");
  EXPECT_TRUE(modules_.runs.empty());
}

TEST_F(RunTest, ModuleThatCannotStartIsReportedAndNoListingShown) {
  modules_.result = {false, "/opt/korva/MG29: No such file or directory"};
  std::ofstream("MG29.LIS") << "      AN EARLIER RUN\n";
  const std::string before = tk::screentext();
  int bells = rec_.bells;
  std::string out = call(runmg29, Script().enter());
  EXPECT_EQ(out,
            "\nCannot Start MG29 (/opt/korva/MG29: No such file or directory)."
            " Press Enter To Continue");
  EXPECT_EQ(rec_.bells, bells + 1);
  EXPECT_EQ(tk::screentext(), before);
  EXPECT_FALSE(fs::exists("MG29.LIS"));
}

}  // namespace
}  // namespace korva

// The Scenario screens one at a time, called directly on a record whose
// every field holds a distinct value: which fields each answer sets, which
// it clears, and which it leaves alone, by phase and by answer.
#include "scenario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/toolkit.h"

namespace key = tk::key;

namespace korva {
namespace {

// Scripted keys; running out is a test failure, not an endless Escape that
// a form would never accept. The screen is kept as each key was awaited.
class Keys : public tk::MemoryBackend {
 public:
  // The copy is pushed before the base class takes the key, so seen[i] is the screen as it stood
  // while key i was awaited.
  std::vector<tk::Screen> seen;
  void read_key(std::uint8_t k[2]) override {
    // The exception unwinds out of the screen under test and lands in the caller's
    // ASSERT_NO_THROW, so a script that is too short fails that case instead of hanging the run.
    if (next >= keys.size()) throw std::runtime_error("the screen asked for more keys");
    seen.push_back(tk::screen());
    tk::MemoryBackend::read_key(k);
  }
};

// Builds the key sequence for one screen call by chaining. The names follow what is on the screen
// (a page, a menu, a form), so a script reads as the user's path through it.
struct Script {
  std::vector<int> keys;
  Script& enter() {
    keys.push_back(key::Enter);
    return *this;
  }
  Script& page() { return enter(); }
  Script& pick(int index) {   // from a menu opened on its first item
    // popmenu moves one item per Down, so pick(3) gives Down, Down, Down, Enter and takes the item
    // at index 3. A menu opening on a remembered item would land elsewhere, which is why check()
    // resets the scenario first.
    for (int i = 0; i < index; ++i) keys.push_back(key::Down);
    return enter();
  }
  // Every field emptied and typed afresh; F1 on the last.
  Script& form(const std::vector<std::string>& values) {
    // Escape does not leave a field: editfield empties the text, puts the cursor at 0 and goes on
    // reading. Without it the digits would be inserted in front of the value already shown.
    for (std::size_t i = 0; i < values.size(); ++i) {
      keys.push_back(key::Escape);
      // Negative key codes are extended keys to the editor, so a character above 0x7F must not be
      // sign-extended into one.
      for (char c : values[i]) keys.push_back(static_cast<unsigned char>(c));
      // Enter steps to the next field and would wrap from the last back to the first; a function
      // key is what ends the form. For example, {"101", "102"} becomes Escape 1 0 1 Enter Escape 1
      // 0 2 F1.
      keys.push_back(i + 1 < values.size() ? key::Enter : key::F1);
    }
    return *this;
  }
};

// A record in which no field is 0 and no two reals are equal, so a field
// cleared, set or left alone by mistake shows.
Scenario filled(std::int16_t phase) {
  Scenario s;
  std::strcpy(s.run_title, "Clearing");
  s.polymer_type = 3;
  s.sides = 1;
  s.phase = phase;
  s.flow_type = 1;
  s.location = 1;
  s.position = 1;
  s.partitioning = 5;   // no screen stores 5: a store shows
  s.solid_type = 4;
  // The reals are numbered in list order from 1: thickness is 1, phase_volume 7, vapor_pressure 10
  // and pipe_diameter 23. All are positive, so formedit accepts them unchanged, and the typed
  // answers from 101 upwards cannot be mistaken for one of them.
  double v = 1;
  for (double* d :
       {&s.thickness, &s.molecular_weight, &s.time_hours, &s.initial_concentration,
        &s.polymer_saturation, &s.diffusivity, &s.phase_volume, &s.surface_area,
        &s.partition_coefficient, &s.vapor_pressure, &s.melt_temperature,
        &s.octanol_water_coefficient, &s.air_saturation, &s.water_saturation,
        &s.phase_saturation, &s.phase_diffusivity, &s.mass_transfer_coefficient,
        &s.surface_length, &s.air_velocity, &s.surface_height, &s.water_velocity,
        &s.plate_length, &s.pipe_diameter})
    *d = v++;
  return s;
}

// Every field by name, so a difference names the field.
std::vector<std::string> fields(const Scenario& s) {
  std::vector<std::string> out;
  // The lambda is generic because the record mixes integers and doubles. std::to_string prints a
  // double with six decimals, so a smaller difference than that would not show.
  auto add = [&](const char* name, auto value) {
    out.push_back(std::string(name) + "=" + std::to_string(value));
  };
  add("polymer_type", s.polymer_type);
  add("sides", s.sides);
  add("phase", s.phase);
  add("flow_type", s.flow_type);
  add("location", s.location);
  add("position", s.position);
  add("partitioning", s.partitioning);
  add("solid_type", s.solid_type);
  add("thickness", s.thickness);
  add("molecular_weight", s.molecular_weight);
  add("time_hours", s.time_hours);
  add("initial_concentration", s.initial_concentration);
  add("polymer_saturation", s.polymer_saturation);
  add("diffusivity", s.diffusivity);
  add("phase_volume", s.phase_volume);
  add("surface_area", s.surface_area);
  add("partition_coefficient", s.partition_coefficient);
  add("vapor_pressure", s.vapor_pressure);
  add("melt_temperature", s.melt_temperature);
  add("octanol_water_coefficient", s.octanol_water_coefficient);
  add("air_saturation", s.air_saturation);
  add("water_saturation", s.water_saturation);
  add("phase_saturation", s.phase_saturation);
  add("phase_diffusivity", s.phase_diffusivity);
  add("mass_transfer_coefficient", s.mass_transfer_coefficient);
  add("surface_length", s.surface_length);
  add("air_velocity", s.air_velocity);
  add("surface_height", s.surface_height);
  add("water_velocity", s.water_velocity);
  add("plate_length", s.plate_length);
  add("pipe_diameter", s.pipe_diameter);
  // The title is text, which std::to_string does not take, so it is added by hand. It is in the
  // list so that a screen overwriting it is noticed too.
  out.push_back(std::string("run_title=") + s.run_title);
  return out;
}

// One run of a screen: the starting phase, the keys, the expected return value and the expected
// edits. A field that changes does not mention is thereby expected to keep its filled value, so an
// unwanted store fails as surely as a missing one.
struct Case {
  const char* name;
  std::int16_t phase;
  std::function<int()> screen;   // the screen under test and its result
  Script keys;
  int result;
  std::function<void(Scenario&)> changes;   // applied to the filled record
};

class ScenarioScreens : public ::testing::Test {
 protected:
  // From here on the toolkit reads its keys from this fixture's script.
  void SetUp() override { tk::setbackend(&keys_); }
  // The backend pointer is global while keys_ dies with the fixture, so it has to be dropped here.
  // The scenario is global as well and is reset so that nothing carries over into the next test.
  void TearDown() override {
    tk::setbackend(nullptr);
    resetscenario();
  }
  // Runs one case: fill the global record, work out the expected one from a copy, play the keys,
  // then compare the return value and the fields.
  void check(const Case& c) {
    SCOPED_TRACE(c.name);
    resetscenario();   // every menu on its first item
    scenario = filled(c.phase);
    // The copy has to be taken before the screen runs, since the screen writes to the global
    // record itself.
    Scenario want = scenario;
    c.changes(want);
    keys_.keys = c.keys.keys;
    // keys_ is shared by the cases of a test, so the script is rewound for each.
    keys_.next = 0;
    // The cases expect 0 or 1, so -1 cannot pass for a real answer.
    int result = -1;
    // A failure here returns from check() alone: the half-answered record is not compared, and the
    // calling loop goes on with its next case.
    ASSERT_NO_THROW(result = c.screen());
    // Together with the exception on a missing key this pins the number of keys exactly: a
    // question dropped from a screen leaves keys over, an added one runs out.
    EXPECT_EQ(keys_.next, keys_.keys.size()) << "keys left over";
    EXPECT_EQ(result, c.result);
    // Both lists come from the same function, so equal indexes mean the same field, and the loop
    // below reports each differing field rather than stopping at the first.
    const std::vector<std::string> got = fields(scenario), expected = fields(want);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]);
  }
  Keys keys_;
};

TEST_F(ScenarioScreens, PartitioningSetsAndClearsByPhaseAndAnswer) {
  auto partitioning = [] { return askpartitioning(); };
  auto cleared = [](Scenario& s) {   // Do Not Consider
    s.partitioning = 0;
    // The three phase fields phase_saturation, phase_diffusivity and solid_type are not in this
    // list; the solid case below builds on that.
    s.phase_volume = s.surface_area = s.partition_coefficient = 0;
    s.vapor_pressure = s.melt_temperature = s.octanol_water_coefficient = 0;
    s.air_saturation = s.water_saturation = 0;
  };
  const Case cases[] = {
      {"air, do not consider", kPhaseAir, partitioning, Script().page().pick(0), 0,
       cleared},
      {"water, do not consider", kPhaseWater, partitioning, Script().page().pick(0),
       0, cleared},
      {"air, coefficient specified: no saturation asked or cleared", kPhaseAir,
       partitioning,
       Script().page().pick(1).pick(1).form({"101", "102", "103"}), 1,
       [](Scenario& s) {
         // The two pick(1) calls are Consider and then Specify. With the coefficient given no
         // saturation menu follows, so air_saturation keeps its 13, water_saturation its 14 and
         // vapor_pressure its 10.
         s.partitioning = 1;
         s.phase_volume = 101;
         s.surface_area = 102;
         s.partition_coefficient = 103;
       }},
      {"air, coefficient estimated, saturation specified", kPhaseAir, partitioning,
       Script().page().pick(1).pick(0).form({"101", "102"}).pick(1).form({"104"}),
       1,
       [](Scenario& s) {
         s.partitioning = 1;
         s.phase_volume = 101;
         s.surface_area = 102;
         // Answering Estimate is stored as 0, replacing the 9 from filled(). The same convention
         // holds for the saturations and the mass transfer coefficient.
         s.partition_coefficient = 0;
         s.air_saturation = 104;   // vapour pressure stays
         // In the air phase the inputs belonging to water are cleared once the saturation question
         // has been answered.
         s.water_saturation = s.melt_temperature = s.octanol_water_coefficient = 0;
       }},
      {"air, coefficient and saturation estimated", kPhaseAir, partitioning,
       Script().page().pick(1).pick(0).form({"101", "102"}).pick(0).form({"105"}),
       1,
       [](Scenario& s) {
         s.partitioning = 1;
         s.phase_volume = 101;
         s.surface_area = 102;
         s.partition_coefficient = 0;
         // Estimating the saturation stores 0 for it and asks for the vapour pressure instead,
         // whose old value 10 becomes 105.
         s.air_saturation = 0;
         s.vapor_pressure = 105;
         s.water_saturation = s.melt_temperature = s.octanol_water_coefficient = 0;
       }},
      {"water, coefficient estimated, saturation specified", kPhaseWater,
       partitioning,
       Script().page().pick(1).pick(0).form({"101", "102"}).pick(1).form({"106"}),
       1,
       [](Scenario& s) {
         s.partitioning = 1;
         s.phase_volume = 101;
         s.surface_area = 102;
         s.partition_coefficient = 0;
         s.water_saturation = 106;   // melt and octanol/water stay
         // The mirror image of the air cases: with water outside, both air inputs are cleared,
         // whichever way the water saturation is answered.
         s.air_saturation = s.vapor_pressure = 0;
       }},
      {"water, coefficient and saturation estimated", kPhaseWater, partitioning,
       Script().page().pick(1).pick(0).form({"101", "102"}).pick(0).form(
           {"107", "108"}),
       1,
       [](Scenario& s) {
         s.partitioning = 1;
         s.phase_volume = 101;
         s.surface_area = 102;
         s.partition_coefficient = 0;
         s.water_saturation = 0;
         // Water needs two values for its estimate where air needs one, so this form has two
         // fields: 107 replaces 11 and 108 replaces 12.
         s.melt_temperature = 107;
         s.octanol_water_coefficient = 108;
         s.air_saturation = s.vapor_pressure = 0;
       }},
      {"solid, do not consider, external diffusion coefficient a value", kPhaseSolid,
       partitioning, Script().page().pick(0).form({"109", "2"}), 0,
       [&](Scenario& s) {
         // The solid phase asks for its saturation and diffusion coefficient even when
         // partitioning is not considered, so the script still has a form after pick(0), and those
         // two values are stored on top of the clearing.
         cleared(s);
         s.phase_saturation = 109;
         s.phase_diffusivity = 2;   // solid type stays
       }},
      {"solid, consider, external diffusion coefficient estimated", kPhaseSolid,
       partitioning,
       Script().page().pick(1).form({"109", "1"}).pick(3).pick(0).form({"101", "102"}),
       1,
       [](Scenario& s) {
         s.partitioning = 1;
         s.phase_saturation = 109;
         // The typed 1 means "estimate" on this form and is stored as 0; the 2 in the case above
         // is an ordinary value and is stored as typed. Only the estimate brings up the solid type
         // menu, hence the extra pick(3) here.
         s.phase_diffusivity = 0;
         // The menu index is stored as it is, without adding 1. The filled value is 4, so picking
         // index 3 makes the store visible.
         s.solid_type = 3;
         s.air_saturation = s.water_saturation = s.vapor_pressure = 0;
         s.phase_volume = 101;
         s.surface_area = 102;
         s.partition_coefficient = 0;   // melt and octanol/water stay
       }},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(ScenarioScreens, PartitionStepsWithoutTheQuestion) {
  // The wrapper returns a constant 0 to fit Case::screen, so the result column carries no
  // information in this test.
  auto partition = [] {
    askpartition();
    return 0;
  };
  const Case cases[] = {
      {"air, coefficient specified", kPhaseAir, partition,
       Script().pick(1).form({"101", "102", "103"}), 0,
       [](Scenario& s) {
         // These scripts begin at the coefficient menu, with no page and no Consider. No case here
         // changes partitioning, so its marker value 5 must survive.
         s.phase_volume = 101;
         s.surface_area = 102;
         s.partition_coefficient = 103;
       }},
      {"water, all estimated", kPhaseWater, partition,
       Script().pick(0).form({"101", "102"}).pick(0).form({"107", "108"}), 0,
       [](Scenario& s) {
         s.phase_volume = 101;
         s.surface_area = 102;
         s.partition_coefficient = s.water_saturation = 0;
         s.melt_temperature = 107;
         s.octanol_water_coefficient = 108;
         s.air_saturation = s.vapor_pressure = 0;
       }},
      {"solid, estimated: nothing more", kPhaseSolid, partition,
       Script().pick(0).form({"101", "102"}), 0,
       [](Scenario& s) {
         // A solid asks for no saturation, and here the air and water values 13 and 14 and the
         // vapour pressure 10 stay. In the full solid path of the test above they end at 0, so
         // that clearing belongs to the steps around askpartition, not to askpartition.
         s.phase_volume = 101;
         s.surface_area = 102;
         s.partition_coefficient = 0;
       }},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(ScenarioScreens, MassTransferSetsOnlyWhatItAsks) {
  auto masstransfer = [] { return askmasstransfer(); };
  const Case cases[] = {
      {"do not consider: nothing cleared", kPhaseAir, masstransfer,
       Script().page().pick(0), 0, [](Scenario&) {}},
      {"coefficient specified", kPhaseWater, masstransfer,
       Script().page().pick(1).pick(1).form({"110"}), 1,
       [](Scenario& s) { s.mass_transfer_coefficient = 110; }},
      {"air, estimated, vertical outdoors", kPhaseAir, masstransfer,
       Script().page().pick(1).pick(0).pick(1).pick(1).form({"111", "112"}), 1,
       [](Scenario& s) {
         s.mass_transfer_coefficient = 0;
         // Position, location and flow type are stored as the menu index plus 1: Vertical is index
         // 1 and is stored as 2. The solid type above keeps the bare index.
         s.position = 2;
         s.location = 2;
         s.surface_height = 111;   // surface length stays
         s.air_velocity = 112;
       }},
      {"air, estimated, horizontal indoors", kPhaseAir, masstransfer,
       Script().page().pick(1).pick(0).pick(0).pick(0).form({"113", "112"}), 1,
       [](Scenario& s) {
         s.mass_transfer_coefficient = 0;
         // Index 0 is stored as 1, which is also what filled() holds; the vertical outdoor case,
         // which expects 2, is the one where these two stores show.
         s.position = 1;
         s.location = 1;
         s.surface_length = 113;
         s.air_velocity = 112;
       }},
      {"water, estimated, flow over plate", kPhaseWater, masstransfer,
       Script().page().pick(1).pick(0).pick(1).form({"114", "115"}), 1,
       [](Scenario& s) {
         s.mass_transfer_coefficient = 0;
         // Index 1, flow over plate, is stored as 2. The choice also decides the second field of
         // the form that follows, plate length or pipe diameter.
         s.flow_type = 2;
         s.water_velocity = 114;
         s.plate_length = 115;   // pipe diameter stays
       }},
      {"water, estimated, flow through pipe", kPhaseWater, masstransfer,
       Script().page().pick(1).pick(0).pick(0).form({"114", "116"}), 1,
       [](Scenario& s) {
         s.mass_transfer_coefficient = 0;
         s.flow_type = 1;
         s.water_velocity = 114;
         s.pipe_diameter = 116;
       }},
  };
  for (const Case& c : cases) check(c);
}

// Each choice menu's window, frame texts, items and restore flag, as the
// screen shows them while the menu waits for its key and after it closes.
struct MenuCase {
  std::function<void()> screen;
  std::vector<int> keys;   // every key the screen reads
  // An index into keys_.seen: 0 where the screen opens on the menu, 1 where a text page takes the
  // first key.
  std::size_t at;          // the key the menu waits for
  const char* title;
  const char* footer;
  std::vector<const char*> items;
  int top, bottom, left, right;   // 1-based frame rows and columns
  // True where the menu must put back what it covered; false where it must stay visible after it
  // closes.
  bool restore;
};

// Returns one frame row of a saved screen as text. screenrect reads the live screen, so the saved
// one is swapped in for the call and the live one put back afterwards; the frame's 1-based numbers
// become 0-based on the way.
std::string rowtext(const tk::Screen& s, int row, int left, int right) {
  tk::Screen keep = tk::screen();
  tk::screen() = s;
  std::string t = tk::screenrect(row - 1, left - 1, 1, right - left + 1);
  tk::screen() = keep;
  return t;
}

bool startsends(const std::string& t, const std::string& a, const std::string& b) {
  // The comparison is on bytes, so the frame corners, several bytes each in UTF-8, are passed as
  // whole strings. The size test keeps the subtraction from wrapping round when t is shorter than
  // b.
  return t.rfind(a, 0) == 0 && t.size() >= b.size() &&
         t.compare(t.size() - b.size(), b.size(), b) == 0;
}

TEST_F(ScenarioScreens, EveryChoiceMenuWindow) {
  const int E = key::Enter, F1 = key::F1;
  const std::vector<const char*> polymers = {
      "SILICONE RUBBER", "NATURAL RUBBER", "LDPE", "HDPE", "POLYSTYRENE",
      "PVC (UNPLASTICIZED)"};
  const std::vector<const char*> estimate = {"Estimate", "Specify"};
  const std::vector<const char*> consider = {"Do Not Consider", "Consider"};
  const char* select = " Press Enter To Select ";
  const char* cont = " Press Enter To Continue ";
  // The keys take the first item of each menu and accept forms as they stand. A screen that goes
  // on after its menu needs more: askpolymer's four are the menu, a form, the diffusion
  // coefficient menu and a last form.
  const MenuCase cases[] = {
      {[] { askphase(); }, {E}, 0, " Select External Phase ", cont,
       {"Air ", "Water ", "Solid"}, 2, 6, 45, 79, false},
      {[] { asksides(); }, {E}, 0, " Exposure To External Phase ", cont,
       {"One Side", "Two Sides"}, 7, 10, 45, 79, false},
      {[] { askpolymerid(); }, {E, F1}, 0, " Identify Polymer Type ", select,
       polymers, 11, 18, 45, 79, false},
      {[] { askpolymer(); }, {E, F1, E, F1}, 0, " Identify Polymer Type ", select,
       polymers, 11, 18, 45, 79, false},
      {[] { askmasstransfer(); }, {E, E}, 1, " Mass Transfer Resistance ", cont,
       consider, 2, 5, 2, 40, false},
      {[] { askpartitioning(); }, {E, E}, 1, " Partitioning Effects ", select,
       consider, 7, 10, 2, 40, false},
      {[] { asksolidtype(); }, {E}, 0, " Identify Solid Type ", select, polymers,
       11, 18, 1, 45, true},
      {[] { askdiffusivity(); }, {E}, 0,
       " Diffusion Coefficient of Migrant In Polymer ", select, estimate, 21, 24, 2,
       55, true},
      {[] { askmtc(); }, {E}, 0, " Mass Transfer Coefficient ", select, estimate,
       12, 16, 2, 40, true},
      {[] { askpartcoef(); }, {E}, 0, " Partition Coefficient ", select, estimate,
       12, 15, 2, 40, true},
      {[] { askairconc(); }, {E}, 0, " Migrant Concentration in Air ", select,
       estimate, 12, 15, 2, 40, true},
      {[] { askwaterconc(); }, {E}, 0, " Migrant Concentration in Water ", select,
       estimate, 12, 16, 2, 40, true},
      {[] { askposition(); }, {E}, 0, " Polymer Position ", select,
       {"Horizontal", "Vertical"}, 12, 16, 2, 40, true},
      {[] { asklocation(); }, {E}, 0, " Polymer Location ", select,
       {"Indoors", "Outdoors"}, 12, 16, 2, 40, true},
      {[] { askflowtype(); }, {E}, 0, " Flow Type ", select,
       {"Flow through pipe", "Flow over plate"}, 12, 16, 2, 40, true},
  };
  // A failed assertion ends only its own case.
  for (const MenuCase& c : cases) [&] {
    SCOPED_TRACE(c.title);
    resetscenario();
    scenario = filled(kPhaseAir);   // every form value valid as it stands
    // Several of these menus stay on the screen, so without a blank start the frame left by one
    // case could satisfy the next.
    tk::screen() = tk::Screen{};
    const std::string before = tk::screentext();
    keys_.keys = c.keys;
    keys_.next = 0;
    // The saved screens must start empty too, or c.at would point into an earlier case.
    keys_.seen.clear();
    ASSERT_NO_THROW(c.screen());
    EXPECT_EQ(keys_.next, c.keys.size()) << "keys left over";
    // Fatal, because the next line indexes seen without a check of its own.
    ASSERT_GT(keys_.seen.size(), c.at);
    const tk::Screen& menu = keys_.seen[c.at];

    // Kept as a string because it is used twice: for the corners and title now, and at the end to
    // see whether the frame is still there.
    const std::string top = rowtext(menu, c.top, c.left, c.right);
    EXPECT_TRUE(startsends(top, "\u250c", "\u2510")) << top;
    EXPECT_NE(top.find(c.title), std::string::npos) << top;
    const std::string bottom = rowtext(menu, c.bottom, c.left, c.right);
    EXPECT_TRUE(startsends(bottom, "\u2514", "\u2518")) << bottom;
    EXPECT_NE(bottom.find(c.footer), std::string::npos) << bottom;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      // Inside the frame: a blank, the item, blanks to the frame.
      std::string item = c.items[i];
      // The 3 columns taken off are the two frame lines and the leading blank. For columns 45 to
      // 79 the frame is 35 wide, leaving 32 for the item and its padding.
      item.resize(static_cast<std::size_t>(c.right - c.left + 1 - 3), ' ');
      const std::string want = "\u2502 " + item + "\u2502";
      EXPECT_EQ(rowtext(menu, c.top + 1 + static_cast<int>(i), c.left, c.right), want);
    }
    if (c.restore)
      EXPECT_EQ(tk::screentext(), before) << "the screen under the menu is put back";
    else
      EXPECT_EQ(rowtext(tk::screen(), c.top, c.left, c.right), top)
          << "the menu stays on the screen";
  }();
}

// Each form's labels, field widths and place on the screen, read from the
// screen while each field is being edited: the label exactly as given, one
// blank, the field marker, the field's width, the closing marker.
struct Field {
  // Trailing blanks are part of the label: they line up the fields of a form, and the expected
  // marker column is counted from the label's full length.
  const char* label;
  int width;
};

struct FormCase {
  const char* name;
  std::int16_t phase;
  // Applied after filled(), for a case that has to start from a different value.
  std::function<void(Scenario&)> prepare;
  std::function<void()> screen;
  std::vector<int> keys;
  std::vector<Field> fields;   // every field the keys pass through
  bool centred;                // position 0; else bottom centre
};

// The 0-based screen row holding the field being edited, or -1.
int editedrow(const tk::Screen& s) {
  // While a field is edited, editfield has 0x10 on its left end, and it blanks both markers on
  // leaving. So a screen saved during a form has one such cell, and one saved during a menu gives
  // -1.
  for (int r = 0; r < tk::kRows; ++r)
    for (int c = 0; c < tk::kCols; ++c)
      if (s.cells[r][c].ch == 0x10) return r;
  return -1;
}

std::string cells(const tk::Screen& s, int row, int from, int to) {
  std::string t;
  // Takes the raw character codes, one byte per column, so positions in the result match screen
  // columns, unlike the UTF-8 text of rowtext. The range is cut off at the right edge, so a long
  // label near it is harmless.
  for (int c = from; c < to && c < tk::kCols; ++c) t += static_cast<char>(s.cells[row][c].ch);
  return t;
}

TEST_F(ScenarioScreens, EveryFormsLabelsWidthsAndPlace) {
  const int E = key::Enter, F1 = key::F1, D = key::Down;
  auto none = [](Scenario&) {};
  const Field mw50{"Molecular Weight of Migrant                       ", 10};
  const Field volume{"Volume Of External Phase, (m3) ", 10};
  const Field area{"Surface Area Of Polymer, (cm2)  ", 10};
  const Field airvelocity{"Air flow velocity, cm/s                  ", 10};
  const Field watervelocity{"Water flow velocity, cm/s", 10};
  const FormCase cases[] = {
      {"title", kPhaseAir, none, [] { asktitle(); }, {F1}, {{"Run Title:", 59}},
       true},
      {"worst case", kPhaseAir, [](Scenario& s) { s.diffusivity = 0.5; },
       [] { askworstcase(); }, {E, E, F1},
       {{"Polymer Thickness, cm                                              ", 8},
        {"Period During Which Migration Occurs, hrs                          ", 8},
        {"Diffusion Coefficient of Migrant In Polymer (1 to estimate), cm2/s ", 8}},
       false},
      {"worst case polymer", kPhaseAir, none, [] { askpolymerid(); }, {E, F1},
       {mw50}, false},
      {"consider polymer", kPhaseAir, none, [] { askpolymer(); },
       {E, E, E, F1, D, E, F1, F1},
       {{"Polymer Thickness, (cm)                             ", 10},
        {"Molecular Weight of Migrant                         ", 10},
        {"Period During Which Migration Occurs, (hrs)         ", 10},
        {"Diffusion Coefficient of Migrant In Polymer, (cm2/s)", 10},
        {"Saturation Conc. of Migrant In Polymer, Initial if unknown, g/cm3", 10}},
       false},
      {"mass transfer coefficient", kPhaseAir, none, [] { askmasstransfer(); },
       {E, D, E, D, E, F1}, {{"Mass transfer coefficient, cm/s", 10}}, false},
      {"air, horizontal", kPhaseAir, none, [] { askmasstransfer(); },
       {E, D, E, E, E, E, E, F1},
       {{"Surface length, cm                       ", 10}, airvelocity}, false},
      {"air, vertical", kPhaseAir, none, [] { askmasstransfer(); },
       {E, D, E, E, D, E, E, E, F1},
       {{"Surface height for vertical position, cm ", 10}, airvelocity}, false},
      {"water, pipe", kPhaseWater, none, [] { askmasstransfer(); },
       {E, D, E, E, E, E, F1},
       {watervelocity, {"Pipe diameter, cm        ", 10}}, false},
      {"water, plate", kPhaseWater, none, [] { askmasstransfer(); },
       {E, D, E, E, D, E, E, F1},
       {watervelocity, {"Plate length, cm         ", 10}}, false},
      {"solid phase", kPhaseSolid, none, [] { askpartitioning(); }, {E, E, E, F1},
       {{"Saturation Concentration of Migrant In External Phase, g/cm3      ", 10},
        {"Diffusion Coefficient Through External Phase, 1 to estimate, cm2/s", 10}},
       false},
      {"partition coefficient given", kPhaseAir, none, [] { askpartition(); },
       {D, E, E, E, F1},
       {volume, area, {"Partition Coefficient           ", 10}}, false},
      {"air saturation given", kPhaseAir, none, [] { askpartition(); },
       {E, E, F1, D, E, F1},
       {volume, area, {"Saturation Concentration of Migrant In Air, (g/cm3)", 10}},
       false},
      {"vapour pressure", kPhaseAir, none, [] { askpartition(); }, {E, E, F1, E, F1},
       {volume, area, {"Migrant Vapor Pressure at 25 C, (torr)", 10}}, false},
      {"water saturation given", kPhaseWater, none, [] { askpartition(); },
       {E, E, F1, D, E, F1},
       {volume, area, {"Saturation Concentration of Migrant In Water, (g/cm3)", 10}},
       false},
      {"melt temperature and octanol/water", kPhaseWater,
       [](Scenario& s) { s.water_saturation = 0; }, [] { askpartition(); },
       {E, E, F1, E, E, F1},
       {volume, area, {"Migrant Melt Temperature, (C)               ", 10},
        {"Migrant Octanol/Water Partition Coefficient ", 10}},
       false},
  };
  // A failed assertion ends only its own case.
  for (const FormCase& c : cases) [&] {
    SCOPED_TRACE(c.name);
    resetscenario();
    scenario = filled(c.phase);   // every value valid as it stands
    c.prepare(scenario);
    tk::screen() = tk::Screen{};
    keys_.keys = c.keys;
    keys_.next = 0;
    keys_.seen.clear();
    ASSERT_NO_THROW(c.screen());
    EXPECT_EQ(keys_.next, c.keys.size()) << "keys left over";

    std::vector<std::string> edited;   // labels in the order they were edited
    for (const tk::Screen& shot : keys_.seen) {
      const int row = editedrow(shot);
      // Menus and text pages are among the saved screens as well; they have no field under edit
      // and are passed over.
      if (row < 0) continue;
      int frame = -1;   // the form's left frame line on that row
      for (int col = 0; col < tk::kCols && frame < 0; ++col)
        if (shot.cells[row][col].ch == 0xB3) frame = col;
      ASSERT_GE(frame, 0);
      // The longest matching label wins, so a label that is the beginning of another cannot be
      // taken for it.
      const Field* f = nullptr;
      for (const Field& candidate : c.fields)
        if (cells(shot, row, frame + 1, frame + 1 + static_cast<int>(std::strlen(candidate.label))) ==
                candidate.label &&
            (!f || std::strlen(candidate.label) > std::strlen(f->label)))
          f = &candidate;
      ASSERT_NE(f, nullptr) << "an edited field with no expected label: "
                            << cells(shot, row, 0, tk::kCols);
      // One screen is saved per key, so a field that takes several keys in a row is still listed
      // once.
      if (edited.empty() || edited.back() != f->label) edited.push_back(f->label);
      // A label and field wider than 75 columns lose the label's end.
      const int lablen = std::min(static_cast<int>(std::strlen(f->label)), 75 - f->width);
      // For "Run Title:", 10 characters long with a field of 59, the marker is at frame + 12 and
      // the closing marker at frame + 72.
      const int marker = frame + 1 + lablen + 1;
      EXPECT_EQ(shot.cells[row][marker].ch, 0x10) << f->label;
      EXPECT_EQ(shot.cells[row][marker + f->width + 1].ch, 0x11) << f->label;
      // The footer is on the frame line below the last field.
      int footer = -1;
      // The search starts on the edited row and goes down, so it finds the bottom line of this
      // form whichever of its fields is being edited.
      for (int r = row; r < tk::kRows && footer < 0; ++r)
        if (cells(shot, r, 0, tk::kCols).find(" Press F1 To Continue ") != std::string::npos)
          footer = r;
      ASSERT_GE(footer, 0);
      // With one field and position 0, formedit computes top = (25 - 1) / 2 = 12 as a 1-based
      // frame row, and the field lies one row below it, which is row 12 counted from 0.
      if (c.centred)
        EXPECT_EQ(row, 12) << "a one-field form in the middle of the screen";
      else
        EXPECT_EQ(footer, tk::kRows - 1) << "the form sits on the bottom line";
    }
    std::vector<std::string> want;
    for (const Field& f : c.fields) want.push_back(f.label);
    // Compares order as well as content, so a field that is skipped, added or moved fails even
    // when each label is right.
    EXPECT_EQ(edited, want);
  }();
}

// The highlighted text inside a 1-based frame.
std::string highlight(const tk::Screen& s, int top, int bottom, int left, int right) {
  std::string out;
  // The text is picked by colour alone, whatever the characters are. popmenu pads the highlighted
  // item with blanks in the same colour, and these are trimmed before returning so that the bare
  // item name can be compared.
  for (int r = top - 1; r < bottom; ++r)
    for (int c = left - 1; c < right; ++c)
      if (s.cells[r][c].attr == 0x4F) out += static_cast<char>(s.cells[r][c].ch);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The two Identify Polymer Type menus and Identify Solid Type each remember
// their own choice; Escape keeps a remembered choice and returns it.
TEST_F(ScenarioScreens, RememberedChoicesAreKeptPerMenu) {
  // Reset once for the whole sequence, not per step as check() does, because the choices carried
  // from one step to the next are what is being tested.
  resetscenario();
  scenario = filled(kPhaseAir);
  const int E = key::Enter, D = key::Down, F1 = key::F1, X = key::Escape;
  struct Step {
    std::function<int()> screen;
    std::vector<int> keys;
    int top, bottom, left, right;   // the menu's frame
    // Read from the screen saved before the first key, so it is the item the menu opened on and
    // not one the script moved to.
    const char* shown;              // highlighted when it opens
    int result;
  };
  // The order matters: the first three steps leave 3, 5 and 1 in three menus, each opening on its
  // first item although another menu has already been moved. The next three must then open on
  // HDPE, PVC and NATURAL RUBBER, which one shared choice could not give.
  const Step steps[] = {
      {askpolymerid, {D, D, D, E, F1}, 11, 18, 45, 79, "SILICONE RUBBER", 3},
      {asksolidtype, {D, D, D, D, D, E}, 11, 18, 1, 45, "SILICONE RUBBER", 5},
      {askpolymer, {D, E, E, E, F1, E, F1}, 11, 18, 45, 79, "SILICONE RUBBER", 1},
      {askpolymerid, {X, F1}, 11, 18, 45, 79, "HDPE", 3},
      {asksolidtype, {X}, 11, 18, 1, 45, "PVC (UNPLASTICIZED)", 5},
      {askpolymer, {E, E, E, F1, E, F1}, 11, 18, 45, 79, "NATURAL RUBBER", 1},
      {askphase, {D, D, E}, 2, 6, 45, 79, "Air", 2},
      {askphase, {X}, 2, 6, 45, 79, "Solid", 2},
  };
  int n = 0;
  for (const Step& step : steps) [&] {
    SCOPED_TRACE("step " + std::to_string(++n));
    keys_.keys = step.keys;
    keys_.next = 0;
    // Makes seen[0] the opening screen of this step.
    keys_.seen.clear();
    int result = -1;
    ASSERT_NO_THROW(result = step.screen());
    EXPECT_EQ(keys_.next, step.keys.size());
    ASSERT_FALSE(keys_.seen.empty());
    EXPECT_EQ(highlight(keys_.seen[0], step.top, step.bottom, step.left, step.right),
              step.shown);
    // The result is the 0-based item index. popmenu itself reports -1 on Escape, so returning 3
    // for HDPE after Escape takes the screen's own memory of the choice.
    EXPECT_EQ(result, step.result);
  }();
}

}  // namespace
}  // namespace korva

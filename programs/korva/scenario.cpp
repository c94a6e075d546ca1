// The menus and forms that fill the Scenario record: titles, items, labels,
// windows, remembered choices, and which earlier values each screen clears.
#include "scenario.h"

#include <cstring>
#include <initializer_list>

#include "pages.h"
#include "toolkit/toolkit.h"

namespace korva {

// Asks for the scenario's values through menus and forms. Menus go through choose, which keeps one
// remembered index per menu and returns it; number forms go through askreals, which hands the
// toolkit pointers into the shared record. Some menu results are only returned, and the caller has
// to store them: scenario.phase in particular must be set before the mass transfer and
// partitioning screens, which branch on it. Where a coefficient or concentration is to be
// estimated, its field is set to 0 so that an earlier entry does not stay in the record.
Scenario scenario;

namespace {

// popmenu takes writable item texts; these arrays are never written because
// every menu here runs without marks.
char kSilicone[] = "SILICONE RUBBER", kNatural[] = "NATURAL RUBBER",
     kLdpe[] = "LDPE", kHdpe[] = "HDPE", kPolystyrene[] = "POLYSTYRENE",
     kPvc[] = "PVC (UNPLASTICIZED)";
// The position in this list is the number kept as polymer_type or solid_type, so reordering it
// changes what a stored index means. The menus pass its length as a literal 6.
char* polymers[] = {kSilicone, kNatural, kLdpe, kHdpe, kPolystyrene, kPvc};

char kAir[] = "Air ", kWater[] = "Water ", kSolid[] = "Solid";
// The order has to match kPhaseAir, kPhaseWater and kPhaseSolid (0, 1, 2), because askphase
// returns the bare index.
char* phases[] = {kAir, kWater, kSolid};
char kOneSide[] = "One Side", kTwoSides[] = "Two Sides";
char* sidelist[] = {kOneSide, kTwoSides};
char kNotConsider[] = "Do Not Consider", kConsider[] = "Consider";
char* considerlist[] = {kNotConsider, kConsider};
char kEstimate[] = "Estimate", kSpecify[] = "Specify";
// Specify must stay second: callers compare the result with 1 to decide whether to ask for the
// value itself.
char* estimatelist[] = {kEstimate, kSpecify};
char kHorizontal[] = "Horizontal", kVertical[] = "Vertical";
char* positionlist[] = {kHorizontal, kVertical};
char kIndoors[] = "Indoors", kOutdoors[] = "Outdoors";
char* locationlist[] = {kIndoors, kOutdoors};
char kPipe[] = "Flow through pipe", kPlate[] = "Flow over plate";
char* flowlist[] = {kPipe, kPlate};

constexpr const char* kContinue = " Press Enter To Continue ";
constexpr const char* kSelect = " Press Enter To Select ";
constexpr const char* kFormFooter = " Press F1 To Continue ";
constexpr int kBottomCentre = 8;

// One remembered choice per menu; the two Identify Polymer Type menus and
// Identify Solid Type each keep their own.
struct Remembered {
  std::int16_t phase, sides, polymerid, polymer, masstransfer, partitioning,
      solidtype, diffusivity, mtc, partcoef, airconc, waterconc, position,
      location, flowtype;
};
// All zero, so each menu begins on its first item. These choices live apart from the record, and
// clearing a scenario field does not change them.
Remembered remembered{};

// Callers fill this by position, top and bottom before left and right, so a moved member changes
// the meaning of every brace list.
struct Menu {
  char** items;
  int count;
  const char* title;
  const char* footer;
  int top, bottom, left, right;
  int restore;
};

// Enter stores the index; Escape (or a menu that could not open) keeps the
// remembered one. Either way the caller goes on with the remembered choice.
int choose(const Menu& m, std::int16_t& choice) {
  tk::WINDOW w;
  // The menu works on a copy so that a negative result cannot overwrite the choice. With 3 (HDPE)
  // remembered, Escape leaves sel below 0, the store is skipped and 3 is returned.
  std::int16_t sel = choice;
  popmenu(w, m.items, m.count, m.title, m.footer, m.top, m.bottom, m.left,
          m.right, 0, menucolours.text, menucolours.frame, menucolours.title,
          menucolours.footer, menucolours.hi, m.restore, &sel, -1, nullptr);
  if (sel >= 0) choice = sel;
  return choice;
}

struct Real {
  const char* label;
  double* value;
  int width = 10;
};

// One bottom-centre form of real fields; it cannot end before every value
// is greater than 0, and the key that ended it is not used.
void askreals(std::initializer_list<Real> reals) {
  // Room for four fields, which the loop does not check; the longest list passed in this file has
  // three.
  const char* labels[4];
  tk::FIELD fields[4];
  int n = 0;
  for (const Real& r : reals) {
    labels[n] = r.label;
    // The form edits the scenario field itself through this pointer, so nothing is copied back
    // afterwards.
    fields[n].dval = r.value;
    fields[n].type = 'D';
    fields[n].width = static_cast<std::uint8_t>(r.width);
    ++n;
  }
  tk::formedit(kBottomCentre, "", kFormFooter, n, labels, fields);
}

int estimatemenu(const char* title, int top, int bottom, int left, int right,
                 std::int16_t& choice) {
  return choose({estimatelist, 2, title, kSelect, top, bottom, left, right, 1},
                choice);
}

// Returns 1 or 2, which leaves 0 in the record to mean never asked. The remembered choice stays
// 0-based: Vertical is remembered as 1 and returned as 2.
int twomenu(const char* title, char** items, std::int16_t& choice) {
  return choose({items, 2, title, kSelect, 12, 16, 2, 40, 1}, choice) + 1;
}

constexpr const char* kVolumeLabel = "Volume Of External Phase, (m3) ";
constexpr const char* kAreaLabel = "Surface Area Of Polymer, (cm2)  ";

// The partition questions shared by askpartitioning (after Consider) and
// askpartition.
void partitionsteps() {
  Scenario& s = scenario;
  // A specified coefficient needs only volume and area beside it. The return skips the
  // concentration questions, so those fields keep their earlier values.
  if (askpartcoef() == 1) {
    askreals({{kVolumeLabel, &s.phase_volume},
              {kAreaLabel, &s.surface_area},
              {"Partition Coefficient           ", &s.partition_coefficient}});
    return;
  }
  s.partition_coefficient = 0;
  askreals({{kVolumeLabel, &s.phase_volume}, {kAreaLabel, &s.surface_area}});
  // A solid phase matches neither branch and is asked nothing more here; askpartitioning has its
  // own questions for it.
  if (s.phase == kPhaseAir) {
    if (askairconc() == 1) {
      askreals({{"Saturation Concentration of Migrant In Air, (g/cm3)",
                 &s.air_saturation}});
    } else {
      s.air_saturation = 0;
      askreals({{"Migrant Vapor Pressure at 25 C, (torr)", &s.vapor_pressure}});
    }
    // The water values are cleared because the deck is written from the whole record, and an
    // earlier run with water may have filled them. The water branch does the same for air.
    s.water_saturation = 0;
    s.melt_temperature = 0;
    s.octanol_water_coefficient = 0;
  } else if (s.phase == kPhaseWater) {
    if (askwaterconc() == 1) {
      askreals({{"Saturation Concentration of Migrant In Water, (g/cm3)",
                 &s.water_saturation}});
    } else {
      s.water_saturation = 0;
      askreals({{"Migrant Melt Temperature, (C)               ",
                 &s.melt_temperature},
                {"Migrant Octanol/Water Partition Coefficient ",
                 &s.octanol_water_coefficient}});
    }
    s.air_saturation = 0;
    s.vapor_pressure = 0;
  }
}

}  // namespace

void resetscenario() {
  scenario = Scenario{};
  // Without this, Escape in a menu would still return a choice made before the reset.
  remembered = Remembered{};
}

void asktitle() {
  const char* labels[] = {"Run Title:"};
  tk::FIELD field;
  field.sval = scenario.run_title;
  field.type = 'S';
  // run_title has 60 bytes; 59 characters leave one for the terminating null.
  field.width = 59;
  tk::formedit(0, "", kFormFooter, 1, labels, &field);
}

// Only returns the index; the caller must store it in scenario.phase.
int askphase() {
  return choose({phases, 3, " Select External Phase ", kContinue, 2, 6, 45, 79,
                 0},
                remembered.phase);
}

int asksides() {
  return choose({sidelist, 2, " Exposure To External Phase ", kContinue, 7, 10,
                 45, 79, 0},
                remembered.sides);
}

void askworstcase() {
  // The width of 8 replaces the default 10 because the diffusion label is 67 characters long:
  // together they make exactly the 75 columns a form allows.
  Scenario& s = scenario;
  askreals({{"Polymer Thickness, cm                                              ",
             &s.thickness, 8},
            {"Period During Which Migration Occurs, hrs                          ",
             &s.time_hours, 8},
            {"Diffusion Coefficient of Migrant In Polymer (1 to estimate), cm2/s ",
             &s.diffusivity, 8}});
  // Anything from 1 up asks for an estimate: 1E-09 is kept and ends the screen, while 1 becomes 0
  // and leads to the polymer type and molecular weight.
  if (s.diffusivity < 1) return;
  s.diffusivity = 0;
  s.polymer_type = static_cast<std::int16_t>(askpolymerid());
}

int askpolymerid() {
  int id = choose({polymers, 6, " Identify Polymer Type ", kSelect, 11, 18, 45,
                   79, 0},
                  remembered.polymerid);
  askreals({{"Molecular Weight of Migrant                       ",
             &scenario.molecular_weight}});
  return id;
}

int askpolymer() {
  Scenario& s = scenario;
  int id = choose({polymers, 6, " Identify Polymer Type ", kSelect, 11, 18, 45,
                   79, 0},
                  remembered.polymer);
  askreals({{"Polymer Thickness, (cm)                             ", &s.thickness},
            {"Molecular Weight of Migrant                         ",
             &s.molecular_weight},
            {"Period During Which Migration Occurs, (hrs)         ",
             &s.time_hours}});
  if (askdiffusivity() == 1) {
    askreals({{"Diffusion Coefficient of Migrant In Polymer, (cm2/s)",
               &s.diffusivity}});
  } else {
    s.diffusivity = 0;
  }
  askreals({{"Saturation Conc. of Migrant In Polymer, Initial if unknown, g/cm3",
             &s.initial_concentration}});
  // One answer fills both fields, since the form tells the user to give the initial concentration
  // when the saturation value is unknown.
  s.polymer_saturation = s.initial_concentration;
  return id;
}

int askmasstransfer() {
  Scenario& s = scenario;
  showmthelp();
  if (choose({considerlist, 2, " Mass Transfer Resistance ", kContinue, 2, 5, 2,
              40, 0},
             remembered.masstransfer) == 0)
    return 0;
  if (askmtc() == 1) {
    askreals({{"Mass transfer coefficient, cm/s", &s.mass_transfer_coefficient}});
    return 1;
  }
  // Zeroed before the flow questions, so a coefficient specified earlier does not remain beside
  // them.
  s.mass_transfer_coefficient = 0;
  constexpr const char* kAirVelocity = "Air flow velocity, cm/s                  ";
  // Air gets position and location questions; any other phase gets the water flow questions.
  if (s.phase == kPhaseAir) {
    s.position = static_cast<std::int16_t>(askposition());
    s.location = static_cast<std::int16_t>(asklocation());
    if (s.position == 1)
      askreals({{"Surface length, cm                       ", &s.surface_length},
                {kAirVelocity, &s.air_velocity}});
    else
      askreals({{"Surface height for vertical position, cm ", &s.surface_height},
                {kAirVelocity, &s.air_velocity}});
  } else {
    s.flow_type = static_cast<std::int16_t>(askflowtype());
    if (s.flow_type == 2)
      askreals({{"Water flow velocity, cm/s", &s.water_velocity},
                {"Plate length, cm         ", &s.plate_length}});
    else
      askreals({{"Water flow velocity, cm/s", &s.water_velocity},
                {"Pipe diameter, cm        ", &s.pipe_diameter}});
  }
  return 1;
}

int askpartitioning() {
  Scenario& s = scenario;
  showparthelp();
  s.partitioning = static_cast<std::int16_t>(
      choose({considerlist, 2, " Partitioning Effects ", kSelect, 7, 10, 2, 40,
              0},
             remembered.partitioning));
  // Asked before the menu's answer is acted on, so a solid phase gets these two questions even
  // with Do Not Consider.
  if (s.phase == kPhaseSolid) {
    // Both labels are 66 characters; the form shortens them to fit 75
    // columns with the field, as every form does.
    askreals({{"Saturation Concentration of Migrant In External Phase, g/cm3      ",
               &s.phase_saturation},
              {"Diffusion Coefficient Through External Phase, 1 to estimate, cm2/s",
               &s.phase_diffusivity}});
    // Only exactly 1 means estimate here, unlike the test in askworstcase: 2 would be kept as the
    // coefficient.
    if (s.phase_diffusivity == 1) {
      s.solid_type = static_cast<std::int16_t>(asksolidtype());
      s.phase_diffusivity = 0;
    }
    s.air_saturation = 0;
    s.water_saturation = 0;
    s.vapor_pressure = 0;
  }
  // Clears what partitionsteps may have filled on an earlier visit, but leaves phase_saturation
  // and phase_diffusivity, which a solid phase has just been asked for.
  if (s.partitioning == 0) {
    s.phase_volume = 0;
    s.surface_area = 0;
    s.partition_coefficient = 0;
    s.vapor_pressure = 0;
    s.melt_temperature = 0;
    s.octanol_water_coefficient = 0;
    s.air_saturation = 0;
    s.water_saturation = 0;
    return 0;
  }
  partitionsteps();
  return 1;
}

// Asks the same questions without the help page or the Consider menu, and leaves
// scenario.partitioning as it is.
void askpartition() { partitionsteps(); }

// Offers the polymer list again for the external solid, with its own remembered choice, so it does
// not disturb the polymer menus.
int asksolidtype() {
  return choose({polymers, 6, " Identify Solid Type ", kSelect, 11, 18, 1, 45, 1},
                remembered.solidtype);
}

int askdiffusivity() {
  return estimatemenu(" Diffusion Coefficient of Migrant In Polymer ", 21, 24,
                      2, 55, remembered.diffusivity);
}
int askmtc() {
  return estimatemenu(" Mass Transfer Coefficient ", 12, 16, 2, 40,
                      remembered.mtc);
}
int askpartcoef() {
  return estimatemenu(" Partition Coefficient ", 12, 15, 2, 40,
                      remembered.partcoef);
}
int askairconc() {
  return estimatemenu(" Migrant Concentration in Air ", 12, 15, 2, 40,
                      remembered.airconc);
}
int askwaterconc() {
  return estimatemenu(" Migrant Concentration in Water ", 12, 16, 2, 40,
                      remembered.waterconc);
}

int askposition() {
  return twomenu(" Polymer Position ", positionlist, remembered.position);
}
int asklocation() {
  return twomenu(" Polymer Location ", locationlist, remembered.location);
}
// askmasstransfer compares this result with 2 to ask for a plate length instead of a pipe
// diameter, so the order of flowlist matters.
int askflowtype() {
  return twomenu(" Flow Type ", flowlist, remembered.flowtype);
}

}  // namespace korva

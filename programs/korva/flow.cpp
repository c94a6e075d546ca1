// The spine of korva: start-up, the worst-case loop, the Consider path and
// its choice of module, the Main Menu loop, and shutdown.
#include "flow.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "pages.h"
#include "runs.h"
#include "scenario.h"
#include "toolkit/toolkit.h"

namespace korva {

namespace {

// Index chosen in the Worst Case Scenario menu. It lives as long as the
// program; after Escape it holds -1, which the menu shows as its first item.
std::int16_t worstchoice = 0;

char kContinue[] = "Continue", kWorstCase[] = "Worst Case", kQuit[] = "Quit";
char* mainitems[] = {kContinue, kWorstCase, kQuit};

void repaintmain() {
  if (!tk::mainwin_open) return;
  tk::wclear(tk::mainwin);
  tk::wframe(tk::mainwin);
  tk::wpark(tk::mainwin);
}

void popmenu(std::int16_t* sel, char** items, int count, const char* title,
             const char* footer, int top, int bottom, int left, int right) {
  tk::WINDOW w;
  tk::popmenu(w, items, count, title, footer, top, bottom, left, right, 0,
              menucolours.text, menucolours.frame, menucolours.title,
              menucolours.footer, menucolours.hi, 1, sel, -1, nullptr);
}

// The item texts are heap copies. An item whose copy could not be made is
// shown empty (strsave has already said why), and only copies that exist
// are released.
std::int16_t worstcasemenu() {
  static const char* const texts[] = {"Modify Input Values",
                                      "Consider Partitioning / Mass Transfer",
                                      "Quit"};
  std::array<char*, 3> copies{}, shown{};
  static char empty[] = "";
  for (std::size_t i = 0; i < copies.size(); ++i) {
    copies[i] = tk::strsave(texts[i]);
    shown[i] = copies[i] ? copies[i] : empty;
  }
  popmenu(&worstchoice, shown.data(), 3, " Worst Case Scenario ",
          " Press Enter To Continue ", 12, 16, 2, 45);
  for (char* copy : copies)
    if (copy) tk::strfree(copy);
  return worstchoice;
}

}  // namespace

int worstcase() {
  showworstcasepage();
  scenario.polymer_type = kPolymerNotIdentified;
  for (;;) {
    scenario.phase = static_cast<std::int16_t>(askphase());
    scenario.sides = static_cast<std::int16_t>(asksides());
    askworstcase();
    runmg23();
    switch (worstcasemenu()) {
      case 1: return 1;
      case 2: return 2;
      default: break;   // Modify Input Values, or Escape
    }
  }
}

void fluidpath() {
  int m = askmasstransfer();
  int p = askpartitioning();
  if (m == 1 && p == 1) {
    runmg17();
  } else if (m == 1) {
    askpartition();
    runmg20();
  } else if (p == 1) {
    runmg26();
  } else {
    runmg23();
  }
}

void solidpath() {
  if (askpartitioning() == 1) {
    runmg29();
  } else {
    askpartition();
    runmg31();
  }
}

int korvamain() {
  resetscenario();
  worstchoice = 0;

  tk::vinit();
  tk::setcurtype(1, 4);
  int row = 0, col = 0;
  tk::getrc(&row, &col, 0);

  menucolours = {static_cast<std::uint8_t>(tk::mkattr(0, 3, 0, 0)),
                 static_cast<std::uint8_t>(tk::mkattr(0, 3, 0, 0)),
                 static_cast<std::uint8_t>(tk::mkattr(0, 3, 0, 1)),
                 static_cast<std::uint8_t>(tk::mkattr(0, 3, 0, 1)),
                 static_cast<std::uint8_t>(tk::mkattr(4, 7, 0, 1))};
  tk::WINDOW& w = tk::mainwin;
  w = tk::WINDOW{};
  w.top = 1;
  w.bottom = 25;
  w.left = 1;
  w.right = 80;
  w.style = 1;
  std::snprintf(w.footer, sizeof w.footer, "%s",
                " KORVA: Quendal, Inc. Polymer Migration Estimation Model ");
  w.textattr = static_cast<std::uint8_t>(tk::mkattr(1, 7, 0, 0));
  w.frameattr = w.titleattr = w.footattr = w.hiattr =
      static_cast<std::uint8_t>(tk::mkattr(1, 7, 0, 1));
  tk::wopen(w);
  tk::mainwin_open = !w.failed;
  repaintmain();

  asktitle();
  showintro();
  if (worstcase() != 2) {
    std::int16_t mainchoice = 0;
    for (;;) {
      if (mainchoice == 0) {
        scenario.polymer_type = static_cast<std::int16_t>(askpolymer());
        if (scenario.phase == kPhaseSolid)
          solidpath();
        else
          fluidpath();
      }
      mainchoice = 0;
      popmenu(&mainchoice, mainitems, 3, " Main Menu ", " Press Enter To Select",
              12, 16, 2, 40);
      if (mainchoice == 1) {
        repaintmain();
        showintro();
        int next = worstcase();
        mainchoice = 0;
        if (next != 1) break;
      } else if (mainchoice != 0) {
        break;   // Quit, or Escape
      }
    }
  }

  tk::wclose(w);
  tk::mainwin_open = false;
  tk::gotorc(row, col, 0);
  return 0;
}

}  // namespace korva

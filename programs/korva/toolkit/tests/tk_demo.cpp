// A small program for the real-terminal test: the toolkit on the ncurses
// backend with a main window, a numbered list, a one-field form and a key
// echo window, each reporting what it got on the main window. Given a file
// name it shows that file in the listing viewer instead.
#include <cstdio>
#include <cstring>

#include "terminal.h"
#include "toolkit.h"
#include "viewer.h"

int main(int argc, char** argv) {
  tk::Terminal term;
  if (!term.ok()) {
    std::fprintf(stderr, "tk_demo: %s\n", term.error().c_str());
    return 1;
  }
  tk::vinit();
  tk::setcurtype(1, 4);
  tk::WINDOW& m = tk::mainwin;
  m.top = 1; m.bottom = 25; m.left = 1; m.right = 80;
  m.style = 1;
  std::snprintf(m.footer, sizeof m.footer, " Toolkit terminal test (%s) ", term.colourmode());
  m.textattr = 0x17;
  m.frameattr = m.titleattr = m.footattr = m.hiattr = 0x1F;
  tk::wopen(m);
  tk::mainwin_open = !m.failed;
  tk::wclear(m);
  tk::wframe(m);
  tk::wpark(m);
  if (argc > 1) {
    korva::viewfile(argv[1]);
    tk::mainwin_open = false;
    tk::wclose(m);
    return 0;
  }

  // A numbered list of 30 items, 10 visible.
  char text[30][16];
  char* items[30];
  for (int i = 0; i < 30; ++i) {
    std::snprintf(text[i], sizeof text[i], "Item %02d", i);
    items[i] = text[i];
  }
  tk::WINDOW list;
  std::int16_t sel = 0;
  tk::popmenu(list, items, -30, " List ", " Enter ", 3, 14, 5, 40, 0, 0x03, 0x03, 0x0B,
              0x0B, 0x4F, 1, &sel, -1, nullptr);
  char line[80];
  std::snprintf(line, sizeof line, "\nlist chose %d", sel);
  tk::notify(line);

  // One text field; the form ends with a function key.
  char buf[40] = "";
  const char* label = "Text:";
  tk::FIELD f;
  f.sval = buf;
  f.type = 'S';
  f.width = 20;
  int fk = tk::formedit(0, " Form ", " Press F1 To Continue ", 1, &label, &f);
  std::snprintf(line, sizeof line, "\nform ended by %d with [%s]", fk, buf);
  tk::notify(line);

  // Every key's code until q.
  tk::WINDOW keys;
  keys.top = 15; keys.bottom = 22; keys.left = 45; keys.right = 75;
  keys.style = 2;
  keys.textattr = 0x0E; keys.frameattr = 0x0F; keys.titleattr = 0x4F; keys.footattr = 0x4F;
  std::snprintf(keys.title, sizeof keys.title, " Keys ");
  std::snprintf(keys.footer, sizeof keys.footer, " q quits ");
  tk::wopen(keys);
  tk::wclear(keys);
  tk::wframe(keys);
  for (int n = 1;; ++n) {
    int k = tk::getkey();
    if (k == 'q') break;
    std::snprintf(line, sizeof line, "\n#%02d key %d", n, k);
    tk::wputs(keys, line);
    if (k == tk::key::Escape) tk::beep();
  }
  tk::wclose(keys);
  tk::mainwin_open = false;
  tk::wclose(m);
  return 0;
}

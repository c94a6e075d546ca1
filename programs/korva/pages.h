// The four read-only text pages of korva (introduction, worst case, and the
// help pages for mass transfer and partitioning) and the menu colours every
// choice menu and page is drawn with.
#pragma once

#include <cstdint>

namespace korva {

// Text, frame, title, footer, highlight. Set once at start by the flow.
struct MenuColours {
  std::uint8_t text = 0x03, frame = 0x03, title = 0x0B, footer = 0x0B,
               hi = 0x4F;
};
extern MenuColours menucolours;

void showintro();
void showworstcasepage();
void showmthelp();
void showparthelp();

}  // namespace korva

// popmenu: movement, paging, the ends of the list, letter and text search
// with wrap-around, marks, the numbered counter and a failed window.
#include <cstring>

#include "support.h"

using namespace tk;

namespace {

// The window edges are 1-based, while recorded screens are indexed from 0: with top 12 and bottom
// 16 the frame lies on rows 11 and 15 and the three item rows are 12 to 14. Tests may change the
// edges before run(); googletest builds a new fixture for each test, so a change does not carry
// over.
struct Menu : Toolkit {
  WINDOW w;
  std::int16_t sel = 0;
  int top = 12, bottom = 16, left = 2, right = 45;

  // A negative count asks for the numbered counter, and marks -1 means no mark column. sel goes in
  // as the item to start on and comes back as the choice or -1. The 1 before &sel has the screen
  // underneath restored, so a test of the other setting must call popmenu itself.
  void run(Items& it, int count, int marks = -1, std::uint8_t* flags = nullptr) {
    popmenu(w, it.data(), count, " Title ", " Foot ", top, bottom, left, right, 0,
            0x03, 0x03, 0x0B, 0x0B, 0x4F, 1, &sel, marks, flags);
  }
  // Text of the highlighted line at key read i, or "" when none is lit.
  std::string lit(std::size_t i) const {
    // Used as a 0-based index, the 1-based top is already the first row below the frame; bottom -
    // 1 is the lower frame row and is left out.
    for (int r = top; r < bottom - 1; ++r)
      if (mem.screens[i].cells[r][left + 1].attr == 0x4F) {
        std::string s = mem.rowat(i, r).substr(0);
        // The search works on bytes, so the set is the blank plus the UTF-8 bytes of the frame
        // character. Padding and frame go at both ends, while a blank inside an item, as in "item
        // 4", stays.
        std::size_t a = s.find_first_not_of("│ ", 0);
        std::size_t b = s.find_last_not_of("│ ");
        return a == std::string::npos ? "" : s.substr(a, b - a + 1);
      }
    return "";
  }
  std::string bottomline(std::size_t i) const { return mem.rowat(i, bottom - 1); }
};

}  // namespace

TEST_F(Menu, MovesAndStopsAtTheEndsWithAMessage) {
  Items it{"Air ", "Water ", "Solid"};
  // Shot i is taken when key i is read, so it shows the effect of the keys before it. The third
  // Down (key 2) runs into the end and its message is in shot 3; the third Up (key 5) shows in
  // shot 6.
  keys({key::Down, key::Down, key::Down, key::Up, key::Up, key::Up, key::Down, key::Enter});
  run(it, 3);
  ASSERT_EQ(mem.shots.size(), 8u);
  const char* expect[] = {"Air", "Water", "Solid", "Solid", "Water", "Air", "Air", "Water"};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(lit(i), expect[i]) << "key " << i;
  EXPECT_NE(bottomline(3).find(" Past End of Buffer "), std::string::npos)
      << "the message stays until the next key";
  EXPECT_NE(bottomline(6).find(" Past Top of Buffer "), std::string::npos);
  EXPECT_EQ(bottomline(4).find("Past"), std::string::npos) << "gone after the key";
  EXPECT_NE(bottomline(4).find(" Foot "), std::string::npos) << "frame drawn again";
  EXPECT_EQ(mem.bells, 2);
  EXPECT_EQ(sel, 1);
  EXPECT_EQ(trimmed(12), "") << "the screen under the menu is back";
}

TEST_F(Menu, InitialSelectionAndTheWayOut) {
  // Starts are 0-based, but the edges differ: -1 begins on the first item, 3, equal to the count,
  // on the last, and 4, beyond it, on the first again. Escape stores -1 whatever was lit.
  struct { std::int16_t start; int key; std::int16_t stored; const char* lit; } cases[] = {
      {-1, key::Enter, 0, "Air"},   {1, key::Enter, 1, "Water"}, {3, key::Enter, 2, "Solid"},
      {4, key::Enter, 0, "Air"},    {2, key::Escape, -1, "Solid"},
  };
  for (auto& c : cases) {
    mem.shots.clear();
    mem.screens.clear();
    Items it{"Air ", "Water ", "Solid"};
    sel = c.start;
    keys({c.key});
    run(it, 3);
    EXPECT_EQ(sel, c.stored) << "start " << c.start;
    EXPECT_EQ(lit(0), c.lit) << "start " << c.start;
  }
  EXPECT_EQ(mem.overrun, 0);
}

TEST_F(Menu, ScrollingMovesTheListOneLine) {
  Items it(6);   // 3 visible rows
  // The list scrolls only when the highlight would leave the window. The first two Ups go from
  // item 4 to item 2 inside rows showing 2 to 4; the third needs item 1 and moves the list by one.
  keys({key::Down, key::Down, key::Down, key::Down, key::Up, key::Up, key::Up, key::Escape});
  run(it, 6);
  auto visible = [&](std::size_t i) {
    std::string out;
    // Offsets count bytes: one blank, three for the frame character and one more blank put the
    // item text at 5. On the bottom line the counter follows the corner directly, hence 4 there.
    for (int r = 12; r < 15; ++r) out += mem.rowat(i, r).substr(5, 6) + "|";
    return out;
  };
  EXPECT_EQ(visible(0), "item 0|item 1|item 2|");
  EXPECT_EQ(visible(3), "item 1|item 2|item 3|");
  EXPECT_EQ(visible(4), "item 2|item 3|item 4|");
  EXPECT_EQ(lit(4), "item 4");
  EXPECT_EQ(visible(6), "item 2|item 3|item 4|");
  EXPECT_EQ(visible(7), "item 1|item 2|item 3|");
  EXPECT_EQ(lit(7), "item 1");
  EXPECT_EQ(mem.bells, 0);
}

TEST_F(Menu, NumberedListPagesAndCounts) {
  Items it(120);
  top = 1; bottom = 12;   // 10 visible rows
  keys({key::PgDn, key::PgDn, key::PgUp, key::End, key::End, key::Home, key::Home,
        key::Up, key::End, key::PgUp, key::Escape});
  run(it, -120);
  auto counter = [&](std::size_t i) { return bottomline(i).substr(4, 11); };
  // nullptr stands where a message has replaced the counter: after the second End (shot 5), the
  // second Home (7) and the Up on the first item (8). Those three keys also account for the three
  // bells.
  const char* expect[] = {"[0000/0119]", "[0010/0119]", "[0020/0119]", "[0010/0119]",
                          "[0119/0119]", nullptr,       "[0000/0119]", nullptr,
                          nullptr,       "[0119/0119]", "[0109/0119]"};
  for (std::size_t i = 0; i < 11; ++i)
    if (expect[i]) {
      EXPECT_EQ(counter(i), expect[i]) << "key " << i;
    }
  EXPECT_NE(bottomline(5).find(" Past End of Buffer "), std::string::npos);
  EXPECT_NE(bottomline(7).find(" Past Top of Buffer "), std::string::npos);
  EXPECT_EQ(mem.rowat(4, 10).substr(5, 8), "item 119");
  // End fills the window with the last page: ten rows ending at item 119 start at item 110.
  EXPECT_EQ(mem.rowat(4, 1).substr(5, 8), "item 110");
  EXPECT_EQ(mem.rowat(6, 1).substr(5, 6), "item 0");
  EXPECT_EQ(mem.bells, 3);
}

// A message on the bottom frame line stands alone there: no counter or
// footer pieces around it. When it goes, counter and footer are whole again.
TEST_F(Menu, AMessageHasTheBottomLineToItselfUntilTheNextKey) {
  auto dashes = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "─";
    return s;
  };
  const std::string pagefoot = " Keys: PgUp, PgDwn, Home, End, Up/Down Arrows, and Escape ";
  struct {
    const char* what;
    int count;   // negative: numbered
    std::string footer;
    int top, bottom, left, right;
    std::string before;   // the bottom line before the message
  } cases[] = {
      {"text page", -40, pagefoot, 2, 24, 2, 78, "└[0000/0039]" + dashes(6) + pagefoot + "┘"},
      {"menu", 3, " Press Enter To Continue ", 12, 16, 2, 45,
       "└" + dashes(17) + " Press Enter To Continue ┘"},
      {"viewer", -40, "", 2, 23, 1, 80, "└[0000/0039]" + dashes(67) + "┘"},
  };
  for (auto& c : cases) {
    mem.shots.clear();
    mem.screens.clear();
    Items it(std::abs(c.count));
    sel = 0;
    // Up on the first item raises the message. F4 then serves as a key that moves nothing, so the
    // third screen can be compared with the first unchanged.
    keys({key::Up, key::F4, key::Escape});   // F4 without a search text: no change
    popmenu(w, it.data(), c.count, " T ", c.footer.c_str(), c.top, c.bottom, c.left, c.right, 0,
            0x03, 0x03, 0x0B, 0x0B, 0x4F, 1, &sel, -1, nullptr);
    ASSERT_EQ(mem.screens.size(), 3u) << c.what;
    const int width = c.right - c.left + 1;
    // Reads cells by column rather than cutting rowat(), since the cases differ in their left edge
    // and frame characters take several bytes.
    auto line = [&](std::size_t i) {
      std::string out;
      for (int col = c.left - 1; col < c.right; ++col)
        out += toutf8(cp437(mem.screens[i].cells[c.bottom - 1][col].ch));
      return out;
    };
    // 23 is the corner and one dash, the 20 characters of the message with its blanks, and the
    // closing corner. The menu case, 44 wide, therefore has 21 dashes after the message.
    const std::string during = "└─ Past Top of Buffer " + dashes(width - 23) + "┘";
    EXPECT_EQ(line(0), c.before) << c.what;
    EXPECT_EQ(line(1), during) << c.what;
    EXPECT_EQ(line(2), c.before) << c.what << ": counter and footer come back whole";
  }
}

TEST_F(Menu, PageDownNearTheEndStopsSilentlyOnTheLast) {
  Items it(14);
  top = 1; bottom = 12;
  // From item 10 a full page would reach 20, past the last index 13, so the move is cut to 13.
  // Unlike End pressed on the last item, this rings no bell.
  keys({key::PgDn, key::PgDn, key::Escape});
  run(it, -14);
  EXPECT_EQ(bottomline(1).substr(4, 11), "[0010/0013]");
  EXPECT_EQ(bottomline(2).substr(4, 11), "[0013/0013]");
  EXPECT_EQ(mem.bells, 0);
}

TEST_F(Menu, LetterSearchWrapsAndIgnoresCase) {
  // The search begins after the current item and does not count that item as a match: 'a' from Air
  // fails, though from Solid it wraps to Air. Left has no job in the menu and ends in the same
  // "Not Found" as an unmatched letter.
  struct { std::int16_t start; int key; const char* found; int bells; } cases[] = {
      {0, 'w', "Water", 0}, {0, 'a', "Air", 1},    {2, 'a', "Air", 0},
      {1, 'S', "Solid", 0}, {0, 'x', "Air", 1},    {0, key::Left, "Air", 1},
  };
  for (auto& c : cases) {
    mem.shots.clear();
    mem.screens.clear();
    mem.bells = 0;
    Items it{"Air ", "Water ", "Solid"};
    sel = c.start;
    keys({c.key, key::Enter});
    run(it, 3);
    EXPECT_EQ(lit(1), c.found) << "key " << c.key << " from " << c.start;
    EXPECT_EQ(mem.bells, c.bells) << "key " << c.key << " from " << c.start;
    if (c.bells) {
      EXPECT_NE(bottomline(1).find(" Not Found "), std::string::npos);
    }
  }
}

TEST_F(Menu, TextSearchMatchesTheStartExactlyAndRepeats) {
  // Unlike the letter search, case matters here, so "wat" fails; "ater" fails because it is not at
  // the start. "So" from Solid matches only the current item, which does not count.
  struct { const char* text; std::int16_t start; const char* found; int bells; } cases[] = {
      {"Wat", 0, "Water", 0}, {"ater", 0, "Air", 1}, {"wat", 0, "Air", 1},
      {"Ai", 2, "Air", 0},    {"So", 2, "Solid", 1},
  };
  for (auto& c : cases) {
    mem.shots.clear();
    mem.screens.clear();
    mem.bells = 0;
    Items it{"Air ", "Water ", "Solid"};
    sel = c.start;
    keys({key::F3});
    typed(c.text);
    keys({key::F1, key::Enter});
    run(it, 3);
    // Typing the search text reads keys too, so the shot number depends on its length. The last
    // shot, taken as Enter is read, is the one showing the result.
    const std::size_t after = mem.shots.size() - 1;
    EXPECT_EQ(lit(after), c.found) << c.text;
    EXPECT_EQ(mem.bells, c.bells) << c.text;
  }
  // F4 repeats the last text; it finds the next match and wraps.
  mem.shots.clear();
  mem.screens.clear();
  Items it{"ab 1", "x", "ab 2", "y", "ab 3"};
  sel = 0;
  keys({key::F3});
  typed("ab");
  keys({key::F1, key::F4, key::F4, key::Escape});
  run(it, 5);
  const std::size_t n = mem.shots.size();
  // Counted from the end: the F3 search, starting after item 0, has found "ab 2" when the first F4
  // is read, that F4 finds "ab 3", and the second wraps to "ab 1".
  EXPECT_EQ(lit(n - 3), "ab 2");
  EXPECT_EQ(lit(n - 2), "ab 3");
  EXPECT_EQ(lit(n - 1), "ab 1");
}

TEST_F(Menu, F4WithoutASearchTextDoesNothing) {
  Items it{"Air ", "Water ", "Solid"};
  keys({key::F4, key::Enter});
  run(it, 3);
  EXPECT_EQ(sel, 0);
  EXPECT_EQ(mem.bells, 0);
}

TEST_F(Menu, MarksToggleAllAndNoneAndComeOffAtTheEnd) {
  Items it{"one", "two", "three"};
  // The flags are input and output: the 1 shows "two" marked from the start, and Space on "one"
  // sets flags[0]. The two-character mark column is in the item texts only while the menu runs.
  std::uint8_t flags[3] = {0, 1, 0};
  keys({key::Space, key::Enter});
  run(it, 3, 1, flags);
  EXPECT_EQ(mem.rowat(0, 12).substr(5, 5), "  one");
  EXPECT_EQ(mem.rowat(0, 13).substr(5, 5), "@ two");
  EXPECT_EQ(mem.rowat(1, 12).substr(5, 5), "@ one");
  EXPECT_EQ(flags[0], 1);
  EXPECT_STREQ(it.data()[0], "one");
  EXPECT_STREQ(it.data()[1], "two");

  mem.shots.clear();
  mem.screens.clear();
  // F1 marks all and F2 clears all. The 't' is typed on "two" and goes on to "three". Leaving by
  // Escape still stores the cleared flags.
  keys({key::F1, key::Down, key::F2, 't', key::Escape});
  run(it, 3, 1, flags);
  EXPECT_EQ(mem.rowat(1, 14).substr(5, 7), "@ three");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(flags[i], 0) << i;
  EXPECT_EQ(lit(4), "three") << "with marks 1 the letter is the item's third character";
  EXPECT_STREQ(it.data()[2], "three");
}

TEST_F(Menu, SpaceAndF1DoNothingWithoutMarks) {
  Items it{"one", "two"};
  // None of these may fall through to the letter search, which would ring the bell for an
  // unmatched key.
  keys({key::Space, key::F1, key::F2, key::Enter});
  run(it, 2);
  EXPECT_STREQ(it.data()[0], "one");
  EXPECT_EQ(sel, 0);
  EXPECT_EQ(mem.bells, 0);
}

TEST_F(Menu, WithoutASaveBufferNothingIsDrawnAndMinusOneIsStored) {
  Items it{"one", "two"};
  std::uint8_t flags[2] = {1, 0};
  // Starting from 1 proves that -1 is really written. A caller sees the same value as after
  // Escape.
  sel = 1;
  heapfailnth(1);
  testing::internal::CaptureStdout();
  run(it, 2, 1, flags);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(sel, -1);
  EXPECT_EQ(out, "\nMemory Allocation Error in <strnsave> ");
  for (int r = 0; r < kRows; ++r) EXPECT_EQ(trimmed(r), "") << r;
  EXPECT_STREQ(it.data()[0], "one") << "the mark column is taken off again";
  EXPECT_EQ(mem.next, 0u) << "no key read";
}

TEST_F(Menu, RestoreZeroLeavesTheMenuOnTheScreen) {
  Items it{"Air ", "Water "};
  keys({key::Down, key::Enter});
  // Called directly because run() always asks for the restore; here the argument before &sel is 0.
  // Rows 3 to 6 leave exactly two item rows.
  popmenu(w, it.data(), 2, " Ph ", "", 3, 6, 2, 20, 0, 0x03, 0x03, 0x0B, 0x0B, 0x4F, 0,
          &sel, -1, nullptr);
  EXPECT_EQ(sel, 1);
  EXPECT_EQ(rect(2, 1, 4, 19),
            "┌────── Ph ───────┐\n"
            "│ Air             │\n"
            "│ Water           │\n"
            "└─────────────────┘");
  EXPECT_EQ(attrat(4, 3), 0x4F) << "the chosen item stays lit";
}

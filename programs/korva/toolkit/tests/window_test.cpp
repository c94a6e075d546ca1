// Framed windows: frames and their titles and footers, console-style
// writing, the notice box, nesting, and a window without a save buffer.
#include "support.h"

using namespace tk;

namespace {

// Only the edges are set here; height and width stay zero until wopen derives them. The four
// attributes differ, so an attribute check can tell which part of the window painted a cell.
WINDOW framed(int top, int left, int bottom, int right, int style,
              const char* title, const char* footer) {
  WINDOW w;
  w.top = top; w.left = left; w.bottom = bottom; w.right = right;
  w.style = style;
  w.textattr = 0x17; w.frameattr = 0x1F; w.titleattr = 0x1E; w.footattr = 0x1A;
  std::snprintf(w.title, sizeof w.title, "%s", title);
  std::snprintf(w.footer, sizeof w.footer, "%s", footer);
  return w;
}

}  // namespace

using Windows = Toolkit;

TEST_F(Windows, EachFrameStyleWithTitleAndFooter) {
  struct { int style; const char* box; } cases[] = {
      {0, "┌─ Ti ─┐\n│      │\n└─── F ┘"},
      {1, "╔═ Ti ═╗\n║      ║\n╚═══ F ╝"},
      {2, "╒═ Ti ═╕\n│      │\n╘═══ F ╛"},
      {3, "   Ti   \n        \n     F  "},
  };
  // Edges 5 to 12 give a width of 8. The four-character title is offset by (8 - 2 - 4) / 2 = 1, so
  // its T falls in 0-based column 7. The footer ends just before the right corner, which puts its
  // F in column 9.
  for (auto& c : cases) {
    // Start each style on a blank screen, so no cell can pass on what an earlier case drew.
    screen() = Screen{};
    WINDOW w = framed(3, 5, 5, 12, c.style, " Ti ", " F ");
    wopen(w);
    wclear(w);
    wframe(w);
    EXPECT_EQ(rect(2, 4, 3, 8), c.box) << "style " << c.style;
    EXPECT_EQ(attrat(2, 4), 0x1F);
    EXPECT_EQ(attrat(2, 7), 0x1E) << "title letter";
    EXPECT_EQ(attrat(4, 9), 0x1A) << "footer letter";
    EXPECT_EQ(attrat(3, 5), 0x17) << "interior";
    wclose(w);
  }
}

TEST_F(Windows, LongTitleCoversTheCornerAndAOneCharacterFooterIsNotDrawn) {
  // Ten characters in a window 8 wide give a negative offset, which is clamped to 0. The title
  // then starts right after the left corner and stops on the right edge after ABCDEFG. Reading 10
  // columns also shows that nothing spills past the window.
  WINDOW w = framed(1, 1, 3, 8, 0, "ABCDEFGHIJ", "X");
  wopen(w);
  wframe(w);
  EXPECT_EQ(rect(0, 0, 3, 10), "┌ABCDEFG  \n│      │  \n└──────┘  ");
  wclose(w);
  WINDOW two = framed(1, 1, 3, 8, 0, "", "XY");
  wopen(two);
  wframe(two);
  EXPECT_EQ(rect(2, 0, 1, 8), "└────XY┘");
  wclose(two);
}

TEST_F(Windows, WputsWrapsScrollsAndExpandsTabs) {
  WINDOW w = framed(1, 1, 5, 8, 0, "", "");   // interior 3 rows x 6 columns
  wopen(w);
  wclear(w);
  wframe(w);
  // Put the cursor well outside the window, so the checks below can show that wputs leaves it
  // where it found it.
  gotorc(20, 30, 0);
  // Six characters fill the first row and g wraps. The newline then moves to the last interior
  // row, so the next one has to scroll.
  wputs(w, "abcdefgh\nij");
  EXPECT_EQ(rect(1, 1, 3, 6), "abcdef\ngh    \nij    ");
  wputs(w, "\nxyz");   // newline on the last row: interior scrolls up
  EXPECT_EQ(rect(1, 1, 3, 6), "gh    \nij    \nxyz   ");
  EXPECT_EQ(rect(0, 0, 1, 8), "┌──────┐") << "the frame does not move";
  EXPECT_EQ(screen().cur_row, 20);
  EXPECT_EQ(screen().cur_col, 30);
  // The form feed clears the interior and goes back to its top left. The tab is eight spaces, not
  // a tab stop: six fill the first row and two start the second, so X lands in its third column.
  wputs(w, "\f\tX");
  EXPECT_EQ(rect(1, 1, 3, 6), "      \n  X   \n      ");
  wclose(w);
}

TEST_F(Windows, NoticeBoxIsCentredAndBlinks) {
  WINDOW n;
  // With 20 characters, left is (80 - 20 - 4) / 2 = 28 and right is 28 + 24 = 52, a box 25 columns
  // wide.
  wnotice(n, "twenty characters!!!");
  EXPECT_EQ(n.left, 28);
  EXPECT_EQ(n.right, 52);
  EXPECT_EQ(n.top, 11);
  EXPECT_EQ(n.bottom, 14);
  EXPECT_EQ(rect(10, 27, 4, 25),
            "┌───────────────────────┐\n"
            "│twenty characters!!!   │\n"
            "│                       │\n"
            "└───────────────────────┘");
  EXPECT_EQ(attrat(10, 27), 0x87);
  EXPECT_EQ(attrat(11, 28), 0x03);
  // The cursor is parked on the bottom left corner, which is row 14, column 28 in 1-based terms.
  EXPECT_EQ(screen().cur_row, 13);
  EXPECT_EQ(screen().cur_col, 27);
  EXPECT_GE(mem.presents, 1) << "a notice is shown without waiting for a key";
  EXPECT_EQ(mem.keys.size(), 0u);
  wclose(n);
  EXPECT_EQ(trimmed(11), "");
}

TEST_F(Windows, NestedWindowsGiveBackWhatWasUnder) {
  // Each row gets its own letter, so a restore that is shifted or cut short shows up as a
  // mismatch.
  for (int r = 0; r < kRows; ++r)
    vputs(std::string(80, char('A' + r)).c_str(), 0x10 + r % 7, r, 0, 80);
  const Screen before = screen();
  WINDOW a = framed(2, 2, 20, 60, 1, " A ", "");
  WINDOW b = framed(5, 30, 12, 79, 0, " B ", " foot ");
  wopen(a); wclear(a); wframe(a);
  wputs(a, "under b");
  const std::string withA = screentext();
  wopen(b); wclear(b); wframe(b);
  EXPECT_NE(screentext(), withA);
  // The windows overlap, so they are closed in reverse order of opening: b's buffer holds part of
  // a's image, and a's holds the lettered background.
  wclose(b);
  EXPECT_EQ(screentext(), withA);
  wclose(a);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      ASSERT_EQ(screen().cells[r][c].ch, before.cells[r][c].ch) << r << ',' << c;
      ASSERT_EQ(screen().cells[r][c].attr, before.cells[r][c].attr) << r << ',' << c;
    }
  EXPECT_EQ(screen().cur_start, 2);
  EXPECT_EQ(screen().cur_end, 7);
}

TEST_F(Windows, RestoreZeroLeavesTheImage) {
  WINDOW w = framed(1, 1, 3, 10, 0, " m ", "");
  wopen(w); wclear(w); wframe(w);
  // This has to follow wopen, which sets restore back to 1.
  w.restore = 0;
  wclose(w);
  EXPECT_EQ(rect(0, 0, 1, 10), "┌── m ───┐");
  EXPECT_EQ(w.buffer, nullptr) << "the save buffer is released all the same";
}

TEST_F(Windows, WithoutASaveBufferTheWindowIsFailedAndCloseDoesNothing) {
  openmain();
  WINDOW w = framed(5, 5, 10, 30, 0, "", "");
  // The next allocation is the save buffer that wopen asks for, so that is the request that fails.
  heapfailnth(1);
  wopen(w);
  EXPECT_EQ(w.failed, 1);
  EXPECT_EQ(w.buffer, nullptr);
  EXPECT_EQ(rect(2, 1, 1, 38), "Memory Allocation Error in <strnsave> ");
  wframe(w);   // drawn anyway by a careless caller ...
  const std::string drawn = screentext();
  wclose(w);   // ... and closing it neither restores nor frees
  EXPECT_EQ(screentext(), drawn);
  WINDOW n;
  heapfailnth(1);
  // The geometry is worked out before the buffer is requested and drawing does not depend on it.
  // Four characters give left 36, so the text starts in 0-based column 36.
  wnotice(n, "busy");   // the notice box is drawn even so
  EXPECT_EQ(n.failed, 1);
  EXPECT_EQ(rect(11, 36, 1, 4), "busy");
  closemain();
}

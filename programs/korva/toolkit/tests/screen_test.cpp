// The cell buffer, BIOS-style operations, code page 437 table and the
// saved-value helpers with their failure messages.
#include <cstring>
#include <set>

#include "support.h"

using namespace tk;

// Code 0 is left out of the count because it is shown as a blank, the same as 0x20. The ASCII
// check stops before 0x7F, which has a picture of its own in this code page.
TEST(Cp437, TableIsAOneToOneMapOfTheCodePage) {
  std::set<char32_t> seen;
  for (int i = 1; i < 256; ++i) seen.insert(cp437(static_cast<std::uint8_t>(i)));
  EXPECT_EQ(seen.size(), 255u) << "two codes share one character";
  for (int i = 0x20; i < 0x7F; ++i) EXPECT_EQ(cp437(static_cast<std::uint8_t>(i)), char32_t(i));
  struct { std::uint8_t code; const char* utf8; } rows[] = {
      {0x10, "►"}, {0x11, "◄"}, {0xB3, "│"}, {0xBA, "║"}, {0xBB, "╗"}, {0xBC, "╝"},
      {0xBE, "╛"}, {0xBF, "┐"}, {0xC0, "└"}, {0xC4, "─"}, {0xC8, "╚"}, {0xC9, "╔"},
      {0xCD, "═"}, {0xD4, "╘"}, {0xD5, "╒"}, {0xD9, "┘"}, {0xDA, "┌"}, {0xB8, "╕"},
      {0xB0, "░"}, {0xDB, "█"}, {0xE1, "ß"}, {0xFE, "■"}, {0x00, " "}, {0x7F, "⌂"},
  };
  // The code is cast to int so that a failure prints a number and not a raw character.
  for (auto& r : rows) EXPECT_EQ(toutf8(cp437(r.code)), r.utf8) << int(r.code);
}

using Bios = Toolkit;

// Four characters from column 78 fill columns 78 and 79 and go on in columns 0 and 1 of the next
// row. From the last cell of the screen only one of ten is written.
TEST_F(Bios, PutchaWritesFromTheCursorWithoutMovingIt) {
  gotorc(3, 78, 0);
  putcha('x', 4, 0x1E, 0);
  EXPECT_EQ(rect(3, 76, 1, 4), "  xx");
  EXPECT_EQ(rect(4, 0, 1, 3), "xx ");   // runs on into the next row
  EXPECT_EQ(attrat(4, 1), 0x1E);
  int r, c;
  getrc(&r, &c, 0);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(c, 78);
  gotorc(24, 79, 0);
  putcha('z', 10, 0x07, 0);   // stops at the end of the screen
  EXPECT_EQ(rect(24, 79, 1, 1), "z");
}

TEST_F(Bios, ScrollMovesOneLineOrClears) {
  for (int r = 0; r < 5; ++r) vputs(std::string(10, char('a' + r)).c_str(), 0x07, r, 0, 10);
  // Both corners belong to the rectangle: rows 1 to 3, columns 2 to 5. The c and d pieces move up
  // one row, row 3 is blanked with the new attribute, and cells outside the rectangle keep their
  // text and colour.
  scrollup(1, 2, 3, 5, 1, 0x30);
  EXPECT_EQ(rect(0, 0, 5, 8), "aaaaaaaa\nbbccccbb\nccddddcc\ndd    dd\neeeeeeee");
  EXPECT_EQ(attrat(3, 2), 0x30);
  EXPECT_EQ(attrat(3, 1), 0x07);
  // Scrolling down brings the c and d pieces back to their own rows. The b piece was lost in the
  // first scroll, so row 1 has a gap.
  scrolldn(1, 2, 3, 5, 1, 0x40);
  EXPECT_EQ(rect(0, 0, 5, 8), "aaaaaaaa\nbb    bb\ncccccccc\ndddddddd\neeeeeeee");
  EXPECT_EQ(attrat(1, 3), 0x40);
  scrollup(0, 0, 1, 3, 0, 0x07);   // any count but 1 clears
  // Row 1 already had blanks in columns 2 to 5; clearing columns 0 to 3 makes that six in a row.
  EXPECT_EQ(rect(0, 0, 3, 8), "    aaaa\n      bb\ncccccccc");
}

// An ordinary key gives its ASCII code. An extended key has ASCII 0 and gives its negated scan
// code, so F10 is -68. readkey hands over the pair itself, as for Del: 0 and 83.
TEST_F(Bios, GetkeyGivesAsciiOrMinusTheScanCode) {
  keys({'a', key::Enter, key::F10, key::Del, key::Escape});
  EXPECT_EQ(getkey(), 'a');
  EXPECT_EQ(getkey(), 13);
  EXPECT_EQ(getkey(), -68);
  std::uint8_t k[2];
  readkey(k);
  EXPECT_EQ(k[0], 0);
  EXPECT_EQ(k[1], 83);
  EXPECT_EQ(getkey(), 27);
  EXPECT_EQ(mem.overrun, 0);
  // Past its end the script keeps a test from hanging by giving Escape, and counts the read in
  // overrun.
  EXPECT_EQ(getkey(), key::Escape);   // script exhausted
  EXPECT_EQ(mem.overrun, 1);
  // Five scripted keys and the one past the end make six reads.
  EXPECT_GE(mem.presents, 6) << "every key read shows the screen first";
}

TEST_F(Bios, VsaveAndVrestRoundTripARectangle) {
  vputs("0123456789", 0x1F, 5, 10, 80);
  vputs("abcdefghij", 0x2E, 6, 10, 80);
  // Three columns, two rows and two bytes a cell, character first and then attribute. Unlike in
  // scrollup, the bottom and right bounds are not part of the rectangle: 5 to 7 means rows 5 and
  // 6. The second row starts at byte 3 * 2 = 6.
  std::uint8_t buf[3 * 2 * 2];
  vsave(5, 12, 7, 15, buf);
  EXPECT_EQ(buf[0], '2');
  EXPECT_EQ(buf[1], 0x1F);
  EXPECT_EQ(buf[6], 'c');
  EXPECT_EQ(buf[7], 0x2E);
  // The whole screen is cleared, so whatever is read back below can only have come from buf.
  scrollup(0, 0, 24, 79, 0, 0x07);
  vrest(5, 12, 7, 15, buf);
  EXPECT_EQ(rect(5, 10, 2, 6), "  234 \n  cde ");
  EXPECT_EQ(attrat(6, 14), 0x2E);
}

// The limit of 5 covers columns 3 to 7; column 8 keeps its old attribute.
TEST_F(Bios, VputsStopsAtMaxAndLeavesTheCursor) {
  gotorc(1, 1, 0);
  vputs("Hello, world", 0x4F, 2, 3, 5);
  EXPECT_EQ(rect(2, 3, 1, 8), "Hello   ");
  EXPECT_EQ(attrat(2, 7), 0x4F);
  EXPECT_EQ(attrat(2, 8), 0x07);
  EXPECT_EQ(screen().cur_row, 1);
}

// ------------------------------------------------------------ saved values

using SavedValues = Toolkit;

// A string takes its length plus the ending zero, but at least 4 bytes: "ab" needs 3 and gets 4,
// "abcd" gets 5. strnsave has the same minimum, and strnfree must be given the size that was asked
// for, here 0.
TEST_F(SavedValues, BlockSizesFollowTheirKind) {
  struct { const char* s; long size; } strings[] = {{"", 4}, {"ab", 4}, {"abc", 4},
                                                    {"abcd", 5}, {"0123456789", 11}};
  for (auto& c : strings) {
    char* p = strsave(c.s);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, c.s);
    EXPECT_EQ(heapinuse() - heap0, c.size) << '"' << c.s << '"';
    EXPECT_EQ(strfree(p), 0);
    EXPECT_EQ(heapinuse(), heap0);
  }
  void* z = strnsave(0);
  EXPECT_EQ(heapinuse() - heap0, 4);
  EXPECT_EQ(strnfree(z, 0), 0);
  auto* big = static_cast<std::uint8_t*>(strnsave(4000));
  EXPECT_EQ(heapinuse() - heap0, 4000);
  // The block must come back filled with zeros.
  int nonzero = 0;
  for (int i = 0; i < 4000; ++i) nonzero += big[i] != 0;
  EXPECT_EQ(nonzero, 0);
  EXPECT_EQ(strnfree(big, 4000), 0);
  char** arr = strpsave(5000);
  EXPECT_EQ(heapinuse() - heap0, long(5000 * sizeof(char*)));
  EXPECT_EQ(strpfree(arr, 5000), 0);
  // A null pointer is refused with a nonzero result, which differs between the two functions.
  EXPECT_EQ(strfree(nullptr), 1);
  EXPECT_EQ(strpfree(nullptr, 10), -2);
}

// The main window is open so that the messages land on the screen, where screentext() can find
// them. A refused release leaves the block in use, so each one is released again with the right
// size.
TEST_F(SavedValues, ReleaseOfTheWrongSizeIsRefusedAndReported) {
  openmain();
  char* p = strsave("abcdef");
  p[2] = '\0';   // the string got shorter: strfree now computes 4 bytes, not 7
  EXPECT_NE(strfree(p), 0);
  EXPECT_NE(screentext().find("Memory Allocation Error in <strfree>"), std::string::npos);
  // With the character back, the computed size is 7 again and matches the block.
  p[2] = 'c';
  EXPECT_EQ(strfree(p), 0);
  void* b = strnsave(100);
  EXPECT_NE(strnfree(b, 99), 0);
  EXPECT_NE(screentext().find("Memory Allocation Error in <strnfree>"), std::string::npos);
  EXPECT_EQ(strnfree(b, 100), 0);
  char** a = strpsave(3);
  EXPECT_NE(strpfree(a, 4), 0);
  EXPECT_EQ(strpfree(a, 3), 0);
  closemain();
}

// The casts give the three calls one function type, so they fit in one table. Failures are
// switched on only around the call and its capture.
TEST_F(SavedValues, FailuresGiveAnEmptyPointerAndTheirMessageOnStdout) {
  struct { const char* message; void* (*get)(); } cases[] = {
      {"\nMemory Allocation Error in <strsave> ", [] { return (void*)strsave("x"); }},
      {"\nMemory Allocation Error in <strnsave> ", [] { return strnsave(10); }},
      {"\nMemory Allocation Error in <strpsave> ", [] { return (void*)strpsave(10); }},
  };
  for (auto& c : cases) {
    heapfailall(true);
    testing::internal::CaptureStdout();
    void* p = c.get();
    std::string out = testing::internal::GetCapturedStdout();
    heapfailall(false);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(out, c.message);
  }
  EXPECT_EQ(heapinuse(), heap0);
}

// The fourth request succeeds, so the failure does not last. c is null and is left out of the
// release at the end.
TEST_F(SavedValues, TheNthRequestFails) {
  heapfailnth(3);
  testing::internal::CaptureStdout();
  char* a = strsave("a");
  char* b = strsave("b");
  char* c = strsave("c");
  char* d = strsave("d");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_NE(d, nullptr) << "only the third request fails";
  EXPECT_EQ(out, "\nMemory Allocation Error in <strsave> ");
  strfree(a); strfree(b); strfree(d);
}

TEST_F(SavedValues, MessagesGoToTheMainWindowWhenItIsOpen) {
  // The window is opened before failures are switched on, because mainwin_open is set only if
  // wopen succeeded, and without it the message would go to stdout.
  openmain();
  heapfailall(true);
  testing::internal::CaptureStdout();
  EXPECT_EQ(strsave("x"), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  heapfailall(false);
  EXPECT_EQ(out, "");
  // The leading newline moves to row 3; the text starts at column 2.
  EXPECT_EQ(rect(2, 0, 1, 40), "║Memory Allocation Error in <strsave>   ");
  // 0x17 is the text attribute that openmain gives the window.
  EXPECT_EQ(attrat(2, 1), 0x17);
  closemain();
}

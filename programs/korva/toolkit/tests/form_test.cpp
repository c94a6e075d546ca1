// formedit and editfield: placement, refused values, function keys, the
// editing keys, and values that keep their exact stored value when left
// unchanged although the field is too narrow for all their digits.
#include <cstring>

#include "support.h"

using namespace tk;

namespace {

struct Form : Toolkit {
  double a = 0, b = 0;
  std::int16_t k = 0;
  char text[80] = "";

  int twofields(int pos) {
    const char* labels[] = {"Alpha:", "B:"};
    FIELD f[2];
    f[0].dval = &a; f[0].type = 'D'; f[0].width = 10;
    f[1].dval = &b; f[1].type = 'D'; f[1].width = 8;
    return formedit(pos, "", " Press F1 To Continue ", 2, labels, f);
  }
  // The 0-based text of the current field as it was at key read i.
  std::string fieldat(std::size_t i, int row, int col, int width) const {
    std::string s;
    for (int c = col; c < col + width; ++c) s += char(mem.screens[i].cells[row][c].ch);
    return s;
  }
};

}  // namespace

TEST_F(Form, PlacementForEachPosition) {
  // maxw = 6 + 10 + 4 = 20, two fields: four rows.
  struct { int pos, top, left, bottom, right; } cases[] = {
      {0, 11, 30, 14, 50}, {1, 1, 1, 4, 21},    {2, 1, 60, 4, 80},
      {3, 22, 1, 25, 21},  {4, 22, 60, 25, 80}, {5, 11, 1, 14, 21},
      {6, 11, 60, 14, 80}, {7, 1, 30, 4, 50},   {8, 22, 30, 25, 50},
      {9, 11, 30, 14, 50}, {-3, 11, 30, 14, 50},
  };
  for (auto& c : cases) {
    mem.screens.clear();
    mem.shots.clear();
    a = b = 1.5;
    keys({key::F1});
    EXPECT_EQ(twofields(c.pos), key::F1);
    ASSERT_EQ(mem.screens.size(), 1u);
    const Screen& s = mem.screens[0];
    EXPECT_EQ(s.cells[c.top - 1][c.left - 1].ch, 0xDA) << "pos " << c.pos;
    EXPECT_EQ(s.cells[c.bottom - 1][c.right - 1].ch, 0xD9) << "pos " << c.pos;
    EXPECT_EQ(s.cells[c.top][c.left].ch, 'A') << "pos " << c.pos;
    EXPECT_EQ(s.cells[c.top][c.left].attr, 0x0E);
    EXPECT_EQ(s.cells[c.bottom - 1][c.right - 2].attr, 0x4F) << "footer";
    EXPECT_EQ(s.cells[c.top][c.left + 7].ch, 0x10) << "marker one blank after the label";
    EXPECT_EQ(s.cells[c.top][c.left + 18].ch, 0x11);
    EXPECT_EQ(trimmed(c.top - 1), "") << "the screen comes back";
  }
}

TEST_F(Form, OneFieldFormIsFourRowsHigh) {
  const char* labels[] = {"Run Title:"};
  FIELD f;
  f.sval = text; f.type = 'S'; f.width = 59;
  keys({key::F1});
  formedit(0, "", " Press F1 To Continue ", 1, labels, &f);
  const Screen& s = mem.screens[0];
  EXPECT_EQ(s.cells[11][2].ch, 0xDA);   // top 12, left 3
  EXPECT_EQ(s.cells[14][75].ch, 0xD9);  // bottom 15, right 76
  EXPECT_EQ(mem.rowat(0, 13).substr(2, 3), "│");
  EXPECT_EQ(mem.rowat(0, 13).find_first_not_of(" ", 5), mem.rowat(0, 13).rfind("│"))
      << "the third row is empty";
}

TEST_F(Form, RealFieldRefusesZeroEmptyAndNonNumbers) {
  const char* labels[] = {"Value:"};
  FIELD f;
  f.dval = &a; f.type = 'D'; f.width = 10;
  keys({key::Enter});                              // empty: refused
  typed("abc"); keys({key::F1});                  // not a number: refused
  keys({key::Escape}); typed("0"); keys({key::F2});  // zero: refused
  keys({key::Escape}); typed("-4"); keys({key::F2}); // negative: refused
  // Beyond the doubles, or infinity spelled out: no deck can carry it.
  keys({key::Escape}); typed("1e999"); keys({key::F2});
  keys({key::Escape}); typed("inf"); keys({key::F2});
  keys({key::Escape}); typed("2.5e-3"); keys({key::Down});
  keys({key::F3});
  EXPECT_EQ(formedit(0, "", "", 1, labels, &f), key::F3);
  EXPECT_EQ(a, 0.0025);
  EXPECT_EQ(mem.bells, 6);
  EXPECT_EQ(mem.overrun, 0);
  // The stored value was shown again as 0.0025 once the field was left.
  const std::size_t last = mem.screens.size() - 1;
  int row = -1, col = -1;
  for (int r = 0; r < kRows && row < 0; ++r)
    for (int c = 0; c < kCols; ++c)
      if (mem.screens[last].cells[r][c].ch == 0x10) { row = r; col = c; break; }
  ASSERT_GE(row, 0);
  EXPECT_EQ(fieldat(last, row, col + 1, 10), "0.0025    ");
}

// The form opens in insert mode at the start of the text, so typing into a
// filled field runs the new text into the old: 2e-9 typed before 0.99 reads
// "2e-90.99", which atof would take as 2e-90. A real field whose text is
// not one whole number, blanks aside, is refused exactly as 0 is: bell, the
// field shown empty and edited again, F1 refused meanwhile.
TEST_F(Form, RealFieldTakesOnlyTextThatIsOneWholeNumber) {
  struct {
    bool emptied;        // Escape first; else typed before the 0.99 it holds
    const char* text;
    int key;             // the key that leaves the field
  } refused[] = {
      {false, "2e-9", key::Enter}, {false, "2e-9", key::F1},  {false, "5.", key::Enter},
      {false, "1 ", key::Enter},   {false, "e", key::F1},     {true, "1abc", key::Enter},
      {true, "1e5x", key::F1},     {true, "1e", key::Enter},  {true, "0x10", key::Enter},
      {true, "nan", key::Enter},   {true, "1.2.3", key::Enter}, {true, "--1", key::Enter},
      // Wider than a deck's ten columns: read back as another number.
      {true, "1e-100", key::Enter}, {true, "1e100", key::Enter}, {true, "1e-300", key::F1},
      {true, "9.99996e99", key::Enter},  // rounds to 1.0000E+100
  };
  const char* labels[] = {"Value:"};
  FIELD f;
  f.dval = &a; f.type = 'D'; f.width = 10;
  // The field's text at key read i, from just after its left marker.
  auto shown = [&](std::size_t i) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        if (mem.screens[i].cells[r][c].ch == 0x10) return fieldat(i, r, c + 1, 10);
    return std::string("no field");
  };
  for (auto& c : refused) {
    mem.screens.clear();
    mem.shots.clear();
    mem.bells = 0;
    a = 0.99;
    if (c.emptied) keys({key::Escape});
    typed(c.text);
    keys({c.key});
    // Refused: the field is edited again, empty; 3 and F2 end the form.
    typed("3");
    keys({key::F2});
    EXPECT_EQ(formedit(0, "", "", 1, labels, &f), key::F2) << c.text;
    EXPECT_EQ(a, 3.0) << c.text;
    EXPECT_EQ(mem.bells, 1) << c.text;
    EXPECT_EQ(shown(mem.screens.size() - 1), "3         ") << c.text;
  }
  EXPECT_EQ(mem.overrun, 0);

  // Whole numbers, with blanks around them, are taken as before.
  struct {
    const char* text;
    double stored;
  } whole[] = {
      {"2e-9", 2e-9},   {" 7 ", 7},       {"+4.5E+02", 450}, {".5", 0.5},
      {"5.", 5},        {"1.25e-3", 0.00125}, {"\t12\t", 12},
      {"1e-99", 1e-99}, {"9.9999e99", 9.9999e99},  // the widest a deck holds
  };
  for (auto& c : whole) {
    mem.screens.clear();
    mem.shots.clear();
    mem.bells = 0;
    a = 0.99;
    keys({key::Escape});
    typed(c.text);
    keys({key::F1});
    EXPECT_EQ(formedit(0, "", "", 1, labels, &f), key::F1) << c.text;
    EXPECT_EQ(a, c.stored) << c.text;
    EXPECT_EQ(mem.bells, 0) << c.text;
  }
}

// Escape cannot leave a form, so a script that runs out inside one must end
// the test with an error rather than wait for ever.
TEST_F(Form, UnderScriptedFormFailsInsteadOfHanging) {
  keys({key::Enter});
  EXPECT_THROW(twofields(0), std::runtime_error);
  EXPECT_GT(mem.overrun, MemoryBackend::kOverrunLimit);
  // The abandoned form released its window (the fixture checks the heap).
}

TEST_F(Form, IntegerFieldRefusesZero) {
  const char* labels[] = {"Count:"};
  FIELD f;
  f.ival = &k; f.type = 'I'; f.width = 4;
  typed("0"); keys({key::Enter});
  keys({key::Escape}); typed("12"); keys({key::F1});
  EXPECT_EQ(formedit(0, "", "", 1, labels, &f), key::F1);
  EXPECT_EQ(k, 12);
  EXPECT_EQ(mem.bells, 1);
}

TEST_F(Form, FunctionKeysRefusedWhileAFieldHoldsZero) {
  typed("3"); keys({key::F1});    // b still 0: refused, stays on field 0
  keys({key::F1});                // field 0 unchanged (3): still refused
  keys({key::Down}); typed("4"); keys({key::F5});
  EXPECT_EQ(twofields(8), key::F5);
  EXPECT_EQ(a, 3.0);
  EXPECT_EQ(b, 4.0);
  EXPECT_EQ(mem.bells, 2);
}

TEST_F(Form, MovesBetweenFields) {
  a = 1; b = 2;
  keys({key::Up,                      // first field: bell, no move
        key::Down, key::Down,         // wraps back to the first
        key::PgDn, key::Escape});     // the last field, emptied
  typed("7"); keys({key::PgUp, key::Escape});
  typed("6"); keys({key::F1});
  EXPECT_EQ(twofields(0), key::F1);
  EXPECT_EQ(a, 6.0);
  EXPECT_EQ(b, 7.0);
  EXPECT_EQ(mem.bells, 1);
}

TEST_F(Form, ValueTooLongForItsFieldKeepsItsDigits) {
  struct { double value; int width; const char* shown; } cases[] = {
      {1.23456e-09, 8, "1.23e-09"},   {1.23456e-09, 10, "1.2346e-09"},
      {12345678, 10, "1.2346e+07"},   {0.0001, 8, "0.0001  "},
      {1.5e-09, 8, "1.5e-09 "},       {123.456789, 8, "123.4568"},
  };
  for (auto& c : cases) {
    mem.screens.clear();
    mem.shots.clear();
    const char* labels[] = {"D:"};
    FIELD f;
    a = c.value;
    f.dval = &a; f.type = 'D'; f.width = static_cast<std::uint8_t>(c.width);
    keys({key::Enter, key::F1});   // passes through the field twice, unchanged
    EXPECT_EQ(formedit(0, "", "", 1, labels, &f), key::F1);
    EXPECT_EQ(a, c.value) << "an untouched value keeps every digit";
    int row = -1, col = -1;
    for (int r = 0; r < kRows && row < 0; ++r)
      for (int cc = 0; cc < kCols; ++cc)
        if (mem.screens[0].cells[r][cc].ch == 0x10) { row = r; col = cc; break; }
    ASSERT_GE(row, 0);
    EXPECT_EQ(fieldat(0, row, col + 1, c.width), c.shown) << c.value;
  }
  // An edit of the shown digits is taken as typed.
  const char* labels[] = {"D:"};
  FIELD f;
  a = 1.23456e-09;
  f.dval = &a; f.type = 'D'; f.width = 8;
  keys({key::End, key::Backspace});
  typed("8");
  keys({key::F1});
  formedit(0, "", "", 1, labels, &f);
  EXPECT_EQ(a, 1.23e-08);
}

TEST_F(Form, TextFieldIsStoredAsTyped) {
  const char* labels[] = {"Run Title:"};
  FIELD f;
  std::strcpy(text, "old");
  f.sval = text; f.type = 'S'; f.width = 59;
  keys({key::End});
  typed(" run 2");
  keys({key::F1});
  formedit(0, "", " Press F1 To Continue ", 1, labels, &f);
  EXPECT_STREQ(text, "old run 2");
}

TEST_F(Form, WithoutAWindowTheFormReportsAndReturnsZero) {
  gotorc(7, 9, 0);
  heapfailnth(1);
  testing::internal::CaptureStdout();
  a = b = 1;
  int r = twofields(0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r, 0);
  EXPECT_EQ(out, "\nMemory Allocation Error in <strnsave> \n\nERROR READING ARGUMENTS");
  EXPECT_EQ(mem.next, 0u);
  EXPECT_EQ(screen().cur_row, 7);
  EXPECT_EQ(screen().cur_col, 9);
  const char* none[] = {"x"};
  EXPECT_EQ(formedit(0, "", "", 0, none, nullptr), 0);
}

// ------------------------------------------------------------ editfield

namespace {

struct Edit : Toolkit {
  char buf[81] = "";
  // Field on row 5 between the markers at columns 10 and 16: 5 characters.
  int edit(const char* start, const char* allowed = "") {
    std::strcpy(buf, start);
    return editfield(5, 10, 16, buf, allowed, 0);
  }
};

}  // namespace

TEST_F(Edit, KeysTable) {
  struct { const char* start; std::vector<int> keys; const char* result; int bells; } cases[] = {
      {"", {'a', 'b', 'c', 'd', 'e', 'f'}, "abcde", 1},          // full in insert mode
      {"abc", {'x'}, "xabc", 0},                                 // inserts at the start
      {"abc", {key::Ins, 'x', 'y'}, "xyc", 0},                   // overtype
      {"abc", {key::Ins, key::End, 'x'}, "abc", 1},              // overtype after the end
      {"abc", {key::Ins, key::Ins, key::End, 'x'}, "abcx", 0},   // Ins twice: insert again
      {"abc", {key::Escape, 'z'}, "z", 0},                       // Escape empties, goes on
      {"abc", {key::Del}, "bc", 0},
      {"abc", {key::End, key::Del}, "abc", 1},
      {"", {key::Del}, "", 1},
      {"abc", {key::Backspace}, "abc", 1},                       // at the start
      {"abc", {key::End, key::Backspace}, "ab", 0},
      {"abc", {key::Right, key::Right, key::Backspace}, "ac", 0},
      {"abc", {key::Left}, "abc", 1},
      {"abc", {key::End, key::Right}, "abc", 1},
      {"abc", {key::Right, key::Home, 'q'}, "qabc", 0},
      {"abcdefgh", {}, "abcde", 0},                              // loading stops silently
  };
  for (auto& c : cases) {
    mem.bells = 0;
    mem.keys = c.keys;
    mem.keys.push_back(key::Enter);
    mem.next = 0;
    EXPECT_EQ(edit(c.start), key::Enter) << c.start;
    EXPECT_STREQ(buf, c.result) << c.start << " +" << c.keys.size() << " keys";
    EXPECT_EQ(mem.bells, c.bells) << c.start << " -> " << c.result;
  }
}

TEST_F(Edit, EndingKeysAreReturned) {
  for (int k : {key::Enter, key::Up, key::Down, key::PgUp, key::PgDn, key::F1, key::F10}) {
    mem.keys = {k};
    mem.next = 0;
    EXPECT_EQ(edit("1"), k);
  }
  EXPECT_EQ(mem.overrun, 0);
}

TEST_F(Edit, AllowedCharacters) {
  mem.keys = {'a', '7', key::Enter};
  EXPECT_EQ(edit("12x4", "0123456789"), key::Enter);
  EXPECT_STREQ(buf, "712");
  EXPECT_EQ(mem.bells, 2) << "one for loading the x, one for typing the a";
}

TEST_F(Edit, MarkersTextAttributesAndCursorShape) {
  gotorc(20, 3, 0);
  mem.keys = {key::Ins, key::Right, key::Enter};
  edit("ab");
  const Screen& s0 = mem.screens[0];
  EXPECT_EQ(s0.cells[5][10].ch, 0x10);
  EXPECT_EQ(s0.cells[5][10].attr, 0x0C);
  EXPECT_EQ(s0.cells[5][16].ch, 0x11);
  EXPECT_EQ(s0.cells[5][16].attr, 0x0C);
  EXPECT_EQ(s0.cells[5][11].ch, 'a');
  EXPECT_EQ(s0.cells[5][11].attr, 0x0F);
  EXPECT_EQ(s0.cells[5][15].attr, 0x0F);
  EXPECT_EQ(s0.cur_row, 5);
  EXPECT_EQ(s0.cur_col, 11);
  EXPECT_EQ(s0.cur_start, 2);
  EXPECT_EQ(mem.screens[1].cur_start, 6) << "overtype shape";
  EXPECT_EQ(mem.screens[2].cur_col, 12);
  EXPECT_EQ(rect(5, 10, 1, 7), " ab    ");
  EXPECT_EQ(attrat(5, 10), 0x07);
  EXPECT_EQ(attrat(5, 16), 0x07);
  EXPECT_EQ(screen().cur_row, 20) << "cursor put back";
  EXPECT_EQ(screen().cur_col, 3);
}

TEST_F(Edit, DisplayModeReadsNoKey) {
  std::strcpy(buf, "abc");
  EXPECT_EQ(editfield(5, 10, 16, buf, "", 1), 0);
  EXPECT_EQ(mem.next, 0u);
  EXPECT_EQ(rect(5, 10, 1, 7), " abc   ");
  EXPECT_EQ(attrat(5, 11), 0x0F);
}

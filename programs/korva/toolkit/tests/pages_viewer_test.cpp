// The four text pages and the listing viewer, on the memory backend.
#include <cstdio>
#include <fstream>

#include "pages.h"
#include "support.h"
#include "viewer.h"

using namespace tk;

namespace {

// The tests run a page or viewer to its end with scripted keys and then look back at mem.screens,
// where Recorder has stored a copy of the screen at each key read. Shot 0 is therefore the window
// as first shown, and shot n is the screen after n keys have been handled.
struct Pages : Toolkit {
  // Text of a 0-based row from column c on, trailing blanks and frame cut.
  std::string textat(std::size_t shot, int row, int col) const {
    // Blanks and the frame character 0xB3 are cut in any mix, so text followed by padding, the
    // frame and the blanks outside it comes back bare. An empty line gives "".
    std::string s;
    for (int c = col; c < kCols; ++c) s += char(mem.screens[shot].cells[row][c].ch);
    while (!s.empty() && (s.back() == ' ' || s.back() == char(0xB3))) s.pop_back();
    return s;
  }
  std::string counter(std::size_t shot, int row, int col) const {
    // The counter is always 11 characters wide: brackets, a slash and two four-digit numbers, as
    // in "[0000/0039]".
    std::string s;
    for (int c = col; c < col + 11; ++c) s += char(mem.screens[shot].cells[row][c].ch);
    return s;
  }
};

}  // namespace

// Each page is shown with the keys End and Escape, which gives two shots: the page at its top and
// the page at its last line.
TEST_F(Pages, EachPageHasItsTitleLinesAndFooter) {
  struct {
    void (*show)();
    const char* title;
    int lines;
    const char* first;
    const char* last;
  } pages[] = {
      {korva::showintro, " Introductory Screen ", 40,
       "This model estimates the migration of a chemical substance from",
       "polymer that migrates) after a specified duration."},
      {korva::showworstcasepage, " Worst Case Scenario ", 16, "",
       "reduce the fraction migrated estimate."},
      {korva::showmthelp, " Mass Transfer Resistance ", 23, "", "     not known"},
      {korva::showparthelp, " Partitioning ", 20, "", "       not known"},
  };
  for (auto& p : pages) {
    // The shots start again at 0 for each page. The key script is left alone, because keys() only
    // appends to it and reading goes on from where the last page stopped.
    mem.screens.clear();
    mem.shots.clear();
    keys({key::End, key::Escape});
    p.show();
    ASSERT_EQ(mem.screens.size(), 2u) << p.title;
    // Window rows 2..24 and columns 2..78: 21 lines from screen row 3.
    EXPECT_EQ(mem.screens[0].cells[1][1].ch, 0xDA) << p.title;
    EXPECT_EQ(mem.screens[0].cells[23][77].ch, 0xD9) << p.title;
    EXPECT_NE(mem.rowat(0, 1).find(p.title), std::string::npos);
    EXPECT_NE(mem.rowat(0, 23).find(" Keys: PgUp, PgDwn, Home, End, Up/Down Arrows, and Escape "),
              std::string::npos);
    // The counter shows the 0-based index of the chosen line and the highest index, not the number
    // of lines: 40 lines give "[0000/0039]" at first and "[0039/0039]" after End.
    char want[32];
    std::snprintf(want, sizeof want, "[0000/%04d]", p.lines - 1);
    EXPECT_EQ(counter(0, 23, 2), want) << p.title;
    std::snprintf(want, sizeof want, "[%04d/%04d]", p.lines - 1, p.lines - 1);
    EXPECT_EQ(counter(1, 23, 2), want) << p.title;
    EXPECT_EQ(textat(0, 2, 3), p.first) << p.title;
    // A page of 21 lines or more ends on the last window row, a shorter one on its own last line:
    // 40 lines give row 22, 16 lines give row 17.
    const int lastrow = 2 + std::min(p.lines, 21) - 1;
    EXPECT_EQ(textat(1, lastrow, 3), p.last) << p.title;
    // After End the highlight is on the last line. In the first shot it is on the first line, so
    // the second line, on row 3, has the plain text colour.
    EXPECT_EQ(mem.screens[1].cells[lastrow][3].attr, korva::menucolours.hi);
    EXPECT_EQ(mem.screens[0].cells[3][3].attr, korva::menucolours.text);
    // trimmed() reads the live screen, not a shot, so this checks that the closed page left
    // nothing behind.
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(trimmed(r), "") << p.title << " row " << r;
  }
  EXPECT_EQ(mem.overrun, 0);
}

TEST_F(Pages, IntroCitesTheMethodologyReport) {
  // 22 Downs move from index 0 to index 22, two more than the 21 visible lines can take without
  // scrolling. Shot 22 is the one taken when Escape is read.
  for (int i = 0; i < 22; ++i) keys({key::Down});
  keys({key::Escape});
  korva::showintro();
  // Now index i sits on screen row i; lines 20..23 are the citation.
  std::string citation;
  // The newline keeps the rows apart, so a search cannot match across the end of one row and the
  // start of the next.
  for (int line = 20; line <= 23; ++line) citation += textat(22, line - 1, 3) + "\n";
  EXPECT_NE(citation.find("Quendal, Inc."), std::string::npos) << citation;
  EXPECT_NE(citation.find("KORVA"), std::string::npos) << citation;
  EXPECT_EQ(textat(22, 18, 3),
            "The development and application of this model are described in:");
}

// The main window puts text under the page, so that a restored screen can be told from one that
// was merely cleared.
TEST_F(Pages, EnterClosesLikeEscapeAndPutsTheScreenBack) {
  openmain();
  const std::string before = screentext();
  keys({key::Down, key::Enter});
  korva::showparthelp();
  EXPECT_EQ(screentext(), before);
  closemain();
}

TEST_F(Pages, ALineWithoutACopyIsShownEmpty) {
  heapfailnth(2);   // the second line of the worst-case page
  // No main window is open here, so the message goes to stdout and has to be captured.
  testing::internal::CaptureStdout();
  keys({key::Escape});
  korva::showworstcasepage();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\nMemory Allocation Error in <strsave> ");
  EXPECT_EQ(textat(0, 3, 3), "");
  // The third line keeps its own row: a failed copy leaves an empty line and does not move the
  // later ones up.
  EXPECT_EQ(textat(0, 4, 3), "conditions. In this case the maximum, most rapid migration");
}

// ------------------------------------------------------------------ viewer

namespace {

struct Viewer : Pages {
  // One file per test: ctest runs the tests side by side.
  std::string path = testing::TempDir() + "viewer_" +
                     testing::UnitTest::GetInstance()->current_test_info()->name() + ".lis";
  // Binary mode keeps the bytes as given, which matters for the tests that write \r\n and 0x1A.
  void write(const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The base TearDown must still run, since it compares the heap with heap0 and detaches the
  // backend. Removing a file that was never written does no harm, as the result is ignored.
  void TearDown() override {
    std::remove(path.c_str());
    Pages::TearDown();
  }
  // Entry texts as the viewer lists them: walk down with one key each.
  std::vector<std::string> entries(int count) {
    // Earlier shots have to go, because the loop below takes shot i for entry i.
    mem.screens.clear();
    mem.shots.clear();
    // Reading count entries takes count - 1 Downs and the Escape, so count shots: entries(4) sends
    // three Downs.
    for (int i = 1; i < count; ++i) keys({key::Down});
    keys({key::Escape});
    korva::viewfile(path.c_str());
    std::vector<std::string> out;
    // The second bound keeps the loop inside the shots if viewfile returns early. The list is then
    // shorter than count and the comparison in the test fails.
    for (int i = 0; i < count && i < static_cast<int>(mem.screens.size()); ++i) {
      // The chosen entry moves down from row 2 until it reaches row 21, the last of 20 list rows.
      // From then on the list scrolls under it: entry 10 is on row 12, entry 30 on row 21.
      int row = 2 + std::min(i, 19);
      std::string s;
      for (int c = 2; c < 2 + 76; ++c) s += char(mem.screens[i].cells[row][c].ch);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      out.push_back(s);
    }
    return out;
  }
};

}  // namespace

// The head marker with a blank after it and the tail marker with a blank before it are there even
// without any text, so the highest index is 3.
TEST_F(Viewer, EmptyFileShowsTheFourMarkerEntries) {
  write("");
  auto e = entries(4);
  EXPECT_EQ(e, (std::vector<std::string>{"[ BEGINNING OF FILE ]", "", "", "[ END OF FILE ]"}));
  EXPECT_EQ(counter(0, 22, 1), "[0000/0003]");
  EXPECT_EQ(mem.bells, 0);
  EXPECT_NE(mem.rowat(0, 1).find(" File = " + path + " "), std::string::npos);
  EXPECT_EQ(mem.screens[0].cells[2][2].attr, 0x78);
  EXPECT_EQ(mem.screens[0].cells[2][77].attr, 0x78) << "padded to 76 columns";
  EXPECT_EQ(mem.screens[0].cells[2][78].attr, 0x0E);
  EXPECT_EQ(mem.screens[0].cells[3][2].attr, 0x0E);
  EXPECT_EQ(mem.screens[0].cells[1][0].ch, 0xDA);
  EXPECT_EQ(mem.screens[0].cells[22][79].ch, 0xD9);
}

// The 100 x's become pieces of 79 and 21. The 79 y's fill a piece exactly, and their newline then
// gives an empty entry of its own. Each tab becomes one blank, so two tabs give two, and the \r
// before a newline does not show.
TEST_F(Viewer, LinesAreSplitAt79AndTabsBecomeOneBlank) {
  const std::string l100(100, 'x'), l79(79, 'y');
  write("one\n" + l100 + "\n" + l79 + "\na\tb\t\tc\r\nlast\r\n");
  auto e = entries(11);
  std::vector<std::string> want = {
      "[ BEGINNING OF FILE ]", "", "one", std::string(76, 'x') /* 79 shown as 76 */,
      std::string(21, 'x'), std::string(76, 'y'), "", "a b  c", "last", "", "[ END OF FILE ]"};
  EXPECT_EQ(e, want);
  EXPECT_EQ(counter(0, 22, 1), "[0000/0010]");
  EXPECT_EQ(mem.overrun, 0);
}

// Three lines and the four marker entries make seven, with indexes 0 to 6.
TEST_F(Viewer, ThreeLinesGiveSevenEntriesAndEndReachesTheLast) {
  write("a\nb\nc\n");
  keys({key::End, key::Escape});
  korva::viewfile(path.c_str());
  EXPECT_EQ(counter(0, 22, 1), "[0000/0006]");
  EXPECT_EQ(counter(1, 22, 1), "[0006/0006]");
}

// The text before 0x1A on the same line is kept as an entry; everything after it, further lines
// included, is dropped.
TEST_F(Viewer, EndOfFileCharacterEndsTheText) {
  write("shown\nalso\x1A" "hidden\n");
  auto e = entries(6);
  EXPECT_EQ(e, (std::vector<std::string>{"[ BEGINNING OF FILE ]", "", "shown", "also", "",
                                         "[ END OF FILE ]"}));
}

// 4992 lines and four marker entries make 4996, so the last index is 4995. After End the end
// marker is on row 21, the blank entry on row 20 and the last kept line on row 19.
TEST_F(Viewer, AtMost4992LinesAreShown) {
  std::string text;
  char line[16];
  for (int i = 1; i <= 6000; ++i) {
    std::snprintf(line, sizeof line, "L%04d\n", i);
    text += line;
  }
  write(text);
  keys({key::End, key::Escape});
  korva::viewfile(path.c_str());
  EXPECT_EQ(counter(1, 22, 1), "[4995/4995]");
  EXPECT_EQ(textat(1, 21, 2), "[ END OF FILE ]");
  EXPECT_EQ(textat(1, 19, 2), "L4992");
  EXPECT_EQ(mem.bells, 0) << "no message for the lines left out";
}

TEST_F(Viewer, ScreenAndCursorComeBack) {
  openmain();
  write("x\n");
  // The cursor is put at a known place first, and its position is compared separately from the
  // text.
  gotorc(24, 0, 0);
  const std::string before = screentext();
  keys({key::Down, key::Escape});
  korva::viewfile(path.c_str());
  EXPECT_EQ(screentext(), before);
  EXPECT_EQ(screen().cur_row, 24);
  EXPECT_EQ(screen().cur_col, 0);
  closemain();
}

TEST_F(Viewer, FailuresAreToldAndNothingIsShown) {
  write("one\ntwo\nthree\n");
  // Requests: 1 line array, 2 notice box, 3..4 the two head entries,
  // 5..7 the lines, 8..9 the two tail entries, then the viewer window.
  struct { long fail; const char* out; bool bad_name; } cases[] = {
      {0, "\nError Opening File For Read", true},
      {1, "\nMemory Allocation Error in <strpsave> \nMemory Allocation Error", false},
      {3, "\nMemory Allocation Error in <strsave> \nFile is too large, out of memory.", false},
      {6, "\nMemory Allocation Error in <strsave> \nFile is too large, out of memory.", false},
      {9, "\nMemory Allocation Error in <strsave> \nFile is too large, out of memory.", false},
  };
  for (auto& c : cases) {
    mem.bells = 0;
    // The script is set to its end, so any key read by a window would count in mem.overrun.
    mem.next = mem.keys.size();
    gotorc(3, 4, 0);
    // 0 means that no request fails, which the case with the bad file name needs.
    heapfailnth(c.fail);
    testing::internal::CaptureStdout();
    korva::viewfile(c.bad_name ? "no-such-file.lis" : path.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    heapfailnth(0);
    EXPECT_EQ(out, c.out) << "request " << c.fail;
    EXPECT_EQ(mem.bells, 1) << "request " << c.fail;
    EXPECT_EQ(mem.overrun, 0) << "no window waits for a key";
    // Whatever was obtained before the failure must be released. When request 6 fails, that is the
    // line array, the notice box, both head entries and the first line.
    EXPECT_EQ(heapinuse(), heap0) << "request " << c.fail;
    EXPECT_EQ(screen().cur_row, 3);
    EXPECT_EQ(screen().cur_col, 4);
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(trimmed(r), "") << "row " << r;
  }
  // Without a save buffer for the viewer's window the list is not shown,
  // and every line is still released.
  heapfailnth(10);
  testing::internal::CaptureStdout();
  korva::viewfile(path.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nMemory Allocation Error in <strnsave> ");
  // The release of the lines is checked in Toolkit's TearDown, which compares heapinuse() with
  // heap0.
  EXPECT_EQ(mem.overrun, 0);
}

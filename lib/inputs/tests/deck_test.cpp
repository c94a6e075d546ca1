// Deck reading: the fixed-field rules (integers in 2 columns, reals in 10,
// the implied decimal point, blanks), line splitting and the read errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "inputs/deck.h"

namespace {

using korva::Deck;
using korva::RunError;

struct RealCase {
  const char* field;
  double value;
};

const RealCase kReals[] = {
    {"1.2345E-03", 1.2345e-3},
    {"0.0000E+00", 0.0},
    {"9.9999E+99", 9.9999e99},
    {"1.2300E-02", 0.0123},
    {"1.5", 1.5},
    {"-1.5", -1.5},
    {"+1.5", 1.5},
    {".5", 0.5},
    {"5.", 5.0},
    {"12345", 123.45},        // no decimal point: last two digits decimals
    {"5", 0.05},
    {"-500", -5.0},
    {"12345E+02", 12345.0},   // ... exponent still honoured
    {"-2.0000E+01", -2.0},    // 11 characters: column 11 ignored
    {"1.0000E+100", 1.0e10},  // likewise
    {"1.5       99", 1.5},    // columns 11 onward ignored
    {"1.23-100", 1.23e-100},  // exponent without its letter
    {"1.0D+02", 100.0},
    {"1.0e2", 100.0},
    {" 1 . 5 ", 1.5},  // blanks inside the field are ignored
    {"          ", 0.0},
    {"", 0.0},
    {"1.0E-999", 0.0},  // underflows to zero
};

TEST(DeckFields, Reals) {
  for (const auto& c : kReals) {
    auto v = korva::parsereal(c.field);
    ASSERT_TRUE(v.has_value()) << '"' << c.field << '"';
    EXPECT_DOUBLE_EQ(*v, c.value) << '"' << c.field << '"';
  }
}

TEST(DeckFields, NotReals) {
  for (const char* f : {"abc", "1.2.3", "1.0E", "1.0E+", "+", "-", ".",
                        "1,5", "1.0X", "E5", "--1", "1.0E+999", "0x10"}) {
    EXPECT_FALSE(korva::parsereal(f).has_value()) << '"' << f << '"';
  }
}

TEST(DeckFields, Integers) {
  struct Case {
    const char* field;
    int value;
  };
  for (const auto& c : {Case{"01", 1}, Case{"08", 8}, Case{"1", 1},
                        Case{" 2", 2}, Case{"2 ", 2}, Case{"", 0},
                        Case{"  ", 0}, Case{"-1", -1}, Case{"123", 12},
                        Case{"02junk", 2}}) {
    auto v = korva::parseint(c.field);
    ASSERT_TRUE(v.has_value()) << '"' << c.field << '"';
    EXPECT_EQ(*v, c.value) << '"' << c.field << '"';
  }
  for (const char* f : {"x1", "1x", "+", "-", "1.", "1.0000E+00"}) {
    EXPECT_FALSE(korva::parseint(f).has_value()) << '"' << f << '"';
  }
}

TEST(DeckLines, CrLfAndLfEndsAreNeverPartOfAField) {
  for (const char* eol : {"\r\n", "\n"}) {
    const std::string text = std::string("TITLE> X") + eol + "02" + eol +
                             "1.5" + eol + "12345";
    Deck d = korva::deckfromtext("T.INP", text);
    EXPECT_EQ(korva::readtitle(d), "TITLE> X");
    EXPECT_EQ(korva::readint(d), 2);
    EXPECT_EQ(korva::readreal(d), 1.5);
    EXPECT_EQ(korva::readreal(d), 123.45);  // last line without a line end
  }
}

// The listing pads the title to 72 characters; the deck keeps it as read.
TEST(DeckLines, TitleIsAtMostSeventyTwoCharacters) {
  const std::string long_title(80, 'A');
  Deck d = korva::deckfromtext("T.INP", long_title + "\r\n\r\n");
  EXPECT_EQ(korva::readtitle(d), std::string(72, 'A'));
  EXPECT_EQ(korva::readtitle(d), "");  // an empty line
  // "TITLE> " with trailing blanks kept as read.
  Deck e = korva::deckfromtext("T.INP", "TITLE>   \r\n");
  EXPECT_EQ(korva::readtitle(e), "TITLE>   ");
}

// An empty line is a blank field (0); only a line that is not there at all
// is missing. A final line end does not make an extra empty line, and a DOS
// end-of-file mark ends the text.
TEST(DeckLines, EmptyLineReadsAsZeroMissingLineIsAnError) {
  Deck d = korva::deckfromtext("T.INP", "\r\n\r\n1.0\r\n");
  EXPECT_EQ(korva::readint(d), 0);
  EXPECT_EQ(korva::readreal(d), 0.0);
  EXPECT_EQ(korva::readreal(d), 1.0);
  try {
    korva::readreal(d);
    ADD_FAILURE() << "read past the end";
  } catch (const RunError& e) {
    EXPECT_STREQ(e.what(), "T.INP line 4: missing (the deck ends after line 3)");
  }
  Deck z = korva::deckfromtext("T.INP", "01\r\n\x1a\r\n02");
  EXPECT_EQ(z.lines.size(), 1u);
}

TEST(DeckLines, UnreadableFieldNamesDeckLineAndField) {
  Deck d = korva::deckfromtext("MG23.INP",
                               "T\r\nx3\r\nabc\r\n1.0000E-01abc\r\n1.0,E-01\r\n1.0E+999");
  korva::readtitle(d);
  struct Case {
    bool real;
    const char* message;
  };
  const Case cases[] = {
      {false, "MG23.INP line 2: \"x3\" is not a whole number"},
      {true, "MG23.INP line 3: \"abc\" is not a number"},
      {true, ""},  // line 4: column 11 onward is never looked at
      {true, "MG23.INP line 5: \"1.0,E-01\" is not a number"},
      {true, "MG23.INP line 6: \"1.0E+999\" is beyond the range of numbers"},
  };
  for (const auto& c : cases) {
    try {
      if (c.real) korva::readreal(d);
      else korva::readint(d);
      EXPECT_STREQ("", c.message);
    } catch (const RunError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// A folder in the deck's place must not pass for an empty deck.
TEST(DeckFile, UnreadableFileIsARunError) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("DIR" + std::to_string(getpid()) + ".INP");
  std::filesystem::create_directories(dir);
  try {
    korva::opendeck(dir.string());
    ADD_FAILURE() << "read";
  } catch (const RunError& e) {
    EXPECT_EQ(std::string(e.what()), dir.string() + " is not a regular file, so it cannot be a deck");
  }
  std::filesystem::remove(dir);
}

TEST(DeckFile, FileIsReadWhole) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("WHOLE" + std::to_string(getpid()) + ".INP");
  std::string text = "TITLE> T\r\n";
  for (int i = 0; i < 2000; ++i) text += "1.0000E+00\r\n";  // several buffers
  { std::ofstream(path, std::ios::binary) << text; }
  Deck d = korva::opendeck(path.string());
  EXPECT_EQ(d.name, path.string());
  EXPECT_EQ(d.lines.size(), 2001u);
  EXPECT_EQ(d.lines.back(), "1.0000E+00");
  std::filesystem::remove(path);
}

TEST(DeckFile, MissingFileIsARunError) {
  try {
    korva::opendeck("/nonexistent/NO.INP");
    ADD_FAILURE() << "opened";
  } catch (const RunError& e) {
    EXPECT_STREQ(e.what(),
                 "/nonexistent/NO.INP cannot be opened: No such file or directory");
  }
}

}  // namespace

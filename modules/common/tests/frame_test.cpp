// The run frame: the run with its error report and exit status (on disk and
// in memory), the common deck lines, TAU and its undefined cases, the
// cut-off note.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "deck.h"
#include "frame.h"
#include "golden.h"
#include "listing.h"

namespace fs = std::filesystem;

namespace {

// The seven common lines plus an eighth that readcommon leaves unread, without a line end.
// Diffusivity is 0 (not given) and sides is 2, so the effective thickness is half of 0.05.
const std::string kDeck =
    "TITLE> RUN\r\n03\r\n1.0000E+02\r\n0.0000E+00\r\n2.0000E+00\r\n"
    "5.0000E-02\r\n02\r\n1.0000E+02";

// A module body that echoes a little and reads the common lines first.
void echobody(korva::Deck& d, korva::Listing& l) {
  // Reads all common lines before writing any, so a deck error leaves nothing but the report in
  // the listing.
  const korva::Common c = korva::readcommon(d);
  korva::textline(l, c.title);
  korva::valueline(l, "THICKNESS", c.thickness);
}

// Writes a line, then fails: the line stays before the report.
void failingbody(korva::Deck&, korva::Listing& l) {
  korva::textline(l, "BEFORE");
  throw korva::RunError("TEST.INP line 9: broken");
}

// Throws something other than RunError to reach the general handler of guarded.
void internalbody(korva::Deck&, korva::Listing& l) {
  korva::textline(l, "BEFORE");
  throw std::logic_error("unexpected");
}

using korva::testkit::readfile;

// runmodule works on fixed names in the current folder: a scratch folder.
class RunModule : public testing::Test {
 protected:
  void SetUp() override {
    // Saved before the assertion, because TearDown runs even when SetUp fails and needs a folder
    // to return to.
    old_ = fs::current_path();
    ASSERT_FALSE(dir_.path().empty());
    fs::current_path(dir_.path());
  }
  // Runs before dir_ is destroyed, so the scratch folder is no longer the current one by then.
  void TearDown() override { fs::current_path(old_); }
  static void write(const std::string& name, const std::string& text) {
    korva::testkit::writefile(name, text);
  }
  // Runs the module, returns the status; stderr in err_.
  int run(void (*body)(korva::Deck&, korva::Listing&)) {
    // The capture encloses runmodule alone, and fetching the text ends it, so each call of run
    // starts with an empty err_.
    testing::internal::CaptureStderr();
    const int status = korva::runmodule("TEST", body);
    err_ = testing::internal::GetCapturedStderr();
    return status;
  }
  fs::path old_;
  korva::testkit::TempDir dir_{"frame"};
  std::string err_;
};

TEST_F(RunModule, CompletedRunExitsZeroAndWritesOnlyTheListing) {
  write("TEST.INP", kDeck);
  write("TEST.LIS", "old listing, longer than the new one ...........\r\n");
  EXPECT_EQ(run(echobody), 0);
  EXPECT_EQ(err_, "");
  // The title is padded to its 72 characters (10 + 62) after a margin of six blanks. The label is
  // padded to 53 (9 + 44) before the value.
  EXPECT_EQ(readfile("TEST.LIS"), "      TITLE> RUN" + std::string(62, ' ') +
                                   "\r\n      THICKNESS" +
                                   std::string(44, ' ') + "  5.00E-02\r\n");
}

TEST_F(RunModule, MissingDeckStillReplacesAnOldListing) {
  write("TEST.LIS", "a listing of an earlier run\r\n");
  // No TEST.INP exists here, so opendeck fails and runmodule's own handler writes the report; the
  // body is never called.
  EXPECT_EQ(run(echobody), 1);
  const std::string report =
      "TEST.INP cannot be opened: No such file or directory";
  EXPECT_EQ(readfile("TEST.LIS"), "\r\n      ERROR: " + report + "\r\n");
  EXPECT_EQ(err_, "ERROR: " + report + "\n");
}

TEST_F(RunModule, ShortDeckAndUnreadableFieldAreReported) {
  struct Case {
    std::string deck, report;
  };
  const Case cases[] = {
      {kDeck.substr(0, kDeck.rfind("02\r\n")),
       "TEST.INP line 7: missing (the deck ends after line 6)"},
      {"TITLE> RUN\r\n03\r\n1.0000E+02\r\n0.0000E+00\r\n2 hours\r\n",
       "TEST.INP line 5: \"2 hours\" is not a number"},
      {"", "TEST.INP line 1: missing (the deck ends after line 0)"},
  };
  for (const auto& c : cases) {
    write("TEST.INP", c.deck);
    // Put back for each case, so that a match shows this run replaced the listing.
    write("TEST.LIS", "old\r\n");
    EXPECT_EQ(run(echobody), 1) << c.report;
    EXPECT_EQ(readfile("TEST.LIS"), "\r\n      ERROR: " + c.report + "\r\n");
    EXPECT_EQ(err_, "ERROR: " + c.report + "\n");
  }
}

TEST_F(RunModule, ErrorAfterOutputKeepsWhatWasWritten) {
  write("TEST.INP", kDeck);
  EXPECT_EQ(run(failingbody), 1);
  EXPECT_EQ(readfile("TEST.LIS"),
            "      BEFORE\r\n\r\n      ERROR: TEST.INP line 9: broken\r\n");
  EXPECT_EQ(err_, "ERROR: TEST.INP line 9: broken\n");
}

TEST_F(RunModule, UnexpectedFailureIsReportedToo) {
  write("TEST.INP", kDeck);
  EXPECT_EQ(run(internalbody), 1);
  EXPECT_EQ(readfile("TEST.LIS"),
            "      BEFORE\r\n\r\n      ERROR: TEST.INP: internal error: "
            "unexpected\r\n");
  EXPECT_NE(err_.find("internal error: unexpected"), std::string::npos);
}

TEST_F(RunModule, ListingThatCannotBeCreatedIsAFailure) {
  write("TEST.INP", kDeck);
  // A folder with the listing's name makes fopen fail without any change of permissions.
  fs::create_directory("TEST.LIS");
  EXPECT_EQ(run(echobody), 1);
  EXPECT_EQ(err_, "ERROR: TEST.LIS cannot be created\n");
}

TEST(RunText, SameStatusAndReportInMemory) {
  std::string listing, report;
  EXPECT_EQ(korva::runtext("TEST", kDeck, echobody, listing, &report), 0);
  EXPECT_EQ(report, "");
  // Reuses both strings on purpose: the failed run must replace the listing of the completed one,
  // not add to it.
  EXPECT_EQ(korva::runtext("TEST", kDeck, failingbody, listing, &report), 1);
  EXPECT_EQ(report, "TEST.INP line 9: broken");
  EXPECT_EQ(listing, "      BEFORE\r\n\r\n      ERROR: " + report + "\r\n");
}

// No guarded run surrounds this, so a bad deck would surface as an exception in the calling test.
korva::Common commonof(const std::string& deck) {
  korva::Deck d = korva::deckfromtext("TEST.INP", deck);
  return korva::readcommon(d);
}

TEST(Common, LinesOneToSevenAndTheEffectiveThickness) {
  const korva::Common c = commonof(kDeck);
  EXPECT_EQ(c.title, "TITLE> RUN" + std::string(62, ' '));
  EXPECT_EQ(c.polymer_type, 3);
  EXPECT_EQ(c.molecular_weight, 100.0);
  EXPECT_EQ(c.diffusivity, 0.0);
  EXPECT_EQ(c.time_hours, 2.0);
  EXPECT_EQ(c.thickness, 0.05);
  EXPECT_EQ(c.sides, 2);
  // Halving is exact in binary floating point, so the exact comparison holds.
  EXPECT_EQ(c.length(), 0.025);
  EXPECT_EQ(c.seconds(), 7200.0);
  korva::Common one = c, other = c;
  one.sides = 1;
  other.sides = 3;  // any code but 2 leaves the thickness whole
  EXPECT_EQ(one.length(), 0.05);
  EXPECT_EQ(other.length(), 0.05);
}

TEST(Common, TauAndItsUndefinedCases) {
  std::string listing;
  // Run for its side effect only: it sets the deck name that computetau puts in its messages. The
  // empty deck does no harm, as this body reads nothing.
  korva::runtext("MG23", "", [](korva::Deck&, korva::Listing&) {}, listing);
  korva::Common c = commonof(kDeck);
  // sides 2: four times the TAU of the whole thickness
  EXPECT_DOUBLE_EQ(korva::computetau(c, 1.0e-9), 1.0e-9 * 7200 / 0.025 / 0.025);
  c.sides = 1;
  EXPECT_DOUBLE_EQ(korva::computetau(c, 1.0e-9), 1.0e-9 * 7200 / 0.05 / 0.05);

  struct Case {
    double thickness, hours, given, d;
    const char* message;
  };
  const Case cases[] = {
      {0, 2, 1e-9, 1e-9,
       "MG23.INP line 6: the thickness 0.00E+00 is not greater than 0, so TAU "
       "cannot be computed"},
      {-0.5, 2, 1e-9, 1e-9,
       "MG23.INP line 6: the thickness -5.00E-01 is not greater than 0, so TAU "
       "cannot be computed"},
      {0.05, 0, 1e-9, 1e-9,
       "MG23.INP line 5: the time 0.00E+00 is not greater than 0, so TAU "
       "cannot be computed"},
      {0.05, 2, -1e-9, -1e-9,
       "MG23.INP line 4: the diffusion coefficient -1.00E-09 is not greater "
       "than 0, so TAU cannot be computed"},
      {0.05, 2, 0, 0,  // an estimate that underflowed
       "MG23.INP line 3: the molecular weight 1.00E+02 gives an estimated "
       "diffusion coefficient of 0.00E+00, so TAU cannot be computed"},
      {1e-300, 9e99, 9e99, 9e99,
       "MG23.INP lines 4-6: TAU = D*t/l^2 is beyond the range of numbers"},
      {1e99, 1e-99, 1e-99, 1e-99,  // 3.6E-394 rounds to 0
       "MG23.INP lines 4-6: TAU = D*t/l^2 is below the range of numbers"},
  };
  for (const auto& k : cases) {
    c.thickness = k.thickness;
    c.time_hours = k.hours;
    c.diffusivity = k.given;
    // Caught by hand because the exact text matters: it must name the right deck line and value.
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
      korva::computetau(c, k.d);
      ADD_FAILURE() << "no error: " << k.message;
    } catch (const korva::RunError& e) {
      EXPECT_STREQ(e.what(), k.message);
    }
  }
}

TEST(Common, StopMessageOnlyForCategoryZeroWithoutCoefficient) {
  korva::Common c = commonof(kDeck);
  struct Case {
    int cat;
    double d;
    bool stops;
  };
  // Category 8 is no listed polymer but still passes; only code 0 together with a coefficient of 0
  // stops the run.
  for (const auto& k : {Case{0, 0, true}, Case{0, 1e-9, false},
                        Case{3, 0, false}, Case{8, 0, false}}) {
    c.polymer_type = k.cat;
    c.diffusivity = k.d;
    korva::Listing l;
    EXPECT_EQ(korva::inputcheckfails(l, c), k.stops) << k.cat;
    EXPECT_EQ(l.text.empty(), !k.stops);
  }
}

TEST(Cutoff, NoteOnlyWhenItsClaimIsTrue) {
  const std::string result = "      FRACTION MIGRATED" + std::string(36, ' ');
  korva::Listing note;
  // The expected note is taken from writeadvice itself, so this test checks when and where the
  // note appears, not its wording.
  korva::writeadvice(note);
  struct Case {
    double fm;
    bool always;
    bool advice, line;
  };
  // The pair 1.0E-04 and 9.99E-05 pins the limit from both sides. The fifth case is the one where
  // note and result both appear, in that order.
  const Case cases[] = {
      {3.57e-4, false, false, true}, {1.0e-4, false, false, true},
      {9.99e-5, false, true, false}, {0.0, false, true, false},
      {9.99e-5, true, true, true},   {3.57e-4, true, false, true},
  };
  for (const auto& c : cases) {
    korva::Listing l;
    korva::writecutoff(l, c.fm, c.always);
    const std::string want = (c.advice ? note.text : "") +
                             (c.line ? result + korva::fmtvalue(c.fm) + "\r\n"
                                     : "");
    EXPECT_EQ(l.text, want) << c.fm << " " << c.always;
  }
  korva::Listing l;
  // NaN < 1.0E-04 is false, so NaN would pass for a normal result if it were not formatted first.
  // The empty listing shows that the error comes before any output.
  EXPECT_THROW(korva::writecutoff(l, std::nan(""), true), korva::RunError);
  EXPECT_EQ(l.text, "");
}

}  // namespace

// The run frame: the run with its error report and exit status (on disk and
// in memory), decks that are no decks, a listing that cannot be written,
// the deck layouts read into the record, TAU and its undefined cases, the
// lines an error report names, the cut-off note.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <algorithm>
#include <utility>

#include "inputs/deck.h"
#include "evaluation/evaluate.h"
#include "evaluation/checks.h"
#include "evaluation/registry.h"
#include "run.h"
#include "views/listing/sections.h"
#include "golden.h"
#include "inputs/inputs.h"
#include "views/listing/listing.h"

namespace fs = std::filesystem;

namespace {

constexpr korva::Module kMG23 = korva::Module::MG23;

const std::string kDeck =
    "TITLE> RUN\r\n03\r\n1.0000E+02\r\n0.0000E+00\r\n2.0000E+00\r\n"
    "5.0000E-02\r\n02\r\n1.0000E+02";

korva::Result noresult(const korva::Inputs&) {
  korva::Result r;
  return r;
}

// A view that echoes a little of the deck.
void echoview(const korva::Inputs& in, const korva::Result&, korva::Listing& l) {
  korva::textline(l, in.title);
  korva::valueline(l, "THICKNESS", in.thickness);
}

// A core that writes a line's worth of result, then fails: the line stays
// before the report.
korva::Result failing(const korva::Inputs&) {
  return korva::guarded(kMG23, [](korva::Result& r) {
    r.tau = 1;
    korva::fail(korva::Field::initial_concentration, "broken");
  });
}
korva::Result internal(const korva::Inputs&) {
  return korva::guarded(kMG23, [](korva::Result& r) {
    r.tau = 1;
    throw std::logic_error("unexpected");
  });
}
void beforeview(const korva::Inputs&, const korva::Result& r, korva::Listing& l) {
  if (r.tau == 1) korva::textline(l, "BEFORE");
}

using korva::testkit::readfile;

// runmodule works on fixed names in the current folder: a scratch folder.
class RunModule : public testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    ASSERT_FALSE(dir_.path().empty());
    fs::current_path(dir_.path());
  }
  void TearDown() override { fs::current_path(old_); }
  static void write(const std::string& name, const std::string& text) {
    korva::testkit::writefile(name, text);
  }
  // Runs the module, returns the status; stderr in err_.
  int run(korva::Evaluate evaluate = noresult, korva::View view = echoview) {
    testing::internal::CaptureStderr();
    const int status = korva::runmodule(kMG23, evaluate, view);
    err_ = testing::internal::GetCapturedStderr();
    return status;
  }
  // Only the deck and the listing are left in the folder.
  static void onlydeckandlisting() {
    for (const auto& e : fs::directory_iterator("."))
      EXPECT_TRUE(e.path().filename() == "MG23.INP" ||
                  e.path().filename() == "MG23.LIS")
          << e.path();
  }
  fs::path old_;
  korva::testkit::TempDir dir_{"frame"};
  std::string err_;
};

TEST_F(RunModule, CompletedRunExitsZeroAndWritesOnlyTheListing) {
  write("MG23.INP", kDeck);
  write("MG23.LIS", "old listing, longer than the new one ...........\r\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(err_, "");
  EXPECT_EQ(readfile("MG23.LIS"), "      TITLE> RUN\r\n      THICKNESS" +
                                   std::string(44, ' ') + "  5.00E-02\r\n");
  onlydeckandlisting();
}

TEST_F(RunModule, MissingDeckStillReplacesAnOldListing) {
  write("MG23.LIS", "a listing of an earlier run\r\n");
  EXPECT_EQ(run(), 1);
  const std::string report =
      "MG23.INP cannot be opened: No such file or directory";
  EXPECT_EQ(readfile("MG23.LIS"), "\r\n      ERROR: " + report + "\r\n");
  EXPECT_EQ(err_, "ERROR: " + report + "\n");
}

TEST_F(RunModule, ShortDeckAndUnreadableFieldAreReported) {
  struct Case {
    std::string deck, report;
  };
  const Case cases[] = {
      {kDeck.substr(0, kDeck.rfind("02\r\n")),
       "MG23.INP line 7: missing (the deck ends after line 6)"},
      {"TITLE> RUN\r\n03\r\n1.0000E+02\r\n0.0000E+00\r\n2 hours\r\n",
       "MG23.INP line 5: \"2 hours\" is not a number"},
      {"", "MG23.INP line 1: missing (the deck ends after line 0)"},
  };
  for (const auto& c : cases) {
    write("MG23.INP", c.deck);
    write("MG23.LIS", "old\r\n");
    EXPECT_EQ(run(), 1) << c.report;
    EXPECT_EQ(readfile("MG23.LIS"), "\r\n      ERROR: " + c.report + "\r\n");
    EXPECT_EQ(err_, "ERROR: " + c.report + "\n");
  }
}

TEST_F(RunModule, ErrorAfterOutputKeepsWhatWasWritten) {
  write("MG23.INP", kDeck);
  EXPECT_EQ(run(failing, beforeview), 1);
  EXPECT_EQ(readfile("MG23.LIS"),
            "      BEFORE\r\n\r\n      ERROR: MG23.INP line 8: broken\r\n");
  EXPECT_EQ(err_, "ERROR: MG23.INP line 8: broken\n");
}

TEST_F(RunModule, UnexpectedFailureIsReportedToo) {
  write("MG23.INP", kDeck);
  EXPECT_EQ(run(internal, beforeview), 1);
  EXPECT_EQ(readfile("MG23.LIS"),
            "      BEFORE\r\n\r\n      ERROR: MG23.INP: internal error: "
            "unexpected\r\n");
  EXPECT_NE(err_.find("internal error: unexpected"), std::string::npos);
}

TEST_F(RunModule, ListingThatCannotBeCreatedIsAFailure) {
  write("MG23.INP", kDeck);
  fs::create_directory("MG23.LIS");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(err_, "ERROR: MG23.LIS could not be written: Is a directory\n");
}

// A FIFO would block the read forever, a link to /dev/zero would be read
// until memory runs out, a huge file is no deck: each is a report.
TEST_F(RunModule, WhatIsNoDeckIsReportedAtOnce) {
  struct Case {
    const char* name;
    void (*make)();
    std::string report;
  };
  const Case cases[] = {
      {"fifo", [] { ASSERT_EQ(mkfifo("MG23.INP", 0600), 0); },
       "MG23.INP is not a regular file, so it cannot be a deck"},
      {"device", [] { fs::create_symlink("/dev/zero", "MG23.INP"); },
       "MG23.INP is not a regular file, so it cannot be a deck"},
      {"folder", [] { fs::create_directory("MG23.INP"); },
       "MG23.INP is not a regular file, so it cannot be a deck"},
      {"huge", [] { write("MG23.INP", kDeck + std::string(70000, ' ')); },
       "MG23.INP is larger than 64 KB, far more than any deck holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(readfile("MG23.LIS"), "\r\n      ERROR: " + c.report + "\r\n");
    EXPECT_EQ(err_, "ERROR: " + c.report + "\n");
    fs::remove("MG23.INP");
  }
}

// A listing that cannot be written in full (here a file-size limit, as a
// full disk would do) is said with the system's reason; no listing is left
// that could pass for a result, not even an older one.
TEST_F(RunModule, ListingThatCannotBeWrittenInFullLeavesNone) {
  write("MG23.INP", kDeck);
  write("MG23.LIS", "an older listing\r\n");
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit limit{10, 10};  // bytes: far less than the listing
    setrlimit(RLIMIT_FSIZE, &limit);
    dup2(err[1], 2);
    _exit(korva::runmodule(kMG23, noresult, echoview));
  }
  close(err[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) said.append(buf, n);
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(said, "ERROR: MG23.LIS could not be written: File too large\n");
  EXPECT_FALSE(fs::exists("MG23.LIS"));
  onlydeckandlisting();
}

TEST(RunText, SameStatusAndReportInMemory) {
  std::string listing, report;
  EXPECT_EQ(korva::runtext(kMG23, kDeck, noresult, echoview, listing, &report), 0);
  EXPECT_EQ(report, "");
  EXPECT_EQ(korva::runtext(kMG23, kDeck, failing, beforeview, listing, &report), 1);
  EXPECT_EQ(report, "MG23.INP line 8: broken");
  EXPECT_EQ(listing, "      BEFORE\r\n\r\n      ERROR: " + report + "\r\n");
}

korva::Inputs inputsof(korva::Module m, const std::string& deck) {
  korva::Deck d = korva::deckfromtext(korva::deckname(m), deck);
  return korva::readinputs(m, d);
}

TEST(Inputs, CommonLinesAndTheEffectiveThickness) {
  const korva::Inputs c = inputsof(korva::Module::MG20, kDeck + std::string(21, '\n'));
  EXPECT_EQ(c.title, "TITLE> RUN");
  EXPECT_EQ(c.polymer_type, 3);
  EXPECT_EQ(c.molecular_weight, 100.0);
  EXPECT_EQ(c.diffusivity, 0.0);
  EXPECT_EQ(c.time_hours, 2.0);
  EXPECT_EQ(c.thickness, 0.05);
  EXPECT_EQ(c.sides, 2);
  EXPECT_EQ(c.initial_concentration, 100.0);
  EXPECT_EQ(c.length(), 0.025);
  EXPECT_EQ(c.seconds(), 7200.0);
  korva::Inputs one = c, other = c;
  one.sides = 1;
  other.sides = 3;  // any code but 2 leaves the thickness whole
  EXPECT_EQ(one.length(), 0.05);
  EXPECT_EQ(other.length(), 0.05);
}

// Each layout puts each field on its own line: a deck whose line n holds
// the value n reads back as n in the field the layout puts there, and a
// deck one line short is reported missing its last line.
TEST(Inputs, EachLayoutReadsEachFieldFromItsLine) {
  for (korva::Module m : korva::kModules) {
    SCOPED_TRACE(korva::modulename(m));
    const auto layout = korva::decklayout(m);
    std::string deck = "TITLE> LAYOUT";
    for (std::size_t line = 2; line <= layout.size(); ++line)
      deck += "\r\n" + std::to_string(line) + (korva::fieldkind(layout[line - 1]) ==
                                                  korva::Kind::real ? ".0" : "");
    const korva::Inputs in = inputsof(m, deck);
    EXPECT_EQ(in.title, "TITLE> LAYOUT");
    for (std::size_t line = 2; line <= layout.size(); ++line) {
      const korva::Field f = layout[line - 1];
      EXPECT_EQ(korva::deckline(m, f), static_cast<int>(line));
      const double got = korva::fieldkind(f) == korva::Kind::real
                             ? in.*korva::realmember(f)
                             : in.*korva::codemember(f);
      const bool read = line <= korva::readlayout(m).size();
      EXPECT_EQ(got, read ? static_cast<double>(line) : 0.0) << korva::fieldname(f);
    }
    // Short by the last line the module reads.
    const std::size_t read = korva::readlayout(m).size();
    EXPECT_EQ(read, m == kMG23 ? 7 : layout.size());
    std::string shorter = deck;
    for (std::size_t n = layout.size(); n >= read; --n)
      shorter = shorter.substr(0, shorter.rfind("\r\n"));
    try {
      inputsof(m, shorter);
      ADD_FAILURE() << "a short deck was read";
    } catch (const korva::RunError& e) {
      EXPECT_EQ(std::string(e.what()),
                korva::deckname(m) + " line " + std::to_string(read) +
                    ": missing (the deck ends after line " +
                    std::to_string(read - 1) + ")");
    }
  }
}

TEST(Common, TauAndItsUndefinedCases) {
  korva::Inputs c = inputsof(kMG23, kDeck);
  // sides 2: four times the TAU of the whole thickness
  EXPECT_DOUBLE_EQ(korva::computetau(c, 1.0e-9), 0.01152);
  c.sides = 1;
  EXPECT_DOUBLE_EQ(korva::computetau(c, 1.0e-9), 0.00288);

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
      // TAU's lines: D, the time, the thickness and the sides that make l;
      // with D estimated, the lines of the estimate instead of line 4.
      {1e-300, 9e99, 9e99, 9e99,
       "MG23.INP lines 4-7: TAU = D*t/l^2 is beyond the range of numbers"},
      {1e-300, 9e99, 0, 9e99,
       "MG23.INP lines 2, 3 and 5-7: TAU = D*t/l^2 is beyond the range of "
       "numbers"},
      {1e99, 1e-99, 1e-99, 1e-99,  // 3.6E-394 rounds to 0
       "MG23.INP lines 4-7: TAU = D*t/l^2 is below the range of numbers"},
  };
  for (const auto& k : cases) {
    c.thickness = k.thickness;
    c.time_hours = k.hours;
    c.diffusivity = k.given;
    try {
      korva::computetau(c, k.d);
      ADD_FAILURE() << "no error: " << k.message;
    } catch (const korva::Failure& e) {
      EXPECT_EQ(korva::reporttext(kMG23, e.error), k.message);
    }
  }
}

TEST(Common, StopOnlyForCategoryZeroWithoutCoefficient) {
  korva::Inputs c = inputsof(kMG23, kDeck);
  struct Case {
    int cat;
    double d;
    bool stops;
  };
  for (const auto& k : {Case{0, 0, true}, Case{0, 1e-9, false},
                        Case{3, 0, false}, Case{8, 0, false}}) {
    c.polymer_type = k.cat;
    c.diffusivity = k.d;
    EXPECT_EQ(korva::categorystops(c), k.stops) << k.cat;
  }
}

// An error as the listing words it: the deck lines of its fields (sorted
// and joined, or each on its own where the error says so), or no place.
TEST(Common, ReportsWordTheirFieldsAsDeckLines) {
  using F = korva::Field;
  using korva::Cause;
  struct Case {
    korva::Module module;
    korva::Error error;
    const char* text;
  };
  const Case cases[] = {
      {korva::Module::MG26, {Cause::input, {F::surface_area}, "the surface area is 0", false},
       "MG26.INP line 11: the surface area is 0"},
      {korva::Module::MG23, {Cause::input, {F::thickness, F::time_hours, F::diffusivity}, "why", false},
       "MG23.INP lines 4-6: why"},
      {korva::Module::MG26,
       {Cause::input, {F::polymer_saturation, F::initial_concentration}, "both 0", true},
       "MG26.INP line 13 and line 8: both 0"},
      // A field the deck does not carry is not named; none left: no place.
      {korva::Module::MG23, {Cause::input, {F::phase_volume}, "why", false}, "MG23.INP: why"},
      {korva::Module::MG23, {Cause::internal, {}, "unexpected", false},
       "MG23.INP: internal error: unexpected"},
      {korva::Module::MG23, {Cause::notfinite, {}, "a computed value is not a finite number", false},
       "a computed value is not a finite number"},
  };
  for (const auto& c : cases) EXPECT_EQ(korva::reporttext(c.module, c.error), c.text);
}

// How a report names lines.
TEST(Common, LinesAsAReportNamesThem) {
  struct Case {
    std::vector<int> lines;
    const char* text;
  };
  const Case cases[] = {
      {{11}, "line 11"},
      {{4, 5, 6}, "lines 4-6"},
      {{12, 4, 6, 5, 11, 10}, "lines 4-6 and 10-12"},
      {{19, 3, 18}, "lines 3, 18 and 19"},
      {{8, 13, 14, 15, 16, 17, 18}, "lines 8 and 13-18"},
      {{13, 8, 13}, "lines 8 and 13"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(korva::linestext(c.lines), c.text);
  using F = korva::Field;
  const auto lines = [](korva::Module m, std::vector<F> f) { return korva::fieldlines(m, f); };
  EXPECT_EQ(lines(korva::Module::MG31, {F::partition_coefficient, F::phase_diffusivity}),
            "lines 10 and 19");
  EXPECT_EQ(lines(korva::Module::MG29, {F::partition_coefficient, F::phase_diffusivity}),
            "lines 12 and 21");
  // A field a deck does not carry is not named.
  EXPECT_EQ(lines(kMG23, {F::thickness, F::phase_volume}), "line 6");
  const std::pair<korva::Module, const char*> model[] = {
      {korva::Module::MG23, "lines 4-7"},
      {korva::Module::MG26, "lines 4-7 and 10-12"},
      {korva::Module::MG20, "lines 4-7, 12 and 19"},
      {korva::Module::MG17, "lines 4-7, 10-12 and 19"},
      {korva::Module::MG31, "lines 4-7, 10 and 19"},
      {korva::Module::MG29, "lines 4-7, 10-12 and 21"},
  };
  for (auto [m, text] : model)
    EXPECT_EQ(korva::fieldlines(m, korva::modelfields(korva::describe(m))), text);
}

// A model that gives no number ends the run with a report naming the lines
// of the model values, not with a value in the listing.
struct NanModel {
  explicit NanModel(const korva::ModelValues&) {}
  korva::Fm at(double) const { return {}; }  // fm NaN
};

// A Model that refuses its values ends the run with its report, the model
// values having been reached, at one time and at many.
struct RefusingModel {
  explicit RefusingModel(const korva::ModelValues&) {
    korva::fail({korva::Field::diffusivity, korva::Field::time_hours, korva::Field::thickness},
                "no model for these values");
  }
  korva::Fm at(double) const { return {}; }
};

void tauonly(const korva::Inputs& i, korva::Result& out) {
  out.diffusivity = i.diffusivity;
  out.tau = korva::computetau(i, i.diffusivity);
}

template <class Model>
constexpr korva::ModelDescription testmodel() {
  return {.module = kMG23,
          .prepare = tauonly,
          .make = korva::keep<Model>,
          .fraction = korva::fractionof<Model>,
          .exact = nullptr,
          .view = echoview,
          .final = [](const korva::ModelValues&) { return 1.0; },
          .takes = {},
          .valuefields = {},
          .advicereplacesresult = true};
}

TEST(Common, AModelThatGivesNoNumberIsAReportNamingItsLines) {
  korva::Inputs in = inputsof(kMG23, kDeck);
  in.diffusivity = 1e-9;
  const korva::Result r = korva::evaluate(testmodel<NanModel>(), in);
  ASSERT_TRUE(r.error.has_value());
  EXPECT_TRUE(r.evaluated);
  EXPECT_EQ(korva::reporttext(kMG23, *r.error),
            "MG23.INP lines 4-7: the model gives no fraction migrated for "
            "these values (TAU = 1.15E-02)");
  using F = korva::Field;
  EXPECT_EQ(r.error->fields,
            (std::vector<F>{F::diffusivity, F::time_hours, F::thickness, F::sides}));
}

TEST(Common, AModelThatRefusesItsValuesIsAReport) {
  korva::Inputs in = inputsof(kMG23, kDeck);
  in.diffusivity = 1e-9;
  const korva::ModelDescription d = testmodel<RefusingModel>();
  const korva::Result r = korva::evaluate(d, in);
  ASSERT_TRUE(r.error.has_value());
  EXPECT_TRUE(r.evaluated);
  EXPECT_EQ(korva::reporttext(kMG23, *r.error), "MG23.INP lines 4-6: no model for these values");
  const double hours[] = {1, 2};
  korva::Result out[2];
  korva::evaluateat(d, in, hours, out);
  for (const auto& o : out) {
    ASSERT_TRUE(o.error.has_value());
    EXPECT_EQ(o.error->what, r.error->what);
  }
}

TEST(Cutoff, NoteOnlyWhenItsClaimIsTrue) {
  const std::string result = "      FRACTION MIGRATED" + std::string(36, ' ');
  korva::Listing note;
  korva::writeadvice(note);
  struct Case {
    double fm;
    bool always;
    bool advice, line;
  };
  const Case cases[] = {
      {3.57e-4, false, false, true}, {1.0e-4, false, false, true},
      {9.99e-5, false, true, false}, {0.0, false, true, false},
      {9.99e-5, true, true, true},   {3.57e-4, true, false, true},
  };
  for (const auto& c : cases) {
    korva::Listing l;
    korva::writefraction(l, {.fm = c.fm, .printed = c.fm, .cutoff = true, .terms = 0, .failed = {}}, c.always);
    const std::string want = (c.advice ? note.text : "") +
                             (c.line ? result + korva::fmtvalue(c.fm) + "\r\n"
                                     : "");
    EXPECT_EQ(l.text, want) << c.fm << " " << c.always;
  }
  // A converged series always has its result line, whatever its size.
  korva::Listing l;
  korva::writefraction(l, {.fm = 1e-9, .printed = 1e-9, .cutoff = false, .terms = 5, .failed = {}}, false);
  EXPECT_EQ(l.text, result + korva::fmtvalue(1e-9) + "\r\n");
}

}  // namespace

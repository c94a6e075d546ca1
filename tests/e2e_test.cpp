// End to end: the built korva in a real terminal (tmux, 80 x 25) with the
// real module programs, driven with send-keys and read with capture-pane.
// A module that has not been built yet is skipped, never stood in for; only
// the tests of korva's own behaviour around a run (where modules come from,
// a signal during a run) put a stand-in program in korva's folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "inputs/deck.h"
#include "evaluation/checks.h"
#include "views/listing/sections.h"
#include "golden.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBin = KORVA_BIN_DIR;

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

using korva::testkit::readfile;

// One private tmux server holding one 80 x 25 session running a plain shell
// in a fresh folder.
class Session {
 public:
  Session() : scratch_("korva-e2e"), dir_(scratch_.path()) {
    socket_ = "korva-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++count_);
    started_ = !dir_.empty() &&
               tmux("-f /dev/null new-session -d -s k -x 80 -y 25 -c " +
                    quote(dir_.string()) + " " + quote("env PS1='$ ' sh")) == 0;
  }
  ~Session() { tmux("kill-server"); }
  bool started() const { return started_; }
  const fs::path& dir() const { return dir_; }

  void keys(const std::vector<std::string>& names) {
    std::string args;
    for (const std::string& k : names) args += " " + k;
    tmux("send-keys -t k" + args);
  }
  void type(const std::string& text) { tmux("send-keys -t k -l " + quote(text)); }
  void line(const std::string& command) {
    type(command);
    keys({"Enter"});
  }

  std::string screen() {
    std::string out;
    tmux("capture-pane -p -t k", &out);
    return out;
  }
  // Polls the pane until the text shows (true) or the time is up (false).
  bool waitfor(const std::string& text, int seconds = 15) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return false;
  }
  // Waits for the text, then sends the keys.
  void at(const std::string& text, const std::vector<std::string>& names) {
    ASSERT_TRUE(waitfor(text)) << "never showed: " << text << "\n" << screen();
    keys(names);
  }

 private:
  int tmux(const std::string& args, std::string* out = nullptr) {
    std::string cmd = "tmux -L " + socket_ + " " + args + " 2>/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
      if (out) out->append(buf, n);
    return pclose(p);
  }

  static inline int count_ = 0;
  korva::testkit::TempDir scratch_;
  fs::path dir_;
  std::string socket_;
  bool started_ = false;
};

bool built(const std::string& program) {
  return access((kBin / program).c_str(), X_OK) == 0;
}

// Starts korva from the shell, remembering the terminal settings first. The
// cursor is left after "korva-start", so what the shell prints when korva
// has ended shows whether the cursor came back to its column.
void startkorva(Session& s) {
  ASSERT_TRUE(s.waitfor("$"));
  s.line("stty -g > before.stty; printf korva-start; " +
         quote((kBin / "korva").string()) +
         "; echo korva-exit-$?; stty -g > after.stty");
}

// Run Title, Introduction, Worst Case page, the phase given as menu steps
// down, One Side, the worst-case form filled in and sent.
void sendworstcase(Session& s, const std::string& title, int phasedown,
                   const std::string& thickness = "0.1", const std::string& hours = "24",
                   const std::string& diffusivity = "1e-9") {
  s.at("Run Title:", {});
  s.type(title);
  s.keys({"F1"});
  s.at(" Introductory Screen ", {"Enter"});
  s.at("Keys: PgUp", {"Enter"});   // the Worst Case Scenario page
  ASSERT_TRUE(s.waitfor(" Select External Phase ")) << s.screen();
  for (int i = 0; i < phasedown; ++i) s.keys({"Down"});
  s.keys({"Enter"});
  s.at(" Exposure To External Phase ", {"Enter"});
  s.at("Polymer Thickness, cm", {});
  s.type(thickness);
  s.keys({"Enter"});
  s.type(hours);
  s.keys({"Enter"});
  s.type(diffusivity);
  s.keys({"F1"});
}

// The worst-case run "E2E RUN" up to MG23's listing in the viewer.
void worstcase(Session& s, int phasedown) {
  sendworstcase(s, "E2E RUN", phasedown);
  ASSERT_TRUE(s.waitfor(" File = MG23.LIS ")) << s.screen();
  ASSERT_TRUE(s.waitfor("FRACTION MIGRATED")) << s.screen();
}

// A program named MG23 in the working folder that must never be the one
// run: it would leave decoy.out behind.
void writedecoy(const fs::path& dir) {
  korva::testkit::writefile(dir / "MG23", "#!/bin/sh\necho decoy > decoy.out\n");
  fs::permissions(dir / "MG23", fs::perms::owner_all);
}

void quitandcheck(Session& s, const std::string& quitmenu) {
  ASSERT_TRUE(s.waitfor(quitmenu)) << s.screen();
  s.keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(s.waitfor("korva-exit-0")) << s.screen();
  // The shell's own screen is back, with what it showed before korva, and
  // the cursor is where it stood: same row, same column.
  EXPECT_NE(s.screen().find("korva-startkorva-exit-0"), std::string::npos) << s.screen();
  ASSERT_TRUE(s.waitfor("$ ", 5));
  for (int i = 0; i < 100 && !fs::exists(s.dir() / "after.stty"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_EQ(readfile(s.dir() / "after.stty"), readfile(s.dir() / "before.stty"))
      << "terminal settings not restored";
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(built("korva")) << "korva is not built in " << kBin;
    ASSERT_EQ(std::system("command -v tmux > /dev/null"), 0) << "tmux is required";
    if (!built("MG23")) GTEST_SKIP() << "MG23 not built yet";
  }
};

TEST_F(EndToEnd, WorstCaseRunShowsTheListingAndQuitRestoresTheTerminal) {
  Session s;
  ASSERT_TRUE(s.started());
  writedecoy(s.dir());
  startkorva(s);
  worstcase(s, 0);
  EXPECT_EQ(readfile(s.dir() / "MG23.INP"),
            "TITLE> E2E RUN\r\n08\r\n0.0000E+00\r\n1.0000E-09\r\n2.4000E+01\r\n"
            "1.0000E-01\r\n01\r\n0.0000E+00");
  EXPECT_FALSE(fs::exists(s.dir() / "decoy.out"));
  // The screen is whole: main window frame and footer are intact.
  const std::string screen = s.screen();
  EXPECT_NE(screen.find("KORVA: Quendal, Inc. Polymer Migration Estimation Model"),
            std::string::npos) << screen;
  s.keys({"Enter"});   // leave the viewer
  quitandcheck(s, "Modify Input Values");
}

// A terminal that cannot place the cursor or send F1 would show forms that
// can never be finished: korva says so on one line and ends at once.
TEST(EndToEndStart, TerminalsItCannotDriveAreRefusedWithOneLine) {
  ASSERT_TRUE(built("korva")) << "korva is not built in " << kBin;
  ASSERT_EQ(std::system("command -v tmux > /dev/null"), 0) << "tmux is required";
  const std::pair<const char*, const char*> cases[] = {
      {"dumb", "TERM=dumb has no cursor addressing and no F1 key"},
      {"ansi", "TERM=ansi has no F1 key"},
  };
  for (auto [term, missing] : cases) {
    Session s;
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitfor("$"));
    s.line("clear; TERM=" + std::string(term) + " " + quote((kBin / "korva").string()) +
           " 2> err.txt; echo korva-exit-$?");
    ASSERT_TRUE(s.waitfor("korva-exit-1")) << term << "\n" << s.screen();
    const std::string err = readfile(s.dir() / "err.txt");
    EXPECT_EQ(err, std::string("korva: cannot use this terminal: ") + missing + "\n");
    // Nothing of korva's screen reached the terminal: after the clear it
    // shows only the exit status and the prompt.
    const std::string screen = s.screen();
    EXPECT_EQ(screen.find("korva-exit-1"), 0u) << screen;
    EXPECT_EQ(screen.find_first_not_of(" \n$", screen.find("korva-exit-1") + 12),
              std::string::npos) << screen;
  }
}

// korva copied into a folder of its own finds no modules there, and runs
// neither the MG23 on the search path nor the one in the working folder: it
// says which program it could not start, and goes on.
TEST(EndToEndInstall, ModulesComeOnlyFromKorvasOwnFolder) {
  ASSERT_TRUE(built("korva")) << "korva is not built in " << kBin;
  ASSERT_EQ(std::system("command -v tmux > /dev/null"), 0) << "tmux is required";
  Session s;
  ASSERT_TRUE(s.started());
  const fs::path inst = s.dir() / "inst";
  fs::create_directory(inst);
  fs::copy_file(kBin / "korva", inst / "korva");
  writedecoy(s.dir());
  ASSERT_TRUE(s.waitfor("$"));
  s.line("PATH=" + quote(kBin.string() + ":" + s.dir().string()) + ":$PATH; export PATH");
  s.line("echo korva-start; " + quote((inst / "korva").string()) + "; echo korva-exit-$?");

  sendworstcase(s, "NO MODULES", 0);
  ASSERT_TRUE(s.waitfor("Cannot Start MG23")) << s.screen();
  // The message wraps on the main window; read it with the breaks and
  // blanks taken out.
  const std::string screen = s.screen();
  std::string flat, path;
  for (char c : screen)
    if (c != '\n' && c != ' ') flat += c;
  for (char c : (inst / "MG23").string())
    if (c != ' ') path += c;
  EXPECT_NE(flat.find(path), std::string::npos) << screen;
  EXPECT_FALSE(fs::exists(s.dir() / "decoy.out"));
  EXPECT_FALSE(fs::exists(s.dir() / "MG23.LIS"));
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitfor("Modify Input Values")) << s.screen();
  EXPECT_EQ(s.screen().find("Cannot Start"), std::string::npos) << s.screen();
  s.keys({"Down", "Down", "Enter"});
  EXPECT_TRUE(s.waitfor("korva-exit-0")) << s.screen();
}

// korva installed (into a scratch prefix) and started by name, with only
// the prefix's bin and a folder holding a decoy MG23 on the search path,
// from an unrelated folder: bin/korva is a link, and korva runs the MG23
// beside the program the link resolves to (lib/korva). Its listing is the
// one the built module writes for the same deck.
TEST(EndToEndInstall, AnInstalledKorvaStartedThroughItsBinLinkRunsItsModules) {
  ASSERT_TRUE(built("korva")) << "korva is not built in " << kBin;
  ASSERT_TRUE(built("MG23")) << "MG23 is not built in " << kBin;
  ASSERT_EQ(std::system("command -v tmux > /dev/null"), 0) << "tmux is required";
  Session s;
  ASSERT_TRUE(s.started());
  const fs::path prefix = s.dir() / "prefix";
  // The install component, so that a real install's manifest stays as it is.
  const std::string install = quote(KORVA_CMAKE) + " --install " + quote(KORVA_BUILD_DIR) +
                              " --prefix " + quote(prefix.string()) +
                              " --component korva > /dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  ASSERT_TRUE(fs::is_symlink(prefix / "bin" / "korva"));
  const fs::path elsewhere = s.dir() / "elsewhere";
  fs::create_directory(elsewhere);
  writedecoy(elsewhere);
  ASSERT_TRUE(s.waitfor("$"));
  s.line("PATH=" + quote((prefix / "bin").string() + ":" + elsewhere.string()) +
         ":/usr/bin:/bin; export PATH");
  s.line("stty -g > before.stty; printf korva-start; (cd elsewhere && korva);"
         " echo korva-exit-$?; stty -g > after.stty");
  sendworstcase(s, "INSTALLED", 0);
  ASSERT_TRUE(s.waitfor(" File = MG23.LIS ")) << s.screen();
  ASSERT_TRUE(s.waitfor("FRACTION MIGRATED")) << s.screen();
  EXPECT_FALSE(fs::exists(elsewhere / "decoy.out"));

  const fs::path again = s.dir() / "again";
  fs::create_directory(again);
  fs::copy_file(elsewhere / "MG23.INP", again / "MG23.INP");
  ASSERT_EQ(korva::testkit::runprogram(again, "MG23"), 0);
  EXPECT_EQ(readfile(elsewhere / "MG23.LIS"), readfile(again / "MG23.LIS"));
  s.keys({"Enter"});
  quitandcheck(s, "Modify Input Values");
}

// SIGTERM or SIGHUP while a module runs: korva ends the module and waits for
// it, then puts the terminal back and goes. The module here is a stand-in
// in korva's own folder that records its process ids and then sleeps.
TEST(EndToEndSignals, AFatalSignalDuringARunEndsTheModuleAndRestoresTheTerminal) {
  ASSERT_TRUE(built("korva")) << "korva is not built in " << kBin;
  ASSERT_EQ(std::system("command -v tmux > /dev/null"), 0) << "tmux is required";
  const std::pair<int, const char*> cases[] = {{SIGTERM, "korva-exit-143"},
                                               {SIGHUP, "korva-exit-129"}};
  for (auto [sig, exited] : cases) {
    Session s;
    ASSERT_TRUE(s.started());
    const fs::path inst = s.dir() / "inst";
    fs::create_directory(inst);
    fs::copy_file(kBin / "korva", inst / "korva");
    korva::testkit::writefile(inst / "MG23",
                              "#!/bin/sh\necho $$ $PPID > module.pids\nexec sleep 30\n");
    fs::permissions(inst / "MG23", fs::perms::owner_all);
    ASSERT_TRUE(s.waitfor("$"));
    s.line("stty -g > before.stty; printf korva-start; " + quote((inst / "korva").string()) +
           "; echo korva-exit-$?; stty -g > after.stty");
    sendworstcase(s, "SIGNAL RUN", 0);

    const fs::path pids = s.dir() / "module.pids";
    for (int i = 0; i < 400 && (!fs::exists(pids) || fs::file_size(pids) == 0); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(fs::exists(pids)) << "the module never started\n" << s.screen();
    long module = 0, korvapid = 0;
    std::istringstream(readfile(pids)) >> module >> korvapid;
    ASSERT_GT(module, 0);
    ASSERT_GT(korvapid, 0);
    EXPECT_TRUE(s.waitfor("Please Wait. Calculation In Progress")) << s.screen();

    kill(static_cast<pid_t>(korvapid), sig);
    ASSERT_TRUE(s.waitfor(exited)) << s.screen();
    EXPECT_EQ(kill(static_cast<pid_t>(module), 0), -1) << "the module outlived korva";
    EXPECT_EQ(errno, ESRCH);
    const std::string screen = s.screen();
    EXPECT_EQ(screen.find("╔"), std::string::npos) << "korva's screen left behind\n" << screen;
    EXPECT_NE(screen.find("korva-start"), std::string::npos) << screen;
    for (int i = 0; i < 100 && !fs::exists(s.dir() / "after.stty"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(readfile(s.dir() / "after.stty"), readfile(s.dir() / "before.stty"))
        << "terminal settings not restored";
  }
}

// The Consider path to each other module: the fluid ones from phase Air,
// the solid ones from phase Solid. Answers: mass transfer and partitioning
// as the module needs, every coefficient specified.
struct Path {
  const char* module;
  bool solid;
  bool masstransfer;
  bool partitioning;
};

class ConsiderPath : public EndToEnd, public ::testing::WithParamInterface<Path> {};

TEST_P(ConsiderPath, RunsTheModuleAndShowsItsListing) {
  const Path p = GetParam();
  if (!built(p.module)) GTEST_SKIP() << p.module << " not built yet";
  Session s;
  ASSERT_TRUE(s.started());
  startkorva(s);
  worstcase(s, p.solid ? 2 : 0);
  s.keys({"Enter"});
  s.at("Modify Input Values", {"Down", "Enter"});   // Consider

  s.at(" Identify Polymer Type ", {"Enter"});       // SILICONE RUBBER
  s.at("Molecular Weight of Migrant", {"Enter"});   // thickness kept
  s.type("100");
  s.keys({"Enter", "F1"});                          // period kept
  s.at(" Diffusion Coefficient of Migrant In Polymer ", {"Down", "Enter"});
  s.at("(cm2/s)", {"F1"});                          // 1e-09 kept
  s.at("Initial if unknown", {});
  s.type("0.01");
  s.keys({"F1"});

  if (!p.solid) {
    s.at("Keys: PgUp", {"Enter"});                  // Mass Transfer help
    ASSERT_TRUE(s.waitfor(" Mass Transfer Resistance "));
    s.keys(p.masstransfer ? std::vector<std::string>{"Down", "Enter"}
                          : std::vector<std::string>{"Enter"});
    if (p.masstransfer) {
      s.at(" Mass Transfer Coefficient ", {"Down", "Enter"});
      s.at("Mass transfer coefficient, cm/s", {});
      s.type("0.001");
      s.keys({"F1"});
    }
  }
  s.at("Keys: PgUp", {"Enter"});                    // Partitioning help
  ASSERT_TRUE(s.waitfor(" Partitioning Effects "));
  s.keys(p.partitioning ? std::vector<std::string>{"Down", "Enter"}
                        : std::vector<std::string>{"Enter"});
  if (p.solid) {
    s.at("External Phase, g/cm3", {});
    s.type("0.01");
    s.keys({"Enter"});
    s.type("1e-8");
    s.keys({"F1"});
  }
  s.at(" Partition Coefficient ", {"Down", "Enter"});
  s.at("Volume Of External Phase", {});
  s.type("1");
  s.keys({"Enter"});
  s.type("100");
  s.keys({"Enter"});
  s.type("10");
  s.keys({"F1"});

  const std::string listing = std::string(p.module) + ".LIS";
  ASSERT_TRUE(s.waitfor(" File = " + listing + " ")) << s.screen();
  EXPECT_TRUE(s.waitfor("[ BEGINNING OF FILE ]")) << s.screen();
  EXPECT_TRUE(fs::exists(s.dir() / listing));
  EXPECT_TRUE(fs::exists(s.dir() / (std::string(p.module) + ".INP")));
  s.keys({"Enter"});
  quitandcheck(s, " Main Menu ");
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ConsiderPath,
    ::testing::Values(Path{"MG26", false, false, true}, Path{"MG20", false, true, false},
                      Path{"MG17", false, true, true}, Path{"MG31", true, false, false},
                      Path{"MG29", true, false, true}),
    [](const ::testing::TestParamInfo<Path>& info) { return info.param.module; });

// ------------------------------------------------------------------ chart

// F5 over each module's listing, on the module's hardest deck for the chart
// (programs/korva/tests/decks): its values are typed into korva's forms, so the
// deck korva writes is that deck byte for byte. The time from the key to
// the chart on the terminal is measured (tmux's own round trips included).
class ChartOverTheListing : public EndToEnd, public ::testing::WithParamInterface<Path> {};

// A deck value as a person types it: three significant digits.
std::string typed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g", v);
  return buf;
}

TEST_P(ChartOverTheListing, F5ShowsTheChartAndEscapeTheListingAgain) {
  const Path p = GetParam();
  if (!built(p.module)) GTEST_SKIP() << p.module << " not built yet";
  const korva::Module m = *korva::findmodule(p.module);
  const fs::path fixture =
      fs::path(KORVA_SOURCE_DIR) / "programs/korva/tests/decks" / ("HARD" + std::string(p.module) + ".INP");
  korva::Deck deck = korva::opendeck(fixture.string());
  const korva::Inputs in = korva::readinputs(m, deck);

  Session s;
  ASSERT_TRUE(s.started());
  startkorva(s);
  sendworstcase(s, "HARDEST " + std::string(p.module), p.solid ? 2 : 0, typed(in.thickness),
                typed(in.time_hours), typed(in.diffusivity));
  ASSERT_TRUE(s.waitfor(" File = MG23.LIS ")) << s.screen();
  if (m != korva::Module::MG23) {
    s.at("[ BEGINNING OF FILE ]", {"Enter"});
    s.at("Modify Input Values", {"Down", "Enter"});   // Consider
    s.at(" Identify Polymer Type ", {"Enter"});       // SILICONE RUBBER
    s.at("Molecular Weight of Migrant", {"Enter"});   // thickness kept
    s.type("100");
    s.keys({"Enter", "F1"});                          // period kept
    s.at(" Diffusion Coefficient of Migrant In Polymer ", {"Down", "Enter"});
    s.at("(cm2/s)", {"F1"});                          // kept
    s.at("Initial if unknown", {});
    s.type("0.01");
    s.keys({"F1"});
    if (!p.solid) {
      s.at("Keys: PgUp", {"Enter"});                  // Mass Transfer help
      ASSERT_TRUE(s.waitfor(" Mass Transfer Resistance "));
      s.keys(p.masstransfer ? std::vector<std::string>{"Down", "Enter"}
                            : std::vector<std::string>{"Enter"});
      if (p.masstransfer) {
        s.at(" Mass Transfer Coefficient ", {"Down", "Enter"});
        s.at("Mass transfer coefficient, cm/s", {});
        s.type(typed(in.mass_transfer_coefficient));
        s.keys({"F1"});
      }
    }
    s.at("Keys: PgUp", {"Enter"});                    // Partitioning help
    ASSERT_TRUE(s.waitfor(" Partitioning Effects "));
    s.keys(p.partitioning ? std::vector<std::string>{"Down", "Enter"}
                          : std::vector<std::string>{"Enter"});
    if (p.solid) {
      s.at("External Phase, g/cm3", {});
      s.type("0.01");
      s.keys({"Enter"});
      s.type(typed(in.phase_diffusivity));
      s.keys({"F1"});
    }
    s.at(" Partition Coefficient ", {"Down", "Enter"});
    // MG31's deck has no volume or area: any value the form takes.
    s.at("Volume Of External Phase", {});
    s.type(in.phase_volume > 0 ? typed(in.phase_volume) : "1");
    s.keys({"Enter"});
    s.type(in.surface_area > 0 ? typed(in.surface_area) : "100");
    s.keys({"Enter"});
    s.type(typed(in.partition_coefficient));
    s.keys({"F1"});
  }
  const std::string listing = std::string(p.module) + ".LIS";
  ASSERT_TRUE(s.waitfor(" File = " + listing + " ")) << s.screen();
  ASSERT_TRUE(s.waitfor(" F5 Chart ")) << s.screen();
  EXPECT_EQ(readfile(s.dir() / (std::string(p.module) + ".INP")), readfile(fixture));
  const std::string text = readfile(s.dir() / listing);
  const std::size_t at = text.find("      FRACTION MIGRATED");
  ASSERT_NE(at, std::string::npos) << text;
  std::string printed = text.substr(at + 59, 10);
  printed.erase(0, printed.find_first_not_of(' '));

  const auto start = std::chrono::steady_clock::now();
  s.keys({"F5"});
  std::string screen;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    screen = s.screen();
    if (screen.find(" Fraction Migrated Over Time ") != std::string::npos &&
        screen.find("Time to reach  50 %") != std::string::npos)
      break;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ASSERT_NE(screen.find(" Fraction Migrated Over Time "), std::string::npos) << screen;
  std::printf("%s: F5 to the chart on the terminal in %.0f ms\n", p.module, ms);
  EXPECT_LT(ms, 1000) << "the chart came late";
  EXPECT_NE(screen.find("Fraction migrated"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Time (logarithmic scale)"), std::string::npos) << screen;
  EXPECT_NE(screen.find(printed + " at "), std::string::npos) << "the marked time\n" << screen;
  EXPECT_NE(screen.find("Time to reach   1 %: "), std::string::npos) << screen;
  EXPECT_NE(screen.find("Time to reach  10 %: "), std::string::npos) << screen;
  EXPECT_NE(screen.find("▀"), std::string::npos) << "no curve\n" << screen;

  s.keys({"Escape"});
  ASSERT_TRUE(s.waitfor(" File = " + listing + " ")) << s.screen();
  EXPECT_TRUE(s.waitfor("[ BEGINNING OF FILE ]")) << s.screen();
  EXPECT_EQ(s.screen().find(" Fraction Migrated Over Time "), std::string::npos) << s.screen();
  EXPECT_NE(s.screen().find(" F5 Chart "), std::string::npos) << s.screen();
  s.keys({"Enter"});
  quitandcheck(s, m == korva::Module::MG23 ? "Modify Input Values" : " Main Menu ");
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ChartOverTheListing,
    ::testing::Values(Path{"MG23", false, false, false}, Path{"MG26", false, false, true},
                      Path{"MG20", false, true, false}, Path{"MG17", false, true, true},
                      Path{"MG31", true, false, false}, Path{"MG29", true, false, true}),
    [](const ::testing::TestParamInfo<Path>& info) { return info.param.module; });

}  // namespace

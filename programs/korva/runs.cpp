// One run operation for all six modules: please-wait notice, deck, module,
// listing viewer; every failure is a bell, a message and one key.
#include "runs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "chartdata.h"
#include "decks.h"
#include "launch.h"
#include "scenario.h"
#include "toolkit/toolkit.h"
#include "viewer.h"

namespace korva {

std::array<std::uint8_t, 4000> screenbuf;

namespace {

struct Module {
  Layout layout;
  korva::Module core;   // for the chart, computed in process from the deck
  const char* name;
  const char* deck;
  const char* listing;
};

constexpr Module kMG23{Layout::MG23, korva::Module::MG23, "MG23", "MG23.INP", "MG23.LIS"};
constexpr Module kMG26{Layout::MG26, korva::Module::MG26, "MG26", "MG26.INP", "MG26.LIS"};
constexpr Module kMG17{Layout::MG17, korva::Module::MG17, "MG17", "MG17.INP", "MG17.LIS"};
constexpr Module kMG20{Layout::MG20, korva::Module::MG20, "MG20", "MG20.INP", "MG20.LIS"};
constexpr Module kMG31{Layout::MG31, korva::Module::MG31, "MG31", "MG31.INP", "MG31.LIS"};
constexpr Module kMG29{Layout::MG29, korva::Module::MG29, "MG29", "MG29.INP", "MG29.LIS"};

void restorescreen() { tk::vrest(0, 0, 25, 80, screenbuf.data()); }

// Pre: the please-wait notice is open. The message stays until a key.
void giveup(tk::WINDOW& notice, const std::string& message) {
  tk::beep();
  tk::notify(message.c_str());
  tk::getkey();
  tk::wclose(notice);
  restorescreen();
}

// The deck is created or emptied in place, but never through a symbolic
// link and never as anything but a plain file: a link or a pipe left under
// the deck's name in a shared folder is refused like a write-protected file.
std::FILE* createdeck(const char* name) {
  int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK |
                            O_CLOEXEC,
                  0666);
  if (fd < 0) return nullptr;
  struct stat st;
  std::FILE* f = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) f = fdopen(fd, "wb");
  if (!f) ::close(fd);
  return f;
}

// False when the whole deck could not be written; a short deck would reach
// the module as a silently different scenario.
bool writedeck(std::FILE* f, const std::string& bytes) {
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return (std::fclose(f) == 0) && ok;
}

void run(const Module& m) {
  const std::string deck = m.deck, listing = m.listing;
  tk::vsave(0, 0, 25, 80, screenbuf.data());
  tk::WINDOW notice;
  tk::wnotice(notice, " Please Wait. Calculation In Progress .. ");

  std::FILE* f = createdeck(m.deck);
  if (!f) {
    giveup(notice, "\nError Opening " + deck + " for write. Press Enter To Continue");
    return;
  }
  if (!writedeck(f, deckbytes(m.layout, scenario))) {
    giveup(notice, "\nError Writing " + deck + ". Press Enter To Continue");
    return;
  }
  // A listing left by an earlier run must not pass for this run's result
  // when the module fails or writes nothing.
  if (std::remove(m.listing) != 0 && errno != ENOENT) {
    giveup(notice, "\nError Removing Old " + listing + ". Press Enter To Continue");
    return;
  }
  tk::vflush();   // the notice is on the terminal while the module runs
  LaunchResult started = launchmodule(m.name);
  if (!started.started) {
    giveup(notice, "\nCannot Start " + std::string(m.name) + " (" +
                       started.error + "). Press Enter To Continue");
    return;
  }
  tk::wclose(notice);
  restorescreen();
  // The chart reads back the deck just written: the scenario the listing
  // shows, whatever the record holds by then.
  viewfile(m.listing, [&m] { return chartofdeck(m.core, m.deck); });
}

}  // namespace

void runmg23() { run(kMG23); }
void runmg26() { run(kMG26); }
void runmg17() { run(kMG17); }
void runmg20() { run(kMG20); }
void runmg31() { run(kMG31); }
void runmg29() { run(kMG29); }

}  // namespace korva

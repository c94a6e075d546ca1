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

void run(Module m) {
  const std::string name(modulename(m)), deck = deckname(m), listing = listingname(m);
  tk::vsave(0, 0, 25, 80, screenbuf.data());
  tk::WINDOW notice;
  tk::wnotice(notice, " Please Wait. Calculation In Progress .. ");

  std::FILE* f = createdeck(deck.c_str());
  if (!f) {
    giveup(notice, "\nError Opening " + deck + " for write. Press Enter To Continue");
    return;
  }
  if (!writedeck(f, deckbytes(m, scenario))) {
    giveup(notice, "\nError Writing " + deck + ". Press Enter To Continue");
    return;
  }
  // A listing left by an earlier run must not pass for this run's result
  // when the module fails or writes nothing.
  if (std::remove(listing.c_str()) != 0 && errno != ENOENT) {
    giveup(notice, "\nError Removing Old " + listing + ". Press Enter To Continue");
    return;
  }
  tk::vflush();   // the notice is on the terminal while the module runs
  LaunchResult started = launchmodule(name.c_str());
  if (!started.started) {
    giveup(notice, "\nCannot Start " + name + " (" +
                       started.error + "). Press Enter To Continue");
    return;
  }
  tk::wclose(notice);
  restorescreen();
  // The chart reads back the deck just written: the scenario the listing
  // shows, whatever the record holds by then.
  viewfile(listing.c_str(), [m, deck] { return chartofdeck(m, deck); });
}

}  // namespace

void runmg23() { run(Module::MG23); }
void runmg26() { run(Module::MG26); }
void runmg17() { run(Module::MG17); }
void runmg20() { run(Module::MG20); }
void runmg31() { run(Module::MG31); }
void runmg29() { run(Module::MG29); }

}  // namespace korva

// The handlers and their pipe.
#include "signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace korva::batch {

namespace {

std::atomic<int> caught{0};
std::atomic<bool> flagged{false};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);
int wake[2] = {-1, -1};
struct sigaction oldint {}, oldterm {}, oldpipe {}, oldfsize {};

extern "C" void onsignal(int s) {
  caught.store(s);
  flagged.store(true);
  const char byte = 1;
  // Full (many signals) is as good as written.
  [[maybe_unused]] const auto n = ::write(wake[1], &byte, 1);
}

}  // namespace

Signals::Signals() {
  caught.store(0);
  flagged.store(false);
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = onsignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns
  sigaction(SIGINT, &sa, &oldint);
  sigaction(SIGTERM, &sa, &oldterm);
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGPIPE, &ign, &oldpipe);
  // A file-size limit, as a full disk, fails a write with its reason.
  sigaction(SIGXFSZ, &ign, &oldfsize);
}

Signals::~Signals() {
  sigaction(SIGINT, &oldint, nullptr);
  sigaction(SIGTERM, &oldterm, nullptr);
  sigaction(SIGPIPE, &oldpipe, nullptr);
  sigaction(SIGXFSZ, &oldfsize, nullptr);
  for (int& fd : wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int caughtsignal() { return caught.load(); }
int stopfd() { return wake[0]; }
const std::atomic<bool>& signalled() { return flagged; }

}  // namespace korva::batch

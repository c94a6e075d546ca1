// SIGINT and SIGTERM end a run at a row boundary. The handler may do no more
// than note the signal, so it sets a flag and writes a byte to a pipe: a
// thread that waits for input waits for that pipe too, and wakes at once
// whichever thread the signal was delivered to. A write to a closed pipe is
// an error of write() (EPIPE), which the run turns into its exit status,
// and a write beyond a file-size limit one (EFBIG) the run can say.
#pragma once

#include <atomic>

namespace korva::batch {

class Signals {
 public:
  Signals();  // the handlers, for the object's lifetime
  ~Signals();
  Signals(const Signals&) = delete;
  Signals& operator=(const Signals&) = delete;
};

// The signal caught since the last Signals was made, or 0.
int caughtsignal();
// A descriptor that becomes readable when a signal is caught (-1 outside a
// Signals' lifetime).
int stopfd();
// True once a signal is caught (for work that looks at a flag of its own:
// an uncertainty run's samples).
const std::atomic<bool>& signalled();

}  // namespace korva::batch

// Long C++ work with the GIL released that still answers Ctrl-C: blocks of
// work handed out to threads as they finish, the calling thread among them
// and the one that lets Python see its signals.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "io/cores.h"

namespace korvapy {

// The cores this process may run on.
using korva::cores;

// Python's signal handlers, run now and then from code that has released
// the GIL (on the thread that called into the extension, where Python
// runs them). A handler that raises (SIGINT's KeyboardInterrupt) leaves its
// exception set for py::error_already_set once the GIL is taken back.
class SignalWatch {
 public:
  // True when a handler raised; the GIL is taken at most every 50 ms.
  bool interrupted();

 private:
  std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
  bool raised_ = false;
};

// work(worker, begin, end) over [0, n) in blocks of `block`, handed out in
// order to `workers` threads (worker 0 is the calling thread), with the GIL
// released; the caller must hold it. A signal whose handler raises stops
// every thread after its block, and the exception is raised here
// (py::error_already_set); so is an exception thrown by work.
void parallel(std::size_t n, std::size_t block, unsigned workers,
              const std::function<void(unsigned worker, std::size_t begin, std::size_t end)>& work);

}  // namespace korvapy

// The calling thread works too, and between its blocks (and while it waits
// for the last ones) takes the GIL to run Python's signal handlers.
#include "parallel.h"

#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace korvapy {

namespace py = pybind11;

namespace {

constexpr auto kSignalPeriod = std::chrono::milliseconds(50);

}  // namespace

bool SignalWatch::interrupted() {
  if (raised_) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_) return false;
  next_ = now + kSignalPeriod;
  py::gil_scoped_acquire gil;
  raised_ = PyErr_CheckSignals() != 0;
  return raised_;
}

void parallel(std::size_t n, std::size_t block, unsigned workers,
              const std::function<void(unsigned, std::size_t, std::size_t)>& work) {
  block = std::max<std::size_t>(block, 1);
  workers = static_cast<unsigned>(std::clamp<std::size_t>((n + block - 1) / block, 1, std::max(1u, workers)));
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::condition_variable finished;
  unsigned running = workers - 1;
  std::exception_ptr failure;
  auto fail = [&] {
    std::lock_guard g(lock);
    if (!failure) failure = std::current_exception();
    stop = true;
  };
  // Blocks until none is left or the run stops; the calling thread takes
  // one at a time.
  auto take = [&](unsigned w) {
    for (;;) {
      if (stop.load(std::memory_order_relaxed)) return;
      const std::size_t b = next.fetch_add(block, std::memory_order_relaxed);
      if (b >= n) return;
      try {
        work(w, b, std::min(n, b + block));
      } catch (...) {
        fail();
        return;
      }
      if (w == 0) return;  // the calling thread looks for signals after each block
    }
  };

  bool interrupted = false;
  {
    py::gil_scoped_release release;
    std::vector<std::jthread> pool;
    for (unsigned w = 1; w < workers; ++w)
      pool.emplace_back([&, w] {
        take(w);
        std::lock_guard g(lock);
        --running;
        finished.notify_all();
      });
    SignalWatch signals;
    while (!stop && next.load(std::memory_order_relaxed) < n) {
      take(0);
      if (signals.interrupted()) {
        interrupted = true;
        stop = true;
      }
    }
    std::unique_lock g(lock);
    while (running > 0) {
      finished.wait_for(g, kSignalPeriod);
      g.unlock();
      if (!interrupted && signals.interrupted()) {
        interrupted = true;
        stop = true;
      }
      g.lock();
    }
  }
  if (interrupted) throw py::error_already_set();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace korvapy

// The progress bar on standard error: rows done, rows per second and, where
// the inputs' sizes are known, the share done and the time left. Drawn by a
// thread of its own every tenth of a second once the run has taken a
// second; cleared at the end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace korva::batch {

class Progress {
 public:
  struct Counts {
    std::uint64_t rows, bytes;
  };
  // total: the inputs' bytes, 0 when not known; count gives the rows and
  // bytes done so far (from the bar's thread).
  Progress(bool on, std::uint64_t total, std::function<Counts()> count);
  ~Progress();  // stops and clears the bar
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

 private:
  void draw();
  void drawline(double elapsed) const;

  const std::uint64_t total_;
  const std::function<Counts()> count_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace korva::batch

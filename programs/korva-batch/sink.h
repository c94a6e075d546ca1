// The last stage of the run, in input order: each block's rows written,
// its plot lines joined and kept (--svg) or written (--svg-dir), the counts
// the program ends with. After a block cut short by a signal, or a write
// that fails, nothing more is written.
#pragma once

#include <atomic>
#include <cstdint>

#include "jobs.h"
#include "pipeline.h"

namespace korva::batch {

class Sink {
 public:
  Sink(const RunSettings& s, int fd, std::size_t inputs, StopFlags& stop);

  void take(Job& job);
  // Everything of s, or false with the reason in stats() (a closed pipe,
  // a failed write), as for the rows.
  bool writeall(const std::string& s);

  RunStats& stats() { return stats_; }
  // For the progress bar, from any thread.
  std::uint64_t rowsdone() const { return rowsdone_.load(std::memory_order_relaxed); }
  std::uint64_t bytesdone() const { return bytesdone_.load(std::memory_order_relaxed); }

 private:
  bool plot(Job& job);
  bool plotfile(const PlotLine& line, const std::string& file);
  void fail(std::string why);

  const RunSettings& settings_;
  const int fd_;
  StopFlags& stop_;
  bool done_ = false;        // nothing more is written
  PlotLine line_;            // a line whose slices are being joined
  RunStats stats_;
  std::atomic<std::uint64_t> rowsdone_{0}, bytesdone_{0};
};

}  // namespace korva::batch

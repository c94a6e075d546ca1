// A block of the run: rows of one input as the producer cut them, and what
// a worker made of them, until the sink has written it. Blocks are reused.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "csvread.h"
#include "plot.h"
#include "signals.h"

namespace korva::batch {

// Rows per block: enough that hand-over costs little, few enough that one
// block of slow rows does not hold up the blocks behind it (they are
// written in order) and that an interrupt comes quickly.
inline constexpr std::size_t kBlockRows = 128;
// A scenario of more rows than a block holds (--curve N, a long --times) is
// cut into slices of this many rows, each a block: each slice makes the
// scenario's course again (some hundred evaluations), so a slice is long
// enough for that to cost little.
inline constexpr std::size_t kSliceRows = 1024;

// Part of a scenario's plot line: the whole of it, or the slice of a
// scenario cut into slices (the sink joins them).
struct PlotPiece {
  bool first = true, last = true;
  PlotLine line;      // first: its name and mark; the points of this slice
  std::string file;   // --svg-dir: the file of the line
};

struct Job {
  std::size_t input = 0;
  RawRecords records;       // a CSV input's records; none for a deck
  // The rows of each scenario made here: [first, first + count) of its
  // rowsperscenario() (all of them unless it is cut into slices).
  std::size_t first = 0, count = 0;
  std::uint64_t endbytes = 0;  // bytes of the inputs read up to its end

  // Made by the worker.
  std::string out;
  std::uint64_t rows = 0, scenarios = 0, skipped = 0;
  bool errors = false;
  bool cut = false;         // stopped before its last row
  std::vector<PlotPiece> pieces;

  void clear() {
    records.clear();
    first = count = 0;
    endbytes = 0;
    out.clear();
    rows = scenarios = skipped = 0;
    errors = cut = false;
    pieces.clear();
  }
};

// Whether the run is to stop: a signal, or a stage that cannot go on.
struct StopFlags {
  std::atomic<bool> abort{false};
  bool stopping() const { return abort.load(std::memory_order_relaxed) || caughtsignal() != 0; }
};

}  // namespace korva::batch

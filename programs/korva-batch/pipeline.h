// The run: the inputs are cut into blocks of rows in input order (the
// producer), the workers read, evaluate and format the blocks' scenarios
// (the row maker), and the blocks are written in input order (the sink).
// oneTBB's parallel_pipeline carries the blocks from one to the next: its
// first and last stages are serial and in order, the middle one runs on
// every worker, and at most a fixed number of blocks is in flight, so
// memory does not grow with the number of rows (nor with --curve's N:
// a scenario of many rows is cut into slices), and the bytes written do not
// depend on the number of workers. SIGINT and SIGTERM end the run at a row
// boundary.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evaluation/curve.h"
#include "inputfiles.h"
#include "output.h"
#include "plot.h"
#include "sampling.h"

namespace korva::batch {

struct RunSettings {
  unsigned threads = 1;
  std::vector<double> times;      // --times; empty: each row's own time
  std::optional<Module> module;   // --module
  bool progress = false;          // draw the progress bar on standard error
  std::vector<double> timeto;     // --time-to: fractions
  std::vector<double> timetomass; // --time-to-mass: mg/dm2
  bool limit = false;             // the limit's columns: the time to it (time_to_sml_hours)
  int curve = 0;                  // --curve N: rows at N times over the span
  // The plot: none, the lines of the first kPlotLines scenarios kept in
  // RunStats (--svg), or one file per scenario in plotdir (--svg-dir).
  enum class Plot : std::uint8_t { none, one, files } plot = Plot::none;
  std::string plotdir;
  int plotpoints = 100;           // times per line without --curve or --times
  PlotOptions plotoptions;        // the axes (--y, --time-range, ...)
  std::optional<Span> range;      // --time-range: the span of --curve and the plots
  SampleSettings sampling;        // --samples: the uncertainty figures

  // The scenario's own course is needed (a time to reach or to the limit, a
  // curve, a plot).
  bool course() const {
    return !timeto.empty() || !timetomass.empty() || limit || curve > 0 || plot != Plot::none;
  }
  // The output rows of one scenario that can be evaluated.
  std::size_t rowsperscenario() const {
    return curve > 0 ? static_cast<std::size_t>(curve) : std::max<std::size_t>(1, times.size());
  }
};

struct RunStats {
  std::uint64_t rows = 0;       // output rows written
  std::uint64_t scenarios = 0;  // input rows (scenarios) done
  bool anyerror = false;        // some row has status error
  int signal = 0;               // the signal that stopped the run, or 0
  bool brokenpipe = false;      // the output is a pipe its reader has closed
  std::string failure;          // a file that could not be read or written
  std::vector<PlotLine> lines;  // --svg: the first scenarios' lines, in order
  std::vector<std::uint64_t> skipped;  // rows of empty cells, per input
};

// Writes the rows of every input to fd (the header is already written).
RunStats runbatch(std::vector<Input>& inputs, const Writer& w, const RunSettings& s, int fd);

}  // namespace korva::batch

// The run: one thread reads the input files in order and cuts them into
// blocks of rows; the workers read and evaluate the blocks' scenarios and
// format their output rows; one thread writes the blocks in input order.
// At most a fixed number of blocks is in flight, so memory does not grow
// with the number of rows, and the bytes written do not depend on the
// number of workers. SIGINT and SIGTERM end the run at a row boundary.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output.h"
#include "plot.h"
#include "csvread.h"

namespace korva::batch {

// One input file, as the run reads it.
struct Input {
  std::string path;             // "-": standard input
  std::string name;             // as messages name it
  bool deck = false;
  Module module = Module::MG23; // a deck's module
  Header header;                // a CSV file's header
  std::vector<std::string> columns;  // its input column names, in file order
  std::vector<int> pick;        // output input column i: file column, or -1
  std::uint64_t size = 0;       // bytes; 0 when not known
  std::string plotname;         // --svg-dir: its files' names begin so

  // Standard input cannot be opened twice: its reader, past the header, is
  // kept from prepareinput to the run.
  std::shared_ptr<RecordReader> reader;
};

// What the run must know before it starts: a CSV file's header (columns),
// a deck's module (its name's, else --module's) and that it can be read,
// the size. False and the one-line reason when the input cannot be used.
bool prepareinput(Input& in, std::optional<Module> module, std::string& why);

// The input columns of a deck of module m: its fields as read, in line order.
std::vector<std::string> deckcolumns(Module m);

struct RunSettings {
  unsigned threads = 1;
  std::vector<double> times;      // --times; empty: each row's own time
  std::optional<Module> module;   // --module
  bool progress = false;          // draw the progress bar on standard error
  std::vector<double> timeto;     // --time-to: fractions
  std::vector<double> timetomass; // --time-to-mass: mg/dm2
  int curve = 0;                  // --curve N: rows at N times over the span
  // The plot: none, the lines of the first kPlotLines + 1 scenarios kept in
  // RunStats (--svg), or one file per scenario in plotdir (--svg-dir).
  enum class Plot : std::uint8_t { none, one, files } plot = Plot::none;
  std::string plotdir;
  int plotpoints = 100;           // times per line (--curve's N when given)

  // The scenario's own course is needed (a time to reach, a curve, a plot).
  bool course() const {
    return !timeto.empty() || !timetomass.empty() || curve > 0 || plot != Plot::none;
  }
};

struct RunStats {
  std::uint64_t rows = 0;       // output rows written
  std::uint64_t scenarios = 0;  // input rows (scenarios) done
  bool anyerror = false;        // some row has status error
  int signal = 0;               // the signal that stopped the run, or 0
  std::string failure;          // a file that could not be read or written
  std::vector<PlotLine> lines;  // --svg: the first scenarios' lines, in order
  std::uint64_t plotted = 0;    // scenarios that gave a line
};

// Writes the rows of every input to fd (the header is already written).
RunStats runbatch(std::vector<Input>& inputs, const Writer& w, const RunSettings& s, int fd);


}  // namespace korva::batch

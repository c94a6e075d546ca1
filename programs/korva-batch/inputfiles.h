// The inputs of a run, each opened once before anything is written: a CSV
// file's header read (its separator found, its columns looked at), a deck
// read whole. A CSV file stays open, its reader just past the header, for
// the run to read on: a pipe, a FIFO or a process substitution is read
// once, start to end.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "csvread.h"
#include "inputs/deck.h"
#include "inputs/inputs.h"

namespace korva::batch {

struct Input {
  std::string path;             // "-": standard input
  std::string name;             // as messages name it
  bool deck = false;
  Module module = Module::MG23; // a deck's module
  std::shared_ptr<const Deck> deckdata;  // a deck, as read
  Header header;                // a CSV file's header
  char delimiter = ',';         // a CSV file's separator
  std::vector<std::string> columns;  // its input column names, in file order
  std::vector<int> pick;        // output input column i: file column, or -1
  std::uint64_t size = 0;       // bytes; 0 when not known
  std::string plotname;         // --svg-dir: its files' names begin so
  std::vector<int> legendcolumns;  // a name, then an id column: a plot's legend without a run title
  int timecolumn = -1;          // the time_hours column (--times: each row's own time)
  std::unique_ptr<RecordReader> reader;  // a CSV file, past its header
  // What is said on standard error before the run: the separator when it
  // is not a comma, columns that look like a field but are none.
  std::vector<std::string> notes;
  // The file opened, to tell two names of one pipe apart from two files.
  bool regular = false;
  dev_t dev = 0;
  ino_t ino = 0;
};

struct OpenSettings {
  std::optional<Module> module;    // --module
  std::optional<char> delimiter;   // --delimiter; else found in the header line
  bool strict = false;             // --strict: a column that is none of the known is refused
};

// Opens the input and reads its header (a deck whole). False and the
// one-line reason when it cannot be used, or when it is a stream one of the
// inputs before it already reads (two names of one pipe).
bool openinput(Input& in, const OpenSettings& s, std::span<const Input> before, std::string& why);

// The input columns of a deck of module m: its fields as read, in line order.
std::vector<std::string> deckcolumns(Module m);

// A column korva-batch has a use for, besides the fields: module,
// partitioning, mass_transfer, the legend's id and name, and the result
// columns (replaced by the results).
bool knowncolumn(std::string_view name);

// The field (or module, partitioning, mass_transfer) a column of another
// name is likely meant to be: the same but for case, blanks or a unit
// after it, a letter or two off, or the symbol the models use (D, K, KM,
// Ds, l, t, C0, MW). nullopt when none is near.
std::optional<std::string_view> nearfield(std::string_view column);

// The scenarios of the inputs, counted up to most + 1, without reading any
// input that cannot be read again: a pipe is counted as the run reads it.
std::uint64_t countscenarios(std::vector<Input>& inputs, std::uint64_t most);

// A deck title as UTF-8: a title that is UTF-8 already stays, any other is
// read as Latin-1, the decks' own character set.
std::string titletext(std::string_view deckbytes);

}  // namespace korva::batch

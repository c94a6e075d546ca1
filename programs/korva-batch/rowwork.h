// What a worker makes of a block: each record read as a scenario (or the
// deck's), evaluated at its time, its --times or its curve, with the times
// to reach and its plot line, and written as output rows.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "inputfiles.h"
#include "jobs.h"
#include "output.h"
#include "pipeline.h"
#include "sampling.h"
#include "views/table/outcomes.h"

namespace korva::batch {

// One per worker thread: its CSV splitter and scratch space.
class RowMaker {
 public:
  RowMaker(const std::vector<Input>& inputs, const Writer& w, const RunSettings& s,
           const StopFlags& stop);

  // The block's rows into job.out; its plot pieces, counts and flags.
  void process(Job& job);

 private:
  struct Row;  // one scenario on its way to its output rows

  void deckrow(Job& job, const Input& in);
  void emit(Job& job, const Row& row);
  void withcourse(Job& job, const Row& row, std::vector<double>& hours);
  // --samples: the row's figures (sampled_) and its plot piece's band;
  // false when the run is to stop.
  bool sample(Job& job, const Row& row, const Outcome& first, std::size_t piece);

  const std::vector<Input>& inputs_;
  const Writer& writer_;
  const RunSettings& settings_;
  const StopFlags& stop_;
  FieldReader split_;
  Fields fields_;
  std::vector<Cell> cells_;
  // A CSV output whose input columns are some of this one comma file's, in
  // its order (the module column, replaced by the result's, left out):
  // the runs of them, as first and last column; and for a record of the
  // header's width without quoting, those runs of its text, written as
  // they stand (its cells need no quoting).
  std::vector<std::pair<std::size_t, std::size_t>> runs_;
  std::vector<std::string_view> joined_;
  // The reach and limit settings of the rows (their times are the run's,
  // set per row through evaluated_.hours), and a scenario's evaluation.
  table::RowOptions options_;
  table::Evaluated evaluated_;
  std::vector<Outcome> outcomes_;
  Sampled sampled_, band_;
  std::function<void(std::size_t, const std::function<void(std::size_t)>&)> executor_;
};

}  // namespace korva::batch

// The first stage of the run: the inputs, in order, cut into blocks. Only
// this stage reads the inputs; it stops at a signal (even while it waits
// for a pipe) or when a later stage cannot go on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inputfiles.h"
#include "jobs.h"
#include "pipeline.h"

namespace korva::batch {

class Producer {
 public:
  Producer(std::vector<Input>& inputs, const RunSettings& s, const StopFlags& stop);

  // The next block into job (cleared first); false at the end of the
  // inputs, or when the run is to stop.
  bool next(Job& job);

  // Why the inputs could not be read to their end; empty when they were.
  const std::string& failure() const { return failure_; }

 private:
  bool nextrecords(Job& job);

  std::vector<Input>& inputs_;
  const StopFlags& stop_;
  std::size_t per_;          // rows per scenario
  std::size_t records_;      // records per block, for scenarios that fit one
  std::size_t slice_;        // rows per block, for scenarios cut into slices
  std::size_t input_ = 0;    // the input being read
  std::size_t at_ = 0;       // the next row of the scenario being sliced
  RawRecords sliced_;        // the record being cut into slices
  bool slicing_ = false;
  std::uint64_t donebytes_ = 0;  // bytes of the inputs before input_
  std::string failure_;
};

}  // namespace korva::batch

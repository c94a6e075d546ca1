// Blocks of whole scenarios, or the slices of one scenario of many rows.
#include "producer.h"

#include <algorithm>

namespace korva::batch {

Producer::Producer(std::vector<Input>& inputs, const RunSettings& s, const StopFlags& stop)
    : inputs_(inputs), stop_(stop), per_(s.rowsperscenario()) {
  records_ = per_ <= kBlockRows ? std::max<std::size_t>(1, kBlockRows / per_) : 1;
  slice_ = per_ <= kBlockRows ? per_ : std::min(per_, kSliceRows);
}

bool Producer::next(Job& job) {
  job.clear();
  while (!stop_.stopping() && input_ < inputs_.size()) {
    Input& in = inputs_[input_];
    job.input = input_;
    if (in.deck || slicing_) {
      // A deck, or a record of many rows: its next slice.
      if (slicing_) job.records.add(sliced_.text(0), sliced_.row(0), sliced_.toolong(0));
      job.first = at_;
      job.count = std::min(slice_, per_ - at_);
      at_ += job.count;
      const bool done = at_ >= per_;
      if (done) {
        at_ = 0;
        slicing_ = false;
        if (in.deck) {
          donebytes_ += in.size;
          ++input_;
        }
      }
      job.endbytes = donebytes_ + (in.reader ? in.reader->consumed() : 0);
      return true;
    }
    if (nextrecords(job)) return true;
    if (!failure_.empty() || stop_.stopping()) return false;
    // The file has ended: let go of it.
    donebytes_ += in.size ? in.size : in.reader->consumed();
    in.reader.reset();
    ++input_;
  }
  return false;
}

bool Producer::nextrecords(Job& job) {
  Input& in = inputs_[input_];
  try {
    if (per_ > slice_) {
      // One record, then its slices.
      sliced_.clear();
      if (!in.reader->read(sliced_, 1)) return false;
      slicing_ = true;
      job.records.add(sliced_.text(0), sliced_.row(0), sliced_.toolong(0));
      job.first = 0;
      job.count = slice_;
      at_ = slice_;
    } else {
      if (!in.reader->read(job.records, records_)) return false;
      job.first = 0;
      job.count = per_;
    }
  } catch (const ReadError& e) {
    failure_ = e.what();
    return false;
  }
  job.endbytes = donebytes_ + in.reader->consumed();
  return true;
}

}  // namespace korva::batch

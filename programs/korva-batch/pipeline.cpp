// The stages put together: oneTBB's parallel_pipeline in an arena of the
// run's workers, the blocks reused from a pool of as many as may be in
// flight.
#include "pipeline.h"

#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "producer.h"
#include "progress.h"
#include "rowwork.h"
#include "sink.h"

namespace korva::batch {

namespace {

// The blocks in flight: as many as the pipeline has tokens. The producer
// takes one, the sink gives it back.
class Pool {
 public:
  explicit Pool(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      all_.push_back(std::make_unique<Job>());
      free_.push_back(all_.back().get());
    }
  }
  Job* take() {
    std::lock_guard lock(mutex_);
    if (free_.empty()) {  // not reached: one per token
      all_.push_back(std::make_unique<Job>());
      return all_.back().get();
    }
    Job* j = free_.back();
    free_.pop_back();
    return j;
  }
  void give(Job* j) {
    std::lock_guard lock(mutex_);
    free_.push_back(j);
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<Job>> all_;
  std::vector<Job*> free_;
};

// The memory the samples of the scenarios in flight may take (each block
// samples one scenario at a time).
constexpr std::size_t kSampleMemory = std::size_t{256} << 20;

// Blocks in flight: room for the other workers to go on while one block is
// slow; for blocks of more rows than kBlockRows, fewer, so that the rows in
// flight stay as many; with --samples, no more than the samples' memory
// holds (at least two: one sampled while the next is read).
std::size_t tokens(const RunSettings& s) {
  const std::size_t threads = std::max(1u, s.threads);
  const std::size_t blocks = 16 * threads + 16;
  const std::size_t per = s.rowsperscenario();
  const std::size_t rows = per <= kBlockRows ? kBlockRows : std::min(per, kSliceRows);
  const std::size_t n = std::max(2 * threads + 2, blocks * kBlockRows / rows);
  if (!s.sampling.on()) return n;
  // A scenario's samples: each output's values twice (as drawn and
  // sorted), a class per uncertain field, a few fields assumed.
  const std::size_t slice = std::min(per, kSliceRows);
  const std::size_t outputs = 3 * slice + s.sampling.timeto.size();
  const std::size_t bytes = s.sampling.samples * (16 * outputs + 4 * (s.sampling.fields.size() + 4));
  return std::clamp<std::size_t>(kSampleMemory / std::max<std::size_t>(1, bytes), 2, n);
}

}  // namespace

RunStats runbatch(std::vector<Input>& inputs, const Writer& w, const RunSettings& s, int fd) {
  StopFlags stop;
  Producer producer(inputs, s, stop);
  Sink sink(s, fd, inputs.size(), stop);
  std::string head;
  w.header(head);
  if (!head.empty() && !sink.writeall(head)) {
    RunStats stats = std::move(sink.stats());
    stats.signal = caughtsignal();
    return stats;
  }
  std::uint64_t total = 0;
  bool sized = true;
  for (const Input& in : inputs) {
    if (in.size == 0 && !in.deck) sized = false;
    total += in.size;
  }
  const std::size_t n = tokens(s);
  Pool pool(n);
  tbb::enumerable_thread_specific<RowMaker> makers([&] { return RowMaker(inputs, w, s, stop); });
  {
    Progress progress(s.progress, sized ? total : 0, [&sink] {
      return Progress::Counts{sink.rowsdone(), sink.bytesdone()};
    });
    tbb::task_arena arena(static_cast<int>(std::max(1u, s.threads)));
    arena.execute([&] {
      tbb::parallel_pipeline(
          n,
          tbb::make_filter<void, Job*>(tbb::filter_mode::serial_in_order,
                                       [&](tbb::flow_control& fc) -> Job* {
                                         Job* job = pool.take();
                                         if (producer.next(*job)) return job;
                                         pool.give(job);
                                         fc.stop();
                                         return nullptr;
                                       }) &
              tbb::make_filter<Job*, Job*>(tbb::filter_mode::parallel,
                                           [&](Job* job) {
                                             if (stop.stopping()) job->cut = true;
                                             else makers.local().process(*job);
                                             return job;
                                           }) &
              tbb::make_filter<Job*, void>(tbb::filter_mode::serial_in_order, [&](Job* job) {
                sink.take(*job);
                pool.give(job);
              }));
    });
  }
  RunStats stats = std::move(sink.stats());
  if (stats.failure.empty() && !stats.brokenpipe) stats.failure = producer.failure();
  stats.signal = caughtsignal();
  return stats;
}

}  // namespace korva::batch

// The bar's thread: it sleeps until the next tenth of a second or the end,
// whichever comes first.
#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace korva::batch {

namespace {

using namespace std::chrono_literals;
constexpr auto kEvery = 100ms;
constexpr double kQuietSeconds = 1.0;  // a run this short shows no bar

}  // namespace

Progress::Progress(bool on, std::uint64_t total, std::function<Counts()> count)
    : total_(total), count_(std::move(count)) {
  // The thread starts in the body, once the members that draw uses are built.
  if (on) thread_ = std::thread([this] { draw(); });
}

Progress::~Progress() {
  {
    // Set under the mutex, so that draw cannot miss the notification between testing done_ and
    // going to sleep.
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  finished_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Progress::draw() {
  bool shown = false;
  std::unique_lock lock(mutex_);
  // False means a tenth of a second passed without done_, so a line is due; true ends the loop at
  // once.
  while (!finished_.wait_for(lock, kEvery, [this] { return done_; })) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (elapsed < kQuietSeconds) continue;
    // Counting and writing run unlocked, so the destructor can set done_ meanwhile; its join still
    // waits for the line to finish.
    lock.unlock();
    drawline(elapsed);
    shown = true;
    lock.lock();
  }
  lock.unlock();
  if (shown) {
    const char clear[] = "\r\x1b[K";
    [[maybe_unused]] auto n = ::write(2, clear, sizeof clear - 1);
  }
}

void Progress::drawline(double elapsed) const {
  const Counts c = count_();
  // No division by zero: draw calls this only from kQuietSeconds on.
  const double rate = static_cast<double>(c.rows) / elapsed;
  char line[160];
  int n = 0;
  if (total_ > 0) {
    const double f = std::min(1.0, static_cast<double>(c.bytes) / static_cast<double>(total_));
    char bar[21];
    const int filled = static_cast<int>(f * 20);
    for (int i = 0; i < 20; ++i) bar[i] = i < filled ? '#' : '-';
    bar[20] = '\0';
    // The time left assumes the same pace: 30 s at f = 0.25 gives 30 * 0.75 / 0.25 = 90, shown as
    // 0:01:30. With f at 0 there is no estimate, and -1 leaves eta empty.
    const long left = f > 0 ? static_cast<long>(elapsed * (1 - f) / f + 0.5) : -1;
    char eta[32] = "";
    if (left >= 0)
      std::snprintf(eta, sizeof eta, "  %ld:%02ld:%02ld left", left / 3600, left / 60 % 60, left % 60);
    n = std::snprintf(line, sizeof line, "\r[%s] %3d%%  %llu rows  %.0f rows/s%s\x1b[K", bar,
                      static_cast<int>(f * 100), static_cast<unsigned long long>(c.rows), rate, eta);
  } else {
    n = std::snprintf(line, sizeof line, "\r%llu rows  %.0f rows/s\x1b[K",
                      static_cast<unsigned long long>(c.rows), rate);
  }
  // snprintf returns the untruncated length, so the write is capped at what line holds without its
  // terminator.
  if (n > 0) {
    [[maybe_unused]] auto w =
        ::write(2, line, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - 1));
  }
}

}  // namespace korva::batch

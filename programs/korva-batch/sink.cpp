// Writing the blocks and their plot lines.
#include "sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "io/replacefile.h"

namespace korva::batch {

Sink::Sink(const RunSettings& s, int fd, std::size_t inputs, StopFlags& stop)
    : settings_(s), fd_(fd), stop_(stop) {
  stats_.skipped.assign(inputs, 0);
}

void Sink::fail(std::string why) {
  if (stats_.failure.empty()) stats_.failure = std::move(why);
  done_ = true;
  stop_.abort = true;
}

bool Sink::writeall(const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd_, s.data() + done, s.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) {
        // The reader has gone: the end a killed writer of a pipe would see.
        stats_.brokenpipe = true;
        done_ = true;
        stop_.abort = true;
      } else {
        fail(std::string("the output cannot be written: ") + std::strerror(errno));
      }
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void Sink::take(Job& job) {
  if (done_) return;
  if (!writeall(job.out) || !plot(job)) return;
  stats_.rows += job.rows;
  stats_.scenarios += job.scenarios;
  stats_.anyerror = stats_.anyerror || job.errors;
  stats_.skipped[job.input] += job.skipped;
  rowsdone_.store(stats_.rows, std::memory_order_relaxed);
  bytesdone_.store(job.endbytes, std::memory_order_relaxed);
  if (job.cut) {
    done_ = true;  // nothing after a block cut short may be written
    stop_.abort = true;
  }
}

// A block's plot pieces, in input order: each line's slices joined, then
// the line kept for the one plot, or written as a file of its own.
bool Sink::plot(Job& job) {
  for (PlotPiece& p : job.pieces) {
    if (p.first) {
      line_ = std::move(p.line);
    } else {
      line_.hours.insert(line_.hours.end(), p.line.hours.begin(), p.line.hours.end());
      line_.fm.insert(line_.fm.end(), p.line.fm.begin(), p.line.fm.end());
      line_.low.insert(line_.low.end(), p.line.low.begin(), p.line.low.end());
      line_.high.insert(line_.high.end(), p.line.high.begin(), p.line.high.end());
    }
    if (!p.last) continue;
    if (settings_.plot == RunSettings::Plot::one) {
      if (stats_.lines.size() < kPlotLines) stats_.lines.push_back(std::move(line_));
    } else if (!plotfile(line_, p.file)) {
      return false;
    }
    line_ = PlotLine{};
  }
  return true;
}

bool Sink::plotfile(const PlotLine& line, const std::string& file) {
  const std::string path = (std::filesystem::path(settings_.plotdir) / file).string();
  Replacement r(path, OnFailure::keep_old);
  if (r.write(svgplot(std::span(&line, 1), settings_.plotoptions)) && r.commit()) return true;
  fail(path + " cannot be written: " + r.error());
  return false;
}

}  // namespace korva::batch

// Threads and their hand-over. Blocks are handed out and written strictly
// in sequence; every wait also wakes now and then to see a signal, since a
// signal handler may do nothing but set a flag.
#include "pipeline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "evaluation/curve.h"
#include "evaluation/core.h"
#include "inputs/deck.h"

namespace korva::batch {

namespace {

std::FILE* openinput(const std::string& path, std::string& why) {
  if (path == "-") return stdin;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) why = std::strerror(errno);
  return f;
}

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onsignal(int s) { caught.store(s); }

// Rows per block at one time per row: enough that hand-over costs little,
// few enough that one block of slow rows does not hold up the blocks behind
// it (they are written in order) and that an interrupt comes quickly.
constexpr std::size_t kBlockRows = 128;

struct Job {
  std::uint64_t seq = 0;
  std::size_t input = 0;
  RawRecords records;
  std::optional<Deck> deck;  // a deck input: one scenario
  std::uint64_t endbytes = 0;
  std::string out;
  std::uint64_t rows = 0, scenarios = 0;
  bool errors = false;
  bool done = false;
  bool cut = false;          // stopped before its last row
  std::vector<PlotLine> lines;     // --svg, --svg-dir: the scenarios' lines
  std::vector<std::string> files;  // --svg-dir: each line's file name
};

// The legend's name of a scenario: its run title, else where it stands.
std::string plotname(const Scenario& sc) {
  std::string_view t = sc.in.title;
  if (t.substr(0, 7) == "TITLE> ") t.remove_prefix(7);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  return t.empty() ? sc.where : std::string(t);
}

std::string shortest(double v) {
  std::string s;
  appendnumber(s, v);
  return s;
}

std::string deckcell(const Inputs& in, Field f) {
  switch (fieldkind(f)) {
    case Kind::text: {
      std::string_view t = in.title;
      if (t.substr(0, 7) == "TITLE> ") t.remove_prefix(7);
      return std::string(t);
    }
    case Kind::code: return std::to_string(in.*codemember(f));
    case Kind::real: {
      std::string s;
      appendnumber(s, in.*realmember(f));
      return s;
    }
  }
  return "";
}

class Run {
 public:
  Run(std::vector<Input>& inputs, const Writer& w, const RunSettings& s,
      int fd)
      : inputs_(inputs), writer_(w), settings_(s), fd_(fd) {
    const std::size_t per = settings_.times.empty() ? 1 : settings_.times.size();
    blockrows_ = std::max<std::size_t>(1, kBlockRows / per);
    // Room for the other workers to go on while one block is slow.
    limit_ = 16 * std::max(1u, settings_.threads) + 16;
    for (const Input& in : inputs_) {
      if (in.size == 0 && !in.deck) sized_ = false;
      total_ += in.size;
    }
  }

  RunStats go() {
    start_ = Clock::now();
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(1u, settings_.threads); ++i)
      workers.emplace_back([this] { work(); });
    std::thread writer([this] { write(); });
    std::thread progress;
    if (settings_.progress) progress = std::thread([this] { draw(); });
    produce();
    {
      std::lock_guard lock(mutex_);
      produced_ = true;
    }
    changed_.notify_all();
    for (auto& t : workers) t.join();
    writer.join();
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    changed_.notify_all();
    if (progress.joinable()) progress.join();
    stats_.signal = caught.load();
    return stats_;
  }

 private:
  bool stopping() const { return caught.load() != 0 || abort_.load(); }

  void fail(std::string why) {
    std::lock_guard lock(mutex_);
    if (stats_.failure.empty()) stats_.failure = std::move(why);
  }

  // Waits for room in the window; false when the run is stopping.
  bool push(std::unique_ptr<Job> job) {
    std::unique_lock lock(mutex_);
    while (window_.size() >= limit_) {
      if (stopping()) return false;
      changed_.wait_for(lock, 20ms);
    }
    job->seq = base_ + window_.size();
    window_.push_back(std::move(job));
    lock.unlock();
    changed_.notify_all();
    return true;
  }

  void produce() {
    for (std::size_t i = 0; i < inputs_.size() && !stopping(); ++i) {
      Input& in = inputs_[i];
      if (in.deck) {
        auto job = std::make_unique<Job>();
        job->input = i;
        try {
          job->deck = opendeck(in.path);
        } catch (const RunError& e) {
          fail(e.what());
          return;
        }
        done_bytes_ += in.size;
        job->endbytes = done_bytes_;
        if (!push(std::move(job))) return;
        continue;
      }
      if (!readcsv(i)) return;
    }
  }

  // One CSV file in blocks; false when the run is to end.
  bool readcsv(std::size_t i) {
    Input& in = inputs_[i];
    std::shared_ptr<RecordReader> reader = std::move(in.reader);
    std::FILE* f = nullptr;
    struct Closer {
      std::FILE*& f;
      ~Closer() { if (f && f != stdin) std::fclose(f); }
    } closer{f};
    try {
      if (!reader) {
        std::string why;
        f = openinput(in.path, why);
        if (!f) {
          fail(in.name + " cannot be opened: " + why);
          return false;
        }
        reader = std::make_shared<RecordReader>(f, in.name);
        RawRecords header;
        reader->read(header, 1);
      }
      for (;;) {
        auto job = std::make_unique<Job>();
        job->input = i;
        const bool more = reader->read(job->records, blockrows_);
        job->endbytes = done_bytes_ + reader->consumed();
        if (!job->records.empty() && !push(std::move(job))) return false;
        if (stopping()) return false;
        if (!more) break;
      }
    } catch (const ReadError& e) {
      fail(e.what());
      return false;
    }
    done_bytes_ += in.size ? in.size : reader->consumed();
    return true;
  }

  void work() {
    std::vector<Result> results;
    std::vector<Cell> cells;
    FieldReader split;
    Fields fields;
    for (;;) {
      Job* job = nullptr;
      {
        std::unique_lock lock(mutex_);
        for (;;) {
          if (next_ < base_ + window_.size()) {
            job = window_[next_ - base_].get();
            ++next_;
            break;
          }
          if (produced_) return;
          changed_.wait_for(lock, 20ms);
        }
      }
      if (stopping()) job->cut = true;
      else process(*job, results, cells, split, fields);
      {
        std::lock_guard lock(mutex_);
        job->done = true;
      }
      changed_.notify_all();
    }
  }

  // The time to reach a fraction, NaN where it is not reached; a search the
  // model failed on is said in the row's message.
  static double reached(const Course& c, double fraction, const std::string& what,
                        std::string& notes) {
    const TimeTo t = timeto(c, fraction);
    if (t.reach == Reach::failed && c.ready()) {
      if (!notes.empty()) notes += "; ";
      notes += "the time to " + what + " could not be found: " + t.error;
    }
    return t.reach == Reach::reached ? t.hours : kNone;
  }

  // The scenario once through its course: its rows (at its own time, at
  // --times, or at --curve's times over its span), the times to reach and
  // its plot line, all from one kept model.
  void withcourse(Job& job, const Input& input, long row, const Scenario& sc,
                  std::vector<double>& hours, std::vector<Result>& results,
                  std::vector<double>& reach, std::string& notes) {
    const auto& times = settings_.times;
    Inputs at = sc.in;
    // Checked at the first time asked for, as --times does without a course.
    if (!times.empty()) at.time_hours = times[0];
    const Course c = korva::course(*sc.module, at);
    if (settings_.curve > 0)
      hours = c.ready() ? logtimes(chartspan(c), settings_.curve) : std::vector<double>{};
    if (hours.empty()) {
      results.assign(1, c.result);
    } else {
      results = curve(c, hours);
    }
    for (double f : settings_.timeto) reach.push_back(reached(c, f, shortest(f), notes));
    for (double mass : settings_.timetomass) {
      const double f = massfraction(sc.in, mass);
      reach.push_back(std::isnan(f) ? kNone
                                    : reached(c, f, shortest(mass) + " mg/dm2", notes));
    }
    if (settings_.plot == RunSettings::Plot::none || !c.ready()) return;
    PlotLine line;
    line.name = plotname(sc);
    line.own_hours = at.time_hours;
    line.own_fm = c.result.fm.fm;
    std::vector<Result> points;
    if (settings_.curve > 0) {
      line.hours = hours;
    } else {
      line.hours = logtimes(chartspan(c), settings_.plotpoints);
      points = curve(c, line.hours);
    }
    for (const Result& r : settings_.curve > 0 ? results : points)
      line.fm.push_back(r.evaluated && !r.error ? r.fm.fm : kNone);
    job.lines.push_back(std::move(line));
    if (settings_.plot == RunSettings::Plot::files)
      job.files.push_back(input.plotname + (input.deck ? "" : "-row" + std::to_string(row)) +
                          ".svg");
  }

  void emit(Job& job, const Input& input, long row, const Scenario& sc, const Header* h,
            std::span<const Cell> cells, std::vector<Result>& results) {
    const auto& times = settings_.times;
    std::vector<double> hours = times;  // the rows' times; empty: the scenario's own
    std::vector<double> reach;
    std::string notes;
    const bool evaluate = sc.error.empty() && sc.module;
    if (evaluate && settings_.course()) {
      withcourse(job, input, row, sc, hours, results, reach, notes);
    } else if (evaluate) {
      results.assign(hours.empty() ? 1 : hours.size(), Result{});
      if (times.empty()) {
        results[0] = korva::evaluate(*sc.module, sc.in);
      } else {
        // Checked at the first time asked for: the same results as each
        // time on its own, without a check that fails for want of a time.
        Inputs at = sc.in;
        at.time_hours = times[0];
        korva::evaluateat(*sc.module, at, times, results);
      }
    }
    const std::size_t n = evaluate ? results.size() : std::max<std::size_t>(1, hours.size());
    for (std::size_t k = 0; k < n; ++k) {
      Outcome o;
      o.scenario = &sc;
      o.present = h ? &h->fields : nullptr;
      o.result = evaluate ? &results[k] : nullptr;
      o.hours = k < hours.size() ? hours[k] : kNone;
      o.reach = settings_.course() ? &reach : nullptr;
      try {
        judge(o);
        if (o.completed() && !notes.empty())
          o.message += (o.message.empty() ? "" : "; ") + notes;
      } catch (const std::exception& e) {
        // Nothing that goes wrong with one row may end the others.
        o.status = Status::error;
        o.message = sc.where + ": internal error: " + e.what();
      }
      if (o.status == Status::error) job.errors = true;
      writer_.row(job.out, cells, o);
      ++job.rows;
    }
    ++job.scenarios;
  }

  void process(Job& job, std::vector<Result>& results, std::vector<Cell>& cells,
               FieldReader& split, Fields& fields) {
    const Input& in = inputs_[job.input];
    cells.assign(writer_.inputs().size(), Cell{});
    if (job.deck) {
      Scenario sc;
      sc.where = in.name;
      sc.naming = table::Naming::lines;
      sc.module = in.module;
      std::vector<std::string> values(in.columns.size());
      try {
        sc.in = readinputs(in.module, *job.deck);
        // MG23 has no use for line 8, but the mass per area needs it.
        if (in.module == Module::MG23 && job.deck->lines.size() >= 8)
          if (const auto c0 = parsereal(std::string_view(job.deck->lines[7]).substr(0, 10)))
            sc.in.initial_concentration = *c0;
        for (std::size_t c = 0; c < in.columns.size(); ++c)
          values[c] = deckcell(sc.in, *findfield(in.columns[c]));
      } catch (const RunError& e) {
        sc.error = e.what();
      }
      for (std::size_t c = 0; c < cells.size(); ++c)
        if (in.pick[c] >= 0) cells[c] = {values[static_cast<std::size_t>(in.pick[c])], true};
      emit(job, in, 0, sc, nullptr, cells, results);
      return;
    }
    RowSettings rs{in.name, settings_.module, !settings_.times.empty(), routemodule};
    std::string why;
    for (std::size_t r = 0; r < job.records.size(); ++r) {
      if (stopping()) {
        job.cut = true;
        return;
      }
      const long row = job.records.row(r);
      const bool split_ok = split.split(job.records.text(r), fields, why);
      const Scenario sc = split_ok ? readrow(in.header, fields, row, rs) : brokenrow(row, why, rs);
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const int p = in.pick[c];
        if (p < 0 || !split_ok) cells[c] = Cell{};
        else if (static_cast<std::size_t>(p) < fields.size())
          cells[c] = {fields[static_cast<std::size_t>(p)], true};
        else cells[c] = {"", true};
      }
      emit(job, in, row, sc, &in.header, cells, results);
    }
  }

  bool writeall(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
      const ssize_t n = ::write(fd_, s.data() + done, s.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno != EPIPE) fail(std::string("the output cannot be written: ") + std::strerror(errno));
        else fail("");
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  void write() {
    for (;;) {
      std::unique_ptr<Job> job;
      {
        std::unique_lock lock(mutex_);
        for (;;) {
          if (!window_.empty() && window_.front()->done) break;
          if (window_.empty() && produced_) return;
          changed_.wait_for(lock, 20ms);
        }
        job = std::move(window_.front());
        window_.pop_front();
        ++base_;
      }
      changed_.notify_all();
      if (!writeall(job->out) || !plot(*job)) {
        abort_ = true;
        return drain();
      }
      stats_.rows += job->rows;
      stats_.scenarios += job->scenarios;
      stats_.anyerror = stats_.anyerror || job->errors;
      rowsdone_.store(stats_.rows);
      bytesdone_.store(job->endbytes);
      if (job->cut) {
        abort_ = true;  // nothing after a cut block may be written
        return drain();
      }
    }
  }

  // A block's plot lines, in input order: kept for the one plot, or each
  // written as a file of its own. False when a file cannot be written.
  bool plot(Job& job) {
    stats_.plotted += job.lines.size();
    if (settings_.plot == RunSettings::Plot::one) {
      for (PlotLine& l : job.lines)
        if (stats_.lines.size() < kPlotLines) stats_.lines.push_back(std::move(l));
      return true;
    }
    for (std::size_t i = 0; i < job.files.size(); ++i) {
      const std::string path = (std::filesystem::path(settings_.plotdir) / job.files[i]).string();
      const std::string svg = svgplot(std::span(&job.lines[i], 1));
      std::FILE* f = std::fopen(path.c_str(), "wb");
      const bool ok = f && std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
      const int err = errno;
      if (f && std::fclose(f) != 0 && ok) {
        fail(path + " cannot be written: " + std::strerror(errno));
        return false;
      }
      if (!ok) {
        fail(path + " cannot be written: " + std::strerror(err));
        return false;
      }
    }
    return true;
  }

  // After the writer has stopped: the window is let go so that nobody waits.
  void drain() {
    std::unique_lock lock(mutex_);
    for (;;) {
      while (!window_.empty() && window_.front()->done) {
        window_.pop_front();
        ++base_;
        next_ = std::max(next_, base_);
      }
      if (window_.empty() && produced_) return;
      changed_.notify_all();
      changed_.wait_for(lock, 20ms);
    }
  }

  void draw() {
    bool shown = false;
    std::unique_lock lock(mutex_);
    while (!finished_) {
      changed_.wait_for(lock, 100ms);
      if (finished_) break;
      const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
      if (elapsed < 1.0) continue;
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

  void drawline(double elapsed) const {
    const std::uint64_t rows = rowsdone_.load();
    const double rate = rows / elapsed;
    char line[160];
    int n = 0;
    if (sized_ && total_ > 0) {
      const double f = std::min(1.0, static_cast<double>(bytesdone_.load()) / static_cast<double>(total_));
      char bar[21];
      const int filled = static_cast<int>(f * 20);
      for (int i = 0; i < 20; ++i) bar[i] = i < filled ? '#' : '-';
      bar[20] = '\0';
      const long left = f > 0 ? static_cast<long>(elapsed * (1 - f) / f + 0.5) : -1;
      char eta[32] = "";
      if (left >= 0)
        std::snprintf(eta, sizeof eta, "  %ld:%02ld:%02ld left", left / 3600, left / 60 % 60, left % 60);
      n = std::snprintf(line, sizeof line, "\r[%s] %3d%%  %llu rows  %.0f rows/s%s\x1b[K", bar,
                        static_cast<int>(f * 100), static_cast<unsigned long long>(rows), rate, eta);
    } else {
      n = std::snprintf(line, sizeof line, "\r%llu rows  %.0f rows/s\x1b[K",
                        static_cast<unsigned long long>(rows), rate);
    }
    if (n > 0) {
      [[maybe_unused]] auto w = ::write(2, line, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - 1));
    }
  }

  std::vector<Input>& inputs_;
  const Writer& writer_;
  const RunSettings& settings_;
  const int fd_;

  std::size_t blockrows_ = kBlockRows;
  std::size_t limit_ = 8;
  std::uint64_t total_ = 0;
  bool sized_ = true;
  std::uint64_t done_bytes_ = 0;  // producer only
  Clock::time_point start_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Job>> window_;  // blocks base_, base_ + 1, ...
  std::uint64_t base_ = 0;
  std::uint64_t next_ = 0;  // the next block a worker takes
  bool produced_ = false;
  bool finished_ = false;
  std::atomic<bool> abort_{false};
  std::atomic<std::uint64_t> rowsdone_{0}, bytesdone_{0};
  RunStats stats_;
};

// SIGINT and SIGTERM set a flag for the run's lifetime; the write of a
// closed pipe is an error of write(), not the end of the program.
struct Signals {
  struct sigaction oldint {}, oldterm {}, oldpipe {};
  Signals() {
    caught.store(0);
    struct sigaction sa {};
    sa.sa_handler = onsignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read of standard input returns
    sigaction(SIGINT, &sa, &oldint);
    sigaction(SIGTERM, &sa, &oldterm);
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGPIPE, &ign, &oldpipe);
  }
  ~Signals() {
    sigaction(SIGINT, &oldint, nullptr);
    sigaction(SIGTERM, &oldterm, nullptr);
    sigaction(SIGPIPE, &oldpipe, nullptr);
  }
};

}  // namespace

std::vector<std::string> deckcolumns(Module m) {
  std::vector<std::string> out;
  for (Field f : readlayout(m)) out.emplace_back(fieldname(f));
  if (m == Module::MG23) out.emplace_back(fieldname(Field::initial_concentration));
  return out;
}

bool prepareinput(Input& in, std::optional<Module> module, std::string& why) {
  struct stat st {};
  if (in.path != "-" && ::stat(in.path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    in.size = static_cast<std::uint64_t>(st.st_size);
  if (in.deck) {
    if (auto m = findmodule(std::filesystem::path(in.path).stem().string())) in.module = *m;
    else if (module) in.module = *module;
    else {
      why = in.name + ": its name gives no module (MG23.INP ... MG29.INP); say which with --module";
      return false;
    }
    try {
      opendeck(in.path);
    } catch (const RunError& e) {
      why = e.what();
      return false;
    }
    in.columns = deckcolumns(in.module);
    return true;
  }
  std::FILE* f = openinput(in.path, why);
  if (!f) {
    why = in.name + " cannot be opened: " + why;
    return false;
  }
  auto reader = std::make_shared<RecordReader>(f, in.name);
  try {
    RawRecords header;
    if (reader->read(header, 1)) {
      FieldReader split;
      Fields names;
      if (!split.split(header.text(0), names, why))
        throw ReadError(in.name + " row 1 (the header): " + why);
      in.header = readheader(names, in.name);
    }
  } catch (const std::runtime_error& e) {  // ReadError, HeaderError
    why = e.what();
    if (f != stdin) std::fclose(f);
    return false;
  }
  for (const Column& c : in.header.columns) in.columns.push_back(c.name);
  if (f == stdin) {
    in.reader = std::move(reader);
  } else {
    reader.reset();
    std::fclose(f);
  }
  return true;
}

RunStats runbatch(std::vector<Input>& inputs, const Writer& w, const RunSettings& s, int fd) {
  Signals signals;
  Run run(inputs, w, s, fd);
  return run.go();
}

}  // namespace korva::batch

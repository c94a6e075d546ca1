// A block's rows: CSV records or a deck to scenarios, scenarios to results
// (through one kept model where a course is needed), results to rows.
#include "rowwork.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "evaluation/core.h"
#include "evaluation/curve.h"
#include "views/table/outcomes.h"
#include "inputs/deck.h"
#include "results/mass.h"
#include "signals.h"

namespace korva::batch {

namespace {

std::string shortest(double v) {
  std::string s;
  appendnumber(s, v);
  return s;
}

std::string_view untitled(std::string_view title) {
  if (title.substr(0, 7) == "TITLE> ") title.remove_prefix(7);
  return title;
}

// A deck's field as its column's cell (the title as UTF-8).
std::string deckcell(const Inputs& in, Field f) {
  switch (fieldkind(f)) {
    case Kind::text: return titletext(untitled(in.title));
    case Kind::code: return std::to_string(in.*codemember(f));
    case Kind::real: return shortest(in.*realmember(f));
  }
  return "";
}

}  // namespace

// One scenario and where it came from.
struct RowMaker::Row {
  const Input* input = nullptr;
  long row = 0;                  // its row in the file (0: a deck)
  Scenario scenario;             // with --samples, at its inputs' medians
  std::vector<uncertainty::Uncertain> uncertain;  // --samples: from its companions
  const Header* header = nullptr;
  std::string_view legend;       // a name or id cell
  std::string_view owntime;      // with --times: its time_hours cell
  std::size_t first = 0, last = 1;  // its output rows made here
};

RowMaker::RowMaker(const std::vector<Input>& inputs, const Writer& w, const RunSettings& s,
                   const StopFlags& stop)
    : inputs_(inputs), writer_(w), settings_(s), stop_(stop) {
  options_.timeto = s.timeto;
  options_.timetomass = s.timetomass;
  options_.limit = s.limit;
  // The samples' work on the run's own workers: a small table's few
  // scenarios keep every worker busy, a large one's scenarios share them.
  executor_ = [](std::size_t tasks, const std::function<void(std::size_t)>& task) {
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, tasks, 1),
        [&](const tbb::blocked_range<std::size_t>& r) {
          for (std::size_t t = r.begin(); t != r.end(); ++t) task(t);
        },
        tbb::simple_partitioner());
  };
}

void RowMaker::process(Job& job) {
  const Input& in = inputs_[job.input];
  cells_.assign(writer_.inputs().size(), Cell{});
  if (in.deck) return deckrow(job, in);
  split_.delimiter(in.delimiter);
  const RowSettings rs{in.name, settings_.module, !settings_.times.empty(), routemodule};
  const std::size_t per = settings_.rowsperscenario();
  Row row;
  row.input = &in;
  row.header = &in.header;
  row.first = job.first;
  row.last = std::min(per, job.first + job.count);
  std::string why;
  // The output's input columns as runs of this file's (none where they
  // are not some of its columns in its order).
  runs_.clear();
  bool inorder = in.delimiter == ',' && writer_.csv() && !in.pick.empty();
  for (std::size_t c = 0; inorder && c < in.pick.size(); ++c) {
    const int p = in.pick[c];
    inorder = p >= 0 && (c == 0 || p > in.pick[c - 1]);
    if (!inorder) break;
    const auto f = static_cast<std::size_t>(p);
    if (!runs_.empty() && runs_.back().second + 1 == f) runs_.back().second = f;
    else runs_.emplace_back(f, f);
  }
  if (!inorder) runs_.clear();
  for (std::size_t r = 0; r < job.records.size(); ++r) {
    if (stop_.stopping()) {
      job.cut = true;
      return;
    }
    row.row = job.records.row(r);
    row.uncertain.clear();
    bool ok = false;
    if (job.records.toolong(r)) {
      row.scenario = brokenrow(row.row, toolongtext(), rs);
    } else if ((ok = split_.split(job.records.text(r), fields_, why))) {
      if (blankrecord(fields_)) {
        if (job.first == 0) ++job.skipped;
        continue;
      }
      row.scenario = readrow(in.header, fields_, row.row, rs);
      if (settings_.sampling.on() && row.scenario.error.empty()) {
        std::string bad;
        if (uncertainties(row.scenario, row.uncertain, bad)) atmedians(row.scenario.in, row.uncertain);
        else row.scenario.error = bad;
      }
    } else {
      row.scenario = brokenrow(row.row, why, rs);
    }
    const auto cell = [&](int column) {
      return ok && column >= 0 && static_cast<std::size_t>(column) < fields_.size()
                 ? fields_[static_cast<std::size_t>(column)]
                 : std::string_view();
    };
    row.legend = {};
    for (int c : in.legendcolumns)
      if (row.legend.empty()) row.legend = trimmed(cell(c));
    row.owntime = cell(in.timecolumn);
    joined_.clear();
    if (!runs_.empty() && ok && split_.plain() && fields_.size() == in.columns.size()) {
      // Where each cell begins in the record: after the cells before it
      // and their commas.
      const std::string_view text = job.records.text(r);
      std::size_t at = 0, f = 0;
      for (const auto& [first, last] : runs_) {
        for (; f < first; ++f) at += fields_[f].size() + 1;
        std::size_t end = at;
        for (std::size_t g = first; g <= last; ++g) end += fields_[g].size() + 1;
        joined_.push_back(text.substr(at, end - at - 1));
        at = end;
        f = last + 1;
      }
    }
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      const int p = in.pick[c];
      if (p < 0 || !ok) cells_[c] = Cell{};
      else if (static_cast<std::size_t>(p) < fields_.size())
        cells_[c] = {fields_[static_cast<std::size_t>(p)], true};
      else cells_[c] = {"", true};
    }
    emit(job, row);
    if (job.cut) return;
  }
}

void RowMaker::deckrow(Job& job, const Input& in) {
  joined_.clear();
  Row row;
  row.input = &in;
  row.first = job.first;
  row.last = std::min(settings_.rowsperscenario(), job.first + job.count);
  Scenario& sc = row.scenario;
  sc.where = in.name;
  sc.naming = table::Naming::lines;
  sc.module = in.module;
  std::vector<std::string> values(in.columns.size());
  try {
    Deck deck = *in.deckdata;
    sc.in = readinputs(in.module, deck);
    // MG23 has no use for line 8, but the mass per area needs it.
    if (in.module == Module::MG23 && deck.lines.size() >= 8)
      if (const auto c0 = parsereal(std::string_view(deck.lines[7]).substr(0, 10)))
        sc.in.initial_concentration = *c0;
    for (std::size_t c = 0; c < in.columns.size(); ++c)
      values[c] = deckcell(sc.in, *findfield(in.columns[c]));
  } catch (const RunError& e) {
    sc.error = e.what();
  }
  for (std::size_t c = 0; c < cells_.size(); ++c)
    if (in.pick[c] >= 0) cells_[c] = {values[static_cast<std::size_t>(in.pick[c])], true};
  emit(job, row);
}

// The scenario once through its course: its rows (at its own time, at
// --times, or at --curve's times over its span), the times to reach and
// to the limit, and its plot line, all from one kept model.
void RowMaker::withcourse(Job& job, const Row& row, std::vector<double>& hours) {
  const Scenario& sc = row.scenario;
  const auto& times = settings_.times;
  Inputs at = sc.in;
  // Checked at the first time asked for, as --times does without a course.
  if (!times.empty()) at.time_hours = times[0];
  const Course c = korva::course(*sc.module, at);
  const int first = static_cast<int>(row.first), count = static_cast<int>(row.last - row.first);
  if (settings_.curve > 0)
    hours = c.ready() ? logtimes(settings_.range ? *settings_.range : chartspan(c), settings_.curve,
                                 first, count)
                      : std::vector<double>{};
  table::evaluatecourse(c, options_, hours, evaluated_);
  if (settings_.plot == RunSettings::Plot::none || !c.ready()) return;
  const bool mass = settings_.plotoptions.mass;
  // A plot of mass per area has no line for a scenario without C0.
  if (mass && std::isnan(massperarea(1, c.inputs))) return;
  const auto value = [&](const Result& r) {
    const double fm = r.evaluated && !r.error ? r.fm.fm : kNone;
    return mass ? massperarea(fm, c.inputs) : fm;
  };
  PlotPiece piece;
  PlotLine& line = piece.line;
  piece.first = row.first == 0;
  piece.last = row.last == settings_.rowsperscenario();
  if (settings_.curve > 0 || !times.empty()) {
    // The rows are the line.
    line.hours = hours;
    for (const Result& r : evaluated_.results) line.fm.push_back(value(r));
  } else {
    line.hours = logtimes(settings_.range ? *settings_.range : chartspan(c), settings_.plotpoints);
    for (const Result& r : curve(c, line.hours)) line.fm.push_back(value(r));
  }
  if (piece.first) {
    std::string_view title = trimmed(untitled(sc.in.title));
    line.name = std::string(!title.empty()        ? title
                            : !trimmed(row.legend).empty() ? trimmed(row.legend)
                                                           : std::string_view(sc.where));
    if (row.input->deck) line.name = titletext(line.name);
    // The scenario's own time: with --times its own time_hours cell, when
    // it has one, else the time it was evaluated at.
    if (times.empty()) {
      line.own_hours = at.time_hours;
      line.own_fm = value(c.result);
    } else if (std::string why; !row.owntime.empty()) {
      const auto own = table::readreal(row.owntime, why);
      if (own && *own > 0) {
        line.own_hours = *own;
        line.own_fm = value(curve(c, std::span(&line.own_hours, 1)).front());
      }
    }
  }
  if (settings_.plot == RunSettings::Plot::files)
    piece.file = row.input->plotname + (row.input->deck ? "" : "-row" + std::to_string(row.row)) +
                 ".svg";
  job.pieces.push_back(std::move(piece));
}

void RowMaker::emit(Job& job, const Row& row) {
  const Scenario& sc = row.scenario;
  const auto& times = settings_.times;
  // The rows' times; empty: one row at the scenario's own time.
  std::vector<double> hours;
  if (!times.empty())
    hours.assign(times.begin() + static_cast<std::ptrdiff_t>(row.first),
                 times.begin() + static_cast<std::ptrdiff_t>(row.last));
  table::Evaluated& e = evaluated_;
  e.results.clear();
  e.reach.clear();
  e.notes.clear();
  e.smlhours = kNone;
  e.judging = {};
  const bool evaluate = sc.error.empty() && sc.module;
  const std::size_t pieces = job.pieces.size();  // a piece this row adds comes after them
  if (evaluate && settings_.course()) {
    withcourse(job, row, hours);
  } else if (evaluate) {
    e.results.assign(hours.empty() ? 1 : hours.size(), Result{});
    if (times.empty()) {
      e.results[0] = korva::evaluate(*sc.module, sc.in);
    } else {
      // Checked at the first time asked for: the same results as each
      // time on its own, without a check that fails for want of a time.
      Inputs at = sc.in;
      at.time_hours = times[0];
      korva::evaluateat(*sc.module, at, hours, e.results);
    }
  }
  e.hours = std::move(hours);
  // A scenario without times of its own (a curve without a span) has one
  // row, made with its first slice.
  const bool onerow = evaluate ? e.hours.empty() : times.empty();
  if (onerow && row.first > 0) return;
  const std::size_t n = evaluate ? e.results.size() : std::max<std::size_t>(1, e.hours.size());
  const auto* present = row.header ? &row.header->fields : nullptr;
  const SampleSettings& sampling = settings_.sampling;
  if (!sampling.on()) {
    for (std::size_t k = 0; k < n; ++k) {
      const Outcome o = table::rowoutcome(sc, options_, e, k, present);
      if (o.status == Status::error) job.errors = true;
      writer_.row(job.out, cells_, o, {}, joined_);
      ++job.rows;
    }
  } else {
    outcomes_.clear();
    for (std::size_t k = 0; k < n; ++k) outcomes_.push_back(table::rowoutcome(sc, options_, e, k, present));
    sampled_.cells.clear();
    sampled_.note.clear();
    const auto done = std::find_if(outcomes_.begin(), outcomes_.end(),
                                   [](const Outcome& o) { return o.completed(); });
    if (done != outcomes_.end() && !sample(job, row, *done, pieces)) {
      job.cut = true;
      return;
    }
    const std::size_t width = writer_.numbers().size();
    for (std::size_t k = 0; k < n; ++k) {
      Outcome& o = outcomes_[k];
      if (o.completed() && !sampled_.note.empty())
        o.message += (o.message.empty() ? "" : "; ") + sampled_.note;
      if (o.status == Status::error) job.errors = true;
      const std::span<const double> numbers =
          sampled_.cells.size() >= (k + 1) * width
              ? std::span<const double>(sampled_.cells).subspan(k * width, width)
              : std::span<const double>();
      writer_.row(job.out, cells_, o, numbers, joined_);
      ++job.rows;
    }
  }
  if (row.first == 0) ++job.scenarios;
}

bool RowMaker::sample(Job& job, const Row& row, const Outcome& first, std::size_t piece) {
  const SampleSettings& s = settings_.sampling;
  SampleRun run;
  run.module = *row.scenario.module;
  run.uncertain = row.uncertain;
  run.fm = first.result->fm.fm;
  run.resolved = &first.inputs();
  run.executor = executor_;
  run.stop = &signalled();
  // The sampler's base: the scenario at its medians, at the first time
  // asked (as its result columns were checked).
  Scenario base = row.scenario;
  if (!settings_.times.empty()) base.in.time_hours = settings_.times[0];
  run.nominal = &base;
  // The plot's band where the line is the rows (--times, --curve);
  // otherwise the line's own times are sampled apart.
  PlotLine* line = piece < job.pieces.size() ? &job.pieces[piece].line : nullptr;
  const bool rowsline = settings_.curve > 0 || !settings_.times.empty();
  SampleSettings here = s;
  here.band = line && rowsline;
  try {
    // The rows' cells hold every figure whatever the slice: this and no
    // other tbb work runs on this thread meanwhile, so that a worker holds
    // one scenario's samples at a time.
    tbb::this_task_arena::isolate([&] { samplerows(run, here, evaluated_.hours, sampled_); });
    if (line && !rowsline) {
      SampleSettings only;
      only.samples = s.samples;
      only.seed = s.seed;
      only.band = true;
      only.mass = s.mass;
      tbb::this_task_arena::isolate([&] { samplerows(run, only, line->hours, band_); });
    }
  } catch (const uncertainty::Stopped&) {
    return false;
  }
  if (line) {
    const Sampled& b = rowsline ? sampled_ : band_;
    line->fm = b.median;
    line->low = b.low;
    line->high = b.high;
  }
  return true;
}

}  // namespace korva::batch

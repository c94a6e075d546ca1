// The program: the command line, the inputs opened and looked at before
// anything is written, the output's columns, the run, and what the program
// says at its end.
#include "batch.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <csignal>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <set>
#include <unordered_map>

#include "io/replacefile.h"
#include "inputfiles.h"
#include "options.h"
#include "output.h"
#include "pipeline.h"
#include "plot.h"
#include "signals.h"
#include "uncertainty/uncertainty.h"
#include "views/table/outcomes.h"

namespace korva::batch {

namespace {

bool isdeck(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".INP";
}

// One file under two names (the inode), or two names that will be one
// file (neither exists yet).
bool samefile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  const bool ea = ::stat(a.c_str(), &sa) == 0, eb = ::stat(b.c_str(), &sb) == 0;
  if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (ea != eb) return false;
  std::error_code ec;
  const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return !ec && ca == cb;
}

// As many open files as the system lets the program have: every input
// stays open from its header to its end.
void morefiles() {
  rlimit r{};
  if (::getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &r);
  }
}

int interrupted(int signal, const RunStats& stats) {
  std::cerr << "korva-batch: interrupted by " << (signal == SIGINT ? "SIGINT" : "SIGTERM")
            << " after " << stats.rows << (stats.rows == 1 ? " row" : " rows") << " ("
            << stats.scenarios << (stats.scenarios == 1 ? " scenario" : " scenarios")
            << "); every row written is complete\n";
  return 128 + signal;
}

// The run itself: everything that may throw.
int run(const Options& o) {
  Signals signals;
  morefiles();
  RunSettings settings;
  settings.threads = o.jobs;
  settings.module = o.module;
  settings.times = o.times;
  settings.timeto = o.timeto;
  settings.timetomass = o.timetomass;
  settings.curve = o.curve;
  if (o.curve > 0) settings.plotpoints = o.curve;
  if (!o.svg.empty()) settings.plot = RunSettings::Plot::one;
  if (!o.svgdir.empty()) {
    settings.plot = RunSettings::Plot::files;
    settings.plotdir = o.svgdir;
  }
  if (std::isfinite(o.rangefrom)) settings.range = Span{o.rangefrom, o.rangeto};
  settings.plotoptions.title = o.title;
  settings.plotoptions.mass = o.ymass;
  settings.plotoptions.limit = o.limit;
  settings.plotoptions.from_hours = o.rangefrom;
  settings.plotoptions.to_hours = o.rangeto;

  // Nothing is written over that is also read.
  if (!o.output.empty() && !o.svg.empty() && samefile(o.output, o.svg))
    return usage("-o and --svg name the same file, " + o.output + "; give each its own");
  for (const std::string& f : o.files) {
    if (f == "-") continue;
    for (const std::string* out : {&o.output, &o.svg})
      if (!out->empty() && samefile(f, *out))
        return usage(*out + " is also an input file; it would be overwritten");
  }

  // Every input is opened and looked at before anything is written.
  const OpenSettings open{o.module, o.delimiter, o.strict};
  std::vector<Input> inputs(o.files.size());
  std::string why;
  for (std::size_t i = 0; i < o.files.size(); ++i) {
    Input& in = inputs[i];
    in.path = o.files[i];
    in.name = o.files[i] == "-" ? "standard input" : o.files[i];
    in.deck = isdeck(o.files[i]);
    const bool ok = openinput(in, open, std::span(inputs).first(i), why);
    if (const int s = caughtsignal()) return interrupted(s, RunStats{});
    if (!ok) return usage(why);
  }
  for (const Input& in : inputs) {
    for (const std::string& note : in.notes) std::cerr << "korva-batch: " << note << "\n";
    // Spreads are for --samples alone.
    if (o.samples > 0 || in.deck) continue;
    std::string spreads;
    for (const table::Column& c : in.header.columns)
      if (c.role == table::Role::spread) spreads += (spreads.empty() ? "" : ", ") + c.name;
    if (!spreads.empty())
      std::cerr << "korva-batch: " << in.name << ": " << spreads
                << (spreads.find(',') == std::string::npos ? " gives a spread" : " give spreads")
                << " that only --samples uses\n";
  }
  // Plot files are named after their inputs; inputs of the same name (in
  // different folders) are told apart by their place on the command line.
  // (Counted by name: comparing each with each took seconds for thousands.)
  if (settings.plot == RunSettings::Plot::files) {
    std::vector<std::string> stems;
    std::unordered_map<std::string, std::size_t> named;  // files (not -) of each name
    for (const Input& in : inputs) {
      stems.push_back(std::filesystem::path(in.path).stem().string());
      if (in.path != "-") ++named[stems.back()];
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const bool file = inputs[i].path != "-";
      inputs[i].plotname = file ? stems[i] : "stdin";
      if (named[stems[i]] > (file ? 1u : 0u))
        inputs[i].plotname.append("-").append(std::to_string(i + 1));
    }
  }
  if (settings.plot == RunSettings::Plot::one &&
      countscenarios(inputs, kPlotLines) > kPlotLines)
    return usage("--svg: more than " + std::to_string(kPlotLines) +
                 " scenarios for one plot; --svg-dir DIR writes one file per scenario");
  if (settings.plot == RunSettings::Plot::files) {
    std::error_code ec;
    std::filesystem::create_directory(o.svgdir, ec);
    if (ec || !std::filesystem::is_directory(o.svgdir))
      return usage("--svg-dir: " + o.svgdir + " cannot be made a folder" +
                   (ec ? ": " + ec.message() : ""));
  }

  // The input columns: every file's, in order of first appearance, except
  // those the result columns replace.
  table::ColumnOptions columns;
  columns.times = !settings.times.empty();
  columns.curve = settings.curve > 0;
  columns.reach = table::reachcolumns({{}, settings.timeto, settings.timetomass});
  // The laminate's, the food's and the limit's columns where any input has
  // their fields (a deck has none of them).
  std::bitset<kFieldCount> fields;
  for (const Input& in : inputs)
    if (!in.deck) fields |= in.header.fields;
  table::columnsfor(columns, fields);
  settings.limit = columns.limit;
  if (o.drawn > 0) {
    SampleSettings& s = settings.sampling;
    s.samples = o.drawn;
    s.seed = o.seed;
    s.percentiles = o.percentiles;
    s.timeto = settings.timeto;
    s.food = columns.food;
    s.limit = columns.limit;
    s.mass = o.ymass;
    // The sensitivities' fields: every companion column's, in order.
    for (const Input& in : inputs)
      if (!in.deck)
        for (const table::Column& c : in.header.columns)
          if (c.role == table::Role::spread &&
              std::find(s.fields.begin(), s.fields.end(), c.field) == s.fields.end())
            s.fields.push_back(c.field);
    if (o.drawn != o.samples)
      std::cerr << "korva-batch: --samples " << o.samples << ": the samples are "
                << uncertainty::kDefaultReplicates
                << " replicates of a power of two points (at least 2 each), so " << o.drawn
                << " are drawn\n";
  }
  std::vector<ResultColumn> results = resultcolumns(columns);
  const std::vector<std::string> numbers = samplecolumns(settings.sampling);
  std::set<std::string> taken;
  for (const auto& c : results) taken.insert(c.name);
  for (const auto& n : numbers) taken.insert(n);
  std::vector<std::string> names;
  for (const Input& in : inputs)
    for (const std::string& c : in.columns)
      if (taken.insert(c).second) names.push_back(c);
  std::unordered_map<std::string_view, std::size_t> place;  // of each name in names
  place.reserve(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) place.emplace(names[k], k);
  for (Input& in : inputs) {
    in.pick.assign(names.size(), -1);
    for (std::size_t c = 0; c < in.columns.size(); ++c)
      if (const auto at = place.find(in.columns[c]); at != place.end())
        in.pick[at->second] = static_cast<int>(c);
  }
  const Writer writer(o.json ? Format::json : Format::csv, names, std::move(results), numbers);

  // -o: a new file beside it, in place only when the table is whole.
  std::optional<Replacement> table;
  int fd = 1;
  if (!o.output.empty()) {
    table.emplace(o.output, OnFailure::keep_old);
    if (!table->ok()) return usage(o.output + " cannot be written: " + table->error());
    fd = table->fd();
  }
  const std::string kept = o.output.empty() ? "" : "; " + o.output + " is left as it was";
  // Not over rows written to the same terminal.
  settings.progress = !o.noprogress && ::isatty(2) && (fd != 1 || !::isatty(1));

  const RunStats stats = runbatch(inputs, writer, settings, fd);

  if (stats.signal) {
    // The rows written stand: a table cut at a row boundary, as said.
    if (table && !table->commit())
      std::cerr << "korva-batch: " << o.output << " could not be written: " << table->error() << "\n";
    return interrupted(stats.signal, stats);
  }
  if (stats.brokenpipe) return 128 + SIGPIPE;
  if (!stats.failure.empty()) return usage(stats.failure + kept);
  if (table && !table->commit())
    return usage(o.output + " could not be written: " + table->error() + kept);
  for (std::size_t i = 0; i < inputs.size(); ++i)
    if (const std::uint64_t n = stats.skipped[i])
      std::cerr << "korva-batch: " << inputs[i].name << ": " << n
                << (n == 1 ? " row of empty cells skipped\n" : " rows of empty cells skipped\n");
  if (settings.plot == RunSettings::Plot::one) {
    // Standard input is counted only now.
    if (stats.scenarios > kPlotLines)
      return usage("--svg: more than " + std::to_string(kPlotLines) +
                   " scenarios for one plot, no plot written; --svg-dir DIR writes one file "
                   "per scenario");
    Replacement plot(o.svg, OnFailure::keep_old);
    if (!plot.write(svgplot(stats.lines, settings.plotoptions)) || !plot.commit())
      return usage(o.svg + " cannot be written: " + plot.error());
  }
  return stats.anyerror ? 1 : 0;
}

}  // namespace

int batchmain(int argc, char** argv) {
  int status = 0;
  const std::optional<Options> o = readoptions(argc, argv, status);
  if (!o) return status;
  try {
    return run(*o);
  } catch (const std::bad_alloc&) {
    return usage("out of memory" + (o->output.empty() ? "" : "; " + o->output + " is left as it was"));
  } catch (const std::exception& e) {
    return usage(std::string("internal error: ") + e.what());
  }
}

}  // namespace korva::batch

// The command line (CLI11), the inputs and the output's columns, the run,
// and what the program says at its end.
#include "batch.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <thread>

#include "views/table/choices.h"
#include "evaluation/core.h"
#include "csvread.h"
#include "output.h"
#include "pipeline.h"
#include "plot.h"

namespace korva::batch {

namespace {

constexpr const char* kExamples = R"(Examples:
  korva-batch scenarios.csv -o results.csv
  korva-batch --times 1,24,168,8760 scenarios.csv > over-a-year.csv
  korva-batch --time-to 0.01,0.1,0.5 --time-to-mass 10 scenarios.csv
  korva-batch --curve 50 --svg curves.svg few.csv -o curves.csv
  korva-batch --svg-dir plots many.csv
  korva-batch --json MG26.INP other/*.csv
  some-generator | korva-batch - -j 4

A CSV file has a header row of field names (run_title, polymer_type,
molecular_weight, diffusivity, time_hours, thickness, sides, ... as the
scenario record names them) and one scenario per row. Coded fields take the
deck's code or the menu's text (polymer_type 3 or LDPE, phase 2 or water,
sides 2 or two sides). An empty cell, a missing column and 0 mean what 0
means in a deck: estimate it, where the model estimates. The module is the
module column's, else --module's, else the one korva's answers lead to from
phase, partitioning and mass_transfer (yes/no). Other columns are carried
through. A file ending in .INP is a deck of the module its name gives.

Exit status: 0 every row ok or advice, 1 some row error, 2 a wrong command
line or a file that cannot be read, 130 or 143 interrupted.)";

unsigned cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

bool isdeck(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".INP";
}

// "1,24,168": each a number greater than 0 (and below 1 when `below1`),
// `what` in the message of one that is not.
bool readlist(std::string_view list, const char* option, const char* what, bool below1,
              std::vector<double>& out, std::string& why) {
  for (;;) {
    const auto comma = list.find(',');
    const std::string_view item = trimmed(list.substr(0, comma));
    double v = 0;
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    if (item.empty() || ec != std::errc() || end != item.data() + item.size() ||
        !std::isfinite(v) || !(v > 0) || (below1 && !(v < 1))) {
      why = std::string(option) + ": \"" + std::string(item) + "\" is not " + what;
      return false;
    }
    out.push_back(v);
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

std::string shortest(double v) {
  std::string s;
  appendnumber(s, v);
  return s;
}

// Scenarios in the inputs, counted up to `most` + 1; standard input, which
// cannot be read twice, is counted as the run reads it. Throws ReadError.
std::uint64_t countscenarios(const std::vector<Input>& inputs, std::uint64_t most) {
  std::uint64_t n = 0;
  for (const Input& in : inputs) {
    if (in.deck) {
      ++n;
    } else if (in.path != "-") {
      std::FILE* f = std::fopen(in.path.c_str(), "rb");
      if (!f) continue;  // said when the run opens it
      RecordReader reader(f, in.name);
      RawRecords r;
      reader.read(r, 1);  // the header
      r.clear();
      while (n + r.size() <= most && reader.read(r, most + 1)) {
      }
      n += r.size();
      std::fclose(f);
    }
    if (n > most) break;
  }
  return n;
}

bool sameinode(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int usage(const std::string& why) {
  std::cerr << "korva-batch: " << why << "\n";
  return 2;
}

}  // namespace

int batchmain(int argc, char** argv) {
  CLI::App app{"korva-batch: many KORVA scenarios from CSV files or decks, the results as one table.",
               "korva-batch"};
  app.footer(kExamples);
  app.set_version_flag("--version", std::string(version()), "Print the version and exit");
  std::vector<std::string> files;
  std::string output, times, module, timeto, timetomass, svg, svgdir;
  bool json = false, noprogress = false;
  unsigned jobs = cores();
  int curve = 0;
  app.add_option("FILE", files,
                 "CSV files with one scenario per row, or decks (*.INP); - reads standard input")
      ->type_name("FILE");
  app.add_option("-o,--output", output, "Write the table to FILE instead of standard output")
      ->type_name("FILE");
  app.add_flag("--json", json, "Write JSON Lines (one object per row) instead of CSV");
  app.add_option("--times", times,
                 "Evaluate every scenario at each of these times (hours) instead of its "
                 "time_hours: one row per scenario and time, with a time_hours column")
      ->type_name("LIST");
  app.add_option("--time-to", timeto,
                 "Add a column per fraction (0 to 1, of the initial amount) with the time "
                 "in hours at which the fraction migrated reaches it (time_to_0.01_hours, ...); "
                 "empty where the model never reaches it")
      ->type_name("LIST");
  app.add_option("--time-to-mass", timetomass,
                 "Add a column per mass per exposed area (mg/dm2) with the time in hours at "
                 "which the migrant reaches it (time_to_10_mg_dm2_hours, ...); needs "
                 "initial_concentration, else empty")
      ->type_name("LIST");
  app.add_option("--curve", curve,
                 "Evaluate every scenario at N times spaced evenly on a log scale over its "
                 "chart's span, as korva's chart: one row per scenario and time, with a "
                 "curve_time_hours column")
      ->type_name("N")
      ->check(CLI::Range(2, 100000));
  app.add_option("--svg", svg,
                 "Write a plot of every scenario's curve to FILE: one line each, at most 12 "
                 "scenarios (--curve's times, else 100)")
      ->type_name("FILE");
  app.add_option("--svg-dir", svgdir,
                 "Write one plot per scenario into DIR (made if missing): NAME-rowN.svg for "
                 "row N of NAME.csv, NAME.svg for a deck")
      ->type_name("DIR");
  app.add_option("--module", module,
                 "The module (MG23 ... MG29) of decks whose name gives none and of CSV rows "
                 "with an empty module cell")
      ->type_name("NAME");
  app.add_option("-j,--jobs", jobs, "Worker threads (default: every core, here " +
                                        std::to_string(cores()) + ")")
      ->type_name("N")
      ->check(CLI::Range(1u, 4096u));
  app.add_flag("--no-progress", noprogress,
               "No progress bar (it is shown only when standard error is a terminal "
               "and the run takes more than a second)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& h) {
    return app.exit(h);
  } catch (const CLI::CallForVersion& v) {
    return app.exit(v);
  } catch (const CLI::ParseError& p) {
    return usage(std::string(p.what()) + " (korva-batch --help lists the options)");
  }

  RunSettings settings;
  settings.threads = jobs;
  if (!module.empty()) {
    settings.module = findmodule(trimmed(module));
    if (!settings.module)
      return usage("--module: \"" + module + "\" is not a module (MG23, MG26, MG20, MG17, MG31 or MG29)");
  }
  std::string why;
  if (!times.empty() &&
      !readlist(times, "--times", "a number of hours greater than 0", false, settings.times, why))
    return usage(why);
  if (!timeto.empty() && !readlist(timeto, "--time-to", "a fraction between 0 and 1", true,
                                   settings.timeto, why))
    return usage(why);
  if (!timetomass.empty() &&
      !readlist(timetomass, "--time-to-mass", "a mass per area (mg/dm2) greater than 0", false,
                settings.timetomass, why))
    return usage(why);
  if (curve > 0 && !settings.times.empty())
    return usage("--curve and --times both give the times of the rows: give one of them");
  if (!svg.empty() && !svgdir.empty())
    return usage("--svg and --svg-dir: give one of them");
  settings.curve = curve;
  if (curve > 0) settings.plotpoints = curve;
  if (!svg.empty()) settings.plot = RunSettings::Plot::one;
  if (!svgdir.empty()) {
    settings.plot = RunSettings::Plot::files;
    settings.plotdir = svgdir;
  }
  if (files.empty()) return usage("no input file (give - to read standard input)");
  if (std::count(files.begin(), files.end(), "-") > 1)
    return usage("standard input (-) can be read only once");

  // Every input is looked at before anything is written.
  std::vector<Input> inputs(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    Input& in = inputs[i];
    in.path = files[i];
    in.name = files[i] == "-" ? "standard input" : files[i];
    in.deck = isdeck(files[i]);
    if (!prepareinput(in, settings.module, why)) return usage(why);
  }
  // Plot files are named after their inputs; inputs of the same name (in
  // different folders) are told apart by their place on the command line.
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    Input& in = inputs[i];
    in.plotname = in.path == "-" ? "stdin" : std::filesystem::path(in.path).stem().string();
    for (std::size_t k = 0; k < inputs.size(); ++k)
      if (k != i && inputs[k].path != "-" &&
          std::filesystem::path(inputs[k].path).stem() == std::filesystem::path(in.path).stem()) {
        in.plotname += "-" + std::to_string(i + 1);
        break;
      }
  }
  if (settings.plot == RunSettings::Plot::one) {
    for (const Input& in : inputs)
      if (sameinode(in.path, svg)) return usage(svg + " is also an input file; it would be overwritten");
    try {
      if (const std::uint64_t n = countscenarios(inputs, kPlotLines); n > kPlotLines)
        return usage("--svg: more than " + std::to_string(kPlotLines) +
                     " scenarios for one plot; --svg-dir DIR writes one file per scenario");
    } catch (const ReadError& e) {
      return usage(e.what());
    }
  }
  if (settings.plot == RunSettings::Plot::files) {
    std::error_code ec;
    std::filesystem::create_directory(svgdir, ec);
    if (ec || !std::filesystem::is_directory(svgdir))
      return usage("--svg-dir: " + svgdir + " cannot be made a folder" +
                   (ec ? ": " + ec.message() : ""));
  }

  // The input columns: every file's, in order of first appearance, except
  // those the result columns replace.
  ColumnOptions columns;
  columns.times = !settings.times.empty();
  columns.curve = settings.curve > 0;
  for (double f : settings.timeto) columns.reach.push_back("time_to_" + shortest(f) + "_hours");
  for (double m : settings.timetomass)
    columns.reach.push_back("time_to_" + shortest(m) + "_mg_dm2_hours");
  std::vector<ResultColumn> results = resultcolumns(columns);
  std::set<std::string> taken;
  for (const auto& c : results) taken.insert(c.name);
  std::vector<std::string> names;
  for (const Input& in : inputs)
    for (const std::string& c : in.columns)
      if (taken.insert(c).second) names.push_back(c);
  for (Input& in : inputs) {
    in.pick.assign(names.size(), -1);
    for (std::size_t k = 0; k < names.size(); ++k) {
      const auto at = std::find(in.columns.begin(), in.columns.end(), names[k]);
      if (at != in.columns.end()) in.pick[k] = static_cast<int>(at - in.columns.begin());
    }
  }
  const Writer writer(json ? Format::json : Format::csv, names, std::move(results));

  int fd = 1;
  if (!output.empty()) {
    struct stat out {};
    if (::stat(output.c_str(), &out) == 0)
      for (const Input& in : inputs) {
        struct stat st {};
        if (in.path != "-" && ::stat(in.path.c_str(), &st) == 0 && st.st_dev == out.st_dev &&
            st.st_ino == out.st_ino)
          return usage(output + " is also an input file; it would be overwritten");
      }
    fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return usage(output + " cannot be written: " + std::strerror(errno));
  }
  // Not over rows written to the same terminal.
  settings.progress = !noprogress && ::isatty(2) && (fd != 1 || !::isatty(1));

  std::string head;
  writer.header(head);
  RunStats stats;
  if (!head.empty() && ::write(fd, head.data(), head.size()) != static_cast<ssize_t>(head.size()))
    stats.failure = "the output cannot be written: " + std::string(std::strerror(errno));
  else
    stats = runbatch(inputs, writer, settings, fd);
  if (fd != 1 && ::close(fd) != 0 && stats.failure.empty())
    stats.failure = output + " cannot be written: " + std::strerror(errno);

  if (stats.signal) {
    std::cerr << "korva-batch: interrupted by " << (stats.signal == SIGINT ? "SIGINT" : "SIGTERM")
              << " after " << stats.rows << (stats.rows == 1 ? " row" : " rows")
              << " (" << stats.scenarios << (stats.scenarios == 1 ? " scenario" : " scenarios")
              << "); every row written is complete\n";
    return 128 + stats.signal;
  }
  if (!stats.failure.empty()) return usage(stats.failure);
  if (settings.plot == RunSettings::Plot::one) {
    // Standard input is counted only now.
    if (stats.scenarios > kPlotLines)
      return usage("--svg: more than " + std::to_string(kPlotLines) +
                   " scenarios for one plot, no plot written; --svg-dir DIR writes one file "
                   "per scenario");
    const std::string plot = svgplot(stats.lines);
    std::FILE* f = std::fopen(svg.c_str(), "wb");
    const bool ok = f && std::fwrite(plot.data(), 1, plot.size(), f) == plot.size();
    const std::string reason = std::strerror(errno);
    if (!f || std::fclose(f) != 0 || !ok) return usage(svg + " cannot be written: " + reason);
  }
  return stats.anyerror ? 1 : 0;
}

}  // namespace korva::batch

// korva-batch's command line (CLI11): the options, their checks (lists,
// ranges, options that exclude each other) and --help, as one record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inputs/inputs.h"
#include "io/cores.h"
#include "results/result.h"

namespace korva::batch {

struct Options {
  std::vector<std::string> files;
  std::string output;              // -o; empty: standard output
  bool json = false;
  std::vector<double> times;       // --times, hours
  std::vector<double> timeto;      // --time-to, fractions
  std::vector<double> timetomass;  // --time-to-mass, mg/dm2
  int curve = 0;                   // --curve N
  std::string svg, svgdir;
  std::optional<Module> module;
  unsigned jobs = 1;
  bool noprogress = false;
  bool strict = false;
  std::optional<char> delimiter;
  // The plot.
  std::string title;               // --title; empty: the default
  bool ymass = false;              // --y mass: mg/dm2 instead of the fraction
  double limit = kNone;            // --limit: a horizontal line there
  double rangefrom = kNone, rangeto = kNone;  // --time-range, hours
  // Uncertainty: --samples as asked (0: none) and as drawn (16 replicates
  // of a power of two), --seed, --percentiles (5, 50, 95 unless given).
  std::size_t samples = 0, drawn = 0;
  std::uint64_t seed = 0;
  std::vector<double> percentiles;

  bool plot() const { return !svg.empty() || !svgdir.empty(); }
};


// The command line as options; nullopt when the program is to end at once
// with `status` (0 after --help or --version, 2 for a wrong command line,
// said in one line on standard error).
std::optional<Options> readoptions(int argc, char** argv, int& status);

// A run refused: why, on standard error; the exit status 2.
int usage(const std::string& why);

// The most samples --samples takes (16 replicates of 2^20 points).
inline constexpr std::size_t kMaxSamples = std::size_t{16} << 20;

// A duration with its unit ("1h", "30 min", "2y", "1e-3"; hours without
// one): hours, or nullopt.
std::optional<double> readduration(std::string_view text);

}  // namespace korva::batch

// The options as CLI11 reads them: lists split at commas and checked item
// by item, ranges and exclusions declared with the option.
#include "options.h"


#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <thread>

#include "evaluation/core.h"
#include "evaluation/timeaxis.h"
#include "inputs/problem.h"
#include "inputs/units.h"
#include "output.h"
#include "sampling.h"
#include "uncertainty/uncertainty.h"
#include "views/table/choices.h"

namespace korva::batch {

namespace {

// The first part of the --help footer. It stops after "The field names are:" and a line break, so
// readoptions must put fieldlist() straight after it for the sentence to go on.
constexpr const char* kExamples = R"(Examples:
  korva-batch scenarios.csv -o results.csv
  korva-batch --times 1,24,168,8760 scenarios.csv > over-a-year.csv
  korva-batch --time-to 0.01,0.1,0.5 --time-to-mass 10 scenarios.csv
  korva-batch --curve 50 --svg curves.svg few.csv -o curves.csv
  korva-batch --svg report.svg --time-range 1h,2y --title "Tray, 40 C" few.csv
  korva-batch --svg mass.svg --y mass --limit 10 few.csv
  korva-batch --svg-dir plots many.csv
  korva-batch --delimiter ";" export.csv
  korva-batch --json MG26.INP other/*.csv
  some-generator | korva-batch - -j 4

A CSV file has a header row of field names and one scenario per row,
separated by commas (or by semicolons or tabs, found from the header row,
or given with --delimiter). The field names are:
)";

// Goes on from the last line of fieldlist(), hence the line break it starts with. readoptions
// looks for the blank line before "Exit" to cut this text in two. If that wording changes, the
// search finds nothing and substr throws at every start of the program, before the command line is
// parsed.
constexpr std::string_view kRules = R"(
in the deck's units (the fields beyond the decks in the units their names
give, lengths in cm). The partition_coefficient K is the concentration in
the external phase over that in the polymer at equilibrium;
partition_coefficient_polymer_food is the K(P/F) that EU guidance uses,
the polymer's over the food's: its reciprocal (give one of the two). Coded
fields take the deck's code or the menu's text (polymer_type 3 or LDPE,
phase 2 or water, sides 2 or two sides); polymer takes a name (LDPE, PET,
PP, ...) for the diffusion coefficient at temperature_c. An empty cell, a
missing column and 0 mean what 0 means in a deck: estimate it, where the
model estimates. The module is the module column's, else --module's, else
LAMINATE where layer columns are given (layers 1 to N without a gap),
else the one korva's answers lead to from phase, partitioning and
mass_transfer (yes/no). A plot's legend takes run_title, else a name or
id column. Any other column is carried through unchanged; one that looks
like a field (Diffusivity, thickness_cm, C0) is said on standard error,
and --strict refuses every column that is none of these.
A file ending in .INP is a deck of the module its name gives.

Exit status: 0 every row ok or advice, 1 some row error, 2 a wrong command
line or a file that cannot be read or written (an -o file is then left as
it was), 130 or 143 interrupted, 141 the output pipe was closed.)";

// The unit aliases, as the footer says them: "thickness_um (thickness in
// um), ...", wrapped.
std::string aliaslist() {
  std::string out = "Unit aliases stand for their field in the unit their name gives (a field\n"
                    "and its alias together are refused):";
  std::string line;
  for (std::size_t i = 0; i < units::kAliases.size(); ++i) {
    const units::Alias& a = units::kAliases[i];
    // The unit is what follows the last underscore: thickness_um gives "um". An alias added to the
    // table must therefore end in its unit.
    const std::string_view unit = a.name.substr(a.name.rfind('_') + 1);
    const std::string item = std::string(a.name) + " (" + std::string(a.field) + " in " +
                             std::string(unit) + ")" +
                             (i + 1 == units::kAliases.size() ? "." : ",");
    // The line is flushed before the item that would take it past 76 characters, so an item is
    // never split. The loop leaves the last line unflushed, and the return adds it.
    if (line.size() + 1 + item.size() > 76) {
      out += "\n " + line;
      line.clear();
    }
    line += " " + item;
  }
  return out + "\n " + line;
}

// The field names, wrapped as the footer's text; a layer's once, for all
// twenty.
std::string fieldlist() {
  std::vector<std::string> names;
  // Relies on the order of the Field values: those before first_layer_field are listed one by one
  // here, so a new plain field must stand before it to show up in this loop.
  for (int i = 0; i < static_cast<int>(Field::first_layer_field); ++i)
    names.emplace_back(fieldname(static_cast<Field>(i)));
  for (int k = 0; k < kLayerFieldCount; ++k) {
    // Layer 1 stands for all the layers: what comes before the first underscore of its field's
    // name is replaced by "layerN", and the rest is kept.
    std::string n(fieldname(layerfield(1, static_cast<LayerField>(k))));
    names.push_back("layerN" + n.substr(n.find('_')));
  }
  std::string out, line(1, ' ');
  for (const std::string& n : names) {
    const std::string name = n + ",";
    // Each name counts with its comma and the blank before it. As a line starts with one blank and
    // every name adds another, the names stand two blanks in.
    if (line.size() + 1 + name.size() > 76) {
      out += line;
      out += '\n';
      line.clear();
      line += ' ';
    }
    line += ' ';
    line += name;
  }
  return out + line + " (N 1 to 20), module, partitioning, mass_transfer";
}

// A number in a list: finite, greater than 0 (and below 1 when below1);
// the item trimmed in place for CLI11 to convert.
CLI::Validator listitem(const char* what, bool below1) {
  // CLI11 takes an empty return as accepted and any other text as the error message. The empty
  // last argument leaves the option's --help line without a description of the check.
  return CLI::Validator(
      [what, below1](std::string& item) -> std::string {
        item = std::string(trimmed(item));
        double v = 0;
        // from_chars stops at the first character that is no part of a number, so the whole item
        // counts only if end reaches its end: "24" passes, "24h" stops at the h and is refused. It
        // reads "inf" and "nan" as numbers too, which isfinite then turns away.
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
        if (item.empty() || ec != std::errc() || end != item.data() + item.size() ||
            !std::isfinite(v) || !(v > 0) || (below1 && !(v < 1)))
          return "\"" + item + "\" is not " + what;
        return "";
      },
      "");
}

// One of the words given (said without the list CLI11 would add to --help).
CLI::Validator oneof(std::vector<std::string> words) {
  // The words are captured by value because the validator is run during parse, long after the
  // argument of this call is gone.
  return CLI::Validator(
      [words](std::string& s) -> std::string {
        if (std::find(words.begin(), words.end(), s) != words.end()) return "";
        std::vector<std::string> said;
        // The tab character and the two-character \t are accepted but not listed, so the message
        // names a tab just once, by the word "tab".
        for (const std::string& w : words)
          if (w != "\t" && w != "\\t") said.push_back("\"" + w + "\"");
        return "\"" + s + "\" is not " + listtext(said, "or");
      },
      "");
}

// A list given twice over makes two columns of one name.
bool repeated(const std::vector<double>& list, const char* option, std::string& why) {
  // Compares the converted numbers, not the text, so 1 and 1.0 count as a repeat. Each item is
  // held against those before it, and the first repeat found is the one named in why.
  for (std::size_t i = 0; i < list.size(); ++i)
    for (std::size_t k = 0; k < i; ++k)
      if (list[k] == list[i]) {
        std::string v;
        appendnumber(v, list[i]);
        why = std::string(option) + ": " + v + " is given twice";
        return true;
      }
  return false;
}

}  // namespace

// Standard error is used because standard output may be carrying the table. The 2 returned is the
// exit status for a wrong command line; callers that have already set status ignore it.
int usage(const std::string& why) {
  std::cerr << "korva-batch: " << why << "\n";
  return 2;
}

// Gives hours, or nullopt when the number or the unit cannot be read: "30min" is 30 / 60 = 0.5,
// and "2 d" with a blank is two days. Zero and negative numbers are returned as they are, so the
// caller must check the range.
std::optional<double> readduration(std::string_view text) {
  text = trimmed(text);
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  const std::string_view unit = trimmed(text.substr(static_cast<std::size_t>(end - text.data())));
  // The empty name makes a bare number mean hours. Units are matched exactly, in lower case, so
  // "2Y" gives nullopt.
  constexpr std::pair<std::string_view, double> kUnits[] = {
      {"", 1},          {"h", 1},
      {"s", 1.0 / 3600}, {"min", 1.0 / 60},
      {"d", kHoursPerDay}, {"w", 7 * kHoursPerDay},
      {"y", kHoursPerYear},
  };
  for (const auto& [name, hours] : kUnits)
    if (unit == name) return v * hours;
  return std::nullopt;
}

// Declares the options, lets CLI11 parse them, then checks what depends on several options at
// once. When it returns nullopt, the message or help has been printed and status is what the
// program should exit with: 0 after --help or --version, 2 after a refusal.
std::optional<Options> readoptions(int argc, char** argv, int& status) {
  Options o;
  // Set before -j is declared, so that it stays in place when the option is not given.
  o.jobs = cores();
  CLI::App app{"korva-batch: many KORVA scenarios from CSV files or decks, the results as one table.",
               "korva-batch"};
  // The footer is put together from the two halves of kRules with the unit aliases between them,
  // which keeps the exit status as its last paragraph.
  const std::size_t exits = kRules.find("\n\nExit");
  app.footer(std::string(kExamples) + fieldlist() + std::string(kRules.substr(0, exits)) + "\n" +
             aliaslist() + std::string(kRules.substr(exits)));
  app.set_version_flag("--version", std::string(version()), "Print the version and exit");
  // These are read as text and turned into their Options fields after the parse. CLI11 holds
  // references to them, so they must outlive app.parse.
  std::string module, delimiter, range, y;
  app.add_option("FILE", o.files,
                 "CSV files with one scenario per row, or decks (*.INP); - reads standard input")
      ->type_name("FILE");
  app.add_option("-o,--output", o.output,
                 "Write the table to FILE instead of standard output (in full, or not at "
                 "all: a run that fails leaves FILE as it was)")
      ->type_name("FILE");
  app.add_flag("--json", o.json, "Write JSON Lines (one object per row) instead of CSV");
  // allow_extra_args(false) holds the list to one argument, split at commas. Without it, a list
  // option would go on taking arguments, and in "--times 1,24 scenarios.csv" the file would be
  // read as a time. The pointer is kept for --curve to exclude.
  CLI::Option* times =
      app.add_option("--times", o.times,
                     "Evaluate every scenario at each of these times (hours) instead of its "
                     "time_hours: one row per scenario and time, with a time_hours column")
          ->delimiter(',')
          ->allow_extra_args(false)
          ->check(listitem("a number of hours greater than 0", false))
          ->type_name("LIST");
  app.add_option("--time-to", o.timeto,
                 "Add a column per fraction (0 to 1, of the initial amount) with the time "
                 "in hours at which the fraction migrated reaches it (time_to_0.01_hours, ...); "
                 "empty where the model never reaches it")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(listitem("a fraction between 0 and 1", true))
      ->type_name("LIST");
  app.add_option("--time-to-mass", o.timetomass,
                 "Add a column per mass per exposed area (mg/dm2) with the time in hours at "
                 "which the migrant reaches it (time_to_10_mg_dm2_hours, ...); needs "
                 "initial_concentration, else empty")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(listitem("a mass per area (mg/dm2) greater than 0", false))
      ->type_name("LIST");
  app.add_option("--curve", o.curve,
                 "Evaluate every scenario at N times spaced evenly on a log scale over its "
                 "chart's span (or --time-range), as korva's chart: one row per scenario and "
                 "time, with a curve_time_hours column")
      ->type_name("N")
      ->check(CLI::Range(2, 100000))
      ->excludes(times);
  CLI::Option* svg =
      app.add_option("--svg", o.svg,
                     "Write a plot of every scenario's curve to FILE: one line each, at most 12 "
                     "scenarios (--curve's or --times' times, else 100 over its span)")
          ->type_name("FILE");
  app.add_option("--svg-dir", o.svgdir,
                 "Write one plot per scenario into DIR (made if missing): NAME-rowN.svg for "
                 "row N of NAME.csv, NAME.svg for a deck")
      ->type_name("DIR")
      ->excludes(svg);
  app.add_option("--time-range", range,
                 "The plots' time axis (and --curve's times) from FROM to TO: hours, or with a "
                 "unit: s, min, h, d, w, y (1h,2y)")
      ->type_name("FROM,TO");
  app.add_option("--title", o.title, "The plots' title")->type_name("TEXT");
  app.add_option("--y", y, "The plots' vertical axis: fraction (migrated, the default) or mass "
                           "(per exposed area, mg/dm2; needs initial_concentration)")
      ->type_name("fraction|mass")
      ->check(oneof({"fraction", "mass"}));
  app.add_option("--limit", o.limit,
                 "A horizontal line on the plots at X (a fraction, or mg/dm2 with --y mass)")
      ->type_name("X")
      ->check(CLI::PositiveNumber);
  // expected(0, 1) makes N optional, and default_str supplies it for a bare --samples. The pointer
  // is kept because --seed and --percentiles need this option and are refused without it.
  CLI::Option* samples =
      app.add_option("--samples", o.samples,
                     "Sample each scenario N times (N left out: 4096) over its uncertain inputs "
                     "(companion columns "
                     "<field>_gsd: log-normal about the value; <field>_min and <field>_max: "
                     "log-uniform between them; <field>_sd: normal about the value, cut at 0; "
                     "independent of each other), on scrambled Sobol points in 16 independent "
                     "replicates: N is rounded up to 16 times a power of two (said on standard "
                     "error). Adds per row and time the --percentiles of fm, "
                     "mass_per_area_mg_dm2 and (with a food) food_concentration_mg_kg "
                     "(fm_p05, fm_p05_error, ...: the error a 95 % confidence half-width), "
                     "probability_exceeds_sml (with sml_mg_kg), the --time-to times' "
                     "percentiles, and sensitivity_<field> per uncertain field (its first-order "
                     "share of the variance of the food's concentration where food and C0 are "
                     "given, else of the mass per area where C0 is, else of fm); the other "
                     "result columns are the scenario's at its inputs' medians")
          ->type_name("[N]")
          ->expected(0, 1)
          ->default_str(std::to_string(uncertainty::kDefaultSamples))
          // A bare --samples before the files takes the first for its N.
          ->check(CLI::Validator(
              [](std::string& item) -> std::string {
                // Stands before the range check so that a file name taken for N gets a message
                // saying where to put the option, not one about a range.
                if (!item.empty() && item.find_first_not_of("0123456789") == std::string::npos)
                  return "";
                return "\"" + item + "\" is not a count of samples (a bare --samples draws " +
                       std::to_string(uncertainty::kDefaultSamples) +
                       ": give it after the files)";
              },
              ""))
          ->check(CLI::Range(std::size_t{1}, kMaxSamples));
  app.add_option("--seed", o.seed,
                 "The samples' seed (0 to 2^64 - 1, default 0): the same seed, the same bytes "
                 "on any -j")
      ->type_name("S")
      ->needs(samples);
  app.add_option("--percentiles", o.percentiles,
                 "The percentiles --samples reports (0 to 100, default 5,50,95): columns "
                 "_p05, _p50, _p95 (_p2.5 for one that is not whole)")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::Validator(
          [](std::string& item) -> std::string {
            item = std::string(trimmed(item));
            double v = 0;
            const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
            // Written as a negated range so that "nan", for which every comparison is false, is
            // refused as well. Both ends, 0 and 100, are allowed.
            if (item.empty() || ec != std::errc() || end != item.data() + item.size() ||
                !(v >= 0 && v <= 100))
              return "\"" + item + "\" is not a percentile from 0 to 100";
            return "";
          },
          ""))
      ->type_name("LIST")
      ->needs(samples);
  app.add_option("--module", module,
                 "The module (MG23 ... MG29, LAMINATE) of decks whose name gives none and of "
                 "CSV rows with an empty module cell")
      ->type_name("NAME")
      ->check(CLI::Validator(
          [](std::string& s) -> std::string {
            // Trims just as the lookup after the parse does, so a name accepted here is found
            // again there.
            return findmodule(trimmed(s)) ? ""
                                          : "\"" + s +
                                                "\" is not a module (MG23, MG26, MG20, MG17, "
                                                "MG31, MG29 or LAMINATE)";
          },
          ""));
  app.add_option("--delimiter", delimiter,
                 "The separator of the CSV files: , or ; or tab (default: found in each "
                 "file's header row)")
      ->type_name("SEP")
      ->check(oneof({",", ";", "tab", "\t", "\\t"}));
  app.add_flag("--strict", o.strict,
               "Refuse a file with a column that is none of the fields (and module, "
               "partitioning, mass_transfer, id, name, the result columns)");
  app.add_option("-j,--jobs", o.jobs, "Worker threads (default: every core, here " +
                                          std::to_string(cores()) + ")")
      ->type_name("N")
      ->check(CLI::Range(1u, 4096u));
  app.add_flag("--no-progress", o.noprogress,
               "No progress bar (it is shown only when standard error is a terminal "
               "and the run takes more than a second)");
  // In CLI11 the help and version requests are themselves kinds of ParseError, so they must be
  // caught first; otherwise --help would end as a usage error with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& h) {
    status = app.exit(h);
    return std::nullopt;
  } catch (const CLI::CallForVersion& v) {
    status = app.exit(v);
    return std::nullopt;
  } catch (const CLI::ParseError& p) {
    // Goes through usage() rather than app.exit(), so a refused command line exits with the
    // documented 2 and not with one of CLI11's own codes.
    status = usage(std::string(p.what()) + " (korva-batch --help lists the options)");
    return std::nullopt;
  }
  // From here on every early return is a refusal, so the status is set once and put back to 0 only
  // at the end. A check added below has to return before that point.
  status = 2;
  std::string why;
  // --times is not among these: its values make rows, not columns, so a repeat gives no two
  // columns of one name.
  if (repeated(o.timeto, "--time-to", why) || repeated(o.timetomass, "--time-to-mass", why)) {
    usage(why);
    return std::nullopt;
  }
  if (o.samples > 0) {
    if (o.percentiles.empty()) o.percentiles = {5, 50, 95};
    std::vector<std::string> names;
    for (double p : o.percentiles) {
      // Percentiles are compared by the column name they lead to, since it is the names that must
      // differ in the table.
      const std::string n = percentilename(p);
      if (std::find(names.begin(), names.end(), n) != names.end()) {
        std::string v;
        appendnumber(v, p);
        usage("--percentiles: " + v + " is given twice (" + n + ")");
        return std::nullopt;
      }
      names.push_back(n);
    }
    // The count really drawn is kept beside the one asked for. By the rounding the help describes,
    // 5000 becomes 16 * 512 = 8192, while 4096 = 16 * 256 stays.
    o.drawn = uncertainty::validsamples(o.samples, uncertainty::kDefaultReplicates);
  }
  if (!module.empty()) o.module = findmodule(trimmed(module));
  // The option's check has let through only a comma, a semicolon and the spellings of a tab, so
  // whatever is neither of the first two is a tab.
  if (!delimiter.empty()) o.delimiter = delimiter == "," ? ',' : delimiter == ";" ? ';' : '\t';
  o.ymass = y == "mass";
  if (!range.empty()) {
    // Split at the first comma. Without one, to is nullopt and the range is refused; with a
    // second, as in "1,2,3", the rest ",3" is read as a unit and refused too.
    const auto comma = range.find(',');
    const auto from = readduration(std::string_view(range).substr(0, comma));
    const auto to = comma == std::string::npos ? std::nullopt
                                               : readduration(std::string_view(range).substr(comma + 1));
    // FROM must be above 0 because --curve spaces its times on a log scale. TO must be greater
    // than FROM, so an empty span is refused.
    if (!from || !to || !(*from > 0) || !(*to > *from)) {
      usage("--time-range: \"" + range +
            "\" is not FROM,TO with 0 < FROM < TO (hours, or with a unit: 1h,2y)");
      return std::nullopt;
    }
    o.rangefrom = *from;
    o.rangeto = *to;
  }
  // A finite limit is taken to mean that --limit was given. --time-range is left out of this check
  // because it also sets --curve's times, without a plot.
  if (!o.plot() && (!o.title.empty() || !y.empty() || std::isfinite(o.limit))) {
    usage("--title, --y and --limit shape a plot: give --svg or --svg-dir as well");
    return std::nullopt;
  }
  // Checked after the parse because it depends on --y, which may come later on the command line:
  // --limit 10 is refused alone but accepted with --y mass.
  if (std::isfinite(o.limit) && !o.ymass && !(o.limit < 1)) {
    usage("--limit: a fraction is below 1 (with --y mass, the limit is in mg/dm2)");
    return std::nullopt;
  }
  if (o.files.empty()) {
    usage("no input file (give - to read standard input)");
    return std::nullopt;
  }
  // Catches only "-" given twice. Two different names of one pipe are found in opencsv, which
  // compares the device and inode of the opened streams.
  if (std::count(o.files.begin(), o.files.end(), "-") > 1) {
    usage("standard input (-) can be read only once");
    return std::nullopt;
  }
  status = 0;
  return o;
}

}  // namespace korva::batch

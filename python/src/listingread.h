// A module's listing read back into its values: the inverse of the listing
// writer's layout (six blanks, labels from column 7, values and choices from
// column 60), knowing nothing of any one module's labels.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvapy {

struct ListingLine {
  std::string label;       // as written, without the blanks after it
  bool number = false;     // a value line; otherwise a choice line
  double value = 0;        // as printed (three significant digits)
  std::string choice;      // the choice text without its two leading blanks
};

struct ListingValues {
  std::optional<std::string> title;         // line 1 without its padding
  std::optional<int> equation;              // of the output header: 26 for MG26
  std::vector<ListingLine> inputs;          // the input echo
  std::vector<ListingLine> outputs;         // output lines other than the model's
  std::optional<double> tau, alpha, beta, gamma;
  std::optional<double> fraction;           // FRACTION MIGRATED
  bool advice = false;                      // the cut-off note stands
  std::vector<std::string> messages;        // stop messages and other text lines
  std::optional<std::string> error;         // the text after "ERROR: "
};

ListingValues readlisting(std::string_view text);

// A value as the listing prints it ("  1.23E-05", " -4.56E+02", "  1.23-100");
// nullopt for anything else.
std::optional<double> listingnumber(std::string_view field);

}  // namespace korvapy

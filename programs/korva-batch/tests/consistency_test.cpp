// korva-batch against the module programs: random scenarios of every
// module written as decks by the front-end's deck writer and run by the
// real programs, and the same scenarios as one CSV file through korva-batch.
// Every printed fraction, model value, estimate, status and message agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>
#include <vector>

#include "golden.h"
#include "views/listing/listing.h"
#include "program.h"
#include "scenarios.h"

namespace korva::batch {
namespace {

namespace fs = std::filesystem;
using testing::column;
using testkit::readfile;
using testkit::TempDir;
using testkit::writefile;

constexpr auto& kCompared = kModules;

// Value lines of a listing: label (columns 7-59, trimmed) to the texts in
// columns 60-69 (trimmed), in listing order.
std::map<std::string, std::vector<std::string>> values(const std::string& listing) {
  std::map<std::string, std::vector<std::string>> out;
  for (const std::string& line : testkit::splitlines(listing)) {
    if (line.size() < 69 || line.compare(0, 6, "      ") != 0) continue;
    std::string label = line.substr(6, 53), value = line.substr(59, 10);
    label.erase(label.find_last_not_of(' ') + 1);
    value.erase(0, value.find_first_not_of(' '));
    if (label.empty() || value.empty() || value[0] == ' ') continue;
    if (!std::isdigit(static_cast<unsigned char>(value[0])) && value[0] != '-') continue;
    out[label].push_back(value);
  }
  return out;
}

// A batch cell as the listing prints it.
std::string printed(const std::string& cell) {
  if (cell.empty()) return "";
  double v = 0;
  std::from_chars(cell.data(), cell.data() + cell.size(), v);
  return fmttrim(v);
}

// A text's words, whatever spaces and line breaks lie between them: the
// listing breaks a stop message into lines where a row holds it on one.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \r\n", at)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(" \r\n", at), text.size());
    out.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

// The last words of a row's message are the listing's.
bool endswithwords(std::string_view message, std::string_view listing) {
  const std::vector<std::string> m = words(message), l = words(listing);
  return !l.empty() && m.size() >= l.size() && std::equal(l.begin(), l.end(), m.end() - l.size());
}

TEST(Consistency, BatchAgreesWithTheModulePrograms) {
  TempDir dir("batch-consistency");
  testing::ScenarioMaker maker(2026);
  constexpr int kPerModule = 150;
  std::string csv = maker.header();
  std::vector<testing::Generated> made;
  for (int i = 0; i < kPerModule; ++i)
    for (Module m : kCompared) {
      made.push_back(maker.make(m));
      csv += maker.row(made.back());
    }
  writefile(dir / "s.csv", csv);
  const auto batch = testing::run(dir.path(), {"s.csv", "-j", "4"});
  const auto t = testing::table(batch.out);
  ASSERT_EQ(t.size(), made.size() + 1) << batch.err;
  const std::size_t status = column(t, "status"), message = column(t, "message"),
                    fmp = column(t, "fm_printed"), tau = column(t, "tau"),
                    module = column(t, "module");
  const std::pair<const char*, const char*> model[] = {
      {"TAU", "tau"}, {"ALPHA", "alpha"}, {"BETA", "beta"}, {"GAMMA", "gamma"}};
  const std::pair<const char*, const char*> estimates[] = {
      {"ESTIMATED PARTITION COEFFICIENT", "partition_coefficient_used"},
      {"ESTD. MASS TRANSFER COEFFICIENT (CM/S)", "mass_transfer_coefficient_used"},
  };

  std::map<std::string, int> seen;  // status by module
  for (std::size_t i = 0; i < made.size(); ++i) {
    const testing::Generated& g = made[i];
    const std::vector<std::string>& row = t[i + 1];
    const std::string name(modulename(g.module));
    writefile(dir / deckname(g.module), deckbytes(g.module, g.in));
    std::string err;
    const int exit = testkit::runprogram(dir.path(), name, &err);
    const std::string listing = readfile(dir / listingname(g.module));
    const auto v = values(listing);
    const std::string where = name + " scenario " + std::to_string(i + 1) + " (" + row[message] + ")";
    ASSERT_EQ(row[module], name) << where;
    ++seen[name + " " + row[status]];

    const auto error = listing.find("      ERROR: ");
    if (error != std::string::npos) {
      EXPECT_EQ(exit, 1) << where;
      ASSERT_EQ(row[status], "error") << where;
      // The report after its deck and lines, at the end of the row's message.
      const std::string report = listing.substr(error + 13, listing.find("\r\n", error) - error - 13);
      const std::string what = report.substr(report.find(": ") + 2);
      EXPECT_TRUE(row[message].ends_with(": " + what)) << where << "\n  listing: " << report;
      continue;
    }
    EXPECT_EQ(exit, 0) << where << err;
    const bool result = v.count("FRACTION MIGRATED") > 0;
    const bool advice = listing.find("NOTE: GIVEN THE ABOVE INPUT") != std::string::npos;
    if (!result && !advice) {
      // A stop message: its words close the row's message.
      ASSERT_EQ(row[status], "error") << where;
      const std::string tail = listing.substr(listing.rfind("\r\n\r\n") + 4);
      EXPECT_TRUE(endswithwords(row[message], tail)) << where << "\n  listing: " << tail;
      continue;
    }
    EXPECT_EQ(row[status], advice ? "advice" : "ok") << where;
    EXPECT_EQ(row[fmp], result ? v.at("FRACTION MIGRATED").back() : "") << where;
    for (const auto& [label, col] : model) {
      const auto at = v.find(label);
      EXPECT_EQ(printed(row[column(t, col)]), at == v.end() ? "" : at->second.back())
          << where << " " << label;
    }
    for (const auto& [label, col] : estimates) {
      if (const auto at = v.find(label); at != v.end()) {
        EXPECT_EQ(printed(row[column(t, col)]), at->second.back()) << where << " " << label;
      }
    }
    // The diffusion coefficient estimates, in the polymer and (solid
    // phases) in the external phase, share one label.
    std::vector<std::string> d;
    if (g.in.diffusivity == 0) d.push_back(printed(row[column(t, "diffusivity_used")]));
    if ((g.module == Module::MG31 || g.module == Module::MG29) && g.in.phase_diffusivity == 0)
      d.push_back(printed(row[column(t, "phase_diffusivity_used")]));
    const auto dl = v.find("ESTD. DIFFUSION COEFFICIENT IN POLYMER (CM2/S)");
    EXPECT_EQ(d, dl == v.end() ? std::vector<std::string>{} : dl->second) << where;
    EXPECT_NE(row[tau], "") << where;
  }
  // The comparison reached results, advice and errors of every module.
  for (Module m : kCompared) {
    const std::string name(modulename(m));
    EXPECT_GT(seen[name + " ok"], kPerModule / 3) << name;
    EXPECT_GT(seen[name + " error"], 0) << name;
  }
  for (const auto& [what, n] : seen) std::cout << "  " << what << ": " << n << "\n";
}

}  // namespace
}  // namespace korva::batch

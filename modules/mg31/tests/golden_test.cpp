// Golden listings: every deck under golden/ runs through the module in
// memory and must give its approved listing byte for byte. A listing with
// an error report must come with a failing exit status and no other.
// One run of the real program checks the file handling end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame.h"
#include "mg31.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(KORVA_SOURCE_DIR) / "modules/mg31/tests/golden";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Empty when equal, else the first differing line of both.
std::string firstdifference(const std::string& want, const std::string& got) {
  if (want == got) return "";
  const auto w = lines(want), g = lines(got);
  for (std::size_t i = 0; i < std::max(w.size(), g.size()); ++i) {
    const std::string a = i < w.size() ? w[i] : "<none>";
    const std::string b = i < g.size() ? g[i] : "<none>";
    if (a != b)
      return "line " + std::to_string(i + 1) + "\n  want: [" + a +
             "]\n  got:  [" + b + "]";
  }
  return "same lines, different bytes (line ends?)";
}

std::vector<fs::path> decks() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(kGolden))
    if (e.path().extension() == ".INP") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Golden, EveryDeckGivesItsApprovedListing) {
  const auto all = decks();
  ASSERT_FALSE(all.empty()) << "no golden decks under " << kGolden;
  for (const auto& inp : all) {
    fs::path lis = inp;
    lis.replace_extension(".LIS");
    ASSERT_TRUE(fs::exists(lis)) << lis;
    const std::string want = slurp(lis);
    std::string got;
    const int status = korva::runtext("MG31", slurp(inp), mg31::run, got);
    EXPECT_EQ(firstdifference(want, got), "") << inp.filename();
    const bool reported = want.find("\r\n      ERROR: ") != std::string::npos;
    EXPECT_EQ(status, reported ? 1 : 0) << inp.filename();
  }
}

// The program reads MG31.INP and writes MG31.LIS in the current directory.
TEST(Program, WritesItsListingFromItsDeck) {
  const fs::path dir = fs::temp_directory_path() / "mg31_program_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(kGolden / "air_k_estimated.INP", dir / "MG31.INP");
  const std::string cmd = "cd '" + dir.string() + "' && '" KORVA_BIN_DIR
                          "/MG31' 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(firstdifference(slurp(kGolden / "air_k_estimated.LIS"),
                            slurp(dir / "MG31.LIS")),
            "");
  // A missing deck still replaces an older listing and fails.
  fs::remove(dir / "MG31.INP");
  EXPECT_NE(std::system(cmd.c_str()), 0);
  EXPECT_EQ(slurp(dir / "MG31.LIS").find("FRACTION MIGRATED"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace

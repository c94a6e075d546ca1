// Test support shared by the module tests: whole files read and written as
// bytes, golden decks and listings found by module, a byte-for-byte listing
// check whose failure names the first differing line, a scratch folder, and
// a run of the real module program in a folder, as korva runs it.
// Header-only; korva_test puts this folder on every test's include path.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace korva::testkit {

namespace fs = std::filesystem;

// The whole file as bytes; a file that cannot be opened fails the test
// (and gives "").
inline std::string readfile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot open " << p;
    return "";
  }
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writefile(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
  if (!out) ADD_FAILURE() << "cannot write " << p;
}

// The lines of a CR LF text without their line ends (a last line without
// one included).
inline std::vector<std::string> splitlines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t eol = text.find("\r\n", at);
    if (eol == std::string_view::npos) eol = text.size();
    lines.emplace_back(text.substr(at, eol - at));
    at = eol + 2;
  }
  return lines;
}

// The value at columns 60-69 of the last line of a CR LF listing (the
// result line of a completed run).
inline double lastvalue(std::string_view listing) {
  const auto end = listing.rfind("\r\n");
  const auto start = listing.rfind("\r\n", end - 1) + 2;
  return std::stod(std::string(listing.substr(start + 59, 10)));
}

// The golden folder of a module: "MG23" -> <source>/lib/models/mg23/tests/golden.
inline fs::path goldendir(std::string_view module) {
  std::string folder(module);
  for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return fs::path(KORVA_SOURCE_DIR) / "lib" / "models" / folder / "tests" / "golden";
}

// Every deck (NAME.INP) in a folder, sorted by name.
inline std::vector<fs::path> goldendecks(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".INP") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

namespace detail {

// Lines split after each '\n', so that a line end that differs is a
// difference in the line; shown with \r and \n visible.
inline std::vector<std::string_view> rawlines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

inline std::string visible(std::string_view line) {
  std::string out = "[";
  for (const char c : line) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
      out += hex;
    } else out += c;
  }
  return out + "]";
}

}  // namespace detail

// Empty when the two texts are equal byte for byte; otherwise the first
// differing line of both (line ends shown) and both sizes.
inline std::string firstdifference(std::string_view got, std::string_view want) {
  if (got == want) return "";
  const auto g = detail::rawlines(got), w = detail::rawlines(want);
  std::size_t i = 0;
  while (i < g.size() && i < w.size() && g[i] == w[i]) ++i;
  return "listings differ at line " + std::to_string(i + 1) + " (got " +
         std::to_string(got.size()) + " bytes, want " + std::to_string(want.size()) +
         ")\n  got:  " + (i < g.size() ? detail::visible(g[i]) : "<end>") +
         "\n  want: " + (i < w.size() ? detail::visible(w[i]) : "<end>");
}

// The byte-for-byte check: EXPECT_TRUE(samelisting(got, want)) << name.
inline ::testing::AssertionResult samelisting(std::string_view got,
                                              std::string_view want) {
  if (got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << firstdifference(got, want);
}

// A fresh private folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix) {
    std::string tmpl =
        (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a temporary folder " << tmpl;
      return;
    }
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Runs build/bin/<module> in `dir` with no arguments, as korva does, and
// returns its exit status (-1, and a failure, when it did not exit
// normally). Standard error goes to *err when given, else is dropped.
inline int runprogram(const fs::path& dir, std::string_view module,
                      std::string* err = nullptr) {
  const fs::path errfile = dir / ".stderr";
  std::string cmd = "cd '";
  cmd += dir.string();
  cmd += "' && '" KORVA_BIN_DIR "/";
  cmd += module;
  if (err) {
    cmd += "' 2>'";
    cmd += errfile.string();
    cmd += "'";
  } else {
    cmd += "' 2>/dev/null";
  }
  const int raw = std::system(cmd.c_str());
  if (err) {
    *err = readfile(errfile);
    std::error_code ec;
    fs::remove(errfile, ec);
  }
  if (raw == -1 || !WIFEXITED(raw)) {
    ADD_FAILURE() << module << " did not exit normally (status " << raw << ")";
    return -1;
  }
  return WEXITSTATUS(raw);
}

}  // namespace korva::testkit

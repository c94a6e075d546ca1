// Whole-process timings of the module programs against a yardstick (a
// minimal static C program that reads a 28-line deck and writes a 30-line
// listing), interleaved in one run so that both see the same machine: each
// round starts the module once and the yardstick once, in alternating
// order. Prints the median wall time of each and their ratio.
//
//   process_ratio [rounds]     (default 1000 rounds per deck)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts the program in the current folder and waits: seconds taken, or a
// negative value when it did not run and exit with 0.
double timed(const std::string& path) {
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
    return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string deck(const std::string& head, int lines, const std::string& tail) {
  std::string d = "TITLE> PROCESS TIMING\r\n" + head;
  for (int i = 0; i < lines; ++i) d += "\r\n" + tail;
  return d;
}

struct Case {
  const char* module;
  const char* what;
  std::string deck;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::string bin = KORVA_BIN_DIR;
  const std::string yard = KORVA_YARDSTICK;
  // Lines 2-8: LDPE, MW 100, D given, hours, 0.1 cm, one side, C0.
  auto head = [](const char* d, const char* hours) {
    return std::string("TITLE> PROCESS TIMING\r\n03\r\n1.0000E+02\r\n") + d + "\r\n" + hours +
           "\r\n1.0000E-01\r\n01\r\n1.0000E-02";
  };
  // MG26/MG20/MG17 lines 9-28: air, 1 m3, 100 cm2, K 0.5, ..., h 1e-3, ...
  const std::string fluid =
      "\r\n01\r\n1.0000E+00\r\n1.0000E+02\r\n5.0000E-01\r\n1.0000E-02"
      "\r\n0.0000E+00\r\n0.0000E+00\r\n0.0000E+00\r\n0.0000E+00\r\n0.0000E+00"
      "\r\n1.0000E-03\r\n01\r\n01\r\n1.0000E+01\r\n1.0000E+01\r\n1.0000E+01"
      "\r\n1.0000E+01\r\n01\r\n1.0000E+01\r\n1.0000E+01";
  // MG31 lines 9-19 and MG29 lines 9-21: solid, K 1, Ds given.
  const std::string mg31 =
      "\r\n03\r\n1.0000E+00\r\n1.0000E-02\r\n0.0000E+00\r\n0.0000E+00"
      "\r\n1.0000E-02\r\n0.0000E+00\r\n0.0000E+00\r\n0.0000E+00\r\n03"
      "\r\n1.0000E-09";
  const std::string mg29 =
      "\r\n03\r\n1.0000E-04\r\n1.0000E+02\r\n1.0000E+00\r\n1.0000E-02"
      "\r\n0.0000E+00\r\n0.0000E+00\r\n1.0000E-02\r\n0.0000E+00\r\n0.0000E+00"
      "\r\n0.0000E+00\r\n03\r\n1.0000E-09";
  // TAU = D * hours * 3600 / 0.01: typical 0.1, hardest 1.0E-06.
  const char* typical = "2.7778E+02";  // with D 1.0E-09
  const char* hardest = "2.7778E-03";
  std::vector<Case> cases;
  for (const char* when : {typical, hardest}) {
    const char* what = when == typical ? "typical (TAU 0.1)" : "small (TAU 1.0E-06)";
    const std::string h = head("1.0000E-09", when);
    cases.push_back({"MG23", what, h});
    cases.push_back({"MG26", what, h + fluid.substr(0, fluid.find("\r\n1.0000E-03"))});
    cases.push_back({"MG20", what, h + fluid});
    cases.push_back({"MG17", what, h + fluid});
    cases.push_back({"MG31", what, h + mg31});
    cases.push_back({"MG29", what, h + mg29});
  }

  char tmpl[] = "/tmp/process-ratio-XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  const fs::path dir = tmpl, old = fs::current_path();
  fs::current_path(dir);
  std::ofstream(dir / "YARD.INP", std::ios::binary) << deck("", 27, "1.0000E+00");

  std::printf("%-6s %-22s %12s %12s %7s\n", "module", "deck", "module (ms)",
              "yardstick", "ratio");
  int failures = 0;
  for (const Case& c : cases) {
    std::ofstream(dir / (std::string(c.module) + ".INP"), std::ios::binary)
        << c.deck;
    const std::string prog = bin + "/" + c.module;
    std::vector<double> mod, ref;
    for (int i = 0; i < 20; ++i) timed(prog), timed(yard);  // warm up
    for (int i = 0; i < rounds; ++i) {
      const bool first = i % 2 == 0;
      const double a = first ? timed(prog) : timed(yard);
      const double b = first ? timed(yard) : timed(prog);
      const double m = first ? a : b, y = first ? b : a;
      if (m < 0 || y < 0) {
        ++failures;
        break;
      }
      mod.push_back(m);
      ref.push_back(y);
    }
    if (mod.empty()) {
      std::printf("%-6s %-22s failed to run\n", c.module, c.what);
      continue;
    }
    const double mm = median(mod) * 1e3, my = median(ref) * 1e3;
    std::printf("%-6s %-22s %12.3f %12.3f %7.2f\n", c.module, c.what, mm, my,
                mm / my);
  }
  fs::current_path(old);
  fs::remove_all(dir);
  return failures ? 1 : 0;
}

// Whole-process benchmarks of a module program: a scratch folder holding the
// module's deck, current while the benchmark runs, and one start-and-wait of
// the program per iteration; the same loop over /bin/true is the baseline a
// module run is set beside. Shared by every bench_mg*.cpp.
#pragma once

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

extern char** environ;

namespace korva::bench {

// Starts `path` with no arguments in the current folder and waits for it:
// true when it ran and exited with status 0.
inline bool spawnwait(const char* path) {
  char* argv[] = {const_cast<char*>(path), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// A private temporary folder holding <MODULE>.INP, current while it lives
// (a module reads and writes its files in the current folder).
class Scratch {
 public:
  Scratch(std::string_view module, std::string_view deck) {
    std::string tmpl = (std::filesystem::temp_directory_path() /
                        ("bench-" + std::string(module) + "-XXXXXX"))
                           .string();
    if (mkdtemp(tmpl.data()) == nullptr) return;
    dir_ = tmpl;
    std::ofstream(dir_ / (std::string(module) + ".INP"), std::ios::binary) << deck;
    std::error_code ec;
    std::filesystem::current_path(dir_, ec);
    entered_ = !ec;
  }
  ~Scratch() {
    std::error_code ec;
    if (entered_) std::filesystem::current_path(old_, ec);
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  bool ok() const { return entered_; }

 private:
  std::filesystem::path old_ = std::filesystem::current_path();
  std::filesystem::path dir_;
  bool entered_ = false;
};

// The benchmark body: `program` started once per iteration inside a scratch
// folder holding `module`'s deck.
inline void runprocess(benchmark::State& st, std::string_view module,
                       std::string_view deck, const std::string& program) {
  if (access(program.c_str(), X_OK) != 0) {
    st.SkipWithError((program + " is not built").c_str());
    return;
  }
  Scratch s(module, deck);
  if (!s.ok()) {
    st.SkipWithError("cannot make and enter a scratch folder");
    return;
  }
  for (auto _ : st) {
    if (!spawnwait(program.c_str())) {
      st.SkipWithError((program + " did not run or failed").c_str());
      break;
    }
  }
}

// The module program from build/bin, e.g. module "MG20" runs bin/MG20.
inline void moduleprocess(benchmark::State& st, std::string_view module,
                          std::string_view deck) {
  runprocess(st, module, deck, std::string(KORVA_BIN_DIR) + "/" + std::string(module));
}

// The baseline: a trivial process started in the same kind of folder.
inline void trivialprocess(benchmark::State& st, std::string_view module,
                           std::string_view deck) {
  runprocess(st, module, deck, "/bin/true");
}

// Registers the two whole-process benchmarks of a module under the given
// names: the module program (moduleprocess) and the /bin/true baseline
// (trivialprocess), in real time. Use at namespace scope:
//   const bool kProcess = korva::bench::registerprocess(
//       "BM_Mg20Process", "BM_TrivialProcess", "MG20", kDeck,
//       benchmark::kMicrosecond);
inline bool registerprocess(const char* module_name, const char* trivial_name,
                            std::string module, std::string deck,
                            benchmark::TimeUnit unit) {
  benchmark::RegisterBenchmark(module_name, [module, deck](benchmark::State& st) {
    moduleprocess(st, module, deck);
  })->Unit(unit)->UseRealTime();
  benchmark::RegisterBenchmark(trivial_name, [module, deck](benchmark::State& st) {
    trivialprocess(st, module, deck);
  })->Unit(unit)->UseRealTime();
  return true;
}

}  // namespace korva::bench

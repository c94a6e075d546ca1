// MG23 costs: DOMMFI at its hardest converging TAU, the cut-off path with
// the Laplace evaluator, a run in memory, and a whole process run of
// build/bin/MG23 against starting a trivial process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame.h"
#include "listing.h"
#include "mg23.h"

extern char** environ;

namespace {

// LDPE, MW 100, 2 h, 0.05 cm, both sides: the estimate, TAU, a result.
const char* const kDeck =
    "TITLE> BENCH\r\n03\r\n1.0000E+02\r\n0.0000E+00\r\n2.0000E+00\r\n"
    "5.0000E-02\r\n02\r\n1.0000E+02";

void BM_DommfiSeriesHardest(benchmark::State& st) {  // 998 terms
  double tau = 1.0e-6;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg23::dommfiseries(tau));
  }
}
BENCHMARK(BM_DommfiSeriesHardest);

void BM_DommfiHardest(benchmark::State& st) {  // with its listing line
  const double tau = 1.0e-6;
  double fm;
  korva::Listing l;
  for (auto _ : st) {
    l.text.clear();
    mg23::DOMMFI(tau, fm, l);
    benchmark::DoNotOptimize(fm);
  }
}
BENCHMARK(BM_DommfiHardest);

void BM_DommfiCutOff(benchmark::State& st) {  // 1000 terms, then Talbot
  const double tau = 1.0e-7;
  double fm;
  korva::Listing l;
  for (auto _ : st) {
    l.text.clear();
    mg23::DOMMFI(tau, fm, l);
    benchmark::DoNotOptimize(fm);
  }
}
BENCHMARK(BM_DommfiCutOff);

void BM_FmLaplace(benchmark::State& st) {
  double tau = 1.0e-7;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg23::fmlaplace(tau));
  }
}
BENCHMARK(BM_FmLaplace);

void BM_Mg23RunInMemory(benchmark::State& st) {
  std::string listing;
  for (auto _ : st) {
    korva::runtext("MG23", kDeck, mg23::run, listing);
    benchmark::DoNotOptimize(listing.data());
  }
}
BENCHMARK(BM_Mg23RunInMemory);

// Starts a program in the current folder and waits for it.
void spawnwait(benchmark::State& st, const char* path) {
  char* argv[] = {const_cast<char*>(path), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0) {
    st.SkipWithError("cannot start the program");
    return;
  }
  int status;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    st.SkipWithError("the program failed");
}

// A scratch folder holding MG23.INP, current while a process benchmark runs.
struct Scratch {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::path dir;
  Scratch() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "bench-mg23-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    std::ofstream(dir / "MG23.INP", std::ios::binary) << kDeck;
    std::filesystem::current_path(dir);
  }
  ~Scratch() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

void BM_Mg23Process(benchmark::State& st) {
  Scratch s;
  for (auto _ : st) spawnwait(st, KORVA_BIN_DIR "/MG23");
}
BENCHMARK(BM_Mg23Process)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TrivialProcess(benchmark::State& st) {
  Scratch s;
  for (auto _ : st) spawnwait(st, "/bin/true");
}
BENCHMARK(BM_TrivialProcess)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

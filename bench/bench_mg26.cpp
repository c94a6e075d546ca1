// MG26 costs: DOMMFF at its hardest converging input (999 roots), the
// cut-off path with the Laplace evaluator, a run in memory, and a whole
// process run of build/bin/MG26 against starting a trivial process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame.h"
#include "listing.h"
#include "mg26.h"

extern char** environ;

namespace {

// The GIVEN golden deck: LDPE, D given, K 0.5, ALPHA 50, TAU 8.64E-03.
const char* const kDeck =
    "TITLE> BENCH\r\n03\r\n1.0000E+02\r\n1.0000E-09\r\n2.4000E+01\r\n"
    "1.0000E-01\r\n01\r\n1.0000E-02\r\n01\r\n1.0000E-03\r\n"
    "1.0000E+02\r\n5.0000E-01\r\n1.0000E-02\r\n0.0000E+00\r\n"
    "0.0000E+00\r\n0.0000E+00\r\n0.0000E+00\r\n0.0000E+00";

constexpr double kAlpha = 1.0;

// The smallest TAU (to 1.0E-04 relative) whose series still converges: it
// needs the most roots, 999 or close to it.
double hardesttau() {
  double lo = 1.0e-8, hi = 1.0e-3;  // cut off at lo, converging at hi
  while (hi / lo > 1.0001) {
    const double mid = std::sqrt(lo * hi);
    (mg26::series(kAlpha, mid).cutoff ? lo : hi) = mid;
  }
  return hi;
}

void BM_DommffSeriesHardest(benchmark::State& st) {
  double tau = hardesttau();
  st.counters["terms"] = mg26::series(kAlpha, tau).terms;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg26::series(kAlpha, tau));
  }
}
BENCHMARK(BM_DommffSeriesHardest);

void BM_DommffCutOff(benchmark::State& st) {  // 999 roots, then Talbot
  const double alpha = kAlpha, tau = 1.0e-7;
  double fm;
  korva::Listing l;
  for (auto _ : st) {
    l.text.clear();
    mg26::DOMMFF(alpha, tau, fm, l);
    benchmark::DoNotOptimize(fm);
  }
}
BENCHMARK(BM_DommffCutOff);

void BM_RootmffHighRoot(benchmark::State& st) {  // near the pole
  double alpha = 1000;
  for (auto _ : st) {
    benchmark::DoNotOptimize(alpha);
    benchmark::DoNotOptimize(mg26::rootsearch(alpha, 999));
  }
}
BENCHMARK(BM_RootmffHighRoot);

void BM_LaplaceFm(benchmark::State& st) {
  double tau = 1.0e-7;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg26::laplacefm(kAlpha, tau));
  }
}
BENCHMARK(BM_LaplaceFm);

void BM_Mg26RunInMemory(benchmark::State& st) {
  std::string listing;
  for (auto _ : st) {
    if (korva::runtext("MG26", kDeck, mg26::run, listing) != 0)
      st.SkipWithError("the run failed");
    benchmark::DoNotOptimize(listing.data());
  }
}
BENCHMARK(BM_Mg26RunInMemory);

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

// A scratch folder holding MG26.INP, current while a process benchmark runs.
struct Scratch {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::path dir;
  Scratch() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "bench-mg26-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    std::ofstream(dir / "MG26.INP", std::ios::binary) << kDeck;
    std::filesystem::current_path(dir);
  }
  ~Scratch() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

void BM_Mg26Process(benchmark::State& st) {
  Scratch s;
  for (auto _ : st) spawnwait(st, KORVA_BIN_DIR "/MG26");
}
BENCHMARK(BM_Mg26Process)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TrivialProcess(benchmark::State& st) {
  Scratch s;
  for (auto _ : st) spawnwait(st, "/bin/true");
}
BENCHMARK(BM_TrivialProcess)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

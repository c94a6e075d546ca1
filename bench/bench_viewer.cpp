// Loading a 4992-line listing into the viewer, and scrolling it, on the
// in-memory backend (what the toolkit itself costs; terminal output is
// counted by the terminal backend's tests).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "toolkit.h"
#include "viewer.h"

namespace {

// A listing shaped like a module's: six leading blanks, values in 60-69.
const std::string& listing() {
  static const std::string path = [] {
    std::string p = "/tmp/korva_bench_viewer.lis";
    std::ofstream f(p);
    char line[96];
    for (int i = 1; i <= 4992; ++i) {
      std::snprintf(line, sizeof line, "      %-52s  %10s\n",
                    ("LINE " + std::to_string(i) + " OF THE LISTING").c_str(), "1.23E-05");
      f << line;
    }
    return p;
  }();
  return path;
}

void BM_ViewerLoad(benchmark::State& state) {
  const std::string& path = listing();
  tk::MemoryBackend mem;
  tk::setbackend(&mem);
  for (auto _ : state) {
    mem.keys = {tk::key::Escape};
    mem.next = 0;
    korva::viewfile(path.c_str());
  }
  tk::setbackend(nullptr);
}
BENCHMARK(BM_ViewerLoad)->Unit(benchmark::kMillisecond);

// Load, then 500 one-line scrolls (Down past the visible page).
void BM_ViewerLoadAndScroll500(benchmark::State& state) {
  const std::string& path = listing();
  tk::MemoryBackend mem;
  tk::setbackend(&mem);
  for (auto _ : state) {
    mem.keys.assign(520, tk::key::Down);
    mem.keys.push_back(tk::key::Escape);
    mem.next = 0;
    korva::viewfile(path.c_str());
  }
  state.SetItemsProcessed(state.iterations() * 520);
  tk::setbackend(nullptr);
}
BENCHMARK(BM_ViewerLoadAndScroll500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// korva's chart on each module's hardest deck for it (programs/korva/tests/decks):
// the deck read back, the curve, span and times to the limits computed
// through the core, and the chart drawn on the in-memory screen. This is
// the most F5 can wait for; the viewer starts it when it shows the listing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "chart.h"
#include "chartdata.h"
#include "inputs/inputs.h"
#include "toolkit.h"

namespace {

std::string harddeck(korva::Module m) {
  const std::filesystem::path source = std::filesystem::path(__FILE__).parent_path().parent_path();
  return (source / "programs/korva/tests/decks" / ("HARD" + std::string(korva::modulename(m)) + ".INP"))
      .string();
}

void BM_Chart(benchmark::State& state, korva::Module m) {
  const std::string deck = harddeck(m);
  tk::MemoryBackend mem;
  tk::setbackend(&mem);
  for (auto _ : state) {
    const std::optional<korva::ChartData> d = korva::chartofdeck(m, deck);
    if (!d) {
      state.SkipWithError("no chart for the deck");
      break;
    }
    mem.keys = {tk::key::Escape};
    mem.next = 0;
    korva::showchart(*d);
  }
  tk::setbackend(nullptr);
}

const bool kRegistered = [] {
  for (korva::Module m : korva::kModules)
    benchmark::RegisterBenchmark(("BM_Chart/" + std::string(korva::modulename(m))).c_str(),
                                 BM_Chart, m)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
BENCHMARK_MAIN();

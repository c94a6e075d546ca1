// korva-batch as a whole process, started once per iteration on a file made
// beforehand (wall-clock medians of 5 repetitions, every core unless -j is
// given):
//   - 100,000 three-layer walls (a loaded core between two virgin skins,
//     random thicknesses, diffusion and partition coefficients, a sink or a
//     well-mixed phase) with --times of 10 times;
//   - the EU Practical Guide's example 1 (MG26) with D log-normal (a factor
//     of 3) and K(P/F) log-uniform over a decade, at --samples 1.0E+05 and
//     1.0E+06 (16 replicates of a power of two: 131,072 and 1,048,576);
//   - a three-layer wall with the three diffusion coefficients uncertain
//     (a factor of 3 each), at --samples 1.0E+05.
// Each line of the table is one of these; the output goes to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kProgram = KORVA_BIN_DIR "/korva-batch";

// Starts korva-batch with args, output to /dev/null: true when it exited
// with 0 or 1 (rows with errors are rows).
bool runbatch(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int spawned = posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

// The files, made once in a scratch folder.
struct Files {
  fs::path dir;
  std::string walls, guide, wall;

  Files() {
    dir = fs::temp_directory_path() / ("bench-batch-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    walls = (dir / "walls.csv").string();
    guide = (dir / "guide.csv").string();
    wall = (dir / "wall.csv").string();
    std::mt19937_64 rng(20260101);
    std::uniform_real_distribution<double> u(0, 1);
    auto logu = [&](double lo, double hi) { return lo * std::pow(hi / lo, u(rng)); };
    std::ofstream w(walls);
    w << "id,phase_volume,surface_area,layer1_thickness,layer1_diffusivity,"
         "layer1_partition_coefficient,layer2_thickness,layer2_diffusivity,"
         "layer2_partition_coefficient,layer2_initial_concentration,layer3_thickness,"
         "layer3_diffusivity,layer3_partition_coefficient\n";
    w.precision(6);
    for (int i = 0; i < 100000; ++i) {
      const bool mixed = i % 2 == 0;
      w << i << ',' << (mixed ? std::to_string(logu(1e-5, 1e-2)) : "") << ','
        << (mixed ? "600" : "") << ',' << logu(1e-4, 5e-3) << ',' << logu(1e-12, 1e-8) << ','
        << logu(0.1, 10) << ',' << logu(5e-3, 5e-2) << ',' << logu(1e-11, 1e-8) << ','
        << logu(0.1, 10) << ',' << logu(1e-3, 1e-1) << ',' << logu(1e-4, 5e-3) << ','
        << logu(1e-12, 1e-8) << ',' << logu(0.1, 10) << '\n';
    }
    std::ofstream(guide)
        << "module,diffusivity,thickness,time_days,sides,phase,phase_volume_l,surface_area_dm2,"
           "partition_coefficient_polymer_food,initial_concentration_mg_kg,polymer_density_g_cm3,"
           "sml_mg_kg,diffusivity_gsd,partition_coefficient_polymer_food_min,"
           "partition_coefficient_polymer_food_max\n"
           "MG26,3.2829168576376125e-11,0.01,10,1,2,1,6,1,5000,0.945,6,3,0.316,3.16\n";
    std::ofstream(wall)
        << "time_hours,phase_volume,surface_area,layer1_thickness,layer1_diffusivity,"
           "layer1_diffusivity_gsd,layer2_thickness,layer2_diffusivity,layer2_diffusivity_gsd,"
           "layer2_initial_concentration,layer3_thickness,layer3_diffusivity,"
           "layer3_diffusivity_gsd\n"
           "240,0.001,600,0.002,1e-10,3,0.02,1e-9,3,0.01,0.002,1e-10,3\n";
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const Files& files() {
  static const Files f;
  return f;
}

void run(benchmark::State& st, std::vector<std::string> args) {
  if (::access(kProgram.c_str(), X_OK) != 0) {
    st.SkipWithError("korva-batch is not built");
    return;
  }
  for (auto _ : st)
    if (!runbatch(args)) {
      st.SkipWithError("korva-batch did not run");
      break;
    }
}

void BM_ThreeLayerWallsAtTenTimes(benchmark::State& st) {
  run(st, {files().walls, "--times", "1,3,10,30,100,300,1000,3000,10000,30000"});
}
void BM_GuideExampleSamples(benchmark::State& st) {
  run(st, {files().guide, "--samples", std::to_string(st.range(0))});
}
void BM_ThreeLayerWallSamples(benchmark::State& st) {
  run(st, {files().wall, "--samples", std::to_string(st.range(0))});
}

#define KORVA_PROCESS ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5) \
  ->ReportAggregatesOnly(true)->Iterations(1)
BENCHMARK(BM_ThreeLayerWallsAtTenTimes) KORVA_PROCESS;
BENCHMARK(BM_GuideExampleSamples)->Arg(100000)->Arg(1000000) KORVA_PROCESS;
BENCHMARK(BM_ThreeLayerWallSamples)->Arg(100000) KORVA_PROCESS;

}  // namespace

BENCHMARK_MAIN();

// korva-batch on one worker (-j 1) against a yardstick (batch_yardstick: a
// minimal C program that reads the same CSV with strtod and writes one
// number per row), as whole processes, interleaved in one run so that both
// see the same machine: each round starts one and then the other, in
// alternating order, each with its output to /dev/null. Prints the median
// wall time of each, per row, and their ratio.
//
//   batch_ratio [rows] [rounds] [cpu] [program]
//
// rows: random scenarios of all six modules (korva-batch-scenarios ROWS
// 11; default 100000); rounds: default 21; cpu: both programs pinned to
// that core (default, or -1: not pinned); program: another korva-batch to
// time (an earlier build, to set beside this one).
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs argv with standard output to `out` (a file name); seconds taken, or
// a negative value when it did not run or exited with `failing` other than
// `allowed`.
double timed(const std::vector<std::string>& args, const std::string& out, int allowed) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != allowed))
    return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
  const int cpu = argc > 3 ? std::atoi(argv[3]) : -1;
  const std::string program = argc > 4 ? argv[4] : KORVA_BIN_DIR "/korva-batch";
  if (rows < 1 || rounds < 1) {
    std::fprintf(stderr, "usage: batch_ratio [rows] [rounds] [cpu] [program]\n");
    return 2;
  }
  if (cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
      std::perror("sched_setaffinity");
      return 2;
    }
  }
  char tmpl[] = "/tmp/batch-ratio-XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  const fs::path dir = tmpl;
  const std::string csv = (dir / "scenarios.csv").string();
  if (timed({KORVA_SCENARIOS, std::to_string(rows), "11"}, csv, 0) < 0) {
    std::fprintf(stderr, "batch_ratio: %s did not run\n", KORVA_SCENARIOS);
    return 2;
  }
  // korva-batch exits with 1: some random rows are errors.
  const std::vector<std::string> batch{program, "-j", "1", "--no-progress", csv};
  const std::vector<std::string> yard{KORVA_YARDSTICK, csv};
  std::vector<double> b, y;
  int failures = 0;
  for (int i = 0; i < 2; ++i) timed(batch, "/dev/null", 1), timed(yard, "/dev/null", 0);  // warm up
  for (int i = 0; i < rounds; ++i) {
    const bool first = i % 2 == 0;
    const double t1 = first ? timed(batch, "/dev/null", 1) : timed(yard, "/dev/null", 0);
    const double t2 = first ? timed(yard, "/dev/null", 0) : timed(batch, "/dev/null", 1);
    const double tb = first ? t1 : t2, ty = first ? t2 : t1;
    if (tb < 0 || ty < 0) {
      ++failures;
      break;
    }
    b.push_back(tb);
    y.push_back(ty);
  }
  fs::remove_all(dir);
  if (b.empty()) {
    std::fprintf(stderr, "batch_ratio: a program failed\n");
    return 1;
  }
  std::vector<double> ratios;
  for (std::size_t i = 0; i < b.size(); ++i) ratios.push_back(b[i] / y[i]);
  const double mb = median(b), my = median(y);
  std::printf("%ld rows, %zu rounds%s\n", rows, b.size(), cpu >= 0 ? ", pinned" : "");
  std::printf("%-22s %10s %12s\n", "program", "median (s)", "per row (us)");
  std::printf("%-22s %10.3f %12.2f\n", "korva-batch -j 1", mb, mb / static_cast<double>(rows) * 1e6);
  std::printf("%-22s %10.3f %12.2f\n", "yardstick", my, my / static_cast<double>(rows) * 1e6);
  std::printf("ratio of the medians %.2f, median of the rounds' ratios %.2f\n", mb / my,
              median(ratios));
  return failures ? 1 : 0;
}

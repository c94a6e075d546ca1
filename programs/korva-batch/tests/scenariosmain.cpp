// korva-batch-scenarios N [SEED]: N random scenarios of every module as one
// CSV table on standard output (for the speed figures in the README).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scenarios.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: korva-batch-scenarios N [SEED]\n");
    return 2;
  }
  const long n = std::atol(argv[1]);
  korva::batch::testing::ScenarioMaker maker(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
  std::string out = maker.header();
  for (long i = 0; i < n; ++i) {
    out += maker.row(maker.make());
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

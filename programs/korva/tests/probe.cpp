// Test helper for the module launcher: records how it was started (its own
// path, process ids, arguments, working folder, where its standard streams
// lead) in probe.out in the working folder, then writes "done" after a pause
// so the test can tell whether the launcher waited for it. The pause is
// 300 ms, or KORVA_PROBE_PAUSE_MS; with KORVA_PROBE_IGNORE_TERM set the
// probe ignores SIGTERM, as a module stuck in a system call might.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::string link(const char* path) {
  char buf[4096];
  ssize_t n = readlink(path, buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string("?");
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("KORVA_PROBE_IGNORE_TERM")) std::signal(SIGTERM, SIG_IGN);
  const char* pause = std::getenv("KORVA_PROBE_PAUSE_MS");
  const long pausems = pause ? std::atol(pause) : 300;
  std::printf("noise on standard output\n");
  std::fprintf(stderr, "noise on standard error\n");
  std::FILE* out = std::fopen("probe.out", "w");
  if (!out) return 1;
  char cwd[4096] = "?";
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = '?';
  std::fprintf(out, "exe=%s\nargc=%d\nargv0=%s\ncwd=%s\n", link("/proc/self/exe").c_str(),
               argc, argv[0], cwd);
  std::fprintf(out, "pid=%ld\nppid=%ld\n", static_cast<long>(getpid()),
               static_cast<long>(getppid()));
  for (const char* fd : {"0", "1", "2"})
    std::fprintf(out, "fd%s=%s\n", fd, link((std::string("/proc/self/fd/") + fd).c_str()).c_str());
  std::fflush(out);
  std::this_thread::sleep_for(std::chrono::milliseconds(pausems));
  std::fprintf(out, "done\n");
  std::fclose(out);
  return 3;   // a non-zero status that the launcher must not treat as failure
}

// Module start-up by absolute path with posix_spawn: no shell, no PATH, no
// arguments, standard streams away from the terminal, and a wait for the end
// that a fatal signal cannot cut short: the module is ended first.
#include "launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <utility>

extern char** environ;

namespace korva {

namespace {

Launcher& current() {
  static Launcher launcher;
  return launcher;
}

// Own the spawn settings for one start.
struct SpawnAttr {
  posix_spawnattr_t attr;
  int status;
  SpawnAttr() : status(posix_spawnattr_init(&attr)) {}
  ~SpawnAttr() {
    if (status == 0) posix_spawnattr_destroy(&attr);
  }
  SpawnAttr(const SpawnAttr&) = delete;
  SpawnAttr& operator=(const SpawnAttr&) = delete;
};

struct FileActions {
  posix_spawn_file_actions_t actions;
  int status;
  FileActions() : status(posix_spawn_file_actions_init(&actions)) {}
  ~FileActions() {
    if (status == 0) posix_spawn_file_actions_destroy(&actions);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
};

LaunchResult failed(const std::string& what, int err) {
  return {false, what + ": " + std::strerror(err)};
}

// The signals that end korva (its terminal layer puts the screen back on
// them). One that korva ignores, as under nohup, is left alone.
sigset_t endingsignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    struct sigaction now;
    if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) sigaddset(&set, sig);
  }
  return set;
}

// Ends a module that korva is leaving: SIGTERM, up to two seconds to go,
// then SIGKILL; reaped either way, so nothing is left running.
void endmodule(pid_t pid) {
  int status = 0;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, &status, WNOHANG) != 0) return;
    const timespec pause{0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Waits for the module. A fatal signal meanwhile ends the module first and
// is then delivered to korva as usual. Pre: the ending signals and SIGCHLD
// are blocked (since before the spawn, so none is lost).
// Returns the fatal signal taken, or 0.
int waitmodule(pid_t pid, const sigset_t& ending) {
  sigset_t wake = ending;
  sigaddset(&wake, SIGCHLD);
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return 0;
    // SIGCHLD wakes this at the module's end; the time limit only guards
    // against a wake-up missed for any other reason.
    const timespec limit{1, 0};
    const int sig = sigtimedwait(&wake, nullptr, &limit);
    if (sig > 0 && sig != SIGCHLD) {
      endmodule(pid);
      return sig;
    }
  }
}

}  // namespace

std::string installdir() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

LaunchResult startmodule(const std::string& dir, std::string_view name) {
  if (dir.empty())
    return {false, "korva's installation folder cannot be found"};
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path += name;

  FileActions fa;
  if (fa.status != 0) return failed(path, fa.status);
  for (int fd : {0, 1, 2}) {
    int err = posix_spawn_file_actions_addopen(
        &fa.actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    if (err != 0) return failed(path, err);
  }

  // The module starts with default signal handling and nothing blocked,
  // whatever the terminal layer has set up for korva itself.
  SpawnAttr sa;
  if (sa.status != 0) return failed(path, sa.status);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&sa.attr, &none);
  posix_spawnattr_setsigdefault(&sa.attr, &all);
  posix_spawnattr_setflags(&sa.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // argv[0] is the program's own name; no other arguments.
  std::string arg0(name);
  char* argv[] = {arg0.data(), nullptr};
  const sigset_t ending = endingsignals();
  sigset_t blocked = ending, before;
  sigaddset(&blocked, SIGCHLD);
  sigprocmask(SIG_BLOCK, &blocked, &before);
  pid_t pid = 0;
  int err = posix_spawn(&pid, path.c_str(), &fa.actions, &sa.attr, argv, environ);
  const int fatal = err == 0 ? waitmodule(pid, ending) : 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  // With the module gone, korva's own handler ends korva and puts the
  // terminal back.
  if (fatal) raise(fatal);
  if (err != 0) return failed(path, err);
  return {true, {}};
}

void setlauncher(Launcher launcher) { current() = std::move(launcher); }

LaunchResult launchmodule(std::string_view name) {
  if (current()) return current()(name);
  return startmodule(installdir(), name);
}

}  // namespace korva

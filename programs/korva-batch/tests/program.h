// Test support: korva-batch run as a process in a scratch folder, its
// output and standard error in files, its exit status; and CSV text split
// into rows for checks.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "csvread.h"
#include "output.h"
#include "golden.h"

namespace korva::batch::testing {

namespace fs = std::filesystem;

// The program under test.
inline std::string program() { return KORVA_BIN_DIR "/korva-batch"; }

struct Ran {
  int status = -1;  // exit status, or 128 + the signal that ended it
  std::string out, err;
};

// In a child of fork: becomes the program with args (or ends with 127).
[[noreturn]] inline void execprogram(const std::vector<std::string>& args) {
  const std::string prog = program();
  std::vector<char*> argv{const_cast<char*>(prog.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(prog.c_str(), argv.data());
  _exit(127);
}

// Starts the program in dir with args; standard input from `in` (a file
// in dir, or /dev/null), output and errors to dir/.out and dir/.err.
inline pid_t start(const fs::path& dir, const std::vector<std::string>& args,
                   const std::string& in = "", const std::vector<std::string>& env = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int i = open(in.empty() ? "/dev/null" : in.c_str(), O_RDONLY);
    const int o = open(".out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(".err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (i < 0 || o < 0 || e < 0) _exit(126);
    dup2(i, 0);
    dup2(o, 1);
    dup2(e, 2);
    for (const auto& v : env) putenv(const_cast<char*>(v.c_str()));
    execprogram(args);
  }
  return pid;
}

inline Ran finish(const fs::path& dir, pid_t pid) {
  Ran r;
  int raw = 0;
  if (waitpid(pid, &raw, 0) == pid)
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  r.out = testkit::readfile(dir / ".out");
  r.err = testkit::readfile(dir / ".err");
  return r;
}

inline Ran run(const fs::path& dir, const std::vector<std::string>& args,
               const std::string& in = "", const std::vector<std::string>& env = {}) {
  return finish(dir, start(dir, args, in, env));
}

// The same with standard input a pipe that is fed `text` (a stream that
// can be read only once, as a generator's output).
inline Ran runpiped(const fs::path& dir, const std::vector<std::string>& args,
                    const std::string& text) {
  int p[2];
  if (pipe(p) != 0) return {};
  const std::string fdpath = "/dev/fd/" + std::to_string(p[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    close(p[1]);
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int o = open(".out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(".err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0) _exit(126);
    dup2(p[0], 0);
    dup2(o, 1);
    dup2(e, 2);
    execprogram(args);
  }
  close(p[0]);
  signal(SIGPIPE, SIG_IGN);
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(p[1], text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(p[1]);
  return finish(dir, pid);
}

// CSV text as rows of cells.
inline std::vector<std::vector<std::string>> table(const std::string& csv) {
  std::vector<std::vector<std::string>> out;
  std::FILE* f = fmemopen(const_cast<char*>(csv.data()), csv.size(), "rb");
  if (!f) return out;
  {
    RecordReader reader(f, "output");
    FieldReader split;
    RawRecords r;
    Fields fields;
    std::string why;
    while (reader.read(r, 1000)) {
    }
    for (std::size_t i = 0; i < r.size(); ++i) {
      std::vector<std::string> row;
      if (!split.split(r.text(i), fields, why)) ADD_FAILURE() << "output row " << i + 1 << ": " << why;
      for (std::size_t j = 0; j < fields.size(); ++j) row.emplace_back(fields[j]);
      out.push_back(std::move(row));
    }
  }
  std::fclose(f);
  return out;
}

// The column of that name in a table's header (fails the test when none).
inline std::size_t column(const std::vector<std::vector<std::string>>& t, const std::string& name) {
  for (std::size_t i = 0; !t.empty() && i < t[0].size(); ++i)
    if (t[0][i] == name) return i;
  ADD_FAILURE() << "no column " << name;
  return 0;
}

// A result cell as a number (an empty cell: NaN).
inline double num(const std::string& cell) { return cell.empty() ? NAN : std::stod(cell); }

// A number as korva-batch writes it in a result cell.
inline std::string text(double v) {
  std::string s;
  appendnumber(s, v);
  return s;
}

}  // namespace korva::batch::testing

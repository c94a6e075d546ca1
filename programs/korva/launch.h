// Starting an equation module: always the program of that name in korva's
// own installation folder, never one found through a shell, the search path
// or the current folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace korva {

struct LaunchResult {
  bool started = false;
  std::string error;   // why the module could not be started
};

// The folder that holds the running executable, from /proc/self/exe;
// empty when it cannot be found.
std::string installdir();

// Runs dir/name with no arguments in the current folder, its standard
// input, output and error on /dev/null so the screen stays whole, and
// waits for it. Its exit status is not looked at. SIGTERM, SIGHUP, SIGINT
// or SIGQUIT while it runs ends the module (and waits for it) before the
// signal takes its usual course in korva, so no module outlives korva.
LaunchResult startmodule(const std::string& dir, std::string_view name);

// What the run operations call to run a module. By default startmodule from
// installdir(); tests put their own in its place (empty restores the default).
using Launcher = std::function<LaunchResult(std::string_view name)>;
void setlauncher(Launcher launcher);
LaunchResult launchmodule(std::string_view name);

}  // namespace korva

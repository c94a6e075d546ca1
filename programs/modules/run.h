// The run of a module program: read <module>.INP, call the core, write
// <module>.LIS as a whole.
#pragma once

#include <string>
#include <string_view>

#include "evaluation/model.h"
#include "inputs/inputs.h"
#include "results/result.h"
#include "views/listing/sections.h"

namespace korva {

using Evaluate = Result (*)(const Inputs&);

// One module run in the current folder: reads <module>.INP, calls the core,
// replaces <module>.LIS as a whole (never half old, half new). An error
// ends the run with a report in the listing and on standard error and exit
// status 1; a listing that cannot be written is said on standard error,
// with the system's reason, leaves no listing behind and gives 1 too.
// Otherwise the status is 0 (a stop message is an ordinary end).
int runmodule(Module m, Evaluate evaluate, View view);

// The same run in memory: deck text in, listing text out (tests,
// benchmarks). Returns the exit status runmodule would give.
int runtext(Module m, std::string_view deck, Evaluate evaluate, View view,
            std::string& listing, std::string* report = nullptr);

// The run of a registered model's program.
int runmodule(const ModelDescription& d);
int runtext(const ModelDescription& d, std::string_view deck, std::string& listing,
            std::string* report = nullptr);

}  // namespace korva

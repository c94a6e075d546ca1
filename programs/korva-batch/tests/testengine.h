// Test support: korva-batch's engine on the core library, as the program has it.
#pragma once

#include "evaluation/core.h"
#include "evaluation/curve.h"
#include "engine.h"

namespace korva::batch::testing {

inline const Engine kEngine{evaluate, evaluateat, listing, routemodule, version, course};

}  // namespace korva::batch::testing

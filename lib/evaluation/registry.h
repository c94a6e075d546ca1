// Every model, registered once. Adding a model means adding its folder
// (its description among the rest) and its line in registry.cpp.
#pragma once

#include <span>

#include "evaluation/model.h"
#include "inputs/inputs.h"

namespace korva {

const ModelDescription& describe(Module m);

}  // namespace korva

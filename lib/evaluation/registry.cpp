// The registry of models, in the order of enum Module.
#include "evaluation/registry.h"

#include <array>

#include "models/laminate/registry.h"
#include "models/mg17/mg17.h"
#include "models/mg20/mg20.h"
#include "models/mg23/mg23.h"
#include "models/mg26/mg26.h"
#include "models/mg29/mg29.h"
#include "models/mg31/mg31.h"

namespace korva {

namespace {

constexpr std::array<const ModelDescription*, kModels.size()> kRegistry{
    &mg23::kDescription, &mg26::kDescription, &mg20::kDescription,
    &mg17::kDescription, &mg31::kDescription, &mg29::kDescription,
    &laminate::kDescription,
};

}  // namespace

const ModelDescription& describe(Module m) {
  return *kRegistry[static_cast<std::size_t>(m)];
}

}  // namespace korva

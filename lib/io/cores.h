// The processor cores this process may run on (its CPU affinity, as
// taskset or a container sets it), at least 1: the default number of
// workers of korva-batch, the Python package and the sampler.
#pragma once

namespace korva {

unsigned cores();

}  // namespace korva

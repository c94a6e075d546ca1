// What summing one of the models' series gives, whichever model: the sum,
// the terms it took, whether the term limit ended it before the stopping
// rule held, and the roots whose search failed (models with roots).
#pragma once

#include <cstdint>
#include <vector>

namespace korva {

struct SeriesOutcome {
  double fm = 0;        // the sum (the partial sum when cut off)
  int terms = 0;        // terms used
  bool cutoff = false;  // the term limit was reached first
  std::vector<std::int32_t> failed;  // root numbers whose search failed, in order
};

}  // namespace korva

// Test support: a result's error as the listing reports it, and the deck
// lines it names.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "results/result.h"
#include "views/listing/sections.h"

namespace korva::testkit {

// A result's error as the listing reports it, and the deck lines it names
// (in the order the report names them).
inline std::string report(const Result& r) {
  return r.error ? reporttext(r.module, *r.error) : std::string();
}
inline std::vector<int> lines(const Result& r) {
  std::vector<int> out;
  if (!r.error) return out;
  for (Field f : r.error->fields)
    if (const int n = deckline(r.module, f)) out.push_back(n);
  if (!r.error->eachline) {
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }
  return out;
}

}  // namespace korva::testkit

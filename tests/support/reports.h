// Test support: a result's error as the listing reports it, and the deck
// lines it names.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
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

// Two results are the same: every value bit for bit (the model values where
// the model was reached), every flag, every estimate, the failure list and
// the error's report.
inline void expectsameresult(const Result& got, const Result& want) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  EXPECT_EQ(bits(got.fm.fm), bits(want.fm.fm)) << got.fm.fm << " " << want.fm.fm;
  EXPECT_EQ(bits(got.fm.printed), bits(want.fm.printed)) << got.fm.printed << " " << want.fm.printed;
  EXPECT_EQ(got.fm.cutoff, want.fm.cutoff);
  EXPECT_EQ(got.fm.advice(), want.fm.advice());
  EXPECT_EQ(got.fm.terms, want.fm.terms);
  EXPECT_EQ(got.fm.failed, want.fm.failed);
  EXPECT_EQ(got.evaluated, want.evaluated);
  if (got.evaluated || want.evaluated) {
    EXPECT_EQ(bits(got.tau), bits(want.tau));
    EXPECT_EQ(bits(got.model.alpha), bits(want.model.alpha));
    EXPECT_EQ(bits(got.model.beta), bits(want.model.beta));
    EXPECT_EQ(bits(got.model.gamma), bits(want.model.gamma));
  }
  EXPECT_EQ(bits(got.diffusivity), bits(want.diffusivity));
  EXPECT_EQ(bits(got.partition_coefficient), bits(want.partition_coefficient));
  EXPECT_EQ(bits(got.mass_transfer_coefficient), bits(want.mass_transfer_coefficient));
  EXPECT_EQ(bits(got.phase_diffusivity), bits(want.phase_diffusivity));
  EXPECT_EQ(got.stop, want.stop);
  EXPECT_EQ(got.diffusivity_estimate, want.diffusivity_estimate);
  EXPECT_EQ(got.partition_estimate, want.partition_estimate);
  EXPECT_EQ(got.phase_diffusivity_estimate, want.phase_diffusivity_estimate);
  EXPECT_EQ(got.mass_transfer_estimate, want.mass_transfer_estimate);
  EXPECT_EQ(got.error.has_value(), want.error.has_value());
  EXPECT_EQ(report(got), report(want));
}

}  // namespace korva::testkit

// Scrambled Sobol points: the direction numbers from Boost.Random, the
// Gray-code walk and the hash-driven nested scramble (see sobol.h).
#include "numerics/sobol.h"

#include <bit>
#include <stdexcept>
#include <string>

#include <boost/random/sobol.hpp>

namespace korva {

namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15u;  // splitmix64's increment
constexpr int kScrambledDigits = 32;                     // log2(kSobolMaxPositions)

// The unscrambled points: the Gray-code walk from the code of `first`.
void walk(std::size_t dims, const std::vector<std::uint64_t>& direction,
          std::uint64_t first, std::size_t count, std::span<std::uint64_t> out) {
  if (out.size() != count * dims)
    throw std::invalid_argument("ScrambledSobol: out holds " + std::to_string(out.size()) +
                                " values, not " + std::to_string(count * dims));
  if (first > kSobolMaxPositions || count > kSobolMaxPositions - first)
    throw std::out_of_range("ScrambledSobol: positions beyond 2^32");
  if (count == 0) return;
  std::vector<std::uint64_t> x(dims, 0);
  for (std::uint64_t code = first ^ (first >> 1); code != 0; code &= code - 1) {
    const int r = std::countr_zero(code);
    for (std::size_t j = 0; j < dims; ++j) x[j] ^= direction[r * dims + j];
  }
  for (std::size_t i = 0;; ++i) {
    std::copy(x.begin(), x.end(), out.begin() + i * dims);
    if (i + 1 == count) break;
    // Position p + 1's code differs from p's in the bit of p + 1's lowest 1.
    const int r = std::countr_zero(first + i + 1);
    for (std::size_t j = 0; j < dims; ++j) x[j] ^= direction[r * dims + j];
  }
}

}  // namespace

std::uint64_t owenscramble(std::uint64_t x, std::uint64_t key) {
  std::uint64_t flips = 0;
  for (int k = 0; k < kScrambledDigits; ++k) {
    // The node of the k digits above digit k: a marker bit, then the digits.
    const std::uint64_t node = (std::uint64_t{1} << k) | (k == 0 ? 0 : x >> (64 - k));
    flips |= (splitmix64(key + node * kGolden) >> 63) << (63 - k);
  }
  const std::uint64_t node = (std::uint64_t{1} << kScrambledDigits) | (x >> 32);
  const std::uint64_t fill = splitmix64(key + node * kGolden) >> 32;
  return ((x ^ flips) & 0xFFFFFFFF00000000u) | fill;
}

ScrambledSobol::ScrambledSobol(std::size_t dimensions, std::uint64_t seed,
                               std::uint64_t stream)
    : dims_(dimensions) {
  if (dimensions == 0 || dimensions > kSobolMaxDimensions)
    throw std::invalid_argument("ScrambledSobol: " + std::to_string(dimensions) +
                                " dimensions, not 1 to " +
                                std::to_string(kSobolMaxDimensions));
  // Direction number r of each dimension is the point of code 2^r, which
  // Boost's Gray-code walk gives as its output number 2^(r+1) - 1 (it
  // leaves out the point 0): seed(n) sets the walk before output n + 1.
  boost::random::sobol engine(dims_);
  direction_.resize(kScrambledDigits * dims_);
  for (int r = 0; r < kScrambledDigits; ++r) {
    engine.seed((std::uint64_t{2} << r) - 2);
    for (std::size_t j = 0; j < dims_; ++j) direction_[r * dims_ + j] = engine();
  }
  const std::uint64_t base = splitmix64(splitmix64(seed + kGolden) ^ splitmix64(stream + 2 * kGolden));
  keys_.resize(dims_);
  for (std::size_t j = 0; j < dims_; ++j) keys_[j] = splitmix64(base + (j + 1) * kGolden);
}

void ScrambledSobol::rawpoints(std::uint64_t first, std::size_t count,
                               std::span<std::uint64_t> out) const {
  walk(dims_, direction_, first, count, out);
}

void ScrambledSobol::points(std::uint64_t first, std::size_t count,
                            std::span<std::uint64_t> out) const {
  walk(dims_, direction_, first, count, out);
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t j = 0; j < dims_; ++j)
      out[i * dims_ + j] = owenscramble(out[i * dims_ + j], keys_[j]);
}

}  // namespace korva

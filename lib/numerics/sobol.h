// Scrambled Sobol points: quasi-random points in the unit cube whose every
// 2^m consecutive points from position 0 are a (t, m, d)-net, randomised so
// that each point is uniform on the cube while the net stays a net.
//
// Points: the Sobol sequence of Boost.Random (boost::random::sobol, the
// direction numbers of Joe and Kuo 2008, new-joe-kuo-6.21201, up to 3667
// dimensions), in its Gray-code order with the point 0 first: position p
// is the Sobol point of code p ^ (p >> 1), so positions 0 .. 2^m - 1 are
// the codes 0 .. 2^m - 1, the net.
// Scramble: Owen's nested uniform scrambling in base 2 (Owen 1995): digit
// k of a coordinate is flipped by a random bit that depends on the
// coordinate's k digits before it, for the first 32 digits; the 32 below,
// zero in every point of a position below 2^32, are filled with random
// bits that depend on the 32 above (which is what the nested scramble of
// zero digits amounts to). The random bits are the splitmix64 output at
// state key + node * 0x9E3779B97F4A7C15 (node: the binary-tree node of
// the digit prefix), the key drawn per dimension from (seed, stream) by
// splitmix64 as well: a point depends on (seed, stream, position) only,
// never on which other points are made, in what order or on which thread.
// ACCURACY: exact integer arithmetic. Each 1D projection of positions
// 0 .. 2^m - 1 has exactly one point in each interval [k/2^m, (k+1)/2^m),
// as the unscrambled net has (tested); a coordinate as a double (unit) is
// the midpoint of its 2^-52 cell, so 0 < u < 1 and 1 - u is exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korva {

// Boost.Random's Sobol table holds this many dimensions.
inline constexpr std::size_t kSobolMaxDimensions = 3667;
// Positions below this keep the scramble exact (32 scrambled digits).
inline constexpr std::uint64_t kSobolMaxPositions = std::uint64_t{1} << 32;

class ScrambledSobol {
 public:
  // dimensions from 1 to kSobolMaxDimensions (std::invalid_argument
  // otherwise); (seed, stream) picks the scramble: a stream per independent
  // replicate.
  ScrambledSobol(std::size_t dimensions, std::uint64_t seed, std::uint64_t stream);

  std::size_t dimensions() const { return dims_; }

  // The points at positions first .. first + count - 1 as 64-bit fixed-point
  // coordinates (value / 2^64): out[i * dimensions() + j] is coordinate j of
  // position first + i. out.size() must be count * dimensions(), and
  // first + count at most kSobolMaxPositions (std::out_of_range otherwise).
  void points(std::uint64_t first, std::size_t count, std::span<std::uint64_t> out) const;

  // The same points unscrambled (the Sobol net itself), for tests.
  void rawpoints(std::uint64_t first, std::size_t count, std::span<std::uint64_t> out) const;

 private:
  std::size_t dims_;
  // direction_[r * dims_ + j]: the direction number of bit r in dimension j.
  std::vector<std::uint64_t> direction_;
  std::vector<std::uint64_t> keys_;  // one scramble key per dimension
};

// A fixed-point coordinate as a double: the midpoint of its 2^-52 cell, so
// strictly between 0 and 1, and 1 - unit(y) exact.
inline double unit(std::uint64_t y) {
  return (static_cast<double>(y >> 12) + 0.5) * 0x1p-52;
}

// The splitmix64 output function (Steele, Lea and Flood 2014): a bijection
// of 64-bit words whose outputs at distinct states look independent.
inline std::uint64_t splitmix64(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// Owen's nested uniform scramble of one coordinate under key (see above).
std::uint64_t owenscramble(std::uint64_t x, std::uint64_t key);

}  // namespace korva

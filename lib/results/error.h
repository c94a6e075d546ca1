// What ends a run without a result, as data: the inputs it concerns and what
// is wrong with them. Each view words the place itself: the listing names
// the deck lines of the fields, korva-batch its columns, Python the
// arguments. Nothing reads a place back out of a message.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "inputs/inputs.h"

namespace korva {

enum class Cause : std::uint8_t {
  input,      // values the model cannot take (the fields say which)
  notfinite,  // a computed value that is not a finite number
  internal,   // a failure of the program itself, not of the inputs
};

struct Error {
  Cause cause = Cause::input;
  // The inputs concerned, in the order a report names them; empty when the
  // condition concerns no one input.
  std::vector<Field> fields;
  // What is wrong, without the place: "the surface area 0.00E+00 is not
  // greater than 0, so ALPHA cannot be computed".
  std::string what;
  // The listing names each field's line on its own, in this order ("line 13
  // and line 8"), rather than all of them as one sorted list.
  bool eachline = false;
};

// Thrown by a core to end a run with an error report; the frame makes it
// the Result's error.
class Failure : public std::exception {
 public:
  explicit Failure(Error e) : error(std::move(e)) {}
  const char* what() const noexcept override { return error.what.c_str(); }
  Error error;
};

[[noreturn]] inline void fail(std::vector<Field> fields, std::string what) {
  throw Failure(Error{Cause::input, std::move(fields), std::move(what), false});
}
[[noreturn]] inline void fail(Field f, std::string what) {
  fail(std::vector<Field>{f}, std::move(what));
}

}  // namespace korva

// A value that cannot be taken, as data: the field it concerns, the step of
// a temperature history or the layer of a wall where there is one, and why. The front doors name
// their own columns or keywords from `field`; nothing parses `why`.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace korva {

struct Problem {
  std::string field;  // "temperature_history", "polymer", ...
  int step = 0;       // 1-based step of a temperature history; 0: none
  std::string why;    // a sentence for a person
  int layer = 0;      // 1-based layer of a wall (1 touches the phase); 0: none
};

// A value or the problem that kept it from being made.
template <class T>
struct Checked {
  std::optional<T> value;
  std::optional<Problem> problem;

  static Checked fail(Problem p) { return Checked{std::nullopt, std::move(p)}; }
  bool ok() const { return value.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& operator*() const { return *value; }
  const T* operator->() const { return &*value; }
};

// A number as a message shows it: the shortest text that reads back to it
// ("95", "1e-10", "not a number").
inline std::string numbertext(double v) {
  if (std::isnan(v)) return "not a number";
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Items as a message lists them: "a", "a and b", "a, b and c" (last: the
// word before the last item, "and" or "or").
inline std::string listtext(std::span<const std::string> items, std::string_view last) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      if (i + 1 == items.size()) {
        out += ' ';
        out += last;
        out += ' ';
      } else {
        out += ", ";
      }
    }
    out += items[i];
  }
  return out;
}

template <class T>
Checked<T> success(T v) {
  return Checked<T>{std::move(v), std::nullopt};
}

}  // namespace korva

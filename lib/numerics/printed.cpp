// The listing's column form of a value.
#include "numerics/printed.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace korva {

namespace {
constexpr std::size_t kValueWidth = 10;
}  // namespace

std::string fmtvalue(double v) {
  if (!std::isfinite(v)) {
    throw NotFinite();
  }
  if (v == 0.0) v = 0.0;  // no "-0.00E+00"
  char buf[48];
  // A value exactly halfway between two printed forms (10.25, an echoed
  // deck value) rounds away from zero, as a reader of the listing expects;
  // printf would round it to even. 30 digits decide: agreeing that far
  // with d.dd5 means the double is exactly that decimal.
  std::snprintf(buf, sizeof buf, "%.30E", v);
  const char* m = buf + (v < 0 ? 1 : 0);  // d.dddd...
  if (m[4] == '5' && std::string_view(m + 5, 26).find_first_not_of('0') ==
                         std::string_view::npos)
    v = std::nextafter(v, v < 0 ? -HUGE_VAL : HUGE_VAL);
  std::snprintf(buf, sizeof buf, "%.2E", v);  // d.ddE±xx or d.ddE±xxx
  std::string s = buf;
  auto e = s.find('E');
  if (s.size() - e - 2 > 2) s.erase(e, 1);  // three exponent digits: drop the E
  if (s.size() < kValueWidth) s.insert(0, kValueWidth - s.size(), ' ');
  return s;
}

std::string fmttrim(double v) {
  std::string s = fmtvalue(v);
  return s.substr(s.find_first_not_of(' '));
}

}  // namespace korva

// Listing lines and the one value formatter of the column layout.
#include "views/listing/listing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "inputs/deck.h"

namespace korva {

namespace {
constexpr std::string_view kIndent = "      ";
constexpr std::size_t kValueColumn = 60;  // 1-based
constexpr std::size_t kValueWidth = 10;
constexpr std::string_view kEol = "\r\n";

// Label from column 7, blank gap, value or choice from column 60.
std::string labelled(std::string_view label) {
  std::string s(kIndent);
  s += label;
  s.resize(kValueColumn - 1, ' ');
  return s;
}
}  // namespace

std::string fmtvalue(double v) {
  if (!std::isfinite(v)) {
    throw RunError("a computed value is not a finite number");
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

void emptyline(Listing& l) { l.text += kEol; }

void textline(Listing& l, std::string_view text) {
  l.text += kIndent;
  l.text += text;
  l.text += kEol;
}

void valueline(Listing& l, std::string_view label, double v) {
  std::string value = fmtvalue(v);  // may throw: nothing written then
  l.text += labelled(label);
  l.text += value;
  l.text += kEol;
}

void choiceline(Listing& l, std::string_view label, std::string_view choice) {
  l.text += labelled(label);
  l.text += choice;
  l.text += kEol;
}

void freeline(Listing& l, std::string_view text, long n) {
  l.text += ' ';
  l.text += text;
  if (text.empty() || text.back() != ' ') l.text += ' ';
  l.text += std::to_string(n);
  l.text += kEol;
}

void rawline(Listing& l, std::string_view text) {
  l.text += text;
  l.text += kEol;
}

}  // namespace korva

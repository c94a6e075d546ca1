// Listing lines and the one value formatter of the column layout.
#include "views/listing/listing.h"

namespace korva {

namespace {
constexpr std::string_view kIndent = "      ";
constexpr std::size_t kValueColumn = 60;  // 1-based
constexpr std::string_view kEol = "\r\n";

// Label from column 7, blank gap, value or choice from column 60.
std::string labelled(std::string_view label) {
  std::string s(kIndent);
  s += label;
  s.resize(kValueColumn - 1, ' ');
  return s;
}
}  // namespace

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

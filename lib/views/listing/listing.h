// The listing a module writes: text lines of six leading blanks, values in
// columns 60-69, CR LF line ends. Lines collect in memory; the frame writes
// the file once at the end of the run (also after an error).
#pragma once

#include <string>
#include <string_view>

namespace korva {

struct Listing {
  std::string text;  // the file's bytes so far
};

// Column 60-69 form of a value: " 1.23E-05" right-justified in 10 columns,
// zero as "0.00E+00", three-digit exponents as "1.23-100".
// Throws RunError for NaN or infinity: no such value may reach a listing.
std::string fmtvalue(double v);
// The same form without its leading blanks, for messages.
std::string fmttrim(double v);

void emptyline(Listing& l);
void textline(Listing& l, std::string_view text);        // six blanks + text
void valueline(Listing& l, std::string_view label, double v);
void choiceline(Listing& l, std::string_view label, std::string_view choice);
// A free-format (list-directed) line: " text n".
void freeline(Listing& l, std::string_view text, long n);
// A line written exactly as given.
void rawline(Listing& l, std::string_view text);

}  // namespace korva

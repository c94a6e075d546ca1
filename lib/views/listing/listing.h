// The listing a module writes: text lines of six leading blanks, values in
// columns 60-69, CR LF line ends. Lines collect in memory; the frame writes
// the file once at the end of the run (also after an error).
#pragma once

#include <string>
#include <string_view>

#include "numerics/printed.h"

namespace korva {

struct Listing {
  std::string text;  // the file's bytes so far
};

void emptyline(Listing& l);
void textline(Listing& l, std::string_view text);        // six blanks + text
// A value in the printed form; NotFinite (and nothing written) for a value
// that is not a finite number.
void valueline(Listing& l, std::string_view label, double v);
void choiceline(Listing& l, std::string_view label, std::string_view choice);
// A free-format (list-directed) line: " text n".
void freeline(Listing& l, std::string_view text, long n);
// A line written exactly as given.
void rawline(Listing& l, std::string_view text);

}  // namespace korva

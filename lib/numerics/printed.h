// The printed form of a value: the three digits a listing shows, and so what
// a fast path must reproduce ("prints the same digits"). One formatter for
// the listing's column form; views and the models' fast paths share it.
#pragma once

#include <stdexcept>
#include <string>

namespace korva {

// A value that is not a finite number reached the printed form: no listing
// may show one, and no fast path may decide on one.
struct NotFinite : std::domain_error {
  NotFinite() : std::domain_error("a computed value is not a finite number") {}
};

// Column 60-69 form of a value: " 1.23E-05" right-justified in 10 columns,
// zero as "0.00E+00", three-digit exponents as "1.23-100"; a value exactly
// halfway between two printed forms rounds away from zero. Throws NotFinite
// for NaN or infinity.
std::string fmtvalue(double v);
// The same form without its leading blanks, for messages.
std::string fmttrim(double v);

}  // namespace korva

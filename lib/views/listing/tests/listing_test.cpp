// The listing writer: the one column-60 value form and the line layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "inputs/deck.h"
#include "views/listing/listing.h"

namespace {

struct FmtCase {
  double v;
  const char* shown;
};

// Rounding follows the exact binary value, exact ties away from zero (9.995E-05 is stored a little
// above, 9.995E-100 a little below its decimal).
const FmtCase kFmt[] = {
    {1.23e-5, "  1.23E-05"},
    {0.0, "  0.00E+00"},
    {-0.0, "  0.00E+00"},
    {-456.0, " -4.56E+02"},
    {1.0, "  1.00E+00"},
    {0.999999, "  1.00E+00"},
    {9.995e-5, "  1.00E-04"},
    {9.9949999e-5, "  9.99E-05"},
    {9.9995e-5, "  1.00E-04"},
    {1.005, "  1.00E+00"},  // 1.00499999...
    {10.25, "  1.03E+01"},  // exact ties round away from zero
    {-10.25, " -1.03E+01"},
    {1.125, "  1.13E+00"},
    {0.009875, "  9.88E-03"},  // 9.87500000000000018e-03: above
    {std::nextafter(10.25, 0.0), "  1.02E+01"},  // just below a tie stays down
    {1.23e-100, "  1.23-100"},
    {-1.23e-100, " -1.23-100"},
    {9.995e-100, "  9.99-100"},
    {1.0e100, "  1.00+100"},
    {9.994e99, "  9.99E+99"},
    {9.995e99, "  1.00+100"},  // rounding carries into a third digit
    {1.0e-99, "  1.00E-99"},
    {std::numeric_limits<double>::max(), "  1.80+308"},
    {std::numeric_limits<double>::denorm_min(), "  4.94-324"},
    {-std::numeric_limits<double>::max(), " -1.80+308"},
};

TEST(Fmtvalue, ColumnForm) {
  for (const auto& c : kFmt) {
    EXPECT_EQ(korva::fmtvalue(c.v), c.shown) << c.v;
    EXPECT_EQ(korva::fmttrim(c.v), std::string(c.shown).substr(
                                       std::string(c.shown).find_first_not_of(' ')));
  }
}

TEST(Fmtvalue, NonFiniteNeverReachesAListing) {
  for (double v : {std::nan(""), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(korva::fmtvalue(v), korva::NotFinite) << v;
    korva::Listing l{"kept\r\n"};
    EXPECT_THROW(korva::valueline(l, "X", v), korva::NotFinite);
    EXPECT_EQ(l.text, "kept\r\n");  // nothing half-written
  }
}

TEST(ListingLines, Layouts) {
  korva::Listing l;
  korva::valueline(l, "TAU", 1.0e-7);
  korva::choiceline(l, "DIFFUSION SPECIFIED AS", "  ONE-SIDED");
  korva::choiceline(l, "POLYMER CATEGORY:", "  LDPE            ");  // blanks kept
  korva::textline(l, "TEXT  ");
  korva::emptyline(l);
  korva::valueline(l, "A LABEL OF FIFTY-THREE CHARACTERS ENDING IN COLUMN 59", 2.0);
  korva::rawline(l, "raw");
  EXPECT_EQ(l.text,
            "      TAU" + std::string(50, ' ') + "  1.00E-07\r\n"
            "      DIFFUSION SPECIFIED AS" + std::string(31, ' ') + "  ONE-SIDED\r\n"
            "      POLYMER CATEGORY:" + std::string(36, ' ') + "  LDPE            \r\n"
            "      TEXT  \r\n"
            "\r\n"
            "      A LABEL OF FIFTY-THREE CHARACTERS ENDING IN COLUMN 59  2.00E+00\r\n"
            "raw\r\n");
}

}  // namespace

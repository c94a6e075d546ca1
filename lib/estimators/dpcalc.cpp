// DPCALC: the diffusion coefficient estimate.
#include "estimators/estimators.h"

#include <cmath>
#include <string>

#include "estimators/calcsupport.h"
#include "numerics/printed.h"

namespace korva {

using calc::sp;

// DPCALC: log10 D = a*log10(M) + b, piecewise in log10(M) per category.
// Upper bounds inclusive; thresholds compared in their single-precision form.
double DPCALC(double mw, std::int32_t cat) {
  if (!(mw > 0)) {
    fail(Field::molecular_weight,
         "the molecular weight " + fmttrim(mw) +
             " is not greater than 0, so the diffusion coefficient cannot be "
             "estimated from it");
  }
  const double x = std::log10(mw);
  double y;
  switch (cat) {
    case 2:  // natural rubber
      if (x <= sp(1.375f)) y = sp(-0.94f) * x - sp(4.53f);
      else if (x <= sp(2.31f)) y = sp(-1.58f) * x - sp(3.64f);
      else y = sp(-3.49f) * x + sp(0.76f);
      break;
    case 3:  // LDPE
      if (x <= sp(1.83f)) y = sp(-1.4f) * x - sp(5.12f);
      else if (x <= sp(2.55f)) y = sp(-2.01f) * x - sp(4.01f);
      else y = sp(-4.22f) * x + sp(1.61f);
      break;
    case 4:  // HDPE
      if (x <= sp(2.05f)) y = sp(-2.0f) * x - sp(4.5f);
      else y = sp(-4.0f) * x - sp(0.4f);
      break;
    case 5:  // polystyrene
      if (x <= sp(1.625f)) y = sp(-4.0f) * x - sp(2.5f);
      else if (x <= sp(1.825f)) y = sp(-10.4f) * x + sp(7.95f);
      else y = sp(-11.104f) * x + sp(9.88f);
      break;
    case 6:  // PVC (unplasticized)
      if (x <= sp(1.43f)) y = sp(-7.8f) * x + sp(1.7f);
      else y = sp(-9.41f) * x + sp(4.16f);
      break;
    default:  // 1 silicone rubber, and every code outside 1-6
      if (x <= sp(1.5f)) y = sp(-0.384f) * x - sp(4.12f);
      else if (x <= sp(2.125f)) y = sp(-1.31f) * x - sp(2.73f);
      else y = sp(-2.73f) * x;
      break;
  }
  const double d = std::pow(10.0, y);
  // Only a hand-edited molecular weight far outside any real one gets here
  // (1.0E-300 in the PVC rule gives 10^2341).
  if (!std::isfinite(d)) {
    fail(Field::molecular_weight,
         "the molecular weight " + fmttrim(mw) +
             " gives a diffusion coefficient beyond the range of numbers");
  }
  return d;
}

}  // namespace korva

// Test support: a model's exact fraction migrated against 30-digit
// references. The cases are made by lib/models/fmreference.py: mpmath's
// inversion of each model's transform at 40 digits by de Hoog's method,
// each value checked against mpmath's Talbot method to 1.0E-30.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <span>

namespace korva::testkit {

// A case: TAU, ALPHA, BETA, GAMMA (kN where the model has none), FM.
struct ReferenceFm {
  double tau, alpha, beta, gamma, fm;
};
inline constexpr double kN = std::numeric_limits<double>::quiet_NaN();

// The model's value at each case (its Model) and its exactfm, each within
// 1.0E-13 relative of the reference (1.0E-300 absolute); the worst
// relative error of the Model's is printed for the README's table.
template <class ModelFm, class ExactFm>
void expectreferencefm(const char* module, std::span<const ReferenceFm> cases, ModelFm model,
                       ExactFm exact) {
  double worst = 0;
  for (const ReferenceFm& r : cases) {
    SCOPED_TRACE(testing::Message() << "TAU " << r.tau << " ALPHA " << r.alpha << " BETA "
                                    << r.beta << " GAMMA " << r.gamma);
    const double tolerance = std::fmax(1e-13 * r.fm, 1e-300);
    const double fm = model(r);
    EXPECT_NEAR(fm, r.fm, tolerance);
    EXPECT_NEAR(exact(r), r.fm, tolerance);
    if (r.fm > 1e-300) worst = std::fmax(worst, std::fabs(fm / r.fm - 1));
  }
  std::printf("%s exact fm: worst relative error %.2e in %zu cases\n", module, worst,
              cases.size());
}

}  // namespace korva::testkit

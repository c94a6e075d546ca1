// Piringer's upper-bound diffusivity and the Arrhenius move, against
// values computed separately (piringer_reference.py, mpmath at 30 digits)
// and against the EU Practical Guide's two worked examples.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "estimators/piringer.h"
#include "evaluation/conditions.h"
#include "inputs/units.h"
#include "models/mg26/mg26.h"
#include "results/mass.h"

namespace korva {
namespace {

struct PiringerCase {
  const char* polymer;
  double molar_mass, celsius, d;
};

// piringer_reference.py.
constexpr PiringerCase kPiringer[] = {
    {"LDPE", 531, 5, 3.2829168576376193e-11},
    {"LDPE", 214, 5, 7.1037488839941904e-10},
    {"HDPE", 300, 40, 2.3630201255487699e-9},
    {"PET", 150, 95, 1.3363912662707684e-9},
    {"PP", 500, 25, 1.3176343599618202e-11},
    {"PS", 100, 60, 6.3691220188319605e-12},
    {"PA6", 250, 121, 3.0097194691451834e-10},
    {"PVC_PLASTICISED", 400, -20, 5.5220297088787008e-11},
};

TEST(Piringer, DiffusivityAgainstReference) {
  for (const PiringerCase& c : kPiringer) {
    const Checked<PiringerPolymer> p = findpiringer(c.polymer);
    ASSERT_TRUE(p) << c.polymer;
    const Checked<double> d = piringerdiffusivity(*p, c.molar_mass, c.celsius);
    ASSERT_TRUE(d) << c.polymer;
    EXPECT_NEAR(*d / c.d, 1.0, 1e-13) << c.polymer << " M " << c.molar_mass << " at " << c.celsius;
  }
  // The guidelines' check value, as they print it.
  const double d = *piringerdiffusivity(*findpiringer("LDPE"), 531, 5);
  EXPECT_NEAR(d, 3.28e-11, 0.005e-11);
}

// D is an Arrhenius law with Ea = R (10454 + tau): moving a Piringer D by
// that Ea lands on the Piringer D of the new temperature.
TEST(Piringer, ActivationEnergyMovesItExactly) {
  for (const PiringerPolymer& p : piringerpolymers()) {
    const double ea = piringeractivation(p);
    EXPECT_NEAR(ea, kGasConstant * (10454 + p.tau) / 1000, 1e-12 * ea);
    const double at23 = *piringerdiffusivity(p, 350, 23);
    const Checked<double> moved = diffusivityat(at23, 23, 95, ea);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(*moved / *piringerdiffusivity(p, 350, 95), 1.0, 1e-12) << p.name;
  }
}

TEST(Piringer, NamesInAnyCaseAndTheListWhenUnknown) {
  EXPECT_EQ(findpiringer("pp_rubber")->name, "PP_RUBBER");
  EXPECT_EQ(findpiringer("Pet")->ap, 6.4);
  EXPECT_EQ(findpiringer("pvc_plasticised")->ap, 14.6);
  EXPECT_EQ(findpiringer("HDPE")->tau, 1577);
  EXPECT_EQ(piringerpolymers().size(), 16u);
  const Checked<PiringerPolymer> none = findpiringer("PTFE");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.problem->field, "polymer");
  for (const PiringerPolymer& p : piringerpolymers())
    EXPECT_NE(none.problem->why.find(std::string(p.name)), std::string::npos) << p.name;
  EXPECT_NE(none.problem->why.find("PTFE"), std::string::npos);
}

TEST(Piringer, ProblemsNameTheirField) {
  const PiringerPolymer ldpe = *findpiringer("LDPE");
  struct Bad {
    Checked<double> got;
    const char* field;
  };
  const Bad bad[] = {
      {piringerdiffusivity(ldpe, 0, 25), "molecular_weight"},
      {piringerdiffusivity(ldpe, -5, 25), "molecular_weight"},
      {piringerdiffusivity(ldpe, 300, -273.15), "temperature_c"},
      {piringerdiffusivity(ldpe, 1e308, 25), "molecular_weight"},
      {diffusivityat(1e-9, 25, 40, kNoActivation), "activation_energy_kj_mol"},
      {diffusivityat(1e-9, 25, 40, -10), "activation_energy_kj_mol"},
      {diffusivityat(0, 25, 40, 80), "diffusivity"},
      {diffusivityat(1e-9, -300, 40, 80), "reference_temperature_c"},
      {diffusivityat(1e-9, 25, -274, 80), "temperature_c"},
  };
  for (const Bad& b : bad) {
    ASSERT_FALSE(b.got) << b.field;
    EXPECT_EQ(b.got.problem->field, b.field) << b.got.problem->why;
  }
  // No activation energy is needed where nothing moves.
  EXPECT_EQ(*diffusivityat(1e-9, 25, 25, kNoActivation), 1e-9);
}

TEST(Arrhenius, AgainstReference) {
  // piringer_reference.py.
  EXPECT_NEAR(arrheniusfactor(23, 40, 134.4) / 19.358356310270337, 1.0, 1e-14);
  EXPECT_NEAR(arrheniusfactor(25, 95, 80) / 462.25900831701984, 1.0, 1e-14);
  EXPECT_NEAR(arrheniusfactor(40, 5, 60) / 0.055039523409045326, 1.0, 1e-14);
  // A year at 23 C is 18.9 days at 40 C for 134.4 kJ/mol.
  const double days = 365 / arrheniusfactor(23, 40, 134.4);
  EXPECT_NEAR(days, 18.854906591751994, 1e-12);
  EXPECT_EQ(std::round(days * 10) / 10, 18.9);
  EXPECT_EQ(arrheniusfactor(60, 60, 200), 1.0);
  EXPECT_NEAR(arrheniusfactor(20, 70, 0), 1.0, 1e-15);
}

// The EU Practical Guide, examples 1 and 2: an LDPE film 0.01 cm thick,
// 5000 mg/kg of an additive at density 0.945, 10 days at 5 C, one side,
// K_P/F = 1 (our K = 1/K_P/F = 1), 6 dm2 per kg of olive oil. The food is
// a well-mixed phase (MG26): 1 kg taken as 1000 cm3 on 600 cm2; at
// 1087 cm3 (density 0.92) the printed digits are the same. The guide
// prints 2.8 and 4.7 mg/dm2; the reference series gives 2.8140891 and
// 4.6968181 (piringer_reference.py).
TEST(Piringer, PracticalGuideExamples) {
  struct Example {
    double molar_mass, mg_per_dm2, printed;
  };
  const Example examples[] = {{531, 2.8140891426981609, 2.81}, {214, 4.6968181498212432, 4.70}};
  const PiringerPolymer ldpe = *findpiringer("ldpe");
  const double l = 0.01, seconds = 10 * units::kHoursPerDay * units::kSecondsPerHour;
  Inputs food;
  food.initial_concentration = units::mgkgtogcm3(5000, 0.945);
  food.thickness = l;
  food.sides = 1;
  for (const Example& e : examples) {
    const double d = *piringerdiffusivity(ldpe, e.molar_mass, 5);
    for (double volume : {1000.0, 1000.0 / 0.92}) {
      const double area = units::kConventionalDm2PerKg * units::kCm2PerDm2;
      ModelValues v;
      v.alpha = volume * 1.0 / (area * l);
      mg26::Model model(v);
      const double fm = model.at(d * seconds / (l * l)).fm;
      const double mg = massperarea(fm, food);
      EXPECT_EQ(std::round(mg * 100) / 100, e.printed) << "M " << e.molar_mass << " V " << volume;
      if (volume == 1000.0) {
        EXPECT_NEAR(mg / e.mg_per_dm2, 1.0, 2e-6) << e.molar_mass;
      }
    }
  }
  // Example 1 in the food, by the 6 dm2/kg convention: 16.9 mg/kg, above
  // Irganox 1076's SML of 6 mg/kg (the verdict and margin through
  // korva-batch: programs/korva-batch/tests/conditions_test.cpp).
  const double fm1 = massfraction(food, examples[0].mg_per_dm2);
  EXPECT_NEAR(foodconcentration(fm1, food), 6 * examples[0].mg_per_dm2, 1e-12);
  EXPECT_EQ(std::round(foodconcentration(fm1, food) * 10) / 10, 16.9);
}

}  // namespace
}  // namespace korva

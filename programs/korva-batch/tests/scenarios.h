// Test support: random scenarios of every module over the ranges the module
// tests cover (TAU 1.0E-08 .. 1.0E+03, ALPHA 1.0E-03 .. 1.0E+06, GAMMA
// 1.0E-04 .. 1.0E+06, BETA 1.0E-03 .. 1.0E+05 where the values that set
// them are given; estimates from plausible inputs otherwise), with a few
// stop messages and error reports among them. Each real is rounded to the
// five digits a deck carries, so that a deck and a CSV row hold the same
// scenario; the CSV spells some codes as menu texts.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "inputs/inputs.h"

namespace korva::batch::testing {

struct Generated {
  Module module;
  Inputs in;
};

class ScenarioMaker {
 public:
  explicit ScenarioMaker(std::uint64_t seed) : rng_(seed) {}

  Generated make() { return make(kModules[pick(6)]); }

  Generated make(Module module) {
    Generated g;
    g.module = module;
    Inputs& in = g.in;
    in.title = "TITLE> scenario ";
    in.title += std::to_string(++made_);
    const Module m = g.module;
    const bool solid = m == Module::MG31 || m == Module::MG29;
    const bool partition = m == Module::MG26 || m == Module::MG17 || m == Module::MG29;
    const bool transfer = m == Module::MG20 || m == Module::MG17;

    const bool dgiven = chance(0.5);
    in.polymer_type = 1 + pick(6);
    if (dgiven && chance(0.1)) in.polymer_type = chance(0.5) ? 0 : 8;
    if (!dgiven && chance(0.02)) in.polymer_type = 0;  // the input check's stop
    in.molecular_weight = logu(50, 1000);
    in.thickness = logu(1e-3, 1);
    in.sides = 1 + pick(2);
    in.initial_concentration = logu(1e-3, 0.1);
    const double l = in.sides == 2 ? in.thickness / 2 : in.thickness;
    if (dgiven) {
      in.diffusivity = logu(1e-14, 1e-6);
      in.time_hours = logu(1e-8, 1e3) * l * l / in.diffusivity / 3600;
    } else {
      in.time_hours = logu(1e-2, 1e4);
    }
    if (chance(0.01)) in.thickness = 0;  // an error report

    in.phase = solid ? 3 : 1 + pick(2);
    in.polymer_saturation = chance(0.8) ? in.initial_concentration : 0;
    const bool kgiven = chance(0.5);
    double k = 0;
    if (kgiven) k = in.partition_coefficient = logu(1e-3, 1e3);
    if (in.phase == 1) {
      in.vapor_pressure = logu(1e-4, 100);
      if (chance(0.5)) in.air_saturation = logu(1e-8, 1e-3);
    } else if (in.phase == 2) {
      if (chance(0.5)) {
        in.water_saturation = logu(1e-7, 1e-2);
      } else {
        in.melt_temperature = logu(10, 200);
        in.octanol_water_coefficient = logu(1, 1e6);
      }
    } else {
      in.phase_saturation = logu(1e-4, 0.1);
    }
    if (partition || m == Module::MG20) {
      in.surface_area = logu(10, 1000);
      in.phase_volume = kgiven ? logu(1e-3, 1e6) * in.surface_area * l / k / 1e6 : logu(1e-6, 1);
    }
    if (transfer) {
      if (chance(0.5)) {
        in.mass_transfer_coefficient =
            kgiven && dgiven ? logu(1e-4, 1e6) * in.diffusivity / (k * l) : logu(1e-6, 1);
      } else if (in.phase == 1) {
        in.position = 1 + pick(2);
        in.location = 1 + pick(2);
        in.surface_length = logu(1, 100);
        in.surface_height = logu(1, 100);
        in.air_velocity = logu(1, 500);
      } else {
        in.water_velocity = chance(0.05) ? logu(1, 9) : logu(10, 200);  // some stagnant
        in.flow_type = 1 + pick(2);
        in.plate_length = logu(1, 1000);
        in.pipe_diameter = logu(0.5, 10);
      }
    }
    if (solid) {
      // 0 ("other") without Ds: the solid-phase stop; with Ds, a solid of its own.
      in.solid_type = chance(0.03) ? 0 : 1 + pick(6);
      if (chance(0.5))
        in.phase_diffusivity = kgiven && dgiven
                                   ? in.diffusivity * std::pow(logu(1e-3, 1e5) / k, 2)
                                   : logu(1e-14, 1e-6);
    }
    rounded(in);
    return g;
  }

  // A CSV header and row for a scenario: every field, the module, an id.
  static std::string header() {
    std::string h = "id,module";
    for (int i = 0; i < kDeckFieldCount; ++i) {
      h += ',';
      h += fieldname(static_cast<Field>(i));
    }
    h += '\n';
    return h;
  }

  std::string row(const Generated& g) {
    std::string r = std::to_string(made_);
    r += ',';
    r += modulename(g.module);
    for (int i = 0; i < kDeckFieldCount; ++i) {
      const Field f = static_cast<Field>(i);
      r += ',';
      switch (fieldkind(f)) {
        case Kind::text: r.append(g.in.title, 7); break;
        case Kind::code: r += codecell(f, g.in.*codemember(f)); break;
        case Kind::real: {
          const double v = g.in.*realmember(f);
          if (v != 0 || chance(0.5)) r += deckreal(v);
        }
      }
    }
    return r + "\n";
  }

 private:
  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }
  bool chance(double p) { return u_(rng_) < p; }
  double logu(double lo, double hi) {
    return std::pow(10.0, std::log10(lo) + (std::log10(hi) - std::log10(lo)) * u_(rng_));
  }

  // "%10.4E" as a deck writes it, without its padding.
  static std::string deckreal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4E", v);
    return buf;
  }
  static void rounded(Inputs& in) {
    for (int i = 0; i < kDeckFieldCount; ++i) {
      const Field f = static_cast<Field>(i);
      if (fieldkind(f) == Kind::real) in.*realmember(f) = std::strtod(deckreal(in.*realmember(f)).c_str(), nullptr);
    }
  }

  std::string codecell(Field f, std::int32_t code) {
    if (!chance(0.3)) return std::to_string(code);
    static const char* polymers[] = {"silicone rubber", "Natural Rubber", "LDPE", "hdpe",
                                     "POLYSTYRENE", "PVC (unplasticized)"};
    switch (f) {
      case Field::polymer_type:
      case Field::solid_type:
        if (code >= 1 && code <= 6) return polymers[code - 1];
        break;
      case Field::sides: return code == 2 ? "Two Sides" : code == 1 ? "one side" : "0";
      case Field::phase:
        if (code >= 1 && code <= 3) {
          static const char* phases[] = {"air", "Water", "SOLID"};
          return phases[code - 1];
        }
        break;
      case Field::position:
        if (code) return code == 1 ? "horizontal" : "Vertical";
        break;
      case Field::location:
        if (code) return code == 1 ? "indoors" : "Outdoors";
        break;
      case Field::flow_type:
        if (code) return code == 1 ? "flow through pipe" : "Flow Over Plate";
        break;
      default: break;
    }
    return std::to_string(code);
  }

  std::mt19937_64 rng_;
  std::uniform_real_distribution<double> u_{0, 1};
  long made_ = 0;
};

}  // namespace korva::batch::testing

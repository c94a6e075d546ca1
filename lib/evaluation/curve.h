// The fraction migrated over time, for korva's chart and korva-batch: the
// value it tends to, the time it takes to reach a given fraction, the span
// of time worth showing and the curve over it.
//
// FM depends on the time only through TAU = D t / l^2, and it rises with
// TAU in every model. So every question is answered in TAU, with one model
// kept for all its evaluations (the roots of a series are found once), and
// the answer is turned back into hours with the scenario's own D and l.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "evaluation/evaluate.h"
#include "inputs/inputs.h"
#include "results/mass.h"
#include "results/result.h"

namespace korva {

// The value FM tends to after a long time (the model's own final value):
// 1 where the external phase takes up all the migrant (MG23; MG20 and MG31
// unless GAMMA or BETA is 0, when nothing leaves and it is 0), the
// equilibrium ALPHA/(1+ALPHA) of a finite phase (MG26, MG17), a'/(a'+1)
// with a' = 1.00001 ALPHA in MG29 (the value its series starts from). NaN
// when the model values needed are missing.
double finalfraction(Module m, const ModelValues& v);
// A result's: the one its model reported (a laminate's), else the above.
double finalfraction(const Result& r);

// One scenario made ready for questions about time: prepared once, and
// evaluated at its own time.
struct Course {
  Module module = Module::MG23;
  Prepared prepared;    // the model kept for every TAU
  Inputs inputs;
  Result result;        // evaluate() at the scenario's own time
  double final = kNone; // finalfraction() of its model values
  double own = kNone;   // the model's time at the scenario's own time (its TAU)

  // The scenario's own evaluation completed: its model answers at any TAU.
  bool ready() const { return prepared.ready() && result.completed(); }
  // The hours of a model time (TAU for the scenario's D and l).
  double hours(double tau) const;
};

Course course(Module m, const Inputs& in);

enum class Reach : std::uint8_t {
  reached,
  never,   // the fraction lies at or above the value FM tends to
  failed,  // the scenario has no result, or the model failed on the way
};

struct TimeTo {
  Reach reach = Reach::failed;
  double hours = kNone;  // reached: the time, relative accuracy 1.0E-07
  double tau = kNone;
  std::string error;     // failed: why
};

// The time at which FM reaches the fraction (0 < fraction): bracketed in
// decades of TAU from the scenario's own TAU, then narrowed by regula falsi
// in log TAU (the Illinois step).
// Never reached when the fraction is not below the final value, or when FM
// stops changing below it (within rounding of the final value).
TimeTo timeto(const Course& c, double fraction);

// The time span of the chart and of korva-batch's curves, in hours: to
// where FM comes within 0.1 % of its final value, or to 1000 times the
// scenario's time if that comes first; from where FM reaches 1.0E-04 (or a
// hundredth of its final value, if that is smaller) — or, for korva's
// chart, from where the curve leaves zero visibly: a hundredth of the
// largest value shown. Then widened so that the scenario's own time lies
// at least a factor 2 inside either end.
struct Span {
  double from_hours = kNone;
  double to_hours = kNone;
};
enum class SpanStart : std::uint8_t { detectable, visible };
Span chartspan(const Course& c, SpanStart start = SpanStart::detectable);

// n times from the span's start to its end (both included), evenly spaced
// on a logarithmic scale; one time (the start) when n is 1, none below.
std::vector<double> logtimes(const Span& s, int n);
// Times first .. first + count - 1 of logtimes(s, n), the same numbers (a
// long curve made in slices).
std::vector<double> logtimes(const Span& s, int n, int first, int count);

// The scenario at each of the times through its kept model
// (korva::evaluateat): each Result exactly what evaluate() gives then.
std::vector<Result> curve(const Course& c, std::span<const double> hours);

}  // namespace korva

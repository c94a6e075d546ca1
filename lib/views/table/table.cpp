// Verdicts and the result columns of the table view.
#include "views/table/table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>

#include "evaluation/conditions.h"
#include "evaluation/curve.h"
#include "evaluation/registry.h"
#include "inputs/problem.h"
#include "numerics/printed.h"
#include "results/mass.h"
#include "results/stops.h"
#include "views/listing/sections.h"

namespace korva::table {

namespace {

std::string joined(const std::vector<std::string>& names) { return listtext(names, "and"); }

// "column thickness", "columns phase_volume and surface_area", with a note
// on a column the file does not have (its cell then counts as 0).
std::string columnsof(std::span<const Field> fields, const std::bitset<kFieldCount>* present) {
  std::vector<std::string> names;
  for (Field f : fields) {
    std::string n(fieldname(f));
    if (present && !present->test(static_cast<std::size_t>(f))) n += " (not in the file)";
    names.push_back(std::move(n));
  }
  return (names.size() == 1 ? "column " : "columns ") + joined(names);
}

// Where a condition lies, given the fields it concerns.
std::string place(const Outcome& o, Module m, std::span<const Field> fields, bool eachline) {
  if (fields.empty()) return o.scenario->where;
  if (o.scenario->naming == Naming::lines) {
    Error e{.cause = Cause::input, .fields = {fields.begin(), fields.end()}, .what = {},
            .eachline = eachline};
    const std::string lines = errorplace(m, e);
    return lines.empty() ? o.scenario->where : o.scenario->where + " " + lines;
  }
  // A model without a deck names the fields as they come, each once.
  if (!hasdeck(m)) {
    std::vector<Field> named;
    for (Field f : fields)
      if (std::find(named.begin(), named.end(), f) == named.end()) named.push_back(f);
    return o.scenario->where + ", " + columnsof(named, o.present);
  }
  // In the order of the module's deck (the order its lines are named in),
  // each once; a deck field that is none of the module's is not its
  // concern. Then the fields no deck has (the conditions of use, the food,
  // the layers), as they come: every module takes those.
  const auto layout = decklayout(m);
  std::vector<int> lines;
  for (Field f : fields)
    if (const int n = deckline(m, f)) lines.push_back(n);
  if (!eachline) {
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  }
  std::vector<Field> named;
  for (int n : lines) named.push_back(layout[static_cast<std::size_t>(n - 1)]);
  for (Field f : fields)
    if (static_cast<int>(f) >= kDeckFieldCount &&
        std::find(named.begin(), named.end(), f) == named.end())
      named.push_back(f);
  if (named.empty()) return o.scenario->where;
  return o.scenario->where + ", " + columnsof(named, o.present);
}

ResultColumn numbercolumn(std::string name, double (*get)(const Outcome&)) {
  return {std::move(name), true, [get](const Outcome& o, Value& v) {
            if (o.completed()) v.number = get(o);
          }};
}

}  // namespace

std::string_view statusname(Status s) {
  static constexpr std::array<std::string_view, 3> names{"ok", "advice", "error"};
  return names[static_cast<std::size_t>(s)];
}

namespace {

// The fields on each module's deck, as a set (deckline(m, f) != 0).
const std::bitset<kFieldCount>& deckfields(Module m) {
  static const auto sets = [] {
    std::array<std::bitset<kFieldCount>, kModels.size()> out{};
    for (Module k : kModels)
      for (Field f : decklayout(k)) out[static_cast<std::size_t>(k)].set(static_cast<std::size_t>(f));
    return out;
  }();
  return sets[static_cast<std::size_t>(m)];
}

}  // namespace

bool takenbyevery(Field f) {
  const int i = static_cast<int>(f);
  return i >= kDeckFieldCount && f < Field::first_layer_field && f != Field::phase_thickness &&
         f != Field::partition_coefficient_polymer_food;
}

bool takes(Module m, Field f) {
  // The EU's K(P/F) is the partition coefficient the other way up.
  if (f == Field::partition_coefficient_polymer_food) return takes(m, Field::partition_coefficient);
  if (f == Field::run_title || takenbyevery(f)) return true;
  if (const auto uses = describe(m).uses) return f == Field::phase_thickness || uses(f);
  return deckfields(m).test(static_cast<std::size_t>(f));
}

std::vector<Field> unusedfields(Module m, const Inputs& in) {
  std::vector<Field> out;
  // A layer's fields beyond the layers there are not given: not looked at.
  const int last = static_cast<int>(Field::first_layer_field) +
                   static_cast<int>(in.layers.size()) * kLayerFieldCount;
  for (int i = 0; i < last; ++i) {
    const Field f = static_cast<Field>(i);
    // The phase chose the module even where its deck has no line for it.
    if (f != Field::phase && !takes(m, f) && isgiven(in, f)) out.push_back(f);
  }
  return out;
}

std::string unusedtext(Module m, const Scenario& s) {
  const std::vector<Field> unused = unusedfields(m, s.in);
  if (unused.empty()) return "";
  std::vector<std::string> names;
  for (Field f : unused) names.emplace_back(fieldname(f));
  return joined(names) + (names.size() == 1 ? " is" : " are") + " not used by " +
         std::string(modulename(m)) + (s.route.empty() ? "" : " (" + s.route + ")");
}

std::string errormessage(const Outcome& o, const Error& e) {
  const Module m = o.result->module;
  if (e.cause != Cause::input) return o.scenario->where + ": " + reporttext(m, e);
  return place(o, m, e.fields, e.eachline) + ": " + e.what;
}

void columnsfor(ColumnOptions& o, const std::bitset<kFieldCount>& fields) {
  const auto has = [&](Field f) { return fields.test(static_cast<std::size_t>(f)); };
  for (int i = static_cast<int>(Field::first_layer_field); i < kFieldCount; ++i)
    o.laminate = o.laminate || has(static_cast<Field>(i));
  o.limit = has(Field::sml_mg_kg);
  o.food = o.limit || has(Field::food_mass_kg) || has(Field::contact_area_per_kg_dm2);
}

void judge(Outcome& o, Judging* once) {
  Judging own;
  Judging& j = once ? *once : own;
  o.printed = false;
  if (!o.scenario->error.empty() || !o.result) {
    o.status = Status::error;
    o.message = o.scenario->error;
    return;
  }
  const Result& r = *o.result;
  o.resolved.reset();
  if (!r.error && hasconditions(o.scenario->in)) {
    if (!j.resolvedmade) {
      j.resolvedmade = true;
      try {
        j.resolved = resolveconditions(r.module, o.scenario->in);
      } catch (const std::exception&) {
        // The result holds the same error.
      }
    }
    o.resolved = j.resolved;
  }
  if (r.error) {
    o.status = Status::error;
    o.message = errormessage(o, *r.error);
    return;
  }
  if (r.stop != Stop::none) {
    o.status = Status::error;
    o.message = place(o, r.module, stopfields(r.stop), false) + ": " +
                stoptext(r.stop, o.scenario->in);
    return;
  }
  o.status = r.fm.advice() ? Status::advice : Status::ok;
  o.printed = !(r.fm.advice() && describe(r.module).advicereplacesresult);
  o.message.clear();
  if (r.fm.advice()) o.message = kAdviceSentence;
  if (!j.unusedmade) {
    j.unusedmade = true;
    j.unused = unusedtext(r.module, *o.scenario);
  }
  if (!j.unused.empty()) o.message += (o.message.empty() ? "" : "; ") + j.unused;
  if (!r.fm.failed.empty()) {
    if (!o.message.empty()) o.message += "; ";
    o.message += r.fm.failed.size() == 1 ? "the search for root " : "the searches for roots ";
    for (std::size_t i = 0; i < r.fm.failed.size(); ++i) {
      if (i > 0) o.message += ", ";
      o.message += std::to_string(r.fm.failed[i]);
    }
    o.message += " failed";
  }
}

std::string printedfm(double fm) {
  if (!std::isfinite(fm)) return "";
  // fmttrim's text without its two passes of printf where no halfway case
  // can arise: a value whose four-digit rounding does not end in 5 is not
  // d.dd5 exactly, and there std::to_chars's three digits (the exact
  // value correctly rounded, as printf's) are fmttrim's. The rest, zero and
  // values below it go to fmttrim itself.
  char four[32], three[32];
  const auto a = std::to_chars(four, four + sizeof four, fm, std::chars_format::scientific, 3);
  if (!(fm > 0) || a.ec != std::errc() || four[4] == '5') return fmttrim(fm);
  const auto b = std::to_chars(three, three + sizeof three, fm, std::chars_format::scientific, 2);
  if (b.ec != std::errc()) return fmttrim(fm);
  // d.dde±xx: the exponent in capitals; one of three digits without its E.
  std::string out(three, b.ptr);
  const std::size_t e = out.find('e');
  if (out.size() - e - 2 > 2) out.erase(e, 1);
  else out[e] = 'E';
  return out;
}

std::vector<ResultColumn> resultcolumns(const ColumnOptions& opt) {
  std::vector<ResultColumn> c;
  if (opt.times)
    c.push_back({"time_hours", true, [](const Outcome& o, Value& v) { v.number = o.hours; }});
  if (opt.curve)
    c.push_back({"curve_time_hours", true, [](const Outcome& o, Value& v) { v.number = o.hours; }});
  c.push_back({"module", false, [](const Outcome& o, Value& v) {
                 if (o.result) v.text = modulename(o.result->module);
                 else if (o.scenario->module) v.text = modulename(*o.scenario->module);
               }});
  c.push_back({"status", false,
               [](const Outcome& o, Value& v) { v.text = statusname(o.status); }});
  c.push_back({"message", false, [](const Outcome& o, Value& v) { v.text = o.message; }});
  c.push_back(numbercolumn("diffusivity_used",
                           [](const Outcome& o) { return o.result->diffusivity; }));
  c.push_back(numbercolumn("partition_coefficient_used",
                           [](const Outcome& o) { return o.result->partition_coefficient; }));
  c.push_back(numbercolumn("mass_transfer_coefficient_used", [](const Outcome& o) {
    return o.result->mass_transfer_coefficient;
  }));
  c.push_back(numbercolumn("phase_diffusivity_used",
                           [](const Outcome& o) { return o.result->phase_diffusivity; }));
  c.push_back(numbercolumn("tau", [](const Outcome& o) { return o.result->tau; }));
  c.push_back(numbercolumn("alpha", [](const Outcome& o) { return o.result->model.alpha; }));
  c.push_back(numbercolumn("beta", [](const Outcome& o) { return o.result->model.beta; }));
  c.push_back(numbercolumn("gamma", [](const Outcome& o) { return o.result->model.gamma; }));
  c.push_back(numbercolumn("fm", [](const Outcome& o) { return o.result->fm.fm; }));
  c.push_back({"fm_printed", false, [](const Outcome& o, Value& v) {
                 if (o.completed() && o.printed) v.text = printedfm(o.result->fm.printed);
               }});
  c.push_back(numbercolumn("mass_per_area_mg_dm2", [](const Outcome& o) {
    // A laminate says its own (the mass of every layer).
    if (!std::isnan(o.result->fm.mass_per_area)) return o.result->fm.mass_per_area;
    return massperarea(o.result->fm.fm, o.inputs());
  }));
  if (opt.laminate) {
    c.push_back(numbercolumn("phase_concentration_g_cm3",
                             [](const Outcome& o) { return o.result->fm.phase_concentration; }));
    c.push_back(numbercolumn("fm_final", [](const Outcome& o) {
      return finalfraction(*o.result);
    }));
  }
  if (opt.food || opt.limit)
    c.push_back(numbercolumn("food_concentration_mg_kg", [](const Outcome& o) {
      return foodconcentration(o.result->fm.fm, o.inputs());
    }));
  if (opt.limit) {
    c.push_back({"verdict", false, [](const Outcome& o, Value& v) {
                   if (!o.completed()) return;
                   const double conc = foodconcentration(o.result->fm.fm, o.inputs());
                   if (!std::isnan(conc) && o.inputs().sml_mg_kg > 0)
                     v.text = conc <= o.inputs().sml_mg_kg ? "complies" : "exceeds";
                 }});
    c.push_back(numbercolumn("margin", [](const Outcome& o) {
      const double conc = foodconcentration(o.result->fm.fm, o.inputs());
      const double sml = o.inputs().sml_mg_kg;
      if (std::isnan(conc) || !(sml > 0)) return kNone;
      return conc > 0 ? sml / conc : std::numeric_limits<double>::infinity();
    }));
    c.push_back(numbercolumn("time_to_sml_hours", [](const Outcome& o) { return o.smlhours; }));
  }
  for (std::size_t i = 0; i < opt.reach.size(); ++i)
    c.push_back({opt.reach[i], true, [i](const Outcome& o, Value& v) {
                   if (o.completed() && o.reach && i < o.reach->size()) v.number = (*o.reach)[i];
                 }});
  return c;
}

}  // namespace korva::table

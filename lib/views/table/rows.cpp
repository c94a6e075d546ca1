// Reading cells: numbers with from_chars (no locale, nothing accepted that
// is not wholly a number), codes by choices.h, the module as korva routes it.
#include "views/table/rows.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "inputs/units.h"
#include "uncertainty/scenario.h"
#include "views/table/choices.h"

namespace korva::table {

namespace {

// Nothing is escaped: a quote inside the cell appears as it is.
std::string quoted(std::string_view s) {
  std::string q = "\"";
  q.append(s);
  q += '"';
  return q;
}

// The text is made to follow "file row n" directly, so the first problem starts with a comma and
// later ones with a semicolon: ", column a: ...; column b: ...". After a field count message, the
// first column problem also takes the semicolon.
void addproblem(std::string& error, std::string_view column, const std::string& why) {
  error += error.empty() ? ", column " : "; column ";
  error += column;
  error += ": ";
  error += why;
}

// A number written with a decimal comma ("0,1", "-2,5E-3"), as the same
// number with a point; empty for anything else.
std::string decimalpoint(std::string_view cell) {
  // Exactly one comma is accepted, so "1,234,5" gets no suggestion, while "1,234" suggests 1.234.
  const std::size_t comma = cell.find(',');
  if (comma == std::string_view::npos || cell.find(',', comma + 1) != std::string_view::npos)
    return "";
  std::string point(cell);
  point[comma] = '.';
  std::string_view digits = point;
  // from_chars takes no leading plus, so the sign is dropped for the check only; the returned text
  // keeps it.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  double v = 0;
  const auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // from_chars would also read ".5" and "5.", so a digit is required on both sides of the comma.
  // The position tests come first because they keep the two index reads inside the cell.
  const bool number = ec == std::errc() && stop == digits.data() + digits.size() &&
                      comma > 0 && comma + 1 < cell.size() &&
                      std::isdigit(static_cast<unsigned char>(cell[comma - 1])) &&
                      std::isdigit(static_cast<unsigned char>(cell[comma + 1]));
  return number ? point : "";
}

}  // namespace

// A code without a menu name stays a number. For example (2, true, false) gives "phase Water,
// partitioning, no mass transfer", and phase 7 starts with "phase 7". Phase 3 leaves mass transfer
// unmentioned.
std::string routetext(std::int32_t phase, bool partitioning, bool mass_transfer) {
  if (phase == 0 && !partitioning && !mass_transfer) return "no phase given";
  std::string out = "phase " + std::to_string(phase);
  if (phase == 0) out = "no phase given";
  for (const Choice& c : choices(Field::phase))
    if (c.code == phase) out = "phase " + std::string(c.text);
  if (phase == 3) return out + (partitioning ? ", partitioning" : ", no partitioning");
  if (partitioning && mass_transfer) return out + ", partitioning and mass transfer";
  if (partitioning) return out + ", partitioning, no mass transfer";
  if (mass_transfer) return out + ", mass transfer, no partitioning";
  return out + ", neither partitioning nor mass transfer";
}

Header readheader(const Cells& names, std::string_view file) {
  Header h;
  // One look-up per name: a header of many thousand columns is read at once.
  std::unordered_set<std::string_view> seen;
  // The set holds views, not copies, so names must stay unchanged while the loop runs.
  seen.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!seen.insert(names[i]).second)
      throw HeaderError(std::string(file) + ": the column " + quoted(names[i]) +
                        " appears twice in the header");
    Column c;
    c.name = names[i];
    // The first match decides the role: a field's own name, then a unit alias, then a spread
    // companion, then the three fixed names. A name that matches none keeps Column's default role
    // and raises no error.
    if (const auto f = findfield(c.name)) {
      c.role = Role::field;
      c.field = *f;
    } else if (const units::Alias* a = units::findalias(c.name)) {
      c.role = Role::field;
      // An alias must name a field that findfield knows, since the result is used without a test.
      c.field = *findfield(a->field);
      c.factor = a->factor;
    } else if (const auto s = uncertainty::findcompanion(c.name)) {
      c.role = Role::spread;
      c.field = s->field;
      c.spread = static_cast<std::uint8_t>(s->spread);
    } else if (c.name == "module") {
      c.role = Role::module;
    } else if (c.name == "partitioning") {
      c.role = Role::partitioning;
    } else if (c.name == "mass_transfer") {
      c.role = Role::mass_transfer;
    }
    // The set above catches only equal spellings; this catches one field given under two names.
    // Spread columns are exempt, as they stand beside the field they describe.
    if (c.role == Role::field) {
      if (h.fields.test(static_cast<std::size_t>(c.field)))
        throw HeaderError(std::string(file) + ": the columns of " + quoted(c.name) +
                          " give " + std::string(fieldname(c.field)) +
                          " twice (by its name and a unit alias): keep one");
      h.fields.set(static_cast<std::size_t>(c.field));
    }
    h.columns.push_back(std::move(c));
  }
  return h;
}

// The form for values that may not be negative, such as the spreads.
std::optional<double> readreal(std::string_view cell, std::string& why) {
  return readreal(cell, why, false);
}

// An empty cell reads as 0, so a caller for whom blank means "none" must test for it first. why is
// written only on failure.
std::optional<double> readreal(std::string_view cell, std::string& why, bool negative) {
  cell = trimmed(cell);
  if (cell.empty()) return 0.0;
  std::string_view digits = cell;
  if (digits.front() == '+') digits.remove_prefix(1);
  double v = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, ec] = std::from_chars(digits.data(), end, v);
  // from_chars reports numbers too small to hold in the same way as ones too large, so 1e-999 ends
  // here as well as 1e999.
  if (ec == std::errc::result_out_of_range) {
    why = quoted(cell) + " is beyond the range of numbers";
    return std::nullopt;
  }
  if (ec != std::errc() || stop != end) {
    why = quoted(cell) + " is not a number";
    if (const std::string point = decimalpoint(cell); !point.empty())
      why += ": the decimal point is '.', as in " + point;
    return std::nullopt;
  }
  // from_chars accepts "inf" and "nan" as numbers. A NaN would also pass the sign test below,
  // because every comparison with it is false.
  if (!std::isfinite(v)) {
    why = quoted(cell) + " is not a finite number";
    return std::nullopt;
  }
  if (v < 0 && !negative) {
    why = quoted(cell) + " is less than 0";
    return std::nullopt;
  }
  return v == 0 ? 0.0 : v;  // -0 is 0
}

std::string decktitle(std::string_view run_title) {
  std::string t = "TITLE> ";
  t.append(run_title);
  // The prefix takes 7 of the 72 characters, so 65 are left for the run title.
  if (t.size() > 72) t.resize(72);
  return t;
}

// The module stays unset and only the place and the error are filled, which is enough for
// evaluaterows to skip the row.
Scenario brokenrow(long row, const std::string& why, const RowSettings& s) {
  Scenario sc;
  sc.where = s.file + " row " + std::to_string(row);
  sc.error = sc.where + ": " + why;
  return sc;
}

// Problems are collected and not thrown, so one pass reports every bad cell of the row. The
// scenario comes back filled as far as its cells could be read, with sc.error set.
Scenario readrow(const Header& h, const Cells& cells, long row, const RowSettings& s) {
  Scenario sc;
  sc.where = s.file + " row " + std::to_string(row);
  sc.in.title = decktitle("");
  std::string error;
  const std::size_t n = cells.size();
  // A wrong count does not stop the reading: the loop runs over the columns that both sides have,
  // so their problems are reported too.
  if (n != h.columns.size())
    error = ": " + std::to_string(n) + (n == 1 ? " field" : " fields") + " where the header has " +
            std::to_string(h.columns.size());

  std::optional<Module> given;
  // Kept apart from given so that a misspelt module is not taken for an empty cell and quietly
  // routed by phase.
  bool badmodule = false;
  bool partitioning = false, masstransfer = false;
  std::string why;
  for (std::size_t i = 0; i < h.columns.size() && i < n; ++i) {
    const Column& c = h.columns[i];
    const std::string_view cell = cells[i];
    switch (c.role) {
      case Role::other: break;
      case Role::module: {
        const std::string_view name = trimmed(cell);
        if (name.empty()) break;
        given = findmodule(name);
        badmodule = !given;
        if (badmodule)
          addproblem(error, c.name,
                     quoted(cell) + " is not a module (MG23, MG26, MG20, MG17, MG31, MG29 or LAMINATE)");
        break;
      }
      case Role::spread: {
        // Tested before readreal, which would turn the blank into a spread of 0.
        if (trimmed(cell).empty()) break;
        if (const auto v = readreal(cell, why)) {
          // The spread columns of one field share a single entry, made by the first of them that
          // has a value; a later max column finds the entry that min made.
          auto at = std::find_if(sc.spreads.begin(), sc.spreads.end(),
                                 [&](const uncertainty::SpreadOf& s) { return s.field == c.field; });
          if (at == sc.spreads.end()) at = sc.spreads.insert(sc.spreads.end(), {.field = c.field});
          switch (static_cast<uncertainty::Spread>(c.spread)) {
            case uncertainty::Spread::gsd: at->gsd = *v; break;
            case uncertainty::Spread::min: at->min = *v; break;
            case uncertainty::Spread::max: at->max = *v; break;
            case uncertainty::Spread::sd: at->sd = *v; break;
          }
        } else {
          addproblem(error, c.name, why);
        }
        break;
      }
      case Role::partitioning:
      case Role::mass_transfer: {
        const auto yes = yesno(cell);
        if (!yes) addproblem(error, c.name, quoted(cell) + " is neither yes nor no");
        else (c.role == Role::partitioning ? partitioning : masstransfer) = *yes;
        break;
      }
      case Role::field: {
        // When the times come from the settings, this column is not even parsed, so text in it is
        // no error.
        if (c.field == Field::time_hours && s.times) break;
        // A layer's empty cell (or 0) makes no layer: a table of one-layer
        // rows and walls leaves the walls' columns empty in the others.
        const bool layer = layerof(c.field).has_value();
        switch (fieldkind(c.field)) {
          case Kind::text:
            // The run title keeps its surrounding blanks, unlike the other texts.
            if (c.field == Field::run_title) sc.in.title = decktitle(cell);
            else if (!layer || !trimmed(cell).empty()) settext(sc.in, c.field, trimmed(cell));
            break;
          case Kind::code:
            if (const auto code = choicecode(c.field, cell)) {
              if (!layer || *code != 0) setcode(sc.in, c.field, *code);
            } else {
              const std::string codes = codelist(c.field);
              addproblem(error, c.name,
                         quoted(cell) + (codes.empty() ? " is not a code from 0 to 99"
                                                       : " is not one of the choices: " + codes));
            }
            break;
          case Kind::real:
            // A blank where 0 is a value (a temperature) is none.
            if (fieldzeroisvalue(c.field) && trimmed(cell).empty()) break;
            if (const auto v = readreal(cell, why, fieldsigned(c.field))) {
              // The unit factor is applied after the checks, so a message quotes the cell as
              // typed, in the column's own unit.
              if (!layer || *v != 0) setreal(sc.in, c.field, *v * c.factor);
            } else {
              addproblem(error, c.name, why);
            }
            break;
        }
        break;
      }
    }
  }
  // The row's own module wins, then the settings' module, then layers, then the route. This waits
  // for the end of the loop because the phase and yes/no columns may stand in any order.
  if (given) {
    sc.module = given;
  } else if (!badmodule && s.module) {
    sc.module = *s.module;
  } else if (!badmodule && !sc.in.layers.empty()) {
    sc.module = Module::LAMINATE;  // layers given: a wall of them
    sc.route = "layers given";
  } else if (!badmodule) {
    // The route text is kept with the module to say which answers led to it.
    sc.module = s.route(sc.in.phase, partitioning, masstransfer);
    sc.route = routetext(sc.in.phase, partitioning, masstransfer);
  }
  // error already begins with its own separator, so it joins the row's place directly.
  if (!error.empty()) sc.error = sc.where + error;
  return sc;
}

}  // namespace korva::table

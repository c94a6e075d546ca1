// Verdicts, result columns and the two output formats.
#include "output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "views/listing/listing.h"

namespace korva::batch {

namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

// "column thickness", "columns phase_volume and surface_area", with a note
// on a column the file does not have (its cell then counts as 0).
std::string columnsof(const std::vector<Field>& fields, const Header& h) {
  std::vector<std::string> names;
  for (Field f : fields) {
    std::string n(fieldname(f));
    if (!h.has(f)) n += " (not in the file)";
    names.push_back(std::move(n));
  }
  return (names.size() == 1 ? "column " : "columns ") + joined(names);
}

// "line 4", "lines 2 and 4".
std::string linesof(const std::vector<int>& lines) {
  std::vector<std::string> names;
  for (int l : lines) names.push_back(std::to_string(l));
  return (names.size() == 1 ? "line " : "lines ") + joined(names);
}

// Where a condition lies, given the deck fields it concerns.
std::string place(const Outcome& o, Module m, const std::vector<Field>& fields) {
  if (fields.empty()) return o.scenario->where;
  if (o.scenario->deck) {
    std::vector<int> lines;
    for (Field f : fields)
      if (int l = deckline(m, f)) lines.push_back(l);
    return lines.empty() ? o.scenario->where : o.scenario->where + " " + linesof(lines);
  }
  return o.scenario->where + ", " + columnsof(fields, *o.header);
}

// An error report of the core ("MG26.INP line 11: the surface area ...")
// said of the row: its deck lines become the row's columns.
std::string errormessage(const Outcome& o, const Error& e) {
  const Module m = o.result->module;
  std::string_view what = e.message;
  const std::string deck = deckname(m);
  if (what.substr(0, deck.size() + 1) != deck + " ")
    return o.scenario->where + ": " + e.message;
  what.remove_prefix(deck.size() + 1);
  if (o.scenario->deck) return o.scenario->where + " " + std::string(what);
  std::vector<Field> fields;
  const auto layout = decklayout(m);
  for (int line : e.lines)
    if (line >= 1 && line <= static_cast<int>(layout.size()))
      fields.push_back(layout[static_cast<std::size_t>(line - 1)]);
  if (what.substr(0, 4) == "line") {
    if (const auto colon = what.find(": "); colon != std::string_view::npos)
      what.remove_prefix(colon + 2);
  }
  return place(o, m, fields) + ": " + std::string(what);
}

// The fields a stop message is about.
std::vector<Field> stopfields(Stop s) {
  switch (s) {
    case Stop::category: return {Field::polymer_type, Field::diffusivity};
    case Stop::stagnant: return {Field::phase, Field::water_velocity};
    case Stop::solid: return {Field::solid_type, Field::phase_diffusivity};
    case Stop::none: break;
  }
  return {};
}

// The stop message as the listing has it: its last block of lines, each
// trimmed, joined by single blanks.
std::string stoptext(const std::string& listing) {
  std::string_view l = listing;
  while (!l.empty() && (l.back() == '\n' || l.back() == '\r' || l.back() == ' ')) l.remove_suffix(1);
  const auto gap = l.rfind("\r\n\r\n");
  if (gap != std::string_view::npos) l.remove_prefix(gap + 4);
  std::string out;
  bool blank = true;
  for (char c : l) {
    const bool space = c == ' ' || c == '\r' || c == '\n';
    if (space && !blank) out += ' ';
    if (!space) out += c;
    blank = space;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Listings where the advice block takes the place of the result line.
bool advicereplacesresult(Module m) {
  return m == Module::MG23 || m == Module::MG31 || m == Module::MG29;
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

void judge(Outcome& o, const Engine& e) {
  o.printed = false;
  if (!o.scenario->error.empty() || !o.result) {
    o.status = Status::error;
    o.message = o.scenario->error;
    return;
  }
  const Result& r = *o.result;
  if (r.error) {
    o.status = Status::error;
    o.message = errormessage(o, *r.error);
    return;
  }
  if (r.stop != Stop::none) {
    o.status = Status::error;
    o.message = place(o, r.module, stopfields(r.stop)) + ": " +
                stoptext(e.listing(r.module, o.scenario->in, r));
    return;
  }
  o.status = r.fm.advice() ? Status::advice : Status::ok;
  o.printed = !(r.fm.advice() && advicereplacesresult(r.module));
  o.message.clear();
  if (r.fm.advice())
    o.message = "migration is very close to zero (<1.0E-04): increase exposure time, "
                "increase the migrant-polymer diffusion coefficient, or reduce polymer "
                "thickness";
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
  return fmttrim(fm);
}

double massperarea(double fm, const Inputs& in) {
  if (!(in.initial_concentration > 0) || !std::isfinite(fm)) return kNone;
  const double sides = in.sides == 2 ? 2.0 : 1.0;
  return fm * in.initial_concentration * in.thickness / sides * 1.0e5;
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
    return massperarea(o.result->fm.fm, o.scenario->in);
  }));
  for (std::size_t i = 0; i < opt.reach.size(); ++i)
    c.push_back({opt.reach[i], true, [i](const Outcome& o, Value& v) {
                   if (o.completed() && o.reach && i < o.reach->size()) v.number = (*o.reach)[i];
                 }});
  return c;
}

void appendnumber(std::string& out, double v) {
  if (!std::isfinite(v)) return;
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec == std::errc()) out.append(buf, end);
}

void appendcsv(std::string& out, std::string_view text) {
  const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
    return c == ',' || c == '"' || c == '\r' || c == '\n';
  });
  if (plain) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

void appendjson(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7f) {
          out += "\\u00";
          out += hex[u >> 4];
          out += hex[u & 15];
        } else if (u < 0x80) {
          out += c;
        } else if (const std::size_t n = utf8length(text, i)) {
          out.append(text.substr(i, n));
          i += n - 1;
        } else {
          out += "\\ufffd";  // JSON text is Unicode: a byte that is no UTF-8 cannot stand
        }
    }
  }
  out += '"';
}

Writer::Writer(Format f, std::vector<std::string> inputs, std::vector<ResultColumn> results)
    : format_(f), inputs_(std::move(inputs)), results_(std::move(results)) {
  for (const auto& n : inputs_) {
    std::string k;
    appendjson(k, n);
    jsonkeys_.push_back(k + ":");
  }
  for (const auto& c : results_) {
    std::string k;
    appendjson(k, c.name);
    jsonkeys_.push_back(k + ":");
  }
}

void Writer::header(std::string& out) const {
  if (format_ != Format::csv) return;
  bool first = true;
  for (const auto& n : inputs_) {
    if (!first) out += ',';
    first = false;
    appendcsv(out, n);
  }
  for (const auto& c : results_) {
    if (!first) out += ',';
    first = false;
    appendcsv(out, c.name);
  }
  out += '\n';
}

void Writer::row(std::string& out, std::span<const Cell> cells, const Outcome& o) const {
  const bool csv = format_ == Format::csv;
  std::size_t k = 0;
  out += csv ? "" : "{";
  for (std::size_t i = 0; i < inputs_.size(); ++i, ++k) {
    if (k > 0) out += ',';
    const Cell c = i < cells.size() ? cells[i] : Cell{};
    if (csv) {
      appendcsv(out, c.text);
    } else {
      out += jsonkeys_[k];
      if (c.present) appendjson(out, c.text);
      else out += "null";
    }
  }
  Value v;
  for (const ResultColumn& c : results_) {
    if (k > 0) out += ',';
    v.number = kNone;
    v.text.clear();
    c.value(o, v);
    if (!csv) out += jsonkeys_[k];
    ++k;
    if (c.number) {
      const std::size_t before = out.size();
      appendnumber(out, v.number);
      if (!csv && out.size() == before) out += "null";
    } else if (csv) {
      appendcsv(out, v.text);
    } else if (v.text.empty()) {
      out += "null";
    } else {
      appendjson(out, v.text);
    }
  }
  out += csv ? "\n" : "}\n";
}

}  // namespace korva::batch

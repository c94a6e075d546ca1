// The two output formats of the table.
#include "output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace korva::batch {

// Adding nothing is the signal for "no value": row compares the length of out before and after the
// call to decide on a JSON null, and a CSV cell just stays empty.
void appendnumber(std::string& out, double v) {
  if (!std::isfinite(v)) return;
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // 32 are enough.
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec == std::errc()) out.append(buf, end);
}

// Quotes only where needed, doubling inner quotes: a,"b becomes "a,""b", while plain text is
// copied as it is.
void appendcsv(std::string& out, std::string_view text) {
  // The bytes that make a field quoted, by a table look-up per byte.
  static constexpr auto kQuoted = [] {
    std::array<bool, 256> t{};
    t[','] = t['"'] = t['\r'] = t['\n'] = true;
    return t;
  }();
  bool plain = true;
  // The cast matters where char is signed: a byte from 0x80 up would otherwise be a negative
  // index.
  for (const char c : text) plain &= !kQuoted[static_cast<unsigned char>(c)];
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

// i must be below s.size(), as s[i] is read unchecked. An ASCII byte gives 0 too, so callers test
// for < 0x80 first.
std::size_t utf8length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t n = 0;
  // The range narrows after four lead bytes: E0 and F0 to refuse overlong forms, ED to refuse
  // surrogates, F4 to stay within U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  // The length test must come first, as it keeps b(i + 1) inside the text: E2 82 at the very end
  // needs three bytes and gives 0.
  if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

// Replaces byte by byte: E2 82 followed by A gives two U+FFFD, then A.
std::string utf8text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      out += text[i];
    } else if (const std::size_t n = utf8length(text, i)) {
      out.append(text.substr(i, n));
      // The loop's own ++i steps over the sequence's last byte.
      i += n - 1;
    } else {
      out += "\uFFFD";
    }
  }
  return out;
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

Writer::Writer(Format f, std::vector<std::string> inputs, std::vector<ResultColumn> results,
               std::vector<std::string> numbers)
    : format_(f), inputs_(std::move(inputs)), results_(std::move(results)),
      numbers_(std::move(numbers)) {
  // The loops read the members, since the parameters have been moved from. The keys' order
  // (inputs, results, numbers) must match the order in which row counts its columns.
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
  for (const auto& n : numbers_) {
    std::string k;
    appendjson(k, n);
    jsonkeys_.push_back(k + ":");
  }
}

void Writer::header(std::string& out) const {
  if (format_ != Format::csv) return;
  // One flag serves all three groups, so the commas stay right when a group is empty.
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
  for (const auto& n : numbers_) {
    if (!first) out += ',';
    first = false;
    appendcsv(out, n);
  }
  out += '\n';
}

void Writer::row(std::string& out, std::span<const Cell> cells, const Outcome& o,
                 std::span<const double> numbers, std::span<const std::string_view> joined) const {
  const bool csv = format_ == Format::csv;
  // k counts columns across the three groups: it picks the JSON key and tells whether a comma is
  // due.
  std::size_t k = 0;
  out += csv ? "" : "{";
  if (csv && !joined.empty()) {
    for (std::size_t i = 0; i < joined.size(); ++i) {
      if (i > 0) out += ',';
      out += joined[i];
    }
    // A piece may hold several cells, so k jumps to the number of input columns, not of pieces:
    // three inputs in two pieces give 3, and the loop below is skipped.
    k = inputs_.size();
  }
  for (std::size_t i = k; i < inputs_.size(); ++i, ++k) {
    if (k > 0) out += ',';
    // A row with too few cells is filled up with absent ones: empty in CSV, null in JSON, where a
    // present but empty cell is "".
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
    // v is shared by the columns, so it is reset each time; otherwise a column that sets nothing
    // would show the previous one's value.
    v.number = kNone;
    v.text.clear();
    c.value(o, v);
    if (!csv) out += jsonkeys_[k];
    ++k;
    if (c.number) {
      // Measured after the key is written, so that only the number itself can change the length.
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
  for (std::size_t i = 0; i < numbers_.size(); ++i, ++k) {
    if (k > 0) out += ',';
    if (!csv) out += jsonkeys_[k];
    const std::size_t before = out.size();
    if (i < numbers.size()) appendnumber(out, numbers[i]);
    if (!csv && out.size() == before) out += "null";
  }
  out += csv ? "\n" : "}\n";
}

}  // namespace korva::batch

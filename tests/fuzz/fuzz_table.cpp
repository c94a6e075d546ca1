// libFuzzer target: any bytes as a CSV file through korva-batch's record
// reader, header and row reader, and its CSV and JSON Lines writers. The
// first byte picks the separator (found in the header row, or given) and
// how many records are asked for at a time; the rest is the file. A crash,
// a sanitizer finding, an exception that escapes, or any of these is a
// failure:
//   rows numbered out of order;
//   a record's fields that, written back quoted, do not split into the same
//     fields, or that libcsv alone would split otherwise (a record without
//     quoting is split without it);
//   a row read without error that has no module, a message that does not
//     begin with the row's place;
//   an output row that is not one CSV record of the table's width, or a
//     JSON line that is not UTF-8 throughout.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "csvread.h"
#include "evaluation/core.h"
#include "inputfiles.h"
#include "output.h"

namespace {

using namespace korva;
using namespace korva::batch;

void check(bool ok) {
  if (!ok) std::abort();
}

bool wellformedutf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) < 0x80) continue;
    const std::size_t n = utf8length(s, i);
    if (n == 0) return false;
    i += n - 1;
  }
  return true;
}

// Every field quoted, quotes doubled: the one form that always reads back.
std::string quotedrecord(const Fields& f, char delimiter) {
  std::string out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (i > 0) out += delimiter;
    out += '"';
    for (char c : f[i]) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

std::vector<std::string> fieldsof(const Fields& f) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < f.size(); ++i) out.emplace_back(f[i]);
  return out;
}

// The output rows (CSV) as records: each one record of `width` fields.
void checkcsv(const std::string& out, std::size_t width, std::size_t rows) {
  RecordReader reader(std::make_unique<MemorySource>(out), "output");
  FieldReader split;
  RawRecords r;
  Fields f;
  std::string why;
  while (reader.read(r, 64)) {
  }
  check(r.size() == rows);
  for (std::size_t i = 0; i < r.size(); ++i) {
    check(split.split(r.text(i), f, why));
    check(f.size() == width);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t how = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  static constexpr char kGiven[] = {0, ',', ';', '\t'};
  const char given = kGiven[how & 3];
  const std::size_t most = 1 + (how >> 2 & 7);

  RecordReader reader(std::make_unique<MemorySource>(text), "f.csv");
  RawRecords records;
  try {
    if (!reader.read(records, 1) || records.toolong(0)) return 0;
  } catch (const ReadError&) {
    return 0;
  }
  const char delimiter = given ? given : finddelimiter(records.text(0));
  FieldReader split(delimiter), slow(delimiter, false);
  Fields names;
  std::string why;
  if (!split.split(records.text(0), names, why)) return 0;
  Header header;
  try {
    header = readheader(names, "f.csv");
  } catch (const table::HeaderError&) {
    return 0;
  }
  std::vector<std::string> columns;
  for (const Column& c : header.columns) {
    columns.push_back(c.name);
    if (!knowncolumn(c.name)) (void)nearfield(c.name);
  }
  const Writer csv(Format::csv, columns, resultcolumns({}));
  const Writer json(Format::json, columns, resultcolumns({}));
  const RowSettings settings{"f.csv", std::nullopt, (how & 0x80) != 0, routemodule};

  long last = records.row(0);
  check(last == 1);
  std::string csvout, jsonout;
  std::size_t rows = 0;
  Fields fields, again;
  std::vector<Cell> cells(columns.size());
  for (;;) {
    records.clear();
    try {
      if (!reader.read(records, most)) break;
    } catch (const ReadError&) {
      break;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
      check(records.row(i) == last + 1);
      last = records.row(i);
      Scenario sc;
      const bool ok = !records.toolong(i) && split.split(records.text(i), fields, why);
      if (!records.toolong(i)) {
        std::string whyslow;
        const bool slowok = slow.split(records.text(i), again, whyslow);
        check(slowok == ok);
        if (ok) check(fieldsof(again) == fieldsof(fields));
      }
      if (ok) {
        check(split.split(quotedrecord(fields, delimiter), again, why));
        check(fieldsof(again) == fieldsof(fields));
        if (blankrecord(fields)) continue;
        sc = readrow(header, fields, last, settings);
      } else {
        sc = brokenrow(last, records.toolong(i) ? toolongtext() : why, settings);
      }
      const std::string where = "f.csv row " + std::to_string(last);
      check(sc.where == where);
      check(sc.error.empty() ? sc.module.has_value() : sc.error.rfind(where, 0) == 0);
      for (std::size_t c = 0; c < cells.size(); ++c)
        cells[c] = ok && c < fields.size() ? Cell{fields[c], true} : Cell{};
      Outcome o;
      o.scenario = &sc;
      o.present = &header.fields;
      judge(o);
      check(o.status == table::Status::error);  // nothing was evaluated
      csv.row(csvout, cells, o);
      json.row(jsonout, cells, o);
      ++rows;
    }
  }
  checkcsv(csvout, columns.size() + csv.results().size(), rows);
  check(wellformedutf8(jsonout));
  check(static_cast<std::size_t>(std::count(jsonout.begin(), jsonout.end(), '\n')) == rows);
  return 0;
}

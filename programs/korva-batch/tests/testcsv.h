// Test support: records from CSV text, and rows read from them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "csvread.h"
#include "evaluation/core.h"
#include "views/table/rows.h"

namespace korva::batch::testing {

// The fields of each record of text.
inline std::vector<Fields> records(const std::string& text) {
  std::vector<Fields> out;
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (!f) {
    ADD_FAILURE() << "fmemopen";
    return out;
  }
  {
    RecordReader reader(f, "t.csv");
    FieldReader split;
    RawRecords r;
    std::string why;
    while (reader.read(r, 1000)) {
    }
    for (std::size_t i = 0; i < r.size(); ++i) {
      out.emplace_back();
      if (!split.split(r.text(i), out.back(), why)) ADD_FAILURE() << why;
    }
  }
  std::fclose(f);
  return out;
}

inline RowSettings settings() {
  RowSettings s;
  s.file = "t.csv";
  s.route = routemodule;
  return s;
}

// The scenario of the first row under a header.
inline Scenario firstrow(const std::string& header, const std::string& row,
                         const RowSettings& s = settings()) {
  const auto r = records(header + "\n" + row + "\n");
  const Header h = readheader(r.at(0), "t.csv");
  return readrow(h, r.at(1), 2, s);
}

}  // namespace korva::batch::testing

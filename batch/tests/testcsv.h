// Test support: records from CSV text, and rows read from them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "csvread.h"
#include "mg23engine.h"
#include "rows.h"

namespace korva::batch::testing {

inline Records records(const std::string& text) {
  Records r;
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (!f) {
    ADD_FAILURE() << "fmemopen";
    return r;
  }
  {
    CsvReader reader(f, "t.csv");
    while (reader.read(r, 1000)) {
    }
  }
  std::fclose(f);
  return r;
}

inline RowSettings settings() {
  RowSettings s;
  s.file = "t.csv";
  s.route = route;
  return s;
}

// The scenario of the first row under a header.
inline Scenario firstrow(const std::string& header, const std::string& row,
                         const RowSettings& s = settings()) {
  const Records r = records(header + "\n" + row + "\n");
  const Header h = readheader(r, 0, "t.csv");
  return readrow(h, r, 1, s);
}

}  // namespace korva::batch::testing

// korva-batch's row path: finding records, splitting one into fields,
// reading it as a scenario, and the whole row (split, read, evaluate,
// verdict, CSV text) for random scenarios of each module.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../programs/korva-batch/tests/scenarios.h"
#include "evaluation/core.h"
#include "csvread.h"
#include "output.h"
#include "views/table/rows.h"

namespace {

using namespace korva;
using namespace korva::batch;

// Random rows of one module (or of all), as a CSV file's text.
std::string table(std::optional<Module> m, int n) {
  // A fixed seed, so runs can be compared on the same rows.
  testing::ScenarioMaker maker(7);
  std::string csv = maker.header();
  for (int i = 0; i < n; ++i) csv += maker.row(m ? maker.make(*m) : maker.make());
  return csv;
}

RawRecords records(const std::string& csv) {
  // The stream is opened for reading only, so casting const away does not lead to writes into the
  // text.
  std::FILE* f = fmemopen(const_cast<char*>(csv.data()), csv.size(), "rb");
  RawRecords r;
  {
    // The reader holds f without closing it, so it lives in an inner scope that ends before
    // fclose.
    RecordReader reader(f, "bench.csv");
    while (reader.read(r, 1 << 20)) {
    }
  }
  std::fclose(f);
  return r;
}

void BM_FindRecords(benchmark::State& st) {
  const std::string csv = table(std::nullopt, 20000);
  for (auto _ : st) {
    // Each iteration needs a new stream and reader, because the last ones stand at the end of the
    // text. Their setup is part of the time measured.
    std::FILE* f = fmemopen(const_cast<char*>(csv.data()), csv.size(), "rb");
    RawRecords r;
    RecordReader reader(f, "bench.csv");
    while (reader.read(r, 512)) r.clear();
    std::fclose(f);
  }
  // Each iteration goes through the whole text once, so the bytes are iterations times its size.
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * csv.size()));
}
BENCHMARK(BM_FindRecords);

void BM_SplitAndRead(benchmark::State& st) {  // one row of 33 cells
  const RawRecords r = records(table(std::nullopt, 1000));
  FieldReader split;
  Fields fields;
  std::string why;
  // Record 0 is the header: it is split and read once, outside the timed loop, and the rows are
  // then matched against it.
  split.split(r.text(0), fields, why);
  const Header h = readheader(fields, "bench.csv");
  RowSettings s{"bench.csv", std::nullopt, false, routemodule};
  std::size_t i = 1;
  for (auto _ : st) {
    split.split(r.text(i), fields, why);
    benchmark::DoNotOptimize(readrow(h, fields, static_cast<long>(i), s));
    // Wraps to 1, not 0, so that the header is never read as a row. With 1001 records, i runs from
    // 1 to 1000 and starts again.
    if (++i == r.size()) i = 1;
  }
}
BENCHMARK(BM_SplitAndRead);

// The whole row path, per module (-1: all mixed, as the speed figures).
void BM_Row(benchmark::State& st) {
  // A negative argument gives no module, which makes table() mix them; 0 to 5 are indexes into
  // kModules.
  const std::optional<Module> m =
      st.range(0) < 0 ? std::nullopt : std::optional(kModules[static_cast<std::size_t>(st.range(0))]);
  const RawRecords r = records(table(m, 2000));
  FieldReader split;
  Fields fields;
  std::string why, out;
  split.split(r.text(0), fields, why);
  const Header h = readheader(fields, "bench.csv");
  std::vector<std::string> names;
  for (const Column& c : h.columns) names.push_back(c.name);
  const Writer w(Format::csv, names, resultcolumns({}));
  std::vector<Cell> cells(names.size());
  RowSettings s{"bench.csv", std::nullopt, false, routemodule};
  std::size_t i = 1;
  for (auto _ : st) {
    split.split(r.text(i), fields, why);
    const Scenario sc = readrow(h, fields, static_cast<long>(i), s);
    // Goes by the header's column count, so each row must have at least as many fields as the
    // header.
    for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = {fields[c], true};
    Result res;
    // Holds pointers to sc and res, so all three are made anew for each row and used before the
    // iteration ends.
    Outcome o;
    o.scenario = &sc;
    o.present = &h.fields;
    // A row in error is not evaluated and leaves the result unset, but it is still judged and
    // written, so its cost counts in the figure.
    if (sc.error.empty()) {
      res = evaluate(*sc.module, sc.in);
      o.result = &res;
    }
    judge(o);
    // row() is given the same string each time; emptying it first keeps the output from piling up
    // over the iterations.
    out.clear();
    w.row(out, cells, o);
    benchmark::DoNotOptimize(out.data());
    if (++i == r.size()) i = 1;
  }
  st.SetLabel(m ? std::string(modulename(*m)) : "mixed");
}
BENCHMARK(BM_Row)->DenseRange(-1, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

#!/usr/bin/env bash
# make fuzz: builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for FUZZ_SECONDS
# (default 60): the deck target on a seed corpus of every golden deck, each
# behind the byte that names its module; the table target on korva-batch's
# example table and the CSV forms its tests read (semicolons, tabs, quotes,
# rows of empty cells), each behind the byte that picks the separator.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVA_SANITIZE=ON -DKORVA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_deck fuzz_table
corpus=build-fuzz/fuzz/corpus
mkdir -p "$corpus"
index=0
for m in MG23 MG26 MG20 MG17 MG31 MG29; do
  dir=lib/models/$(echo "$m" | tr 'A-Z' 'a-z')/tests/golden
  for deck in "$dir"/*.INP; do
    [ -e "$deck" ] || continue
    out="$corpus/seed-$m-$(basename "$deck" .INP)"
    { printf "\\$(printf '%03o' "$index")"; cat "$deck"; } >"$out"
  done
  index=$((index + 1))
done
tables=build-fuzz/fuzz/tables
mkdir -p "$tables"
example=programs/korva-batch/examples/curves.csv
{ printf '\000'; cat "$example"; } >"$tables/seed-example"
{ printf '\000'; tr ',' ';' <"$example"; } >"$tables/seed-semicolons"
{ printf '\003'; tr ',' '\t' <"$example"; } >"$tables/seed-tabs"
printf '\000id,thickness,"a ""q"", b",sides\r\nx,"0,1",2,two sides\r\n,,,\r\n"multi\nline",1e-9,,1\n' \
  >"$tables/seed-quotes"
printf '\204\xEF\xBB\xBFDiffusivity;C0;module;phase;partitioning\n1e-9;0,01;MG26;water;yes\n;;;;\n' \
  >"$tables/seed-spreadsheet"
# A finding (crash-*, leak-*, timeout-*) lands in build-fuzz/fuzz and fails
# the run; the table target runs after the deck target has passed.
cd build-fuzz/fuzz
./fuzz_deck -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -print_final_stats=1 corpus
exec ./fuzz_table -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -print_final_stats=1 tables

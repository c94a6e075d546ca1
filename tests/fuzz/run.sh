#!/usr/bin/env bash
# make fuzz: builds the fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz and runs it for FUZZ_SECONDS
# (default 60) on a seed corpus of every golden deck, each behind the byte
# that names its module.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVA_SANITIZE=ON -DKORVA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_deck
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
# A finding (crash-*, leak-*, timeout-*) lands in build-fuzz/fuzz and fails
# the run.
cd build-fuzz/fuzz
exec ./fuzz_deck -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -print_final_stats=1 corpus

#!/usr/bin/env bash
# optional_test.sh CMAKE SOURCE CXX: with every optional library hidden
# (CLI11, pybind11, Google Benchmark, GoogleTest with BUILD_TESTING=OFF), a
# scratch configure still succeeds, still has korva and the six modules to
# build, and says in one line each what it left out, the same lines in
# left-out.txt. (Configure only: building it all again would double the
# test time; the build without them is checked by hand.)
set -euo pipefail
cmake=$1
source=$2
cxx=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$cmake" -G "Unix Makefiles" -S "$source" -B "$scratch" -DCMAKE_CXX_COMPILER="$cxx" -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; exit 1; }

expected="Left out: korva-batch: CLI11 not found (Debian: libcli11-dev)
Left out: the Python package korva: pybind11 not found (Debian: pybind11-dev)
Left out: the benchmarks (make bench): Google Benchmark not found (Debian: libbenchmark-dev)"
said=$(sed -n 's/^-- \(Left out: .*\)/\1/p' "$scratch/configure.log")
[[ $said == "$expected" ]] || { echo "configure said:"$'\n'"$said"$'\n'"expected:"$'\n'"$expected" >&2; exit 1; }
[[ $(cat "$scratch/left-out.txt") == "$expected" ]] \
  || { echo "left-out.txt:"; cat "$scratch/left-out.txt"; exit 1; } >&2

targets=$("$cmake" --build "$scratch" --target help)
for target in korva MG23 MG26 MG20 MG17 MG31 MG29; do
  grep -qx "\.\.\. $target" <<<"$targets" || { echo "no target $target" >&2; exit 1; }
done
for target in korva-batch korva_python korva_e2e_test; do
  ! grep -qx "\.\.\. $target" <<<"$targets" || { echo "target $target is there" >&2; exit 1; }
done
echo "optional_test.sh: configured without the optional libraries, and said what it left out"

#!/usr/bin/env bash
# check.sh [--without=PART]... PREFIX PYTHONDIR: what an install under PREFIX
# (a staged install or an unpacked .deb) must hold, run from there:
#   bin/korva a link that resolves to lib/korva/korva, beside the six modules;
#   each module, run in a scratch folder on one of its golden decks, writes
#   the golden listing byte for byte;
#   bin/korva-batch --version answers with the project's version;
#   the Python package imports from PYTHONDIR (and from nowhere else) and has
#   the same version;
#   both man pages are there.
# A PART left out of the build (korva-batch, python, korva-batch.1) is not
# looked for.
set -euo pipefail
without=" "
while [[ $1 == --without=* ]]; do
  without+="${1#--without=} "
  shift
done
has() { [[ $without != *" $1 "* ]]; }
prefix=$(cd "$1" && pwd)
pydir=$2
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check.sh: $*" >&2; exit 1; }

[[ -L $prefix/bin/korva ]] || fail "bin/korva is not a link"
[[ $(readlink -f "$prefix/bin/korva") == "$(readlink -f "$prefix/lib/korva/korva")" ]] \
  || fail "bin/korva leads to $(readlink -f "$prefix/bin/korva"), not lib/korva/korva"

for module in MG23 MG26 MG20 MG17 MG31 MG29; do
  program=$prefix/lib/korva/$module
  [[ -x $program ]] || fail "no $program"
  golden=$source/lib/models/${module,,}/tests/golden
  deck=$(ls "$golden"/*.INP | head -1)
  mkdir "$work/$module"
  cp "$deck" "$work/$module/$module.INP"
  (cd "$work/$module" && "$program")
  cmp "$work/$module/$module.LIS" "${deck%.INP}.LIS" \
    || fail "$module on $(basename "$deck") differs from its golden listing"
done

version=$(sed -n 's/^project(korva VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
if has korva-batch; then
  [[ $("$prefix/bin/korva-batch" --version) == "$version" ]] \
    || fail "korva-batch --version: $("$prefix/bin/korva-batch" --version), not $version"
fi

# No bytecode left in the tree under test; the package must come from pydir.
if has python; then
found=$(cd "$work" && PYTHONPATH=$pydir PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c \
  'import korva; print(korva.__file__); print(korva.__version__)')
[[ $(sed -n 1p <<<"$found") == "$pydir"/korva/* ]] \
  || fail "korva imported from $(sed -n 1p <<<"$found"), not $pydir"
[[ $(sed -n 2p <<<"$found") == "$version" ]] \
  || fail "the Python package is version $(sed -n 2p <<<"$found"), not $version"
fi

pages=(korva.1)
has korva-batch && has korva-batch.1 && pages+=(korva-batch.1)
for page in "${pages[@]}"; do
  [[ -s $prefix/share/man/man1/$page ]] || fail "no man page $page"
done
left=${without# }
left=${left% }
echo "check.sh: $prefix holds korva $version and what was built${left:+ (not looked for: $left)}"

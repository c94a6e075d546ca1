#!/usr/bin/env bash
# install_test.sh CMAKE BUILD [--without=PART]...: the build installed into a
# scratch prefix (the install component "korva", so that the manifest of a
# real install, install_manifest.txt, stays as it is) holds and runs what
# check.sh asks; the uninstall script then takes away every file and link it
# installed and every folder it made, and nothing that was there before.
set -euo pipefail
cmake=$1
build=$2
shift 2
without=()
for arg in "$@"; do [[ -n $arg ]] && without+=("$arg"); done
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A prefix the install makes itself, and one folder of which (share) was
# there before: uninstall takes away what the install made, and that alone.
prefix=$scratch/prefix
mkdir -p "$prefix/share"

"$cmake" --install "$build" --prefix "$prefix" --component korva >/dev/null
pydir=$(ls -d "$prefix"/lib/python3*/dist-packages 2>/dev/null || echo "$prefix/no-python")
"$here/check.sh" ${without[@]+"${without[@]}"} "$prefix" "$pydir"

manifest=$build/install_manifest_korva.txt
outside=$(grep -v "^$prefix/" "$manifest" | grep -vx "$prefix/" || true)
[[ -z $outside ]] || { echo "installed outside the prefix: $outside" >&2; exit 1; }
# What Python may write beside the package when it is imported.
if [[ -d $pydir/korva ]]; then
  mkdir -p "$pydir/korva/__pycache__"
  touch "$pydir/korva/__pycache__/__init__.cpython-3.pyc"
fi
"$cmake" -P "$here/../../cmake/uninstall.cmake" "$manifest" >/dev/null
left=$(find "$scratch" -mindepth 1)
[[ $left == "$prefix"$'\n'"$prefix/share" ]] || { echo "after uninstall, not as before: $left" >&2; exit 1; }
echo "install_test.sh: installed, checked and uninstalled under a scratch prefix"

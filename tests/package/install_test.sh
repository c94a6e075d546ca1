#!/usr/bin/env bash
# install_test.sh CMAKE BUILD [--without=PART]...: the build installed into a scratch prefix
# (the install component "korva", so the build's install_manifest.txt of a
# real install stays as it is) holds and runs what check.sh asks; the
# uninstall script then takes away every file and link it installed.
set -euo pipefail
cmake=$1
build=$2
shift 2
without=()
for arg in "$@"; do [[ -n $arg ]] && without+=("$arg"); done
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" --component korva >/dev/null
pydir=$(ls -d "$prefix"/lib/python3*/dist-packages 2>/dev/null || echo "$prefix/no-python")
"$here/check.sh" ${without[@]+"${without[@]}"} "$prefix" "$pydir"

manifest=$build/install_manifest_korva.txt
outside=$(grep -v "^$prefix/" "$manifest" || true)
[[ -z $outside ]] || { echo "installed outside the prefix: $outside" >&2; exit 1; }
# What Python may write beside the package when it is imported.
mkdir -p "$pydir/korva/__pycache__"
touch "$pydir/korva/__pycache__/__init__.cpython-3.pyc"
"$cmake" -P "$here/../../cmake/uninstall.cmake" "$manifest" >/dev/null
left=$(find "$prefix" ! -type d)
[[ -z $left ]] || { echo "left behind after uninstall: $left" >&2; exit 1; }
[[ ! -e $prefix/lib/korva && ! -e $pydir/korva ]] \
  || { echo "korva's own folders left behind" >&2; exit 1; }
echo "install_test.sh: installed, checked and uninstalled under a scratch prefix"

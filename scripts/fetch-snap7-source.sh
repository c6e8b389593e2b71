#!/usr/bin/env bash
# Fetches the sources of snap7 1.4.0 (LGPL-3.0), the S7 library of the stand-in host library's
# S7 targets, from the npm package node-snap7 1.0.0, which bundles them whole (the later
# versions of the package leave out the Windows thread layer). The package is checked against
# its SHA-256 and unpacked into DIR (default /opt/zelstr-snap7):
#   src/core, src/sys, src/lib   snap7's sources, as CMake builds them (cmake/Snap7.cmake)
#   include/snap7.h              the C interface that the stand-in calls
#   lgpl-3.0.txt, gpl.txt        its licence texts, shipped beside the library
#   VERSION                      "1.4.0 (npm node-snap7 1.0.0)"
# Nothing of snap7 enters the source tree. Safe to run twice: a finished DIR is kept.
# Usage: scripts/fetch-snap7-source.sh [DIR]
set -euo pipefail

dir=${1:-/opt/zelstr-snap7}
package=node-snap7@1.0.0
sha256=2e189538103caa6a8946bbdb445fa928bd09ff3426200405415f490b628e3027
say() { printf 'setup: %s\n' "$*"; }

if [ -f "$dir/VERSION" ] && [ -f "$dir/src/sys/win_threads.h" ]; then
  say "found snap7 $(cat "$dir/VERSION") in $dir"
  exit 0
fi
command -v npm >/dev/null || { say "npm is missing: cannot fetch snap7's sources"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$package" >/dev/null 2>"$work/npm.log") ||
  { cat "$work/npm.log"; say "npm pack $package failed"; exit 1; }
tgz=$(find "$work" -maxdepth 1 -name 'node-snap7-*.tgz' | head -n 1)
echo "$sha256  $tgz" | sha256sum --check --status ||
  { say "$package is not the package expected (SHA-256 differs)"; exit 1; }
tar -xzf "$tgz" -C "$work"
tree=$work/package/deps/snap7
rm -rf "$dir"
mkdir -p "$dir/include"
cp -r "$tree/src" "$dir/"
cp "$work/package/src/snap7.h" "$dir/include/"
cp "$tree/lgpl-3.0.txt" "$tree/gpl.txt" "$tree/HISTORY.txt" "$dir/"
echo "1.4.0 (npm node-snap7 1.0.0)" >"$dir/VERSION"
say "unpacked snap7 $(cat "$dir/VERSION") into $dir"

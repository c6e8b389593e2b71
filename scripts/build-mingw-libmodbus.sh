#!/usr/bin/env bash
# Cross-builds libmodbus for 32-bit Windows from Debian's own source package, as root:
# adds deb-src entries beside the machine's deb entries, fetches the source package with
# apt-get source (Debian's patches applied), builds it with mingw-w64 (i686) as a DLL and
# installs it into PREFIX (default /opt/zelstr-libmodbus-i686):
#   bin/libmodbus-5.dll        the DLL that the Windows stand-in host library loads
#   lib/libmodbus.dll.a        its import library
#   include/modbus/            the headers
#   share/doc/libmodbus/       COPYING.LESSER (LGPL 2.1) and VERSION (Debian's version)
# Nothing of libmodbus enters the source tree. Safe to run twice: a finished PREFIX is kept.
# Usage: scripts/build-mingw-libmodbus.sh [PREFIX]
set -euo pipefail

prefix=${1:-/opt/zelstr-libmodbus-i686}
say() { printf 'setup: %s\n' "$*"; }

if [ -f "$prefix/bin/libmodbus-5.dll" ] && [ -f "$prefix/share/doc/libmodbus/VERSION" ]; then
  say "found libmodbus $(cat "$prefix/share/doc/libmodbus/VERSION") for i686-w64-mingw32 in $prefix"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
apt_quiet() { apt-get -y -q -o Dpkg::Use-Pty=0 "$@" >/dev/null; }

# Source entries for the suites the machine installs from.
src=/etc/apt/sources.list.d/zelstr-deb-src.sources
if [ ! -f "$src" ]; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$src"
  elif [ -f /etc/apt/sources.list ]; then
    src=/etc/apt/sources.list.d/zelstr-deb-src.list
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$src"
  fi
  [ -s "$src" ] || { say "no Debian source entry found: cannot fetch libmodbus's source"; exit 1; }
  say "added deb-src entries ($src)"
fi
apt_quiet update

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -q libmodbus >/dev/null 2>&1) ||
  { say "apt-get source libmodbus failed"; exit 1; }
tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libmodbus-*' | head -n 1)
version=$(cd "$tree" && dpkg-parsechangelog -S Version)
say "building libmodbus $version for i686-w64-mingw32"
log=$work/build.log
if ! (
  cd "$tree"
  [ -x configure ] || autoreconf -fi
  ./configure --host=i686-w64-mingw32 --prefix="$prefix" --enable-shared --disable-static \
    --without-documentation --disable-tests
  make -j"$(nproc)" -C src
  rm -rf "$prefix"
  make -C src install
) >"$log" 2>&1; then
  tail -n 30 "$log"
  say "building libmodbus for i686-w64-mingw32 failed"
  exit 1
fi
mkdir -p "$prefix/share/doc/libmodbus"
cp "$tree/COPYING.LESSER" "$prefix/share/doc/libmodbus/"
echo "$version" >"$prefix/share/doc/libmodbus/VERSION"
say "installed libmodbus $version for i686-w64-mingw32 in $prefix"

#!/usr/bin/env bash
# Installs and sets up what the 32-bit legs need on a Debian bookworm machine, as root:
#   linux32  g++-multilib and qemu-user (qemu-i386 runs the -m32 tests)
#   win32    g++-mingw-w64-i686 and binutils (the DLL, its import library, the PE check)
#   wine32   wine and wine32:i386, run through a newer static qemu-i386 registered with
#            binfmt_misc, because this kernel cannot execute 32-bit code itself
#   fuzz     clang's runtime libraries (libFuzzer and the sanitizers)
#   format   clang-format-14, which checks every source against .clang-format
#   modbus   libmodbus-dev (live targets in the stand-in), and for their tests pymodbus's
#            server (python3-pymodbus, python3-serial-asyncio) and the client mbpoll; for the
#            Windows legs libmodbus cross-built from Debian's source package
#            (scripts/build-mingw-libmodbus.sh, with dpkg-dev, autoconf, automake, libtool)
#   model    the word lists that zelhost's plausibility model is derived from, so that a test
#            derives it again and compares it with the tables in host/zelhost/model/
#   report   chromium, which opens zelhost's HTML reports headless in their tests
#   s7       snap7's sources from npm (scripts/fetch-snap7-source.sh; npm installed if missing)
#            and nodes7, an S7 client that reads the S7 tests' writes back
# With --native only what the native build and the example need: the compiler, CMake, Ninja,
# GoogleTest, nlohmann-json and libmodbus (under half a minute on a fresh machine), and snap7's
# sources where npm is at hand.
# Safe to run twice: every step checks first and says what it did or found done.
# Usage: scripts/setup-platforms.sh [--native | --no-wine]
set -euo pipefail

want_wine=1
native_only=0
case "${1:-}" in
  --no-wine) want_wine=0 ;;
  --native) want_wine=0; native_only=1 ;;
  "") ;;
  *) echo "usage: scripts/setup-platforms.sh [--native | --no-wine]" >&2; exit 2 ;;
esac

say() { printf 'setup: %s\n' "$*"; }

if [ "$(id -u)" != 0 ]; then
  say "not root: nothing installed (the legs whose tools are missing will be skipped)"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
apt_quiet() { apt-get -y -q -o Dpkg::Use-Pty=0 "$@" >/dev/null; }

native_packages=(g++ cmake ninja-build pkg-config googletest libgtest-dev nlohmann-json3-dev
                 libmodbus-dev)
other_packages=(g++-multilib qemu-user g++-mingw-w64-i686 binutils-mingw-w64-i686 clang
                libclang-rt-14-dev clang-format-14 libbenchmark-dev valgrind python3-pymodbus
                python3-serial-asyncio python3-serial socat mbpoll dpkg-dev autoconf automake libtool
                wamerican wngerman wfrench wspanish witalian chromium)
packages=("${native_packages[@]}")
[ "$native_only" = 1 ] || packages+=("${other_packages[@]}")
# Installed, not merely known: a package removed with its configuration kept is still known.
installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }
need=()
for pkg in "${packages[@]}"; do
  installed "$pkg" || need+=("$pkg")
done

if [ "$want_wine" = 1 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    say "added the i386 architecture"
  fi
  for pkg in wine wine32:i386; do
    installed "$pkg" || need+=("$pkg")
  done
fi

if [ "${#need[@]}" -gt 0 ]; then
  apt_quiet update
  apt_quiet install --no-install-recommends "${need[@]}"
  say "installed ${need[*]}"
else
  say "packages already installed"
fi

# snap7's sources (for S7 targets) come from npm. The native set-up takes them where npm is at
# hand and goes on without them otherwise (zelhost then says it has no S7 support); the full
# one installs npm when it is missing, and nodes7, the client that reads the S7 tests' writes
# back.
if [ "$native_only" = 1 ]; then
  if command -v npm >/dev/null; then
    bash "$(dirname "$0")/fetch-snap7-source.sh" || say "going on without S7 support"
  else
    say "npm missing: going on without S7 support (scripts/fetch-snap7-source.sh adds it)"
  fi
  exit 0
fi
if ! command -v npm >/dev/null; then
  apt_quiet update
  apt_quiet install --no-install-recommends npm
  say "installed npm"
fi
bash "$(dirname "$0")/fetch-snap7-source.sh"
nodes7_prefix=/opt/zelstr-nodes7
if [ ! -f "$nodes7_prefix/node_modules/nodes7/package.json" ]; then
  npm install --silent --no-audit --no-fund --prefix "$nodes7_prefix" nodes7@0.3.18 >/dev/null
  say "installed nodes7 0.3.18 into $nodes7_prefix"
else
  say "found nodes7 in $nodes7_prefix"
fi
bash "$(dirname "$0")/build-mingw-libmodbus.sh"

[ "$want_wine" = 1 ] || exit 0

# Wine needs a qemu-i386 that honours MAP_FIXED_NOREPLACE (bookworm's 7.2 does not):
# take the static one from bookworm-backports without replacing the system's qemu.
qemu_dir=/opt/zelstr-qemu
qemu_new=$qemu_dir/qemu-i386
if [ ! -x "$qemu_new" ]; then
  src=/etc/apt/sources.list.d/zelstr-backports.sources
  if [ ! -f "$src" ]; then
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    key=$(awk '/^Signed-By:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
      uri=$(awk '$1 == "deb" && $0 ~ /bookworm/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
    fi
    [ -n "$uri" ] || { say "no Debian source entry found: cannot add bookworm-backports"; exit 1; }
    {
      echo "Types: deb"
      echo "URIs: $uri"
      echo "Suites: bookworm-backports"
      echo "Components: main"
      [ -n "$key" ] && echo "Signed-By: $key"
    } >"$src"
    say "added bookworm-backports from $uri"
  fi
  apt_quiet update
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get download -q qemu-user/bookworm-backports >/dev/null)
  dpkg-deb -x "$tmp"/qemu-user_*.deb "$tmp/x"
  mkdir -p "$qemu_dir"
  cp "$tmp/x/usr/bin/qemu-i386" "$qemu_new"
  rm -rf "$tmp"
  say "unpacked $("$qemu_new" --version | head -n 1) to $qemu_new"
else
  say "found $("$qemu_new" --version | head -n 1) at $qemu_new"
fi

if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  say "mounted binfmt_misc"
fi
for old in /proc/sys/fs/binfmt_misc/qemu-i386 /proc/sys/fs/binfmt_misc/qemu-i386-zelstr; do
  [ -e "$old" ] || continue
  if [ "$(basename "$old")" = qemu-i386-zelstr ] && grep -q "interpreter $qemu_new" "$old" \
     && grep -qx enabled "$old"; then
    continue
  fi
  echo -1 >"$old"
  say "removed the binfmt entry $(basename "$old")"
done
if [ ! -e /proc/sys/fs/binfmt_misc/qemu-i386-zelstr ]; then
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":qemu-i386-zelstr:M::$magic:$mask:$qemu_new:F" >/proc/sys/fs/binfmt_misc/register
  say "registered $qemu_new for i386 ELF (flag F)"
else
  say "binfmt entry for $qemu_new already registered"
fi

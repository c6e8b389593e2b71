#!/usr/bin/env bash
# Makes docs/report.png, the screenshot of an HTML report that the README shows: zelhost check
# --live of four gates against the Modbus test server (started here and stopped by its process
# id), opened in headless chromium. Its temporary folder is removed at the end.
# Usage: scripts/make-report-screenshot.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
work=$(mktemp -d)
trap '/usr/bin/python3 tests/modbus_server.py stop "$work/server" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
/usr/bin/python3 tests/modbus_server.py start "$work/server" >/dev/null
port=$(cat "$work/server/port")
printf 'GASLENGTH=8\n3 = 1\n' >"$work/ZELSTR.INT"
"$build/bin/zelhost" check --dir "$work" --target "3=modbus-tcp://127.0.0.1:$port/1" --live \
  'HR200   03082' 'HR100   03102' 'HR940   03122' 'HR500.L 03082' \
  --report "$work/report.html" >/dev/null || true
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
  --user-data-dir="$work/profile" --window-size=1100,1500 \
  --screenshot="$PWD/docs/report.png" "file://$work/report.html" 2>/dev/null
echo "wrote docs/report.png"

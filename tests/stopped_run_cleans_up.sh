#!/usr/bin/env bash
# A zelhost run makes its scratch folder only when the scenario writes an INT file, and one
# stopped by SIGINT or SIGTERM leaves none behind, finishes what it prints and exits 130. The scenario comes on standard input and
# stays open, so the run waits with its folder in place; the test then stops it by its
# process id. A run killed outright (SIGKILL) leaves its folder, named after its process id,
# and the next zelhost that makes a scratch folder removes it, but not one of a live process.
#   stopped_run_cleans_up.sh ZELHOST
set -uo pipefail
zelhost=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for signal in INT TERM; do
  mkdir -p "$work/tmp-$signal"
  fifo="$work/scenario-$signal"
  mkfifo "$fifo"
  TMPDIR="$work/tmp-$signal" "$zelhost" run - <"$fifo" >"$work/out-$signal" 2>&1 &
  pid=$!
  exec 7>"$fifo"  # keeps the scenario open
  printf 'echo started\n' >&7
  for _ in $(seq 100); do grep -q 'started' "$work/out-$signal" && break; sleep 0.05; done
  if [ -n "$(ls -A "$work/tmp-$signal")" ]; then
    echo "SIG$signal: a scratch folder before any INT file was written"; failed=1
  fi
  printf 'intfile ZELSTR.INT\n3 = 1\nend\n' >&7
  for _ in $(seq 100); do
    [ -n "$(ls -A "$work/tmp-$signal")" ] && grep -q 'ZELSTR.INT' "$work/out-$signal" && break
    sleep 0.05
  done
  if [ -z "$(ls -A "$work/tmp-$signal")" ]; then
    echo "SIG$signal: the run made no scratch folder"; failed=1
  fi
  kill -"$signal" "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "SIG$signal: the run did not stop"; failed=1
    kill -KILL "$pid"
  fi
  wait "$pid" 2>/dev/null
  status=$?
  exec 7>&-
  # Stopped, not killed: it finishes what it prints, says so and exits 130.
  if [ "$status" != 130 ] || ! grep -q 'summary: .*, interrupted$' "$work/out-$signal"; then
    echo "SIG$signal: exit status $status (expected 130) and the run printed:"
    cat "$work/out-$signal"; failed=1
  fi
  left=$(ls -A "$work/tmp-$signal")
  if [ -n "$left" ]; then
    echo "SIG$signal: left behind: $left; the run printed:"; cat "$work/out-$signal"; failed=1
  else
    echo "SIG$signal: nothing left behind"
  fi
done

# With --json, the document is closed and whole, and says it was interrupted.
fifo="$work/scenario-json"
mkfifo "$fifo"
"$zelhost" run --json - <"$fifo" >"$work/out-json" 2>/dev/null &
pid=$!
exec 7>"$fifo"
printf 'target 3 size 1\ncoldstart\n' >&7
sleep 0.5
kill -INT "$pid"
wait "$pid" 2>/dev/null
status=$?
exec 7>&-
if [ "$status" != 130 ] || ! /usr/bin/python3 -c '
import json, sys
document = json.load(open(sys.argv[1]))
sys.exit(0 if document.get("interrupted") is True and document["exitStatus"] == 130 else 1)
' "$work/out-json"; then
  echo "SIGINT with --json: exit status $status, the document:"; cat "$work/out-json"; failed=1
else
  echo "SIGINT with --json: a whole document, interrupted, exit status 130"
fi

# Killed outright: the folder stays, and the next run that makes one removes it.
mkdir -p "$work/tmp-KILL"
fifo="$work/scenario-KILL"
mkfifo "$fifo"
TMPDIR="$work/tmp-KILL" "$zelhost" run - <"$fifo" >"$work/out-KILL" 2>&1 &
pid=$!
exec 7>"$fifo"
printf 'intfile ZELSTR.INT\n3 = 1\nend\n' >&7
for _ in $(seq 100); do grep -q 'ZELSTR.INT' "$work/out-KILL" && break; sleep 0.05; done
kill -KILL "$pid"
wait "$pid" 2>/dev/null
exec 7>&-
mkdir "$work/tmp-KILL/zelhost-$$-0"  # a live process's folder (this script's)
mkdir "$work/tmp-KILL/zelhost-notes" "$work/tmp-KILL/zelhost-1-x"  # not scratch folders
sorted() { LC_ALL=C sort | tr '\n' ' '; }
left=$(ls -A "$work/tmp-KILL" | sorted)
if [ "$left" != "$(printf '%s\n' "zelhost-$$-0" "zelhost-$pid-0" zelhost-1-x zelhost-notes | sorted)" ]; then
  echo "SIGKILL: expected the killed run's folder zelhost-$pid-0 and ours, found: $left"; failed=1
fi
TMPDIR="$work/tmp-KILL" "$zelhost" swaps 41 >/dev/null
left=$(ls -A "$work/tmp-KILL" | sorted)
if [ "$left" != "$(printf '%s\n' "zelhost-$$-0" zelhost-1-x zelhost-notes | sorted)" ]; then
  echo "SIGKILL: the next run left: $left (expected only the live process's folder)"; failed=1
else
  echo "SIGKILL: the next run removed the killed run's folder and kept a live one's"
fi
exit "$failed"

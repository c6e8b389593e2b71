#!/usr/bin/env bash
# A zelhost run stopped by SIGINT or SIGTERM leaves no scratch folder behind. The scenario
# comes on standard input and stays open, so the run waits with its folder in place; the
# test then stops it by its process id.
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
  exec 7>&-
  left=$(ls -A "$work/tmp-$signal")
  if [ -n "$left" ]; then
    echo "SIG$signal: left behind: $left; the run printed:"; cat "$work/out-$signal"; failed=1
  else
    echo "SIG$signal: nothing left behind"
  fi
done
exit "$failed"

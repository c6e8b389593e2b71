#!/usr/bin/env bash
# Instructions per request of every benchmark and of its floor, as callgrind counts them: they
# do not drift with the machine's load as times do. Runs the benchmark binary once under
# valgrind in its counting mode (each benchmark's loop alone, ITERATIONS times) and prints
# one row per benchmark: instructions per iteration, its floor's, the ratio and the aim, judged
# by the benchmark's own table where the aim is judged in instructions. Exit status 1 when an
# aim is missed.
#   scripts/bench-instructions.sh [BENCH_BINARY] [ITERATIONS] [FILTER]
# (default build/bench/bin/zelstr_bench, 1000, every benchmark; about a minute)
set -euo pipefail
bench=${1:-build/bench/bin/zelstr_bench}
iterations=${2:-1000}
filter=${3:-.}
command -v valgrind >/dev/null || { echo "bench-instructions: valgrind missing (package valgrind)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg.out" \
  "$bench" --instructions "$iterations" --benchmark_filter="$filter" >/dev/null 2>"$work/valgrind.log" ||
  { cat "$work/valgrind.log" >&2; exit 2; }
for dump in "$work"/cg.out.*; do
  awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); name = $0 }
       /^summary: / { count = $2 }
       END { n = name; sub(/ x[0-9]+$/, "", n); runs = name; sub(/^.* x/, "", runs);
             printf "%s\t%.1f\n", n, count / runs }' "$dump"
done >"$work/counts.tsv"
"$bench" --judge-instructions "$work/counts.tsv"

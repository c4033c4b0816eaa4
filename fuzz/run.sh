#!/usr/bin/env bash
# Runs every fuzz harness of BUILD (default build-fuzz) for SECONDS (default 60), all
# of them at once, each in FORK processes (default 1: a single process), and prints
# one line per harness: its executions, its corpus and whether it found something.
# FUZZ_EXTRA adds libFuzzer flags (for a long run under -fork, for example
# "-ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1" to go on after a finding).
# A finding's input is written to BUILD/findings/<harness>/ and the run fails.
#
#   fuzz/run.sh [SECONDS] [FORK] [BUILD] [HARNESS...]
#
# Each harness starts from the seeds made from the example basins (BUILD/seeds), the
# reproducers of earlier findings (fuzz/corpus/<harness>) and the corpus that earlier
# runs grew (BUILD/corpus/<harness>, which this run grows further).
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
fork=${2:-1}
build=${3:-build-fuzz}
shift $(( $# < 3 ? $# : 3 ))
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(map_keyword map_legacy responses r2s class_combine
                                         subbasin_imp parfile free_form fixed_format)
# absolute paths: a harness works in a folder of its own
root=$PWD
mkdir -p "$build"
build=$(cd "$build" && pwd)
fuzz/make_seeds.sh "$build/seeds"
# a small input must not take more than 10 s or 2 GB
limits=(-rss_limit_mb=2048 -timeout=10 -max_total_time="$seconds" -print_final_stats=1)
read -r -a extra <<<"${FUZZ_EXTRA:-}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$build/corpus/$h" "$build/findings/$h" "$build/logs" "fuzz/corpus/$h"
  mode=()
  [ "$fork" -gt 1 ] && mode=(-fork="$fork")
  # FORK_<harness> gives one harness a number of its own (1: one worker process,
  # which a time or memory finding does not end under -ignore_timeouts)
  n=FORK_$h
  [ -n "${!n:-}" ] && [ "${!n}" -ge 1 ] && mode=(-fork="${!n}")
  ( cd "$build/findings/$h" &&
    exec "$build/fuzz_$h" "${limits[@]}" "${mode[@]}" "${extra[@]}" -artifact_prefix="$build/findings/$h/" \
      "$build/corpus/$h" "$root/fuzz/corpus/$h" "$build/seeds/$h" ) \
    >"$build/logs/$h.log" 2>&1 &
  pids+=($!)
done
failed=0
passed=0
printf '%-14s %14s %10s  %s\n' harness executions corpus outcome
for k in "${!harnesses[@]}"; do
  h=${harnesses[$k]}
  wait "${pids[$k]}"
  status=$?
  log="$build/logs/$h.log"
  # the last progress line: "#N ..." in a single process, "#N: ..." under -fork
  execs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  stat=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$')
  [ -n "$stat" ] && execs=$stat
  corpus=$(find "$build/corpus/$h" -type f | wc -l)
  outcome=ok
  if [ $status -ne 0 ]; then
    outcome="FINDING (status $status; see $log and $build/findings/$h/)"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
  printf '%-14s %14s %10s  %s\n' "$h" "${execs:-0}" "$corpus" "$outcome"
done
echo "fuzz: $passed passed, $failed failed"
[ $failed -eq 0 ]

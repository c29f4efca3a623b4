#!/usr/bin/env bash
# Builds the fuzz target (the fuzz preset, build-fuzz: clang, libFuzzer, ASan
# and UBSan) and runs it for as long as asked, from the seed corpus
# fuzz/corpus, keeping what it finds in build-fuzz/corpus, then the inspector's request
# handlers (sramctl serve) briefly from fuzz/inspector_corpus. Then it runs the corpus once through
# the coverage build and prints the executions, the coverage libFuzzer saw
# and the library's source coverage. A finding fails the run and leaves its
# input in build-fuzz/ (crash-*, timeout-*, oom-*).
#   bash scripts/fuzz.sh [seconds, default 60] [parallel jobs, default 1]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-1}

echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -- --quiet

mkdir -p build-fuzz/corpus
log=build-fuzz/fuzz.log
run=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build-fuzz/)
[ "$jobs" -gt 1 ] && run+=(-fork="$jobs")
echo "== fuzzing for ${seconds}s (${jobs} job(s))"
if ! ./build-fuzz/fuzz/razaziz_fuzz "${run[@]}" build-fuzz/corpus fuzz/corpus >"$log" 2>&1; then
  grep -v "failed to allocate" "$log" | tail -60
  echo "fuzz: a finding; its input is in build-fuzz/" >&2
  exit 1
fi
# Executions from the run; edges and features from one pass over the corpus,
# which counts them alike however many jobs fuzzed.
executions=$(grep -E '^#[0-9]+' "$log" | tail -1 | sed -E 's/^#([0-9]+).*/\1/')
pass=$(./build-fuzz/fuzz/razaziz_fuzz -runs=0 build-fuzz/corpus fuzz/corpus 2>&1)
counters=$(sed -nE 's/.*\(([0-9]+) inline 8-bit counters\).*/\1/p;T;q' <<<"$pass")
inited=$(echo "$pass" | grep -E '^#[0-9]+[[:space:]]+INITED' | tail -1)
edges=$(echo "$inited" | sed -E 's/.*cov: ([0-9]+).*/\1/')
features=$(echo "$inited" | sed -E 's/.*ft: ([0-9]+).*/\1/')
echo "fuzz: ${executions} executions in ${seconds}s (${jobs} job(s)); the seeds and a corpus of" \
     "$(ls build-fuzz/corpus | wc -l) inputs cover ${edges} of ${counters} edges, ${features} features"

# The inspector's request handlers (sramctl serve), briefly: they are small.
inspector_seconds=15
echo "== fuzzing the inspector's request handlers for ${inspector_seconds}s"
mkdir -p build-fuzz/inspector_corpus
inspector_log=build-fuzz/inspector_fuzz.log
if ! ./build-fuzz/fuzz/inspector_fuzz -max_total_time="$inspector_seconds" -print_final_stats=1 \
    -artifact_prefix=build-fuzz/ build-fuzz/inspector_corpus fuzz/inspector_corpus \
    >"$inspector_log" 2>&1; then
  tail -40 "$inspector_log"
  echo "fuzz: a finding in the inspector's request handlers; its input is in build-fuzz/" >&2
  exit 1
fi
echo "inspector fuzz: $(grep -E '^#[0-9]+' "$inspector_log" | tail -1 | sed -E 's/^#([0-9]+).*/\1/')" \
     "executions in ${inspector_seconds}s"

echo "== source coverage of the library over the corpus"
rm -f build-fuzz/coverage.profraw
LLVM_PROFILE_FILE=build-fuzz/coverage.profraw \
  ./build-fuzz/fuzz/razaziz_fuzz_coverage -runs=0 build-fuzz/corpus fuzz/corpus >/dev/null 2>&1
llvm-profdata merge -o build-fuzz/coverage.profdata build-fuzz/coverage.profraw
llvm-cov report ./build-fuzz/fuzz/razaziz_fuzz_coverage -instr-profile=build-fuzz/coverage.profdata \
  -show-region-summary=false -show-instantiation-summary=false \
  src/core src/link src/setup src/transfer src/regions src/platform

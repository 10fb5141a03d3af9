#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz) and runs each for a bounded time,
# starting from its seed corpus in fuzz/corpus. Any finding (crash, leak, timeout, out of
# memory) fails the run; the input that caused it is kept in build-fuzz/findings.
# Usage: tools/fuzz.sh [seconds per fuzzer, default 60] [parallel jobs per fuzzer, default 1]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${2:-1}"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DBR_BUILD_FUZZ=ON -DBR_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_scene_file fuzz_store fuzz_input
mkdir -p build-fuzz/findings
status=0
for target in scene_file store input; do
  work="build-fuzz/corpus-$target"  # grows across runs; the seeds in fuzz/ stay as they are
  mkdir -p "$work"
  echo "fuzzing $target for ${seconds}s"
  if ! (cd build-fuzz/findings && "../fuzz_$target" -fork="$jobs" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "../../$work" "../../fuzz/corpus/$target" \
        >"../fuzz-$target.log" 2>&1); then
    echo "fuzz_$target found a problem (build-fuzz/fuzz-$target.log):"
    grep -E "ERROR|SUMMARY|Test unit written" "build-fuzz/fuzz-$target.log" | head -20
    status=1
  fi
  grep -E "^#[0-9]+" "build-fuzz/fuzz-$target.log" | tail -n 1 || true
done
exit $status

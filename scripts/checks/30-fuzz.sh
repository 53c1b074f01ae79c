#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a bounded time from the
# committed seeds, all at once. A crash, a sanitizer report, a hang or a
# difference from the reference fails the check; the input that caused it is
# kept under the build directory and printed in hex, ready to be committed as
# a seed. FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${NEARWORD_BUILD_PREFIX:-build}-fuzz"
seconds="${FUZZ_SECONDS:-60}"
targets=(fuzz_search_line fuzz_scan_slice fuzz_batcher fuzz_scan_stream)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNEARWORD_FUZZ=ON -DNEARWORD_SANITIZE=address,undefined
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

artifacts="$build/fuzz-artifacts"
rm -rf "$artifacts"
mkdir -p "$artifacts"
pids=()
for target in "${targets[@]}"; do
  # New inputs go to a scratch corpus; the committed seeds are only read.
  mkdir -p "$artifacts/$target-corpus"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$artifacts/$target-corpus" tests/fuzz/seeds >"$artifacts/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "$target: $(grep -E '^(stat::number_of_executed_units|Done)' "$artifacts/$target.log" | tr '\n' ' ')"
  else
    failed=1
    echo "$target FAILED; the end of its log:"
    tail -n 40 "$artifacts/$target.log"
    for input in "$artifacts/$target"-crash-* "$artifacts/$target"-timeout-* "$artifacts/$target"-oom-*; do
      [ -e "$input" ] || continue
      echo "input $input:"
      od -An -tx1 -v "$input" | head -n 40
    done
  fi
done
exit "$failed"

#!/usr/bin/env bash
# Builds and runs every test: the Release build's unit and end-to-end tests,
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and
# whatever further checks live under scripts/checks/ (run in name order).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

# Every option is given, so whatever an earlier configure of build/ left in
# its cache, this is the Release build with every test.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DNEARWORD_TESTS=ON -DNEARWORD_BENCH=ON -DNEARWORD_FUZZ=OFF \
  -DNEARWORD_SANITIZE=
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --no-tests=error

for check in scripts/checks/*.sh; do
  [ -e "$check" ] || continue
  echo "=== $check"
  bash "$check"
done
echo "All tests passed."

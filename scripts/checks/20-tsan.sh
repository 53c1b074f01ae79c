#!/usr/bin/env bash
# The tests that run the OpenMP programs over several blocks or batches (the
# label "threads", given in the tests' CMakeLists), with every program built
# by clang with ThreadSanitizer. GCC's OpenMP runtime is not instrumented
# and shows false races at its barriers, so these builds take clang's
# runtime, whose tool library tells ThreadSanitizer about them.
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${NEARWORD_BUILD_PREFIX:-build}-tsan"
jobs=$(nproc)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEARWORD_TESTS=ON \
  -DNEARWORD_SANITIZE=thread
cmake --build "$build" -j "$jobs"

archer=/usr/lib/llvm-14/lib/libarcher.so
if [ -e "$archer" ]; then
  export OMP_TOOL_LIBRARIES="$archer"
fi
export TSAN_OPTIONS="ignore_noninstrumented_modules=1 halt_on_error=1 exitcode=88"
ctest --test-dir "$build" --output-on-failure -j "$jobs" -L '^threads$' --no-tests=error

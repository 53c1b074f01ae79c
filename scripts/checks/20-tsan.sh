#!/usr/bin/env bash
# The tests that run the OpenMP programs over several blocks or batches,
# with every program built by clang with ThreadSanitizer. GCC's OpenMP runtime
# is not instrumented and shows false races at its barriers, so these builds
# take clang's runtime, whose tool library tells ThreadSanitizer about them.
# TSAN_TESTS, a ctest regular expression, picks the tests.
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${NEARWORD_BUILD_PREFIX:-build}-tsan"
jobs=$(nproc)
tests="${TSAN_TESTS:-two_copies_of_american_insane_(ramjet|psychedlicize)_limit_[0-4]|multi_block|r2_layout|r2_random_layout|r2_fatal_line_in_full_block|r2_word_list|hand_over|real_lists}"

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEARWORD_SANITIZE=thread
cmake --build "$build" -j "$jobs"

archer=/usr/lib/llvm-14/lib/libarcher.so
if [ -e "$archer" ]; then
  export OMP_TOOL_LIBRARIES="$archer"
fi
export TSAN_OPTIONS="ignore_noninstrumented_modules=1 halt_on_error=1 exitcode=88"
ctest --test-dir "$build" --output-on-failure -j "$jobs" -R "$tests" --no-tests=error

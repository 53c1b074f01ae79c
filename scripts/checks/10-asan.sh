#!/usr/bin/env bash
# The whole test suite once more, every program and every test built with
# AddressSanitizer and UndefinedBehaviorSanitizer. A report ends the program
# at once with a status of its own (86 or 87, never one of the programs'),
# and the end-to-end tests expect nothing on standard error, so any report
# fails its test.
#
# Tests are selected by label (tests/CMakeLists.txt gives every test
# "sanitize" or "threads"); a test without either would not run here, so
# that fails the check as well.
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${NEARWORD_BUILD_PREFIX:-build}-asan"
jobs=$(nproc)
labels='^(sanitize|threads)$'

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEARWORD_TESTS=ON -DNEARWORD_SANITIZE=address,undefined
cmake --build "$build" -j "$jobs"

unlabelled=$(ctest --test-dir "$build" -N -LE "$labels" | sed -n 's/^Total Tests: //p')
if [ "$unlabelled" != "0" ]; then
  echo "$unlabelled test(s) carry no label that a check selects:" >&2
  ctest --test-dir "$build" -N -LE "$labels" >&2
  exit 1
fi

# verify_asan_link_order=0: some end-to-end tests preload a shim of their own
# (a list file cut short, a refused heap block, a Nearword.txt reported as
# the list file) in front of the sanitizer runtime.
export ASAN_OPTIONS="exitcode=86:detect_leaks=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="exitcode=87:halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$build" --output-on-failure -j "$jobs" -L "$labels" --no-tests=error

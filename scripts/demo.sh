#!/usr/bin/env bash
# Builds Nearword in Release and asks nearword-r2-mt for every word of the
# American word list within distance 1 of "speling". It builds in a folder of
# its own, build-demo/, so that build/ keeps the options of the test command
# or of a hand build.
set -euo pipefail
cd "$(dirname "$0")/.."

# Only what this build and run need: the programs alone find nothing but
# OpenMP (g++'s libgomp), and the run reads the American word list. The
# tests' packages are left to scripts/test.sh.
bash scripts/install-deps.sh build-essential cmake libgomp1 wamerican
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=Release -DNEARWORD_TESTS=OFF -DNEARWORD_BENCH=OFF -DNEARWORD_FUZZ=OFF \
  -DNEARWORD_SANITIZE=
cmake --build build-demo -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$OLDPWD/build-demo/nearword-r2-mt" 1 speling /usr/share/dict/american-english)
echo "--- first hits in Nearword.txt:"
head -n 10 "$work/Nearword.txt"

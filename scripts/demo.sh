#!/usr/bin/env bash
# Builds Nearword in Release and asks nearword-r2-mt for every word of the
# American word list within distance 1 of "speling".
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DNEARWORD_TESTS=OFF
cmake --build build -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$OLDPWD/build/nearword-r2-mt" 1 speling /usr/share/dict/american-english)
echo "--- first hits in Nearword.txt:"
head -n 10 "$work/Nearword.txt"

#!/usr/bin/env bash
# Peak resident memory (GNU time's "Maximum resident set size") of the five
# programs on the 200 MB list and of nearword-r2-mt on a list ten times
# larger, which must not need more. Run by hand, never by CI.
#
# Usage: bench/memory.sh [build directory]   (default: ./build)
# Environment: QUERY=algorithm LIMIT=2; HUGE=0 skips the 2 GB list.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
QUERY=${QUERY:-algorithm}
LIMIT=${LIMIT:-2}
HUGE=${HUGE:-1}

if [ ! -x /usr/bin/time ]; then
  sudo_prefix=()
  [ "$(id -u)" -eq 0 ] || sudo_prefix=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_prefix[@]}" apt-get install -y time
fi
if [ "$HUGE" = 1 ]; then
  corpus=$("$here/corpus.sh" --huge 2>/dev/null | tail -1)
else
  corpus=$("$here/corpus.sh" 2>/dev/null | tail -1)
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# peak_kib <program> <list>: the run's peak resident memory in KiB.
peak_kib() {
  (cd "$scratch" && /usr/bin/time -v "$1" "$LIMIT" "$QUERY" "$2" 2>"$scratch/time.txt" >/dev/null)
  awk -F': ' '/Maximum resident set size/ {print $2}' "$scratch/time.txt"
}

echo "Peak resident memory: query '$QUERY', limit $LIMIT, $(nproc) cores, OMP_NUM_THREADS=${OMP_NUM_THREADS:-unset}, $(date -u +%Y-%m-%d)"
lists=(big)
[ "$HUGE" = 1 ] && lists+=(huge)
for list in "${lists[@]}"; do
  size_mb=$(($(stat -c %s "$corpus/$list.txt") / 1000000))
  for name in nearword-r2-mt nearword-r2-st nearword-r2minus-mt nearword-r2minus-st nearword-r1; do
    [ -x "$build/$name" ] || continue
    # Only nearword-r2-mt is asked to hold its size on the largest list.
    [ "$list" = huge ] && [ "$name" != nearword-r2-mt ] && continue
    kib=$(peak_kib "$build/$name" "$corpus/$list.txt")
    printf '  %-22s %6s MB list  %8s KiB  (%s MiB)\n' "$name" "$size_mb" "$kib" "$(awk -v k="$kib" 'BEGIN {printf "%.1f", k / 1024}')"
  done
done

#!/usr/bin/env bash
# Peak resident memory (GNU time's "Maximum resident set size") of the five
# programs on the 200 MB list and, when asked, of nearword-r2-mt on a list
# ten times larger, which must not need more. Run by hand, never by CI.
set -euo pipefail

usage() {
  cat <<'USAGE'
Usage: bench/memory.sh [--huge] [build directory]
  The build directory holds the programs (default: the repository's build/,
  beside bench/, wherever the script is started from).
  Measures the programs that are built on big.txt (about 200 MB, built by
  bench/corpus.sh). With --huge, or HUGE=1 in the environment, it also
  writes huge.txt (about 2.1 GB in $TMPDIR/nearword-bench) and measures
  nearword-r2-mt on it.
Environment: QUERY=algorithm LIMIT=2 HUGE=0
GNU time is installed with apt-get when /usr/bin/time is missing.
USAGE
}

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
QUERY=${QUERY:-algorithm}
LIMIT=${LIMIT:-2}
HUGE=${HUGE:-0}
build_arg=
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --huge) HUGE=1 ;;
    -*) fail "unknown option '$1'" ;;
    *) build_arg=$(take_positional "build directory" "$build_arg" "$1") ;;
  esac
  shift
done
build_arg=${build_arg:-$here/../build}
programs=(nearword-r2-mt nearword-r2-st nearword-r2minus-mt nearword-r2minus-st nearword-r1)

build=$(build_directory "$build_arg")
built=0
for name in "${programs[@]}"; do
  [ ! -x "$build/$name" ] || built=$((built + 1))
done
if [ "$built" -eq 0 ]; then
  echo "memory.sh: none of ${programs[*]} is built in $build" >&2
  exit 1
fi
if [ "$HUGE" = 1 ] && [ ! -x "$build/nearword-r2-mt" ]; then
  echo "memory.sh: the 2 GB list is for nearword-r2-mt, which is not built in $build" >&2
  exit 1
fi

bash "$here/../scripts/install-deps.sh" time
lists=(big)
[ "$HUGE" = 1 ] && lists+=(huge)
only=()
for list in "${lists[@]}"; do
  only+=(--only "$list")
done
corpus=$("$here/corpus.sh" "${only[@]}" | tail -1)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# peak_kib <program> <list>: the run's peak resident memory in KiB.
peak_kib() {
  (cd "$scratch" && /usr/bin/time -v "$1" "$LIMIT" "$QUERY" "$2" 2>"$scratch/time.txt" >/dev/null)
  awk -F': ' '/Maximum resident set size/ {print $2}' "$scratch/time.txt"
}

echo "Peak resident memory: query '$QUERY', limit $LIMIT, $(nproc) cores, OMP_NUM_THREADS=${OMP_NUM_THREADS:-unset}, $(date -u +%Y-%m-%d)"
for list in "${lists[@]}"; do
  size_mb=$(($(stat -c %s "$corpus/$list.txt") / 1000000))
  for name in "${programs[@]}"; do
    [ -x "$build/$name" ] || continue
    # Only nearword-r2-mt is asked to hold its size on the largest list.
    [ "$list" = huge ] && [ "$name" != nearword-r2-mt ] && continue
    kib=$(peak_kib "$build/$name" "$corpus/$list.txt")
    printf '  %-22s %6s MB list  %8s KiB  (%s MiB)\n' "$name" "$size_mb" "$kib" "$(awk -v k="$kib" 'BEGIN {printf "%.1f", k / 1024}')"
  done
done

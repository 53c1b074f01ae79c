#!/usr/bin/env bash
# Builds the benchmark word lists from Debian's insane word lists:
#   insane.txt  american-english-insane as shipped (about 6.9 MB)
#   big.txt     whole copies of american-english-insane and
#               british-english-insane, alternating, up to about 200 MB, so
#               that every count of a run is an exact multiple of one copy
#   huge.txt    (only with --huge) ten times big.txt, for the memory check
# Usage: bench/corpus.sh [--huge] [directory]
# The directory defaults to $TMPDIR/nearword-bench (or /tmp/...); it must lie
# outside the repository. Existing lists of the right size are kept. Prints
# the directory on its last line.
set -euo pipefail

huge=0
if [ "${1:-}" = "--huge" ]; then
  huge=1
  shift
fi
directory=${1:-${TMPDIR:-/tmp}/nearword-bench}

american=/usr/share/dict/american-english-insane
british=/usr/share/dict/british-english-insane
if [ ! -r "$american" ] || [ ! -r "$british" ]; then
  sudo_prefix=()
  [ "$(id -u)" -eq 0 ] || sudo_prefix=(sudo)
  "${sudo_prefix[@]}" apt-get install -y wamerican-insane wbritish-insane >&2
fi

repository=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$directory"
directory=$(cd "$directory" && pwd)
case "$directory/" in
  "$repository"/*) echo "corpus.sh: $directory lies inside the repository" >&2; exit 1 ;;
esac

# 15 pairs of lists: about 207 MB.
PAIR_COPIES=15
HUGE_COPIES=10

# build_list <file> <expected size> <command...>: runs the command into a
# temporary file and renames it, so an interrupted build leaves no short list.
build_list() {
  local file=$1 size=$2
  shift 2
  if [ -f "$file" ] && [ "$(stat -c %s "$file")" -eq "$size" ]; then
    return
  fi
  "$@" >"$file.part"
  mv "$file.part" "$file"
}

pair_size=$(($(stat -c %s "$american") + $(stat -c %s "$british")))
emit_pairs() { for ((i = 0; i < PAIR_COPIES; ++i)); do cat "$american" "$british"; done; }
emit_huge() { for ((i = 0; i < HUGE_COPIES; ++i)); do cat "$directory/big.txt"; done; }

build_list "$directory/insane.txt" "$(stat -c %s "$american")" cat "$american"
build_list "$directory/big.txt" $((pair_size * PAIR_COPIES)) emit_pairs
if [ "$huge" -eq 1 ]; then
  build_list "$directory/huge.txt" $((pair_size * PAIR_COPIES * HUGE_COPIES)) emit_huge
fi
ls -l "$directory" >&2
echo "$directory"

#!/usr/bin/env bash
# Builds the benchmark word lists from Debian's insane word lists.
set -euo pipefail

usage() {
  cat <<'USAGE'
Usage: bench/corpus.sh [--huge] [--only LIST]... [directory]
Builds the benchmark word lists:
  insane.txt  american-english-insane as shipped (about 6.9 MB)
  big.txt     whole copies of american-english-insane and
              british-english-insane, alternating, up to about 200 MB, so
              that every count of a run is an exact multiple of one copy
  huge.txt    ten times big.txt (about 2.1 GB), for the memory check
By default insane.txt and big.txt; --huge adds huge.txt. --only LIST
(insane, big or huge; may be repeated) builds just those lists.
The directory defaults to $TMPDIR/nearword-bench (or /tmp/...); it must lie
outside the repository. Existing lists of the right size are kept. Prints
the directory on its last line.
USAGE
}

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

lists=()
huge=0
directory=
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --huge) huge=1 ;;
    --only)
      [ $# -ge 2 ] || fail "--only needs a list name"
      case $2 in
        insane | big | huge) lists+=("$2") ;;
        *) fail "unknown list '$2'" ;;
      esac
      shift
      ;;
    -*) fail "unknown option '$1'" ;;
    *) directory=$(take_positional directory "$directory" "$1") ;;
  esac
  shift
done
if [ ${#lists[@]} -eq 0 ]; then
  lists=(insane big)
  [ "$huge" -eq 0 ] || lists+=(huge)
elif [ "$huge" -eq 1 ]; then
  lists+=(huge)
fi
directory=${directory:-${TMPDIR:-/tmp}/nearword-bench}

american=/usr/share/dict/american-english-insane
british=/usr/share/dict/british-english-insane
bash "$here/../scripts/install-deps.sh" wamerican-insane wbritish-insane

repository=$(cd "$here/.." && pwd)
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
# huge.txt is written from the word lists themselves, so it needs no big.txt.
emit_huge() { for ((j = 0; j < HUGE_COPIES; ++j)); do emit_pairs; done; }

for list in "${lists[@]}"; do
  case $list in
    insane) build_list "$directory/insane.txt" "$(stat -c %s "$american")" cat "$american" ;;
    big) build_list "$directory/big.txt" $((pair_size * PAIR_COPIES)) emit_pairs ;;
    huge) build_list "$directory/huge.txt" $((pair_size * PAIR_COPIES * HUGE_COPIES)) emit_huge ;;
  esac
done
ls -l "$directory" >&2
echo "$directory"

#!/usr/bin/env bash
# Times the five Nearword programs and the general search tools ugrep and
# tre-agrep on the same question: every line of a word list within a
# Levenshtein distance of a query. Run by hand, never by CI.
#
# Before timing a workload, every tool's hits are compared with those of
# nearword-r2-st as a sorted list of lines (copies included); a tool whose
# hits differ, or whose options cannot express the question, is shown as
# such and not timed.
#
# What is timed: for the programs of revisions 2 and 2-, the run's own timed
# span, Total divided by the xgrams/clock figure (the divisor of that figure
# is the elapsed milliseconds plus 1): it leaves out the wait for the next
# calendar second, which starts their clock, and the process start and exit.
# For nearword-r1 and the peers, which do not wait, the wall time of the
# whole command as hyperfine measures it.
set -euo pipefail

usage() {
  cat <<'USAGE'
Usage: bench/compare.sh [build directory]
  The build directory holds the programs (default: the repository's build/,
  beside bench/, wherever the script is started from); it must hold
  nearword-r2-mt and nearword-r2-st, and programs that are not built are
  left out. Only the list that LIST names is built (bench/corpus.sh).
Environment:
  ROUNDS=3            interleaved repetitions: each round runs every tool
                      once per workload, so a slow spell of the machine
                      touches all tools alike; the median is reported
  QUERIES="bank algorithm characteristics"   queries of 4, 9 and 15 bytes
  LIMITS="0 1 2 3"
  LIST=big            big (about 200 MB) or insane (as shipped, 6.9 MB)
  PASSIVE=1           also time nearword-r2-mt and nearword-r2minus-mt with
                      OMP_WAIT_POLICY=passive
Missing tools (hyperfine, ugrep, tre-agrep) are installed with apt-get.
USAGE
}

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build_arg=
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    -*) fail "unknown option '$1'" ;;
    *) build_arg=$(take_positional "build directory" "$build_arg" "$1") ;;
  esac
  shift
done
build_arg=${build_arg:-$here/../build}
ROUNDS=${ROUNDS:-3}
QUERIES=${QUERIES:-"bank algorithm characteristics"}
LIMITS=${LIMITS:-"0 1 2 3"}
LIST=${LIST:-big}
PASSIVE=${PASSIVE:-0}
case $LIST in
  big | insane) ;;
  *) fail "LIST must be big or insane, not '$LIST'" ;;
esac

build=$(build_directory "$build_arg")
if [ ! -x "$build/nearword-r2-mt" ] || [ ! -x "$build/nearword-r2-st" ]; then
  echo "compare.sh: nearword-r2-mt and nearword-r2-st must be built in $build" >&2
  exit 1
fi

# --- tools ---------------------------------------------------------------
bash "$here/../scripts/install-deps.sh" hyperfine ugrep tre-agrep

corpus=$("$here/corpus.sh" --only "$LIST" | tail -1)
list="$corpus/$LIST.txt"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# tool names in report order; "env" holds extra environment per tool
tools=()
declare -A program env
for name in nearword-r2-mt nearword-r2-st nearword-r2minus-mt nearword-r2minus-st nearword-r1; do
  if [ -x "$build/$name" ]; then
    tools+=("$name")
    program[$name]=$build/$name
    env[$name]=""
    if [ "$PASSIVE" = 1 ] && [[ $name == *-mt ]]; then
      tools+=("$name/passive")
      program[$name/passive]=$build/$name
      env[$name/passive]="OMP_WAIT_POLICY=passive"
    fi
  fi
done
tools+=(ugrep tre-agrep)

# peer_command <tool> <query> <limit>: the command line that asks the peer
# the question, or nothing when its options cannot express it.
peer_command() {
  local tool=$1 query=$2 limit=$3 special='[][\.^$*+?(){}|]'
  # Both take the query as a pattern; a query with pattern characters
  # would need escaping that changes what the edits count.
  if [[ $query =~ $special ]]; then
    return
  fi
  case $tool in
    ugrep)
      if [ "$limit" -eq 0 ]; then
        echo "ugrep -U -x -F -- '$query' '$list'"
      else
        # ugrep never edits a pattern's first character: the pattern starts
        # at the line feed before the line (so a hit on the first line of the
        # file would be missed; the check below shows it).
        echo "ugrep -U -o -Z$limit -- '\\n$query\$' '$list'"
      fi
      ;;
    tre-agrep)
      # Without the (\n|), TRE takes no insertion after the last character.
      echo "LC_ALL=C tre-agrep -E $limit -- '^$query(\\n|)\$' '$list'"
      ;;
  esac
}

# run_nearword <tool> <query> <limit> <hits file>: one run in the scratch
# directory; prints the run's own span in ms and leaves its sorted hits.
run_nearword() {
  local tool=$1 query=$2 limit=$3 hits=$4 out
  if [ "$tool" != nearword-r1 ]; then
    # Started just before a calendar second, the program's wait is short.
    python3 -c 'import time; f = time.time() % 1.0; time.sleep((0.97 - f) % 1.0)'
  fi
  out=$(cd "$scratch" && env ${env[$tool]} "${program[$tool]}" "$limit" "$query" "$list")
  [ -n "$hits" ] && LC_ALL=C sort "$scratch/Nearword.txt" >"$hits"
  if [ "$tool" = nearword-r1 ]; then
    return
  fi
  python3 - "$out" <<'PY'
import re, sys
text = sys.argv[1]
total = int(re.search(r"Total/Checked/Dumped xgrams: ([\d,]+)/", text).group(1).replace(",", ""))
per_clock = int(re.search(r"Performance: ([\d,]+) xgrams/clock", text).group(1).replace(",", ""))
print(total / max(per_clock, 1))
PY
}

# wall_ms <command>: wall time of one run through hyperfine, in ms.
wall_ms() {
  hyperfine --runs 1 --style none --export-json "$scratch/hyperfine.json" -- "$1" >/dev/null 2>&1
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"] * 1000)' \
    "$scratch/hyperfine.json"
}

echo "Nearword comparison: $(nproc) cores, OMP_NUM_THREADS=${OMP_NUM_THREADS:-unset}," \
  "list $(basename "$list") ($(($(stat -c %s "$list") / 1000000)) MB), $ROUNDS rounds, $(date -u +%Y-%m-%d)"
echo "Nearword's revisions 2 and 2-: own timed span; nearword-r1 and peers: wall time."

for query in $QUERIES; do
  for limit in $LIMITS; do
    # --- check: every tool finds the same lines as nearword-r2-st --------
    run_nearword nearword-r2-st "$query" "$limit" "$scratch/expected" >/dev/null
    declare -A state=()
    for tool in "${tools[@]}"; do
      case $tool in
        nearword-*)
          run_nearword "$tool" "$query" "$limit" "$scratch/found" >/dev/null
          ;;
        *)
          command=$(peer_command "$tool" "$query" "$limit")
          if [ -z "$command" ]; then
            state[$tool]="cannot express"
            continue
          fi
          # ugrep -o writes each hit with the line feed it starts at: drop
          # the empty lines that leaves.
          (cd "$scratch" && bash -c "$command" | grep -av '^$' | LC_ALL=C sort >"$scratch/found") || true
          ;;
      esac
      if cmp -s "$scratch/expected" "$scratch/found"; then
        state[$tool]=ok
      else
        state[$tool]="differs ($(wc -l <"$scratch/found") lines, not $(wc -l <"$scratch/expected"))"
      fi
    done

    # --- timing: interleaved rounds ---------------------------------------
    declare -A times=()
    for ((round = 0; round < ROUNDS; ++round)); do
      for tool in "${tools[@]}"; do
        [ "${state[$tool]}" = ok ] || continue
        case $tool in
          nearword-r1)
            times[$tool]+="$(wall_ms "cd '$scratch' && '${program[$tool]}' $limit '$query' '$list' >'$scratch/r1.out'") "
            ;;
          nearword-*)
            times[$tool]+="$(run_nearword "$tool" "$query" "$limit" "") "
            ;;
          *)
            # Into a file, as Nearword writes its hits: a tool that sees its
            # output go to /dev/null may stop at the first hit.
            times[$tool]+="$(wall_ms "$(peer_command "$tool" "$query" "$limit") >'$scratch/peer.out'") "
            ;;
        esac
      done
    done

    # --- report -----------------------------------------------------------
    echo
    echo "== query '$query' (${#query} bytes), limit $limit, $(wc -l <"$scratch/expected") hits"
    report=()
    for tool in "${tools[@]}"; do
      report+=("$tool|${state[$tool]}|${times[$tool]:-}")
    done
    python3 - "${report[@]}" <<'PY'
import statistics, sys
rows = [entry.split("|") for entry in sys.argv[1:]]
medians = {name: statistics.median(map(float, t.split())) for name, state, t in rows if t.strip()}
base = medians.get("nearword-r2-mt")
print(f"  {'tool':28s} {'median ms':>10s} {'x r2-mt':>9s}")
for name, state, t in rows:
    if name in medians:
        ratio = f"{medians[name] / base:9.2f}" if base else f"{'-':>9s}"
        print(f"  {name:28s} {medians[name]:10.1f} {ratio}")
    else:
        print(f"  {name:28s} {'-':>10s} {'-':>9s}  {state}")
PY
  done
done

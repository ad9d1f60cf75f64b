#!/usr/bin/env bash
# Compares what the editor's window shows in two builds of the player bench (the same bench
# sources built against each player): runs the window's measures of each in turns, each run
# pinned to the measuring cores, quiet and busy, RUNS times, then prints a table per mode:
# measure, old median [range], new median [range], new/old (of the medians). A measure's
# worst over the runs is its range's end; *_worst_ms measures are each run's worst.
#
#   bench/compare-player.sh [-n RUNS] [-m "quiet busy"] [-o OUTDIR] NEW_ROOT OLD_ROOT [-- BENCH ARGS]
#   bench/compare-player.sh -t OUTDIR     # the table again from the logs of an earlier run
#
# NEW_ROOT and OLD_ROOT are source trees with these bench sources; each is built (Release, in
# ROOT/build) pinned to BUILD_CORES (default 2-7) with TALLYVANTAGE_JOBS jobs (default 3).
# Runs are pinned to MEASURE_CORES (default 0,1); the clips are made once in CLIPS (default
# ~/.cache/tallyvantage-bench/player-clips). BENCH ARGS go to every run (e.g. --only phone).
set -euo pipefail

runs=3
modes="quiet busy"
out=""
table_only=""
while getopts "n:m:o:t:" option; do
  case $option in
    n) runs=$OPTARG ;;
    m) modes=$OPTARG ;;
    o) out=$OPTARG ;;
    t) table_only=$OPTARG ;;
    *) sed -n '2,16p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

# table DIR: the logs DIR/{old,new}-MODE-RUN.log, one table per mode.
table() {
  local dir=$1 mode
  for mode in $(ls "$dir" | sed -n 's/^\(old\|new\)-\([a-z]*\)-[0-9]*\.log$/\2/p' | sort -u); do
    echo "## $mode ($(ls "$dir"/new-"$mode"-*.log 2>/dev/null | wc -l) new runs, $(ls "$dir"/old-"$mode"-*.log 2>/dev/null | wc -l) old)"
    for build in old new; do
      for log in "$dir"/"$build"-"$mode"-*.log; do
        [ -e "$log" ] || continue
        grep -o 'window/[A-Za-z0-9_/]*=[-0-9.]*' "$log" | sed "s/^/$build /" || true
      done
    done | awk '
      function sort(a, n,   i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      }
      function median(a, n) { return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
      function cell(build, key,   n, i, a, parts) {
        n = split(values[build, key], parts, " ")
        if (n == 0) return sprintf("%-26s", "-")
        for (i = 1; i <= n; i++) a[i] = parts[i] + 0
        sort(a, n)
        med[build] = median(a, n)
        return sprintf("%-26s", n == 1 ? sprintf("%g", med[build]) : sprintf("%g [%g-%g]", med[build], a[1], a[n]))
      }
      {
        split($2, kv, "=")
        key = substr(kv[1], 8)
        if (!(key in seen)) { seen[key] = 1; order[++count] = key }
        values[$1, key] = values[$1, key] " " kv[2]
      }
      END {
        printf "%-34s %-26s %-26s %s\n", "measure", "old median [range]", "new median [range]", "new/old"
        for (i = 1; i <= count; i++) {
          key = order[i]
          delete med
          o = cell("old", key); n = cell("new", key)
          ratio = ("old" in med) && ("new" in med) && med["old"] != 0 ? sprintf("%.2f", med["new"] / med["old"]) : "-"
          printf "%-34s %s %s %s\n", key, o, n, ratio
        }
      }'
    echo
  done
}

if [ -n "$table_only" ]; then
  table "$table_only"
  exit 0
fi
if [ $# -lt 2 ]; then
  sed -n '2,16p' "$0" >&2
  exit 2
fi
new_root=$(cd "$1" && pwd)
old_root=$(cd "$2" && pwd)
shift 2
[ "${1:-}" = "--" ] && shift
bench_args=("$@")

build_cores=${BUILD_CORES:-2-7}
measure_cores=${MEASURE_CORES:-0,1}
clips=${CLIPS:-${XDG_CACHE_HOME:-$HOME/.cache}/tallyvantage-bench/player-clips}
out=${out:-$(mktemp -d "${TMPDIR:-/tmp}/compare-player.XXXXXX")}
mkdir -p "$out" "$clips"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# Without a sound device the player plays on silently; say so, rather than let it try.
[ -e /dev/snd ] || export TALLYVANTAGE_AUDIO_OUTPUT=null

for root in "$new_root" "$old_root"; do
  echo "[compare] building $root" >&2
  taskset -c "$build_cores" cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTALLYVANTAGE_BUILD_TESTS=OFF -DTALLYVANTAGE_BUILD_BENCH=ON >/dev/null
  taskset -c "$build_cores" cmake --build "$root/build" --parallel "${TALLYVANTAGE_JOBS:-3}" \
    --target tallyvantage-bench-player >&2
done
bin() { echo "$1/build/bench/tallyvantage-bench-player"; }
QT_QPA_PLATFORM=offscreen taskset -c "$build_cores" "$(bin "$new_root")" --clips "$clips" --make-clips

# One run: pinned to the measuring cores, the window under a virtual X display (its painting
# counts) where there is one.
run() { # BUILD MODE N
  local root=$new_root
  [ "$1" = old ] && root=$old_root
  local args=(--window --clips "$clips" "${bench_args[@]}")
  [ "$2" = busy ] && args+=(--busy)
  echo "[compare] $1 $2 run $3" >&2
  if command -v xvfb-run >/dev/null && [ -z "${DISPLAY:-}" ]; then
    taskset -c "$measure_cores" xvfb-run -a -s "-screen 0 1920x1080x24" "$(bin "$root")" "${args[@]}" \
      >"$out/$1-$2-$3.log" 2>"$out/$1-$2-$3.err" || echo "[compare] $1 $2 run $3 failed" >&2
  else
    taskset -c "$measure_cores" "$(bin "$root")" "${args[@]}" >"$out/$1-$2-$3.log" 2>"$out/$1-$2-$3.err" \
      || echo "[compare] $1 $2 run $3 failed" >&2
  fi
}
# The builds take turns, the one going first changing each run.
for ((i = 1; i <= runs; i++)); do
  for mode in $modes; do
    if ((i % 2)); then run old "$mode" "$i"; run new "$mode" "$i"; else run new "$mode" "$i"; run old "$mode" "$i"; fi
  done
done
echo "[compare] logs in $out" >&2
table "$out"

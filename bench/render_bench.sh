#!/usr/bin/env bash
# Times whole processes rendering a 20-page dense text document (Letter):
#   (a) page 1 at 1.5 pixels per point (108 dpi) to PNG,
#   (b) 150-pixel-wide thumbnails of all 20 pages,
# for vellora-cli, pdftoppm and mutool draw, run in turn within each round so
# that load on the machine hits all three alike. Prints the median wall time,
# the median CPU time (user + system) and the ratio of each tool's wall time
# to vellora-cli's (above 1: vellora-cli is faster).
#
# Usage: bench/render_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds)
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${REPS:-15}
cli=$build/bin/vellora-cli
maker=$build/bin/make_text_pdf
for tool in "$cli" "$maker" pdftoppm mutool; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (build first; poppler-utils and mupdf-tools are in scripts/setup)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
doc=$work/doc.pdf
"$maker" "$doc" 20
mkdir -p "$work/vellora" "$work/pdftoppm" "$work/mutool"

# One run of a command: prints "wall cpu" in milliseconds.
time_once() {
  local TIMEFORMAT='%R %U %S' timing
  timing=$( { time "$@" >/dev/null 2>&1; } 2>&1 ) || { echo "failed: $*" >&2; exit 1; }
  awk -v t="$timing" 'BEGIN { split(t, f, " "); printf "%.1f %.1f\n", f[1] * 1000, (f[2] + f[3]) * 1000 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# bench TITLE NAME1 "CMD1" NAME2 "CMD2" ...; the first command is vellora-cli's.
bench() {
  local title=$1; shift
  local names=() commands=()
  while (($#)); do names+=("$1"); commands+=("$2"); shift 2; done
  local i round
  for i in "${!commands[@]}"; do
    : >"$work/times.$i"
    eval "${commands[$i]}" >/dev/null 2>&1  # warm-up: page cache, font caches
  done
  for ((round = 0; round < reps; round++)); do
    for i in "${!commands[@]}"; do eval "time_once ${commands[$i]}" >>"$work/times.$i"; done
  done
  echo "$title"
  printf '  %-44s %10s %10s %8s\n' "command" "wall ms" "cpu ms" "ratio"
  local base wall cpu
  base=$(cut -d' ' -f1 "$work/times.0" | median)
  for i in "${!commands[@]}"; do
    wall=$(cut -d' ' -f1 "$work/times.$i" | median)
    cpu=$(cut -d' ' -f2 "$work/times.$i" | median)
    printf '  %-44s %10.1f %10.1f %7.2fx\n' "${names[$i]}" "$wall" "$cpu" "$(awk -v a="$wall" -v b="$base" 'BEGIN { print a / b }')"
  done
  echo
}

echo "20-page dense text document, Letter; median of $reps rounds; $(nproc) cores"
echo
bench "(a) page 1 at 108 dpi (scale 1.5) to PNG" \
  "vellora-cli render --page 1" "'$cli' render '$doc' --page 1 -o '$work/vellora/page.png'" \
  "pdftoppm -r 108 -f 1 -l 1 -png" "pdftoppm -r 108 -f 1 -l 1 -png '$doc' '$work/pdftoppm/page'" \
  "mutool draw -r 108" "mutool draw -q -r 108 -o '$work/mutool/page.png' '$doc' 1"

bench "(b) 150-pixel thumbnails of all 20 pages" \
  "vellora-cli render --page all --thumb-width 150" "'$cli' render '$doc' --page all --thumb-width 150 -o '$work/vellora/thumb-%d.png'" \
  "pdftoppm -scale-to-x 150 -scale-to-y -1 -png" "pdftoppm -scale-to-x 150 -scale-to-y -1 -png '$doc' '$work/pdftoppm/thumb'" \
  "mutool draw -w 150" "mutool draw -q -w 150 -o '$work/mutool/thumb-%d.png' '$doc'"

# Every tool must have written what was asked.
for dir in vellora pdftoppm mutool; do
  count=$(find "$work/$dir" -name 'thumb*.png' | wc -l)
  [ "$count" -eq 20 ] || { echo "$dir wrote $count thumbnails, not 20" >&2; exit 1; }
done

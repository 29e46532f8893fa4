#!/usr/bin/env bash
# Times whole processes rendering a 20-page dense text document (Letter):
#   (a) page 1 at 1.5 pixels per point (108 dpi) to PNG,
#   (b) 150-pixel-wide thumbnails of all 20 pages,
# for vellora-cli, pdftoppm and mutool draw, run in turn within each round so
# that load on the machine hits all three alike. Prints the median wall time,
# the median CPU time (user + system) and the ratio of each tool's wall time
# to vellora-cli's (above 1: vellora-cli is faster), and vellora-cli's times over mutool draw's.
#
# Usage: bench/render_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 15 "${1:-}"
bench_require "poppler-utils and mupdf-tools are in scripts/setup" "$cli" "$maker" pdftoppm mutool

doc=$work/doc.pdf
"$maker" "$doc" 20
mkdir -p "$work/vellora" "$work/pdftoppm" "$work/mutool"

# After a bench: vellora-cli's times over mutool draw's (the third command). The goal: at most 1.
against_mutool() {
  printf '  vellora-cli / mutool draw: wall %.2fx, cpu %.2fx (goal: wall at most 1)\n\n' \
    "$(ratio "$(median_of 0 1)" "$(median_of 2 1)")" "$(ratio "$(median_of 0 2)" "$(median_of 2 2)")"
}

echo "20-page dense text document, Letter; median of $reps rounds; $(nproc) cores; load $(cut -d' ' -f1 /proc/loadavg)"
echo
bench "(a) page 1 at 108 dpi (scale 1.5) to PNG" \
  "vellora-cli render --page 1" "'$cli' render '$doc' --page 1 -o '$work/vellora/page.png'" \
  "pdftoppm -r 108 -f 1 -l 1 -png" "pdftoppm -r 108 -f 1 -l 1 -png '$doc' '$work/pdftoppm/page'" \
  "mutool draw -r 108" "mutool draw -q -r 108 -o '$work/mutool/page.png' '$doc' 1"
against_mutool

bench "(b) 150-pixel thumbnails of all 20 pages" \
  "vellora-cli render --page all --thumb-width 150" "'$cli' render '$doc' --page all --thumb-width 150 -o '$work/vellora/thumb-%d.png'" \
  "pdftoppm -scale-to-x 150 -scale-to-y -1 -png" "pdftoppm -scale-to-x 150 -scale-to-y -1 -png '$doc' '$work/pdftoppm/thumb'" \
  "mutool draw -w 150" "mutool draw -q -w 150 -o '$work/mutool/thumb-%d.png' '$doc'"
against_mutool

# Every tool must have written what was asked.
for dir in vellora pdftoppm mutool; do
  count=$(find "$work/$dir" -name 'thumb*.png' | wc -l)
  [ "$count" -eq 20 ] || { echo "$dir wrote $count thumbnails, not 20" >&2; exit 1; }
done

#!/usr/bin/env bash
# Times whole processes drawing all 50 pages of a dense text document (Letter) at 150 dpi to
# PNG: vellora-cli export-images (every page into one ZIP archive, on every core) against
# pdftoppm -png -r 150 and mutool draw -r 150, run in turn within each round so that load on
# the machine hits all three alike. Prints the median wall and CPU times and each tool's wall
# time over vellora-cli's (above 1: vellora-cli is faster). The goal: pdftoppm at least 2x.
#
# Usage: bench/export_images_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 5 "${1:-}"
bench_require "poppler-utils and mupdf-tools are in scripts/setup" "$cli" "$maker" pdftoppm mutool unzip

doc=$work/doc.pdf
"$maker" "$doc" 50
mkdir -p "$work/pdftoppm" "$work/mutool"

echo "50-page dense text document, Letter, at 150 dpi to PNG; median of $reps rounds; $(nproc) cores; load $(cut -d' ' -f1 /proc/loadavg)"
echo
bench "all 50 pages at 150 dpi to PNG" \
  "vellora-cli export-images --dpi 150" "'$cli' export-images '$doc' --dpi 150 -o '$work/pages.zip'" \
  "pdftoppm -png -r 150" "pdftoppm -png -r 150 '$doc' '$work/pdftoppm/page'" \
  "mutool draw -r 150" "mutool draw -q -r 150 -o '$work/mutool/page-%d.png' '$doc'"

# Every tool must have written what was asked.
[ "$(unzip -Z1 "$work/pages.zip" | grep -c '_page_...\.png$')" -eq 50 ] || { echo "vellora-cli did not write 50 pages" >&2; exit 1; }
for dir in pdftoppm mutool; do
  count=$(find "$work/$dir" -name 'page*.png' | wc -l)
  [ "$count" -eq 50 ] || { echo "$dir wrote $count pages, not 50" >&2; exit 1; }
done

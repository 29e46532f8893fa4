#!/usr/bin/env bash
# Visual comparison of two 100-page versions (page 50 replaced) at 100 dpi, against the standard
# pipeline in the same rounds: pdftoppm -r 100 of both files, then ImageMagick's
# compare -metric AE -fuzz 1% on each page pair, against vellora-cli compare --visual --json
# (tolerance 0.01). The listing must hold page 50 only. Prints the median wall and CPU time and
# the ratios; the goal is at least 3 times faster.
#
# Usage: bench/visual_compare_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 5)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 5 "${1:-}"
bench_require "see scripts/setup" "$cli" "$maker" qpdf pdftoppm compare

"$maker" "$work/v1.pdf" 100
"$maker" "$work/other.pdf" 1 500
qpdf "$work/v1.pdf" --pages "$work/v1.pdf" 1-49 "$work/other.pdf" 1 "$work/v1.pdf" 51-100 -- "$work/v2.pdf"

# Renders both files, then counts the differing pixels of each pair (compare exits 1 on a difference).
peer_pipeline() {
  rm -rf "$work/peer" && mkdir "$work/peer"
  pdftoppm -r 100 -png "$work/v1.pdf" "$work/peer/a"
  pdftoppm -r 100 -png "$work/v2.pdf" "$work/peer/b"
  local image
  for image in "$work"/peer/a-*.png; do
    compare -metric AE -fuzz 1% "$image" "${image/a-/b-}" null: 2>>"$work/peer/counts" || true
    echo >>"$work/peer/counts"
  done
}
ours() {
  local status=0
  "$cli" compare "$work/v1.pdf" "$work/v2.pdf" --visual --dpi 100 --json >"$work/visual.json" || status=$?
  [[ $status == 1 ]]
}
export -f peer_pipeline ours
export cli work

bench "Visual comparison of two 100-page versions at 100 dpi; median of $reps rounds; $(nproc) cores" \
  "pdftoppm -r 100 of both + compare -metric AE per page" "bash -c peer_pipeline" \
  "vellora-cli compare V1 V2 --visual --json" "bash -c ours"

ours
listed=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(",".join(str(p["pageNumber"]) for p in d["pages"]))' "$work/visual.json")
[[ $listed == 50 ]] || { echo "the comparison listed pages '$listed', not 50" >&2; exit 1; }
echo "  listed pages: $listed"
peer_pipeline
differing=$(awk '$1 > 0' "$work/peer/counts" | wc -l)
echo "  the peer found $differing differing page(s)"

#!/usr/bin/env bash
# Secure flattening of a 20-page dense text document (Letter) at 432 dpi (quality 6):
#   vellora-cli flatten --dpi 6
#   Ghostscript's pdfimage24 device at -r432
#   pdftoppm -r 432 -png, then img2pdf (lossless PNG pages)
# run in turn within each round, so that load on the machine hits all alike. Prints the median
# wall and CPU time, peak memory, the output size, and ratios to vellora-cli (time above 1: vellora-cli is
# faster; size below 1.2 against Ghostscript is the goal).
# Then peak memory (maximum resident set) of vellora-cli flattening 20 and 100 pages at quality 8:
# it should not grow with the page count.
#
# Usage: bench/flatten_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 3)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 3 "${1:-}"
bench_require "see scripts/setup" "$cli" "$maker" gs pdftoppm img2pdf pdfinfo /usr/bin/time

"$maker" "$work/doc20.pdf" 20
"$maker" "$work/doc100.pdf" 100

pdftoppm_img2pdf() {
  rm -rf "$work/ppm" && mkdir "$work/ppm"
  pdftoppm -r 432 -png "$work/doc20.pdf" "$work/ppm/page"
  img2pdf "$work/ppm"/page-*.png -o "$work/pipeline.pdf"
}

names=("vellora-cli flatten --dpi 6" "gs -sDEVICE=pdfimage24 -r432" "pdftoppm -r 432 -png + img2pdf")
outputs=("$work/vellora.pdf" "$work/gs.pdf" "$work/pipeline.pdf")
commands=(
  "'$cli' flatten '$work/doc20.pdf' --dpi 6 -o '$work/vellora.pdf'"
  "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfimage24 -r432 -o '$work/gs.pdf' '$work/doc20.pdf'"
  "pdftoppm_img2pdf"
)

time_rounds "${commands[@]}"

for i in "${!outputs[@]}"; do
  pages=$(page_count "${outputs[$i]}")
  [[ $pages == 20 ]] || { echo "${names[$i]} wrote $pages pages, not 20" >&2; exit 1; }
done

echo "Flattening a 20-page dense text document (Letter) at 432 dpi; median of $reps rounds; $(nproc) cores"
printf '  %-34s %9s %9s %8s %10s %11s %11s\n' "command" "wall ms" "cpu ms" "peak MB" "size KB" "time ratio" "size vs gs"
base=$(median_of 0 1)
gsSize=$(stat -c %s "${outputs[1]}")
for i in "${!commands[@]}"; do
  wall=$(median_of "$i" 1)
  size=$(stat -c %s "${outputs[$i]}")
  printf '  %-34s %9.0f %9.0f %8.0f %10.0f %10.2fx %10.2fx\n' "${names[$i]}" "$wall" "$(median_of "$i" 2)" \
    "$(awk -v k="$(median_of "$i" 3)" 'BEGIN { print k / 1024 }')" "$((size / 1024))" "$(ratio "$wall" "$base")" \
    "$(ratio "$size" "$gsSize")"
done
echo

peak() { /usr/bin/time -f %M "$cli" flatten "$1" --dpi 8 -o "$work/peak.pdf" 2>&1 >/dev/null | tail -1; }
peak20=$(peak "$work/doc20.pdf")
peak100=$(peak "$work/doc100.pdf")
echo "Peak memory of vellora-cli flatten --dpi 8 (maximum resident set)"
printf '  20 pages: %d MB, 100 pages: %d MB, ratio 100/20: %.3f\n' "$((peak20 / 1024))" "$((peak100 / 1024))" \
  "$(awk -v a="$peak100" -v b="$peak20" 'BEGIN { print a / b }')"

#!/usr/bin/env bash
# Skew detection on 5 scanned pages against ImageMagick's deskew, in the same run:
#   pages: dense text (make_text_pdf) rendered at 300 dpi by pdftoppm, turned by a known angle
#   (white background, cut back to the page) and stored as JPEG, as a scanner delivers them;
#   the scanned PDF holds the same JPEGs (img2pdf, nothing re-encoded).
#   vellora-cli deskew SCAN.pdf --detect                   (each page rendered 2400 px wide,
#                                                           three-stage projection search)
#   convert PAGE.jpg -deskew 40% -format %[deskew:angle]   (once per page)
# Prints the median wall and CPU time, the ratio, and every page's error against its true angle
# for both. The goal: at least 5x faster than ImageMagick, every error within 0.05 degrees.
#
# Usage: bench/deskew_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 3)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 3 "${1:-}"
bench_require "see scripts/setup" "$cli" "$maker" convert pdftoppm img2pdf jq

# The tilt of each page as scanned, degrees clockwise; its correction is the opposite.
tilts=(1.3 -2.7 0.45 4.2 -0.8)

"$maker" "$work/text.pdf" "${#tilts[@]}"
pdftoppm -r 300 -gray -png "$work/text.pdf" "$work/page"
pages=()
for i in "${!tilts[@]}"; do
  source_page=$(printf '%s/page-%d.png' "$work" $((i + 1)))
  convert "$source_page" -background white -rotate "${tilts[$i]}" -gravity center -extent 2550x3300 \
    -quality 90 "$work/scan-$i.jpg"
  pages+=("$work/scan-$i.jpg")
done
img2pdf --pagesize Letter -o "$work/scan.pdf" "${pages[@]}"

magick_all() {
  local page
  for page in "${pages[@]}"; do convert "$page" -deskew 40% -format '%[deskew:angle]\n' info:; done
}

bench "Skew detection on ${#tilts[@]} scanned Letter pages (300 dpi JPEG); median of $reps rounds; $(nproc) cores" \
  "vellora-cli deskew --detect" "'$cli' deskew '$work/scan.pdf' --detect" \
  "convert -deskew 40% (each page)" "magick_all"

# Errors against the true angles. Both report the correction, the opposite of the tilt the page
# was turned by (ImageMagick's rotation, clockwise positive).
mapfile -t ours < <("$cli" deskew "$work/scan.pdf" --detect | jq -r '.angles[]')
mapfile -t theirs < <(magick_all)
echo "Errors against the true angles, degrees"
printf '  %8s %12s %10s %14s %10s\n' "tilt" "vellora" "error" "imagemagick" "error"
worst=0
for i in "${!tilts[@]}"; do
  read -r ourError theirError < <(awk -v t="${tilts[$i]}" -v a="${ours[$i]}" -v b="${theirs[$i]}" \
    'function abs(x) { return x < 0 ? -x : x } BEGIN { printf "%.3f %.3f\n", abs(a + t), abs(b + t) }')
  printf '  %8s %12s %10s %14.3f %10s\n' "${tilts[$i]}" "${ours[$i]}" "$ourError" "${theirs[$i]}" "$theirError"
  worst=$(awk -v a="$worst" -v b="$ourError" 'BEGIN { print (b > a) ? b : a }')
done
echo "  worst vellora error: $worst (goal: at most 0.05)"

#!/usr/bin/env bash
# Times the area effects on a 2000 x 2000 area (raw RGBA in and out, so that
# both sides only read, process and write pixels):
#   (a) Gaussian blur of deviation 60: effects_bench vs ImageMagick -blur 0x60,
#   (b) pixelate, block 60: vs ImageMagick -sample down and back up (the same
#       nearest-neighbour operation),
#   (c) inner outline: vs ImageMagick threshold + 3 x 3 erosion (comparable work),
#   (d) reading and writing only, for both (the share of (a) to (c) that is not the effect),
# run in turn within each round so that load on the machine hits both alike.
# Prints median wall and CPU times and each command's wall and CPU time over
# effects_bench's (above 1: effects_bench is faster), then in-process medians
# of every effect. On a busy machine the CPU ratio is the steadier one.
#
# Usage: bench/effects_bench.sh [BUILD_DIR] (default build/; REPS=N rounds, default 3)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 3 "${1:-}"
size=2000
tool=$build/bin/effects_bench
bench_require "imagemagick is in scripts/setup" "$tool" convert

"$tool" picture "$work/in.rgba" $size $size
raw="-size ${size}x${size} -depth 8 rgba:$work/in.rgba"

small=$((size / 60))
echo "${size} x ${size} area, raw RGBA in and out; median of $reps rounds; $(nproc) cores"
echo
bench "(a) Gaussian blur, deviation 60" \
  "effects_bench apply blur 60" "'$tool' apply blur 60 '$work/in.rgba' '$work/blur.rgba' $size $size" \
  "convert -blur 0x60" "convert $raw -blur 0x60 rgba:$work/blur-im.rgba"

bench "(b) pixelate, block 60" \
  "effects_bench apply pixelate 60" "'$tool' apply pixelate 60 '$work/in.rgba' '$work/pixelate.rgba' $size $size" \
  "convert -sample ${small}x${small}! -sample ${size}x${size}!" "convert $raw -sample '${small}x${small}!' -sample '${size}x${size}!' rgba:$work/pixelate-im.rgba"

bench "(c) inner outline, k 0.9" \
  "effects_bench apply inner-outline 0.9" "'$tool' apply inner-outline 0.9 '$work/in.rgba' '$work/outline.rgba' $size $size" \
  "convert -threshold 50% -morphology Erode Square:1" "convert $raw -threshold 50% -morphology Erode Square:1 rgba:$work/outline-im.rgba"

bench "(d) read and write only" \
  "effects_bench apply cutout" "'$tool' apply cutout 0 '$work/in.rgba' '$work/copy.rgba' $size $size" \
  "convert (no operation)" "convert $raw rgba:$work/copy-im.rgba"

# Every command must have written a whole image.
expected=$((size * size * 4))
for file in blur blur-im pixelate pixelate-im outline outline-im copy copy-im; do
  [ "$(stat -c %s "$work/$file.rgba")" -eq "$expected" ] || { echo "wrong output size: $file" >&2; exit 1; }
done

echo "In-process medians (effect only, ${size} x ${size}):"
"$tool" time $size $size

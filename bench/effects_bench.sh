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

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${REPS:-3}
size=2000
tool=$build/bin/effects_bench
for command in "$tool" convert; do
  command -v "$command" >/dev/null || { echo "missing: $command (build first; imagemagick is in scripts/setup)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" picture "$work/in.rgba" $size $size
raw="-size ${size}x${size} -depth 8 rgba:$work/in.rgba"

time_once() {
  local TIMEFORMAT='%R %U %S' timing
  timing=$( { time "$@" >/dev/null 2>&1; } 2>&1 ) || { echo "failed: $*" >&2; exit 1; }
  awk -v t="$timing" 'BEGIN { split(t, f, " "); printf "%.1f %.1f\n", f[1] * 1000, (f[2] + f[3]) * 1000 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# bench TITLE NAME1 "CMD1" NAME2 "CMD2" ...; the first command is effects_bench's.
bench() {
  local title=$1; shift
  local names=() commands=()
  while (($#)); do names+=("$1"); commands+=("$2"); shift 2; done
  local i round
  for i in "${!commands[@]}"; do
    : >"$work/times.$i"
    eval "${commands[$i]}" >/dev/null 2>&1  # warm-up
  done
  for ((round = 0; round < reps; round++)); do
    for i in "${!commands[@]}"; do eval "time_once ${commands[$i]}" >>"$work/times.$i"; done
  done
  echo "$title"
  printf '  %-52s %10s %10s %8s %8s\n' "command" "wall ms" "cpu ms" "wall x" "cpu x"
  local base baseCpu wall cpu
  base=$(cut -d' ' -f1 "$work/times.0" | median)
  baseCpu=$(cut -d' ' -f2 "$work/times.0" | median)
  for i in "${!commands[@]}"; do
    wall=$(cut -d' ' -f1 "$work/times.$i" | median)
    cpu=$(cut -d' ' -f2 "$work/times.$i" | median)
    printf '  %-52s %10.1f %10.1f %7.2fx %7.2fx\n' "${names[$i]}" "$wall" "$cpu" \
      "$(awk -v a="$wall" -v b="$base" 'BEGIN { print a / b }')" "$(awk -v a="$cpu" -v b="$baseCpu" 'BEGIN { print a / b }')"
  done
  echo
}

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

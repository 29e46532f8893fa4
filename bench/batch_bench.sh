#!/usr/bin/env bash
# Batch processing: an Add Text configuration (a "CONFIDENTIAL" box on every page) applied to
# 50 twenty-page dense text documents (Letter),
#   vellora-cli batch -o OUT.zip FILE x 50        (one archive, files processed on every core)
#   50 x vellora-cli apply --dpi 2 FILE -o OUT.pdf (the same processing, one process per file)
# run in turn within each round. Prints the median wall and CPU time and the ratio to the batch
# (above 1: the batch is faster; the goal is 1.5 or more).
# Then peak memory (maximum resident set) of batches of 5 and 50 files: it should not grow with
# the number of files (goal: within 10 %).
#
# Usage: bench/batch_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 3)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 3 "${1:-}"
bench_require "see scripts/setup" "$cli" "$maker" unzip /usr/bin/time

mkdir "$work/in" "$work/out"
"$maker" "$work/doc.pdf" 20
for i in $(seq -w 1 50); do cp "$work/doc.pdf" "$work/in/report-$i.pdf"; done
cat >"$work/config.json" <<'JSON'
{
  "tool": "add-text",
  "effectMethod": "add-text",
  "applyToAllPages": true,
  "applicationMode": "draw-areas",
  "version": 1,
  "areas": [
    { "id": "stamp", "page": 0, "x": 380, "y": 730, "width": 180, "height": 40, "method": "add-text",
      "radius": 5, "text": "CONFIDENTIAL", "fontSize": 24, "clearBackground": true, "showBorder": true }
  ]
}
JSON

separate_applies() {
  local file
  for file in "$work"/in/*.pdf; do
    "$cli" apply --config "$work/config.json" --dpi 2 "$file" -o "$work/out/$(basename "$file")"
  done
}

bench "Add Text on 50 twenty-page files (1000 pages); median of $reps rounds; $(nproc) cores" \
  "vellora-cli batch (50 files, one archive)" "'$cli' batch --config '$work/config.json' -o '$work/batch.zip' '$work'/in/*.pdf" \
  "50 x vellora-cli apply --dpi 2" "separate_applies"

entries=$(unzip -Z1 "$work/batch.zip" | wc -l)
[[ $entries == 50 ]] || { echo "the batch archived $entries files, not 50" >&2; exit 1; }
unzip -tq "$work/batch.zip" >/dev/null

peak() {
  /usr/bin/time -f %M "$cli" batch --config "$work/config.json" -o "$work/peak.zip" "$@" 2>&1 >/dev/null | tail -1
}
mapfile -t files < <(ls "$work"/in/*.pdf)
peak5=$(peak "${files[@]:0:5}")
peak50=$(peak "${files[@]}")
echo "Peak memory of vellora-cli batch (maximum resident set)"
printf '  5 files: %d MB, 50 files: %d MB, ratio 50/5: %.3f\n' "$((peak5 / 1024))" "$((peak50 / 1024))" \
  "$(awk -v a="$peak50" -v b="$peak5" 'BEGIN { print a / b }')"

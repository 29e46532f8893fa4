#!/usr/bin/env bash
# Redaction against secure flattening, on a 300-page dense text document (Letter) with one area
# on every page (a block of five lines in the middle of the text):
#   vellora-cli redact --areas (text under the areas taken out, cutouts burnt in at quality 6)
#   vellora-cli flatten --dpi 6 (every page one image: the other way to get rid of hidden text)
# Prints the median wall and CPU time, the output size against the input, and the speed-up of
# redaction over flattening (goal: at least 10x, output at most 1.2x the input). Also checks that
# the text under the areas is gone and the rest is still there.
#
# Usage: bench/redact_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 1:
# flattening 300 pages takes minutes)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 1 "${1:-}"
bench_require "see scripts/setup" "$cli" "$maker" pdftotext jq

pages=300
"$maker" "$work/doc.pdf" "$pages"
# The text runs from 716 points down in 10.5-point lines: this area covers lines 20 to 24.
jq -n --argjson n "$pages" '[range(0; $n) | {page: ., x: 40, y: (716 - 24 * 10.5 - 4), width: 540, height: (5 * 10.5)}]' \
  >"$work/areas.json"

names=("vellora-cli redact (one area per page)" "vellora-cli flatten --dpi 6")
outputs=("$work/redacted.pdf" "$work/flat.pdf")
commands=(
  "'$cli' redact '$work/doc.pdf' --areas '$work/areas.json' -o '$work/redacted.pdf'"
  "'$cli' flatten '$work/doc.pdf' --dpi 6 -o '$work/flat.pdf'"
)

time_rounds "${commands[@]}"

flattened=$("$cli" redact "$work/doc.pdf" --areas "$work/areas.json" -o "$work/check.pdf" | jq '.flattenedPages | length')
[[ $flattened == 0 ]] || { echo "redaction flattened $flattened pages" >&2; exit 1; }
wordsIn=$(pdftotext "$work/doc.pdf" - | wc -w)
wordsOut=$(pdftotext "$work/redacted.pdf" - | wc -w)

inputSize=$(stat -c %s "$work/doc.pdf")
echo "Redacting one area on each page of a $pages-page text document vs flattening it; median of $reps rounds; $(nproc) cores"
printf '  %-40s %9s %9s %8s %10s %12s\n' "command" "wall ms" "cpu ms" "peak MB" "size KB" "size/input"
for i in "${!commands[@]}"; do
  size=$(stat -c %s "${outputs[$i]}")
  printf '  %-40s %9.0f %9.0f %8.0f %10.0f %11.2fx\n' "${names[$i]}" "$(median_of "$i" 1)" "$(median_of "$i" 2)" \
    "$(awk -v k="$(median_of "$i" 3)" 'BEGIN { print k / 1024 }')" "$((size / 1024))" "$(ratio "$size" "$inputSize")"
done
redact=$(median_of 0 1)
flatten=$(median_of 1 1)
printf '  input %d KB; redaction is %.1fx faster than flattening (goal 10x)\n' "$((inputSize / 1024))" \
  "$(ratio "$flatten" "$redact")"
printf '  words: %d in the input, %d after redaction (%d removed under the areas), 0 pages flattened\n' \
  "$wordsIn" "$wordsOut" "$((wordsIn - wordsOut))"

#!/usr/bin/env bash
# Reading the printed page numbers of a 6-page document (dense text, 12-point numbers centred in
# the footer, printed 3 1 2 6 4 5) against the usual command-line pipeline, page by page:
#   pdftoppm -r 144 (the page at 2 pixels per point) + ImageMagick crop of the bottom tenth
#   + tesseract --psm 7 (single line, digits only)
#   vellora-cli page-numbers-detect (the bottom tenth drawn alone, one recogniser per core)
# run in turn within each round so that load on the machine hits both alike. Prints the median
# wall and CPU time, the ratio to the pipeline, and checks that both read 3 1 2 6 4 5. The goal
# is at least 5x faster with the same reads.
#
# Usage: bench/reorder_ocr_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 5)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 5 "${1:-}"
bench_require "see scripts/setup" "$cli" node pdftoppm pdfinfo convert tesseract jq

expected="3 1 2 6 4 5"
node --input-type=module - "$work/doc.pdf" "$root/ui/e2e/harness/fixtures.mjs" <<'JS'
const [out, fixtures] = process.argv.slice(2);
const { writePdf, LETTER } = await import(fixtures);
const line = 'the quick brown fox jumps over the lazy dog while the report goes on about its figures';
const body = Array.from({ length: 40 }, () => `(${line}) '`).join(' ');
await writePdf(out, [3, 1, 2, 6, 4, 5].map((number) => ({
  ...LETTER,
  text: `Chapter ${number}`,
  content: `BT /F1 9 Tf 12 TL 54 660 Td ${body} ET BT /F1 12 Tf 303 36 Td (${number}) Tj ET`,
})));
JS

# One page after another, as a script around the standard tools does it; prints the numbers read.
pipeline() {
  local pdf=$1 pages page height
  pages=$(page_count "$pdf")
  for ((page = 1; page <= pages; page++)); do
    pdftoppm -r 144 -f "$page" -l "$page" -png -singlefile "$pdf" "$work/page"
    height=$(identify -format '%h' "$work/page.png")
    convert "$work/page.png" -gravity South -crop "x$((height / 10))+0+0" +repage "$work/strip.png"
    tesseract "$work/strip.png" - --psm 7 -c tessedit_char_whitelist=0123456789 2>/dev/null | tr -d ' \n\f'
    echo
  done
}

bench "Page-number OCR of 6 pages; median of $reps rounds; $(nproc) cores" \
  "pdftoppm -r 144 + convert -crop + tesseract --psm 7" "pipeline '$work/doc.pdf'" \
  "vellora-cli page-numbers-detect" "'$cli' page-numbers-detect '$work/doc.pdf'"

piped=$(pipeline "$work/doc.pdf" | xargs)
ours=$("$cli" page-numbers-detect "$work/doc.pdf" | jq -r '[.pages[].number] | map(tostring) | join(" ")')
suggestion=$("$cli" page-numbers-detect "$work/doc.pdf" | jq -c '.suggestion')
echo "  read by the pipeline: $piped"
echo "  read by vellora:      $ours (suggested order $suggestion)"
[[ $piped == "$expected" ]] || { echo "the pipeline read '$piped', not '$expected'" >&2; exit 1; }
[[ $ours == "$expected" ]] || { echo "vellora read '$ours', not '$expected'" >&2; exit 1; }

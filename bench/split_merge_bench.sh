#!/usr/bin/env bash
# Merging and splitting against the standard tools, run in turn within each round:
#   merging 50 distinct 20-page text documents: vellora-cli merge, pdfunite, qpdf --empty --pages
#   splitting a 300-page document into three: vellora-cli split --at 101,201 (a ZIP archive of
#   the three), qpdf --split-pages=100 (three files)
#   deleting the first page of a 1000-page document: vellora-cli delete --pages 1, qpdf
#   in.pdf --pages in.pdf 2-z (the pages tools keep the document's outline, links and forms)
# Prints median wall and CPU times and ratios to vellora-cli (above 1: vellora-cli is faster).
# Then the peak memory (maximum resident set) of merging 200 documents of about 2 MB each
# (20 pages, each with an image of noise), against their total size: the goal is below a
# quarter, since pages are read from the files while the result is written.
#
# Usage: bench/split_merge_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 3)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 3 "${1:-}"
bench_require "see scripts/setup" "$cli" "$maker" pdfunite qpdf pdfinfo unzip /usr/bin/time

mkdir "$work/merge" "$work/large"
for i in $(seq 1 50); do "$maker" "$work/merge/doc$(printf %02d "$i").pdf" 20 $((i * 20 - 19)); done
"$maker" "$work/doc300.pdf" 300
"$maker" "$work/doc1000.pdf" 1000
inputs=$(printf "'%s' " "$work"/merge/doc*.pdf)

bench "Merging 50 distinct 20-page documents (1000 pages); median of $reps rounds; $(nproc) cores" \
  "vellora-cli merge" "'$cli' merge $inputs -o '$work/vellora.pdf'" \
  "pdfunite" "pdfunite $inputs '$work/pdfunite.pdf'" \
  "qpdf --empty --pages" "qpdf --empty --pages $inputs -- '$work/qpdf.pdf'"
for output in vellora pdfunite qpdf; do
  pages=$(page_count "$work/$output.pdf")
  [[ $pages == 1000 ]] || { echo "$output wrote $pages pages, not 1000" >&2; exit 1; }
done

bench "Splitting a 300-page document into three of 100; median of $reps rounds" \
  "vellora-cli split --at 101,201 (ZIP archive)" "'$cli' split '$work/doc300.pdf' --at 101,201 -o '$work/parts.zip'" \
  "qpdf --split-pages=100" "qpdf --split-pages=100 '$work/doc300.pdf' '$work/part-%d.pdf'"
unzip -q -o "$work/parts.zip" -d "$work/unpacked"
for part in "$work"/unpacked/doc300_*.pdf; do
  pages=$(page_count "$part")
  [[ $pages == 100 ]] || { echo "$part has $pages pages, not 100" >&2; exit 1; }
done

bench "Deleting page 1 of a 1000-page document; median of $reps rounds" \
  "vellora-cli delete --pages 1" "'$cli' delete '$work/doc1000.pdf' --pages 1 -o '$work/deleted.pdf'" \
  "qpdf --pages in.pdf 2-z" "qpdf '$work/doc1000.pdf' --pages '$work/doc1000.pdf' 2-z -- '$work/qpdf-deleted.pdf'"
pages=$(page_count "$work/deleted.pdf")
[[ $pages == 999 ]] || { echo "vellora-cli delete left $pages pages, not 999" >&2; exit 1; }

for i in $(seq 1 200); do "$maker" "$work/large/doc$(printf %03d "$i").pdf" 20 $((i * 20 - 19)) 100000; done
total=$(du -cb "$work"/large/doc*.pdf | tail -1 | cut -f1)
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
vellora=$(peak "$cli" merge "$work"/large/doc*.pdf -o "$work/large.pdf")
pdfunite=$(peak pdfunite "$work"/large/doc*.pdf "$work/large-pdfunite.pdf")
qpdf=$(peak qpdf --empty --pages "$work"/large/doc*.pdf -- "$work/large-qpdf.pdf")
echo "Peak memory merging 200 documents of 20 pages with images, $((total / 1048576)) MB in all (maximum resident set)"
printf '  %-24s %8d MB  %6.3f of the input\n' "vellora-cli merge" "$((vellora / 1024))" "$(awk -v a="$vellora" -v b="$total" 'BEGIN { print a * 1024 / b }')"
printf '  %-24s %8d MB  %6.3f of the input\n' "pdfunite" "$((pdfunite / 1024))" "$(awk -v a="$pdfunite" -v b="$total" 'BEGIN { print a * 1024 / b }')"
printf '  %-24s %8d MB  %6.3f of the input\n' "qpdf --empty --pages" "$((qpdf / 1024))" "$(awk -v a="$qpdf" -v b="$total" 'BEGIN { print a * 1024 / b }')"

#!/usr/bin/env bash
# Numbering every page of a 1000-page dense text document (Letter) against a plain rewrite of
# the same file by qpdf, run in turn within each round so that load on the machine hits both
# alike:
#   qpdf IN OUT                                              (parse and write, nothing changed)
#   vellora-cli apply --config page-number.json IN -o OUT    (parse, number every page, write)
# Prints the median wall and CPU time and the ratio to qpdf; the goal is at most 1.5x.
#
# Usage: bench/page_numbers_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 5)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 5 "${1:-}"
bench_require "see scripts/setup" "$cli" "$maker" qpdf pdfinfo pdftotext

"$maker" "$work/doc.pdf" 1000
cat >"$work/numbers.json" <<'JSON'
{"tool": "page-number", "version": 1, "pageNumberConfig": {"fontSize": 12, "isBold": false, "isItalic": false, "bottomMargin": 20}}
JSON

bench "Numbering a 1000-page dense text document; median of $reps rounds; $(nproc) cores" \
  "qpdf IN OUT (plain rewrite)" "qpdf '$work/doc.pdf' '$work/plain.pdf'" \
  "vellora-cli apply page-number" "'$cli' apply --config '$work/numbers.json' '$work/doc.pdf' -o '$work/numbered.pdf'"

pages=$(page_count "$work/numbered.pdf")
[[ $pages == 1000 ]] || { echo "the numbered file has $pages pages, not 1000" >&2; exit 1; }
last=$(pdftotext -f 1000 -l 1000 "$work/numbered.pdf" - | grep -cx '1000' || true)
[[ $last == 1 ]] || { echo "page 1000 does not read 1000" >&2; exit 1; }
printf '  sizes: input %d KB, qpdf %d KB, numbered %d KB\n' "$(($(stat -c %s "$work/doc.pdf") / 1024))" \
  "$(($(stat -c %s "$work/plain.pdf") / 1024))" "$(($(stat -c %s "$work/numbered.pdf") / 1024))"

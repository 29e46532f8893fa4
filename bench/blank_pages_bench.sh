#!/usr/bin/env bash
# Blank-page detection of a 300-page document (200 pages of dense text, 100 blank ones between
# them) against Ghostscript's ink coverage device, which renders every page and sums its ink:
#   vellora-cli blank-pages (each page rendered 50 pixels wide, on every core)
#   gs -o - -sDEVICE=inkcov (every page at 72 dpi, one thread)
# Both must find the same 100 blank pages. Prints median wall and CPU times, peak memory and ratios to
# vellora-cli (above 1: vellora-cli is faster).
#
# Usage: bench/blank_pages_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 5)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 5 "${1:-}"
bench_require "see scripts/setup" "$cli" "$maker" gs qpdf jq

"$maker" "$work/text.pdf" 200
# One empty Letter page.
gs -q -o "$work/blank.pdf" -sDEVICE=pdfwrite -dDEVICEWIDTHPOINTS=612 -dDEVICEHEIGHTPOINTS=792 -dFIXEDMEDIA -c showpage
qpdf --empty --pages $(for _ in $(seq 1 100); do printf '%s ' "$work/blank.pdf"; done) -- "$work/blanks.pdf"
# Text, blank, text, blank, ...: the 100 blank pages are the even pages 2 to 200.
qpdf --empty --collate --pages "$work/text.pdf" "$work/blanks.pdf" -- "$work/mixed.pdf"

expected=$(seq 2 2 200 | paste -sd, -)
found=$("$cli" blank-pages "$work/mixed.pdf" | jq -r '.blankPages | join(",")')
[[ $found == "$expected" ]] || { echo "vellora-cli found blank pages $found" >&2; exit 1; }
# inkcov prints "C M Y K CMYK OK" per page; a blank page has no ink at all.
inked=$(gs -q -o - -sDEVICE=inkcov "$work/mixed.pdf" | awk '{ n++ } $1 + $2 + $3 + $4 == 0 { printf "%s%d", sep, n; sep = "," }')
[[ $inked == "$expected" ]] || { echo "gs inkcov found blank pages $inked" >&2; exit 1; }

bench "Finding the 100 blank pages of a 300-page document; median of $reps rounds; $(nproc) cores" \
  "vellora-cli blank-pages" "'$cli' blank-pages '$work/mixed.pdf'" \
  "vellora-cli blank-pages (one thread: taskset -c 0)" "taskset -c 0 '$cli' blank-pages '$work/mixed.pdf'" \
  "gs -o - -sDEVICE=inkcov" "gs -q -o - -sDEVICE=inkcov '$work/mixed.pdf'"

#!/usr/bin/env bash
# Hide Content's search on a 300-page dense text document (Letter), for a regular expression:
#   vellora-cli redact --regex RE --dry-run (every match found and marked: its glyph boxes)
#   pdftotext | grep -oE RE (finds the same text and marks nothing)
# goal: no more than 1.5x the time of pdftotext and grep. Then redacting every match against
# flattening the document (goal: redaction at least 10x faster).
#
# Usage: bench/find_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 3;
# flattening 300 pages takes a while, so it runs once)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 3 "${1:-}"
bench_require "see scripts/setup" "$cli" "$maker" pdftotext jq grep

pages=300
"$maker" "$work/doc.pdf" "$pages"
regex='thumbnail [a-z]+'

bench "Searching a $pages-page text document for /$regex/; median of $reps rounds; $(nproc) cores" \
  "pdftotext | grep -oE (finds only)" "bash -c \"pdftotext '$work/doc.pdf' - | grep -oE '$regex' >/dev/null\"" \
  "vellora-cli redact --regex --dry-run" "bash -c \"'$cli' redact '$work/doc.pdf' --regex '$regex' --dry-run >/dev/null\""

found=$("$cli" redact "$work/doc.pdf" --regex "$regex" --dry-run | jq '.matches | length')
grepped=$(pdftotext "$work/doc.pdf" - | grep -oE "$regex" | wc -l)
# grep reads line by line; the search also finds the matches that go on across a line break.
echo "  matches: $found found and marked by vellora-cli, $grepped by grep"

reps=1
bench "Redacting every match against flattening; one round" \
  "vellora-cli flatten --dpi 6" "'$cli' flatten '$work/doc.pdf' --dpi 6 -o '$work/flat.pdf'" \
  "vellora-cli redact --regex (all matches)" "bash -c \"'$cli' redact '$work/doc.pdf' --regex '$regex' -o '$work/redacted.pdf' >/dev/null\""
left=$(pdftotext "$work/redacted.pdf" - | grep -cE "$regex" || true)
echo "  lines still matching after redaction: $left"

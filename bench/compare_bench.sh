#!/usr/bin/env bash
# Comparing documents, against pdftotext in the same rounds:
#   1. reading the text of a 300-page dense document with word boxes:
#        pdftotext -bbox-layout IN OUT.html   against   extract_text_bench IN (the engine's reading)
#   2. two 300-page versions (page 150 replaced) end to end through the command line:
#        pdftotext -bbox-layout on both files  against   vellora-cli compare V1 V2 --json
# Prints the median wall and CPU time and the ratios; the goal is reading no slower than
# pdftotext.
#
# Usage: bench/compare_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 5)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 5 "${1:-}"
reader=$build/bin/extract_text_bench
bench_require "see scripts/setup" "$cli" "$maker" "$reader" qpdf pdftotext

"$maker" "$work/v1.pdf" 300
"$maker" "$work/other.pdf" 1 500
qpdf "$work/v1.pdf" --pages "$work/v1.pdf" 1-149 "$work/other.pdf" 1 "$work/v1.pdf" 151-300 -- "$work/v2.pdf"

# The comparison exits 1 when it finds differences, which it must here.
compare_versions() {
  local status=0
  "$cli" compare "$work/v1.pdf" "$work/v2.pdf" --json >"$work/compare.json" || status=$?
  [[ $status == 1 ]]
}
export -f compare_versions
export cli work

bench "Reading a 300-page dense text document with word boxes; median of $reps rounds; $(nproc) cores" \
  "pdftotext -bbox-layout IN OUT" "pdftotext -bbox-layout '$work/v1.pdf' '$work/v1.html'" \
  "engine text extraction (extract_text_bench)" "'$reader' '$work/v1.pdf'"
echo
bench "Comparing two 300-page versions end to end; median of $reps rounds; $(nproc) cores" \
  "pdftotext -bbox-layout on both files" "pdftotext -bbox-layout '$work/v1.pdf' '$work/v1.html' && pdftotext -bbox-layout '$work/v2.pdf' '$work/v2.html'" \
  "vellora-cli compare V1 V2 --json" "bash -c compare_versions"

compare_versions
listed=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(",".join(str(p["pageNumber"]) for p in d["pages"]))' "$work/compare.json")
[[ $listed == 150 ]] || { echo "the comparison listed pages '$listed', not 150" >&2; exit 1; }
echo "  listed pages: $listed"

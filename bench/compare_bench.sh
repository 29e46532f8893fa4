#!/usr/bin/env bash
# Comparing documents, against pdftotext in the same rounds:
#   1. reading the text of a 300-page dense document with word boxes:
#        pdftotext -bbox-layout IN OUT.html   against   extract_text_bench IN (the engine's reading)
#   2. two 300-page versions (page 150 replaced) end to end through the command line:
#        pdftotext -bbox-layout on both files  against   vellora-cli compare V1 V2 --json
#   3. two 300-page versions as whole documents (pages 30 and 170 replaced, one page inserted
#      before page 100 and two before page 250), the same way with --whole; the listing must
#      hold exactly the lines of those pages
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
"$maker" "$work/other.pdf" 5 500
qpdf "$work/v1.pdf" --pages "$work/v1.pdf" 1-149 "$work/other.pdf" 1 "$work/v1.pdf" 151-300 -- "$work/v2.pdf"
qpdf "$work/v1.pdf" --pages "$work/v1.pdf" 1-29 "$work/other.pdf" 1 "$work/v1.pdf" 31-99 "$work/other.pdf" 2 \
  "$work/v1.pdf" 100-169 "$work/other.pdf" 3 "$work/v1.pdf" 171-249 "$work/other.pdf" 4-5 "$work/v1.pdf" 250-300 -- "$work/v3.pdf"

# The comparison exits 1 when it finds differences, which it must here.
compare_versions() {
  local status=0
  "$cli" compare "$work/v1.pdf" "$work/v2.pdf" --json >"$work/compare.json" || status=$?
  [[ $status == 1 ]]
}
compare_whole() {
  local status=0
  "$cli" compare "$work/v1.pdf" "$work/v3.pdf" --json --whole >"$work/whole.json" || status=$?
  [[ $status == 1 ]]
}
export -f compare_versions compare_whole
export cli work

bench "Reading a 300-page dense text document with word boxes; median of $reps rounds; $(nproc) cores" \
  "pdftotext -bbox-layout IN OUT" "pdftotext -bbox-layout '$work/v1.pdf' '$work/v1.html'" \
  "engine text extraction (extract_text_bench)" "'$reader' '$work/v1.pdf'"
echo
bench "Comparing two 300-page versions end to end; median of $reps rounds; $(nproc) cores" \
  "pdftotext -bbox-layout on both files" "pdftotext -bbox-layout '$work/v1.pdf' '$work/v1.html' && pdftotext -bbox-layout '$work/v2.pdf' '$work/v2.html'" \
  "vellora-cli compare V1 V2 --json" "bash -c compare_versions"

echo
bench "Comparing two 300-page versions as whole documents (2 pages replaced, 3 inserted); median of $reps rounds; $(nproc) cores" \
  "pdftotext -bbox-layout on both files" "pdftotext -bbox-layout '$work/v1.pdf' '$work/v1.html' && pdftotext -bbox-layout '$work/v3.pdf' '$work/v3.html'" \
  "vellora-cli compare V1 V3 --whole --json" "bash -c compare_whole"

compare_versions
listed=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(",".join(str(p["pageNumber"]) for p in d["pages"]))' "$work/compare.json")
[[ $listed == 150 ]] || { echo "the comparison listed pages '$listed', not 150" >&2; exit 1; }
echo "  listed pages: $listed"

# 65 lines a page (heading and 64 lines): 2 pages removed, 5 added (2 in their place, 3 inserted).
compare_whole
counts=$(python3 -c 'import json,sys; lines=json.load(open(sys.argv[1]))["pages"][0]["lines"]; print(sum(l["type"]=="removed" for l in lines), sum(l["type"]=="added" for l in lines))' "$work/whole.json")
[[ $counts == "130 325" ]] || { echo "the whole comparison listed $counts removed/added lines, not 130 325" >&2; exit 1; }
echo "  whole document: 130 lines removed, 325 added"

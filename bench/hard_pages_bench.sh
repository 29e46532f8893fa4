#!/usr/bin/env bash
# Times whole processes rendering pages that are hard for a rasteriser, at scale 0.5 (36 dpi),
# for vellora-cli, pdftoppm and mutool draw, run in turn within each round:
#   (a) a function-based shading whose patch grid has 48 million cells (Cairo: minutes, GBs),
#   (b) a function-based shading through a mirrored matrix (Cairo: a grid without end),
#   (c) a Type 3 glyph that draws itself (Cairo: an error).
# Prints the median wall time, the median CPU time and the ratio of each tool's wall time to
# vellora-cli's (above 1: vellora-cli is faster).
#
# Usage: bench/hard_pages_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 9 "${1:-}"
bench_require "poppler-utils, mupdf-tools and qpdf are in scripts/setup" "$cli" pdftoppm mutool qpdf

# make NAME CONTENT RESOURCES OBJECT...: a one-page PDF whose objects from 5 on are given; QPDF
# writes its cross-reference table.
make() {
  local name=$1 content=$2 resources=$3 number=5
  shift 3
  {
    printf '%%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n'
    printf '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n'
    printf '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources %s >> endobj\n' "$resources"
    printf '4 0 obj << /Length %d >> stream\n%s\nendstream endobj\n' "${#content}" "$content"
    for object in "$@"; do printf '%d 0 obj %s endobj\n' "$number" "$object"; number=$((number + 1)); done
    printf 'trailer << /Root 1 0 R >>\n%%%%EOF\n'
  } >"$work/$name.raw"
  qpdf --warning-exit-0 "$work/$name.raw" "$work/$name.pdf" 2>/dev/null || true
}
calculator='{ pop pop 0 0.5 1 }'
shading() {  # domain matrix
  make "$1" "$4 /Sh0 sh" '<< /Shading << /Sh0 5 0 R >> >>' \
    "<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain $2 /Matrix $3 /Function 6 0 R >>" \
    "<< /FunctionType 4 /Domain $2 /Range [0 1 0 1 0 1] /Length ${#calculator} >> stream
$calculator
endstream"
}
shading grid '[0 61200 0 79200]' '[1 0 0 1 0 0]' '0.01 0 0 0.01 0 0 cm'
shading mirrored '[0 612 0 792]' '[-1 0 0 1 612 0]' ''
glyph='1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f BT /T1 250 Tf 0 0 Td (a) Tj ET'
make type3 'BT /T1 200 Tf 100 300 Td (a) Tj ET' '<< /Font << /T1 5 0 R >> >>' \
  "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 97 /LastChar 97 /Widths [1000] /Encoding << /Type /Encoding /Differences [97 /a] >> /CharProcs << /a 6 0 R >> /Resources << /Font << /T1 5 0 R >> >> >>" \
  "<< /Length ${#glyph} >> stream
$glyph
endstream"

echo "one Letter page each, scale 0.5; median of $reps rounds; $(nproc) cores"
echo
for page in "(a) grid:function shading of 48 million patches" "(b) mirrored:function shading through a mirrored matrix" \
            "(c) type3:Type 3 glyph drawing itself"; do
  name=${page#* }; name=${name%%:*}
  bench "${page%% *} ${page#*:}" \
    "vellora-cli render --scale 0.5" "'$cli' render '$work/$name.pdf' --page 1 --scale 0.5 -o '$work/$name-vellora.png'" \
    "pdftoppm -r 36" "pdftoppm -r 36 -png '$work/$name.pdf' '$work/$name-pdftoppm'" \
    "mutool draw -r 36" "mutool draw -q -r 36 -o '$work/$name-mutool.png' '$work/$name.pdf' 1"
done

#!/usr/bin/env bash
# Compressing image-heavy documents (scanned-looking pages of photos drawn at 300 dpi, with a
# text page made by make_text_pdf joined in front), each command in turn within each round:
#   "Smaller": vellora-cli compress --dpi 150 --quality 80  against  gs -sDEVICE=pdfwrite -dPDFSETTINGS=/ebook
#   lossless:  vellora-cli compress --lossless  against  qpdf --object-streams=generate --recompress-flate --compression-level=9
# Prints the medians, then the total output size of each command and whether the text of the
# document (pdftotext) came out as it went in. Goals: "Smaller" no larger than Ghostscript and
# 3x faster; lossless no larger than qpdf.
#
# Usage: bench/compress_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 3)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 3 "${1:-}"
bench_require "see scripts/setup" "$cli" "$maker" gs qpdf convert img2pdf pdftotext /usr/bin/time

# Four photo-like pages (smooth colour with grain, 8 bits a sample) at 300 dpi, Letter sized, stored losslessly.
for n in 1 2 3 4; do
  convert -size 2550x3300 "gradient:#$((n * 2))0a0f0-#f0c0$((n * 2))0" -attenuate 0.3 +noise Gaussian \
    -depth 8 -density 300 "$work/photo$n.png"
done
img2pdf "$work"/photo*.png -o "$work/photos.pdf"
"$maker" "$work/text.pdf" 2
"$cli" merge "$work/text.pdf" "$work/photos.pdf" -o "$work/doc.pdf" >/dev/null

bench "Compress \"Smaller\" (150 dpi) of $(page_count "$work/doc.pdf") pages ($(($(stat -c %s "$work/doc.pdf") / 1024)) KB); median of $reps rounds" \
  "vellora-cli compress --dpi 150 --quality 80" "'$cli' compress '$work/doc.pdf' --dpi 150 --quality 80 -o '$work/small.pdf'" \
  "gs -sDEVICE=pdfwrite -dPDFSETTINGS=/ebook" "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dPDFSETTINGS=/ebook -o '$work/gs.pdf' '$work/doc.pdf'"

bench "Compress lossless; median of $reps rounds" \
  "vellora-cli compress --lossless" "'$cli' compress '$work/doc.pdf' --lossless -o '$work/lossless.pdf'" \
  "qpdf --object-streams=generate --recompress-flate -9" "qpdf --object-streams=generate --recompress-flate --compression-level=9 '$work/doc.pdf' '$work/qpdf.pdf'"

original=$(pdftotext "$work/doc.pdf" - | md5sum)
echo "Output sizes (KB) and text kept:"
for output in small gs lossless qpdf; do
  kept=no
  [[ $(pdftotext "$work/$output.pdf" - | md5sum) == "$original" ]] && kept=yes
  printf '  %-10s %8d  text kept: %s\n' "$output" $(($(stat -c %s "$work/$output.pdf") / 1024)) "$kept"
done

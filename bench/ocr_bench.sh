#!/usr/bin/env bash
# Make Searchable on 10 scanned pages against ocrmypdf (Debian's), in the same run:
#   pages: dense text (make_text_pdf) rendered at 300 dpi by pdftoppm, some turned by a few
#   degrees (white background, cut back to the page), stored as PNG in one PDF (img2pdf);
#   the known text of each page is what pdftotext reads from the text document.
#   vellora-cli ocr SCAN.pdf --rotate-pages -o OUT.pdf
#   ocrmypdf --output-type pdf --rotate-pages --deskew SCAN.pdf OUT.pdf
# Both on every core and on 2 cores (taskset -c 0,1). Prints the median wall and CPU time and
# peak memory, each program's word accuracy against the known text (longest common
# subsequence of the words pdftotext -raw reads back, over the known count), and our peak
# memory on 10 and on 100 pages. The goal: at least 1.5x faster than ocrmypdf on 2 cores with
# equal or better accuracy, and memory flat in the page count (10 vs 100 pages within 10 %).
#
# Usage: bench/ocr_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 1)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 1 "${1:-}"
bench_require "see scripts/setup; ocrmypdf from Debian" "$cli" "$maker" convert pdftoppm img2pdf pdftotext ocrmypdf taskset

# The tilt of each page as scanned, degrees clockwise.
tilts=(0 1.5 0 -2.5 0 3.5 0 -1 0 4)

"$maker" "$work/text.pdf" "${#tilts[@]}"
pdftoppm -r 300 -gray -png "$work/text.pdf" "$work/page"
pages=()
for i in "${!tilts[@]}"; do
  source_page=$(printf '%s/page-%02d.png' "$work" $((i + 1)))
  [[ -f $source_page ]] || source_page=$(printf '%s/page-%d.png' "$work" $((i + 1)))
  convert "$source_page" -background white -rotate "${tilts[$i]}" -gravity center -extent 2550x3300 "$work/scan-$i.png"
  pages+=("$work/scan-$i.png")
done
img2pdf --pagesize Letter -o "$work/scan.pdf" "${pages[@]}"

ours() { "$cli" ocr "$work/scan.pdf" --rotate-pages -o "$work/ours.pdf"; }
theirs() { ocrmypdf -q --output-type pdf --rotate-pages --deskew "$work/scan.pdf" "$work/theirs.pdf"; }
ours_2() { taskset -c 0,1 "$cli" ocr "$work/scan.pdf" --rotate-pages -o "$work/ours.pdf"; }
theirs_2() { taskset -c 0,1 ocrmypdf -q --jobs 2 --output-type pdf --rotate-pages --deskew "$work/scan.pdf" "$work/theirs.pdf"; }

bench "Make Searchable on ${#tilts[@]} scanned Letter pages (300 dpi, some tilted); median of $reps rounds; $(nproc) cores" \
  "vellora-cli ocr --rotate-pages" ours \
  "ocrmypdf --rotate-pages --deskew" theirs
bench "The same on 2 cores (taskset -c 0,1)" \
  "vellora-cli ocr --rotate-pages" ours_2 \
  "ocrmypdf --jobs 2 --rotate-pages --deskew" theirs_2

ours
theirs
accuracy() {
  python3 - "$work/text.pdf" "$1" <<'PY'
import subprocess, sys
def pages(path):
    text = subprocess.run(["pdftotext", "-raw", path, "-"], capture_output=True, text=True, check=True).stdout
    return [page.split() for page in text.split("\f")][: -1]
def common(a, b):
    row = [0] * (len(b) + 1)
    for x in a:
        previous = 0
        for j, y in enumerate(b, 1):
            current = row[j]
            row[j] = previous + 1 if x == y else max(row[j], row[j - 1])
            previous = current
    return row[-1]
known, found = pages(sys.argv[1]), pages(sys.argv[2])
matched = sum(common(k, f) for k, f in zip(known, found))
total = sum(len(k) for k in known)
print("%.2f %% (%d of %d words)" % (100.0 * matched / total, matched, total))
PY
}
echo "Word accuracy against the known text"
echo "  vellora-cli ocr: $(accuracy "$work/ours.pdf")"
echo "  ocrmypdf:        $(accuracy "$work/theirs.pdf")"

# Memory against the page count: the same pages ten times over.
img2pdf --pagesize Letter -o "$work/scan100.pdf" "${pages[@]}" "${pages[@]}" "${pages[@]}" "${pages[@]}" "${pages[@]}" \
  "${pages[@]}" "${pages[@]}" "${pages[@]}" "${pages[@]}" "${pages[@]}"
peak_mb() { /usr/bin/time -f %M "$cli" ocr "$1" --rotate-pages -o "$work/peak.pdf" 2>&1 >/dev/null | tail -1 | awk '{ printf "%.1f", $1 / 1024 }'; }
ten=$(peak_mb "$work/scan.pdf")
hundred=$(peak_mb "$work/scan100.pdf")
echo "Peak memory of vellora-cli ocr: 10 pages ${ten} MB, 100 pages ${hundred} MB ($(ratio "$hundred" "$ten")x)"

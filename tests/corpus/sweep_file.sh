#!/usr/bin/env bash
# Runs every vellora-cli command on one PDF under a time and a memory bound and prints one line
# per command: OUTCOME<TAB>KIND<TAB>COMMAND<TAB>LABEL<TAB>DETAIL, where OUTCOME is ok, refusal
# or fault. Used by sweep.sh; runs on its own as
#   sweep_file.sh CLI FILE LABEL WORKDIR
# Environment: SWEEP_TIMEOUT (seconds per command, plus SWEEP_TIMEOUT_PER_PAGE per page; far
# above what any command takes here on a loaded machine, since a hang never ends anyway),
# SWEEP_MEMORY (address-space bound in bytes).
set -uo pipefail
cli=$1 file=$2 label=$3 work=$4
base_timeout=${SWEEP_TIMEOUT:-90}
per_page=${SWEEP_TIMEOUT_PER_PAGE:-3}
memory=${SWEEP_MEMORY:-$((4 * 1024 * 1024 * 1024))}
mkdir -p "$work"

report() { printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$label" "${4//$'\n'/ }"; }

# The reference page count: Poppler's, else QPDF's (a file neither reads has none).
pages=$(pdfinfo "$file" 2>/dev/null | sed -n 's/^Pages: *//p')
[ -n "$pages" ] || pages=$(qpdf --show-npages "$file" 2>/dev/null)
[ -n "$pages" ] || pages=0
limit=$((base_timeout + per_page * pages))

page_count() {  # PDF -> number of pages, or "none"
  qpdf --show-npages "$1" 2>/dev/null || echo none
}

# Texts that come from a library and not from us: QPDF's object and offset notes, Poppler's error
# channel, Cairo's status strings, GLib's, and the C++ runtime's.
library_text='\(offset [0-9]+\)|\(object [0-9]+ [0-9]+|\bobject [0-9]+ [0-9]+\b|QPDF|qpdf|xref|trailer dictionary|stream objects cannot be cloned|operation for [a-z]+ attempted on object of type|object of type [a-z]+|invalid password|Syntax (Error|Warning)|Internal Error|I/O Error|Permission Error|Config Error|Command Line Error|out of memory|typically too big|NULL pointer|invalid matrix|cairo|Cairo|surface|no current point|Invalid page number|PDF document is damaged|Failed to load document|std::|basic_string|bad_alloc|bad_array|vector::|_M_|terminate called|\[json\.exception|nlohmann|Tesseract|tesseract|Leptonica|Error in pix|zlib|inflate|libpng|png_|Assertion|assertion'

# Reasons we refuse on purpose whatever the rasteriser can draw.
policy_refusal='protected by a password|the password is wrong'

drawable=""
pdftoppm_draws() {  # cached: does Poppler's own tool draw page 1?
  if [ -z "$drawable" ]; then
    if timeout 60 pdftoppm -q -f 1 -l 1 -r 18 -png "$file" "$work/peer" >/dev/null 2>&1 &&
       ls "$work"/peer*.png >/dev/null 2>&1; then drawable=yes; else drawable=no; fi
  fi
  [ "$drawable" = yes ]
}

# run NAME EXPECTED_PAGES OUTPUT ARGS...: EXPECTED_PAGES is the page count the output must have
# on success ("-" when there is none to check, "zip" for a split archive, "png:N" for N images
# matching OUTPUT, a shell pattern).
run() {
  local name=$1 expected=$2 output=$3; shift 3
  local out="$work/$name.out" err="$work/$name.err" code
  rm -f $output
  prlimit --as="$memory" -- timeout -k 5 "$limit" "$cli" "$@" >"$out" 2>"$err" </dev/null
  code=$?
  local text
  text=$(head -c 400 "$err")
  if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
    report fault hang "$name" "no end within ${limit} s"; return
  fi
  if [ "$code" -gt 128 ]; then
    report fault crash "$name" "signal $((code - 128)): $text"; return
  fi
  if [ "$code" -eq 2 ] && [ "$name" != compare ]; then
    report fault usage "$name" "$text"; return
  fi
  # Progress lines ("Flattening: 40%") are ours; everything else on either channel is a message.
  local messages
  messages=$(cat "$err" "$out" | tr '\r' '\n' | grep -vE '^[A-Za-z ]+: [0-9]+%$')
  if grep -qE "$library_text" <<<"$messages"; then
    report fault library-text "$name" "$(grep -m1 -E "$library_text" <<<"$messages" | head -c 300)"; return
  fi
  if [ "$code" -ne 0 ] && ! { [ "$name" = compare ] && [ "$code" -eq 1 ]; }; then
    if [ "$pages" -gt 0 ] && ! grep -qE "$policy_refusal" <<<"$text" && pdftoppm_draws; then
      report fault refused-drawable "$name" "$text"
    else
      report refusal refusal "$name" "$text"
    fi
    return
  fi
  case $expected in
    -) ;;
    png:*)
      local images
      images=$(compgen -G "$output" | wc -l)
      if [ "$images" -ne "${expected#png:}" ]; then
        report fault lost-pages "$name" "exit 0 with $images images where ${expected#png:} were due"; return
      fi ;;
    zip)
      local parts="$work/parts" total=0 n
      rm -rf "$parts"; mkdir -p "$parts"
      if ! unzip -q -o "$output" -d "$parts" 2>/dev/null; then
        report fault lost-pages "$name" "the archive does not open"; return
      fi
      for part in "$parts"/*.pdf; do
        n=$(page_count "$part"); [ "$n" = none ] && n=0
        total=$((total + n))
      done
      if [ "$total" -ne "$pages" ]; then
        report fault lost-pages "$name" "the parts hold $total pages of $pages"; return
      fi ;;
    *)
      local got
      got=$(page_count "$output")
      if [ "$got" != "$expected" ]; then
        report fault lost-pages "$name" "exit 0 with $got pages where $expected were due"; return
      fi ;;
  esac
  report ok ok "$name" ""
}

# Commands that check their result on their own terms.
check_info() {
  local got
  got=$(jq -r '.pageCount // empty' "$work/info.out" 2>/dev/null)
  [ -n "$got" ] && [ "$got" != "$pages" ] && [ "$pages" -gt 0 ] &&
    report fault lost-pages info-count "pageCount $got where the file has $pages"
}

# A middle area of page 1, in points from its bottom-left corner.
size=$(pdfinfo -f 1 -l 1 "$file" 2>/dev/null | sed -n 's/^Page *1 size: *\([0-9.]*\) x \([0-9.]*\).*/\1 \2/p')
read -r width height <<<"${size:-612 792}"
jq -n --argjson w "$width" --argjson h "$height" \
  '[{page: 0, x: ($w / 4), y: ($h / 4), width: ($w / 2), height: ($h / 2)}]' >"$work/areas.json"
echo '{"tool": "save-toner", "version": 1, "effectMethod": "inner-outline", "factor": 0.5,
  "drawOutline": false, "applicationMode": "whole-page", "areas": []}' >"$work/toner.json"
echo '{"tool": "crop", "cropBaseBounds": {"left": 5, "top": 5, "right": 5, "bottom": 5}}' >"$work/crop.json"

reversed=$(seq -s, "$pages" -1 1)
[ "$pages" -gt 0 ] || reversed=1

run info - "" info "$file"; check_info
run render-page png:1 "$work/page.png" render "$file" --page 1 --scale 0.5 -o "$work/page.png"
run render-all "png:$pages" "$work/thumb_*.png" render "$file" --page all --thumb-width 150 -o "$work/thumb_%d.png"
run flatten "$pages" "$work/flat.pdf" flatten "$file" --dpi 4 -o "$work/flat.pdf"
run merge "$((pages * 2))" "$work/merged.pdf" merge "$file" "$file" -o "$work/merged.pdf"
if [ "$pages" -ge 2 ]; then
  run split zip "$work/split.zip" split "$file" --at 2 -o "$work/split.zip"
  run delete "$((pages - 1))" "$work/deleted.pdf" delete "$file" --pages 1 -o "$work/deleted.pdf"
else
  run split zip "$work/split.zip" split "$file" -o "$work/split.zip"
fi
run blank-pages - "" blank-pages "$file"
run reorder "$pages" "$work/reordered.pdf" reorder "$file" --order "$reversed" -o "$work/reordered.pdf"
run deskew-detect - "" deskew "$file" --detect
run deskew "$pages" "$work/deskewed.pdf" deskew "$file" --angles 1:2.5 -o "$work/deskewed.pdf"
run compare - "" compare "$file" "$file" --json
# A file compared with itself has no differences.
if [ -s "$work/compare.out" ] && jq -e '.pages | length > 0' "$work/compare.out" >/dev/null 2>&1; then
  report fault wrong-result compare-self "differences between a file and itself"
fi
run redact "$pages" "$work/redacted.pdf" redact "$file" --areas "$work/areas.json" -o "$work/redacted.pdf"
run apply-toner "$pages" "$work/toner.pdf" apply --config "$work/toner.json" "$file" -o "$work/toner.pdf"
run apply-crop "$pages" "$work/crop.pdf" apply --config "$work/crop.json" "$file" -o "$work/crop.pdf"
exit 0

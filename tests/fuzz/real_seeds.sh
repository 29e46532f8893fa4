#!/usr/bin/env bash
# Seeds the document targets with the real-world files of the corpus sweep (tests/corpus):
#   tests/fuzz/real_seeds.sh BUILD WORK TARGET...     (run.sh calls it)
# Each file goes in behind every byte that chooses what the target does (all readings of
# pdf_document, every operation of page_operations with a variant by turns), and libFuzzer's
# -merge=1 keeps, in WORK/<target>/corpus, only the inputs that reach code the corpus does not
# yet reach. The files are read from the sweep's cache (VELLORA_CORPUS_FILES, by default
# build/corpus/files; fetched there with tests/corpus/sweep.sh --fetch-only when it is empty)
# and never copied into the repository. A target already seeded from the same files is left
# alone (WORK/<target>/real-seeds.sum).
set -uo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build=$1 work=$2
shift 2

constant() { sed -n "s/^constexpr int $1 = \([0-9]*\);.*/\1/p" "$repo/tests/fuzz/fuzz_support.hpp"; }
readings=$(constant kDocumentReadings) operations=$(constant kPageOperations) few_pages=$(constant kFewPages)
max_len=$(sed -n 's/^document_max_len=//p' "$repo/tests/fuzz/run.sh")
files=${VELLORA_CORPUS_FILES:-$repo/build/corpus/files}

if ! ls "$files"/*.pdf >/dev/null 2>&1; then
  echo "fuzz seeds: fetching the sweep's real-world files into $(dirname "$files")"
  "$repo/tests/corpus/sweep.sh" --fetch-only --cache "$(dirname "$files")" >/dev/null ||
    { echo "fuzz seeds: no real-world files (tests/corpus/sweep.sh --fetch-only failed); seeded from the builders only"; exit 0; }
fi
sum=$( (cd "$files" && ls -- *.pdf) | sha256sum | cut -d' ' -f1)

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
# A file longer than the targets take is cut to its first pages (rewritten by qpdf) rather
# than truncated by libFuzzer; one qpdf cannot read is truncated after all.
mkdir -p "$staging/documents"
for file in "$files"/*.pdf; do
  name=$(basename "$file")
  if [ "$(stat -c %s "$file")" -le "$max_len" ]; then
    ln -s "$file" "$staging/documents/$name"
  elif ! qpdf --warning-exit-0 "$file" --pages . 1-$few_pages -- "$staging/documents/$name" 2>/dev/null ||
       [ "$(stat -c %s "$staging/documents/$name")" -gt "$max_len" ]; then
    head -c "$max_len" "$file" >"$staging/documents/$name"
  fi
done

# The file behind the byte CHOICE.
with_choice() {  # choice file out
  { printf "\\$(printf '%03o' "$1")"; cat "$2"; } >"$3"
}

for target in "$@"; do
  case $target in
    pdf_document) choices() { seq 0 $((readings - 1)); } ;;
    page_operations) choices() { local op; for op in $(seq 0 $((operations - 1))); do echo $((op + operations * (($1 + op) % 2))); done; } ;;
    *) continue ;;
  esac
  corpus="$work/$target/corpus"
  mkdir -p "$corpus"
  [ "$(cat "$work/$target/real-seeds.sum" 2>/dev/null)" = "$sum" ] && continue
  inputs="$staging/$target"
  mkdir -p "$inputs"
  index=0
  for file in "$staging"/documents/*.pdf; do
    for choice in $(choices "$index"); do with_choice "$choice" "$file" "$inputs/$(basename "$file" .pdf)-$choice"; done
    index=$((index + 1))
  done
  before=$(ls "$corpus" | wc -l)
  if "$build/bin/${target}_fuzzer" -merge=1 "$corpus" "$inputs" -max_len="$max_len" -timeout=30 \
       -rss_limit_mb=2560 -close_fd_mask=3 >"$work/$target/merge.log" 2>&1; then
    echo "$sum" >"$work/$target/real-seeds.sum"
    echo "fuzz seeds: $target kept $(( $(ls "$corpus" | wc -l) - before )) of $(ls "$inputs" | wc -l) real-world inputs"
  else
    echo "fuzz seeds: merging the real-world inputs into $target failed: see $work/$target/merge.log"
  fi
  # Merging runs every input; one that fails does not join the corpus, so it is shown here.
  grep -E '^SUMMARY|^==[0-9]+==ERROR' "$work/$target/merge.log" | sort | uniq -c | head -5
done
exit 0

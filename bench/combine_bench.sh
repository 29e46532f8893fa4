#!/usr/bin/env bash
# 4-up of a 20-page dense text document (Letter sheets, 5 of them):
#   vellora-cli apply with a "combine" configuration (4up, no offsets)
#   pdfjam --nup 2x2 on the same paper size
# run in turn within each round, so that load on the machine hits both alike. Prints the median
# wall and CPU time, the output size, and ratios to vellora-cli (time above 1: vellora-cli is
# faster; size below 1: vellora-cli's file is smaller). Both outputs must keep the text
# extractable: every page's heading is looked up with pdftotext.
#
# pdfjam is not part of scripts/setup (TeX Live is several hundred megabytes); for this benchmark
# only: apt-get install --no-install-recommends texlive-extra-utils texlive-latex-recommended
#
# Usage: bench/combine_bench.sh [BUILD_DIR] (default build/; REPS=N for the rounds, default 5)
set -euo pipefail
export LC_ALL=C

source "$(dirname "$0")/common.sh"
bench_start 5 "${1:-}"
bench_require "pdfjam: see the notes above" "$cli" "$maker" pdfjam pdftotext pdfinfo

"$maker" "$work/doc20.pdf" 20
cat >"$work/combine.json" <<'JSON'
{"tool": "combine", "version": 1, "combineConfig": {"layoutMode": "4up", "spacingMode": "evenly"}}
JSON

names=("vellora-cli apply (combine 4up)" "pdfjam --nup 2x2")
outputs=("$work/vellora.pdf" "$work/pdfjam.pdf")
commands=(
  "'$cli' apply --config '$work/combine.json' '$work/doc20.pdf' -o '$work/vellora.pdf'"
  "pdfjam --nup 2x2 --papersize '{612bp,792bp}' --outfile '$work/pdfjam.pdf' '$work/doc20.pdf'"
)

time_rounds "${commands[@]}"

for i in "${!outputs[@]}"; do
  pages=$(page_count "${outputs[$i]}")
  [[ $pages == 5 ]] || { echo "${names[$i]} wrote $pages sheets, not 5" >&2; exit 1; }
  text=$(pdftotext "${outputs[$i]}" -)
  for n in $(seq 1 20); do
    grep -q "Chapter $n\b" <<<"$text" || { echo "${names[$i]}: the text of page $n cannot be extracted" >&2; exit 1; }
  done
done

echo "4-up of a 20-page dense text document (Letter); median of $reps rounds; $(nproc) cores; text extractable in both"
printf '  %-34s %9s %9s %8s %10s %11s %12s\n' "command" "wall ms" "cpu ms" "peak MB" "size KB" "time ratio" "size ratio"
base=$(median_of 0 1)
baseSize=$(stat -c %s "${outputs[0]}")
for i in "${!commands[@]}"; do
  wall=$(median_of "$i" 1)
  size=$(stat -c %s "${outputs[$i]}")
  printf '  %-34s %9.0f %9.0f %8.0f %10.1f %10.2fx %11.2fx\n' "${names[$i]}" "$wall" "$(median_of "$i" 2)" \
    "$(awk -v k="$(median_of "$i" 3)" 'BEGIN { print k / 1024 }')" "$(awk -v s="$size" 'BEGIN { print s / 1024 }')" \
    "$(ratio "$wall" "$base")" "$(ratio "$size" "$baseSize")"
done

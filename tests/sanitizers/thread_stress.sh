#!/usr/bin/env bash
# Runs compare, render, blank-page detection and deskew of multi-page documents from the
# ThreadSanitizer build (build-tsan/, see scripts/test-thread-sanitized) again and again, several
# runs at once, and stops at the first race report or crash. Run by hand:
#   tests/sanitizers/thread_stress.sh [ROUNDS] [PARALLEL]
# Documents: two versions of a LaTeX article (10 and 11 pages; Type 1 and Type 3 fonts) made by
# pdflatex, and two of dense text in the standard fonts (make_text_pdf).
set -uo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-20}
parallel=${2:-4}
source tests/sanitizers/thread_sanitized_build.sh
cli="$thread_sanitized_build/bin/vellora-cli"
maker="$thread_sanitized_build/bin/make_text_pdf"
[ -x "$cli" ] && [ -x "$maker" ] || { echo "build $thread_sanitized_build first (scripts/test-thread-sanitized)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An article of $1 pages; pages listed in $2 have a changed paragraph.
write_article() {
  local pages=$1 changed=$2
  {
    echo '\documentclass[11pt]{article}\usepackage[T1]{fontenc}\begin{document}'
    for page in $(seq 1 "$pages"); do
      echo "\\section*{Section $page}"
      for paragraph in 1 2 3 4 5; do
        [[ " $changed " == *" $page "* && $paragraph == 3 ]] && echo "This paragraph was changed in the new version."
        for sentence in $(seq 1 8); do echo "Sentence $sentence of paragraph $paragraph on page $page reads \\textit{as} \\textbf{usual}, \$x_{$page}^2\$."; done
        echo
      done
      echo '\newpage'
    done
    echo '\end{document}'
  } >"$work/article.tex"
  (cd "$work" && pdflatex -interaction=batchmode article.tex >/dev/null) || { echo "pdflatex failed"; exit 1; }
}
write_article 10 "" && mv "$work/article.pdf" "$work/old.pdf"
write_article 11 "3 5" && mv "$work/article.pdf" "$work/new.pdf"
"$maker" "$work/text-a.pdf" 12 1 >/dev/null && "$maker" "$work/text-b.pdf" 13 1 >/dev/null || exit 1

run_round() {  # round number
  local out="$work/round-$1" status=0
  mkdir -p "$out"
  "$cli" compare "$work/old.pdf" "$work/new.pdf" --json >"$out/compare.json" 2>"$out/log" || [ $? -eq 1 ] || status=1
  "$cli" compare "$work/text-a.pdf" "$work/text-b.pdf" --json >/dev/null 2>>"$out/log" || [ $? -eq 1 ] || status=1
  "$cli" render "$work/new.pdf" --page all --scale 0.5 -o "$out/page-%d.png" >/dev/null 2>>"$out/log" || status=1
  "$cli" blank-pages "$work/text-a.pdf" >/dev/null 2>>"$out/log" || status=1
  "$cli" deskew "$work/old.pdf" --detect >/dev/null 2>>"$out/log" || status=1
  if [ $status -ne 0 ] || grep -q "ThreadSanitizer" "$out/log"; then
    echo "round $1 failed:"; cat "$out/log"; return 1
  fi
  rm -rf "$out"
}

failed=0
for ((start = 1; start <= rounds; start += parallel)); do
  pids=()
  for ((round = start; round < start + parallel && round <= rounds; ++round)); do
    run_round "$round" & pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ $failed -eq 0 ] || break
done
if [ $failed -ne 0 ]; then echo "FAIL thread stress"; exit 1; fi
echo "PASS thread stress: $rounds rounds, $parallel at a time"

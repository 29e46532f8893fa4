#!/usr/bin/env bash
# A save cut short never leaves a half-written file: the process is killed (SIGKILL, no chance
# to clean up) at several moments while a large document or a batch archive is being written
# over an earlier result, and the destination must then be either that earlier file, whole and
# unchanged, or the complete new one.
#
# Usage: tests/robustness/interrupted_save.sh   (uses build/; needs qpdf and unzip)
set -uo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
cli="$repo/build/bin/vellora-cli"
maker="$repo/build/bin/make_text_pdf"
for tool in qpdf unzip "$cli" "$maker"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not there (scripts/setup, scripts/build)"; exit 1; }
done

work="$(mktemp -d /tmp/vellora-interrupted-XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0
pass() { echo "PASS: $1"; }
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

# Large enough that writing takes a while: 150 pages with an image of noise on each.
"$maker" "$work/large.pdf" 150 1 60000 >/dev/null
"$maker" "$work/small.pdf" 2 >/dev/null
for i in 1 2 3 4; do cp "$work/large.pdf" "$work/in$i.pdf"; done
echo '{"tool": "crop", "version": 1, "cropBaseBounds": {"left": 10, "top": 10, "right": 10, "bottom": 10}}' >"$work/crop.json"

# interrupt NAME DELAY COMMAND...: starts the command, kills it after DELAY seconds (if still
# running) and checks the destination "$work/NAME.out" against the earlier file NAME.before.
interrupt() {
  local name=$1 delay=$2; shift 2
  local out="$work/$name.out"
  cp "$work/$name.before" "$out"
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if cmp -s "$out" "$work/$name.before"; then
    pass "$name killed after ${delay}s: the earlier file is there, unchanged"
  elif complete "$name" "$out"; then
    pass "$name killed after ${delay}s: the new file is there, complete"
  else
    fail "$name killed after ${delay}s left a damaged destination"
  fi
}
complete() {
  case "$1" in
    flatten) qpdf --check "$2" >/dev/null 2>&1 ;;
    batch) unzip -tq "$2" >/dev/null 2>&1 ;;
  esac
}

# save NAME: the command that writes NAME's destination.
save() {
  case "$1" in
    flatten) "$cli" flatten "$work/large.pdf" -o "$work/flatten.out" ;;
    batch) "$cli" batch --config "$work/crop.json" -o "$work/batch.out" \
      "$work/in1.pdf" "$work/in2.pdf" "$work/in3.pdf" "$work/in4.pdf" ;;
  esac
}

"$cli" merge "$work/small.pdf" "$work/small.pdf" -o "$work/flatten.before" >/dev/null
"$cli" batch --config "$work/crop.json" -o "$work/batch.before" "$work/small.pdf" >/dev/null
for name in flatten batch; do
  # Left alone, the save completes; its length sets the moments to interrupt it at.
  cp "$work/$name.before" "$work/$name.out"
  started=$EPOCHREALTIME
  save "$name" >/dev/null 2>&1
  took=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
  if complete "$name" "$work/$name.out" && ! cmp -s "$work/$name.out" "$work/$name.before"; then
    pass "$name left alone writes a complete new file (${took}s)"
  else
    fail "$name left alone did not write its file"
    continue
  fi
  for fraction in 0.1 0.3 0.5 0.7 0.9; do
    interrupt "$name" "$(awk -v t="$took" -v f="$fraction" 'BEGIN { printf "%.2f", t * f }')" save "$name"
  done
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "All interrupted-save checks passed"

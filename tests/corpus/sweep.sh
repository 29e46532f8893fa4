#!/usr/bin/env bash
# Runs every vellora-cli command on real PDFs of many producers (documentation that Debian
# packages ship) and sorts the outcomes: ok, a clear refusal, or a fault (a crash, a hang, a
# library's own text, an output that lost pages, a refusal of a page that pdftoppm draws).
# Prints a PASS line per file without a fault, a FAIL line per fault and a closing count line;
# exits 1 when there is a fault.
#
#   tests/corpus/sweep.sh [--full] [--jobs N] [--cli PATH] [--cache DIR] [--list] [--fetch-only]
#
# Without --full it runs the small set (corpus.tsv's "small" lines, a few dozen files); --full
# runs every file listed. The files come from the Debian packages named in corpus.tsv, from the
# installed package where its file has the listed checksum, else from the package itself
# (apt-get download, unpacked into the cache folder); a file whose checksum differs is not run.
# --list prints every outcome, not only the faults. --fetch-only obtains the files and stops
# (scripts/setup does so for the small set, so that the test command needs no network).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
set_name=small jobs=$(nproc) cli="$root/build/bin/vellora-cli" cache="$root/build/corpus" list="" fetch_only=""
while [ $# -gt 0 ]; do
  case $1 in
    --full) set_name=full ;;
    --jobs) jobs=$2; shift ;;
    --cli) cli=$2; shift ;;
    --cache) cache=$2; shift ;;
    --list) list=yes ;;
    --fetch-only) fetch_only=yes ;;
    -h|--help) awk 'NR > 1 && !/^#/ {exit} NR > 1 {sub(/^# ?/, ""); print}' "$0"; exit 0 ;;
    *) echo "sweep.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
tools=(sha256sum dpkg-deb apt-get)
[ -n "$fetch_only" ] || tools+=("$cli" pdfinfo pdftoppm qpdf jq unzip prlimit timeout)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not there (scripts/setup, scripts/build)"; exit 1; }
done

mkdir -p "$cache/debs" "$cache/files"
selected=$(grep -v '^#' "$here/corpus.tsv" | awk -F'\t' -v set="$set_name" 'set == "full" || $1 == "small"')

# The package unpacked into the cache, fetched once.
unpacked() {  # package version -> folder
  local folder="$cache/debs/$1"
  if [ ! -d "$folder" ]; then
    (cd "$cache/debs" && { apt-get download -q "$1=$2" >/dev/null 2>&1 || apt-get download -q "$1" >/dev/null 2>&1; })
    local deb
    deb=$(ls "$cache/debs/$1"_*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || { echo "FAIL: the package $1 could not be fetched" >&2; return 1; }
    mkdir -p "$folder.part" && dpkg-deb -x "$deb" "$folder.part" && mv "$folder.part" "$folder"
  fi
  echo "$folder"
}

# Every file under its checksum, so that two copies of one file are one file.
missing=0
while IFS=$'\t' read -r _ package version path sum _; do
  target="$cache/files/$sum.pdf"
  [ -f "$target" ] && continue
  if [ -f "$path" ] && [ "$(sha256sum <"$path" | cut -d' ' -f1)" = "$sum" ]; then
    cp "$path" "$target"; continue
  fi
  folder=$(unpacked "$package" "$version") || { missing=$((missing + 1)); continue; }
  if [ -f "$folder$path" ] && [ "$(sha256sum <"$folder$path" | cut -d' ' -f1)" = "$sum" ]; then
    cp "$folder$path" "$target"
  else
    echo "FAIL: $package:$path is missing or its checksum differs"
    missing=$((missing + 1))
  fi
done <<<"$selected"
if [ -n "$fetch_only" ]; then
  [ "$missing" -eq 0 ] && echo "corpus: the $set_name set is in $cache/files" && exit 0
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results="$work/results.tsv"
started=$(date +%s)
awk -F'\t' '{print $5 "\t" $2 ":" $4}' <<<"$selected" | sort -u -k1,1 |
  while IFS=$'\t' read -r sum label; do
    [ -f "$cache/files/$sum.pdf" ] && printf '%s\0%s\0' "$cache/files/$sum.pdf" "$label"
  done |
  xargs -0 -n2 -P"$jobs" sh -c 'out="$0/$(basename "$3" .pdf)"; "$1" "$2" "$3" "$4" "$out" >"$out.tsv"; rm -rf "$out"' \
    "$work" "$here/sweep_file.sh" "$cli"
cat "$work"/*.tsv >"$results" 2>/dev/null
elapsed=$(( $(date +%s) - started ))

# One PASS line per file without a fault, one FAIL line per fault, then the counts.
if [ -n "$list" ]; then
  awk -F'\t' '$1 != "fault" {printf "%s %s %s: %s\n", toupper($1), $3, $4, $5}' "$results"
fi
awk -F'\t' '$1 == "fault" {faulty[$4] = 1; printf "FAIL: %s %s (%s): %s\n", $4, $3, $2, $5}
  {seen[$4] = 1}
  END {for (file in seen) if (!(file in faulty)) printf "PASS: %s\n", file}' "$results"
files=$(cut -f4 "$results" | sort -u | wc -l)
commands=$(wc -l <"$results")
ok=$(awk -F'\t' '$1 == "ok"' "$results" | wc -l)
refusals=$(awk -F'\t' '$1 == "refusal"' "$results" | wc -l)
faults=$(awk -F'\t' '$1 == "fault"' "$results" | wc -l)
kinds=$(awk -F'\t' '$1 == "fault" {print $2}' "$results" | sort | uniq -c | awk '{printf "%s%s %s", sep, $2, $1; sep=", "}')
echo "corpus sweep, $set_name set: $files files, $commands commands: $ok ok, $refusals refused, $faults faults${kinds:+ ($kinds)}, $missing files not obtained, $elapsed s"
[ "$faults" -eq 0 ] && [ "$missing" -eq 0 ] && [ "$files" -gt 0 ]

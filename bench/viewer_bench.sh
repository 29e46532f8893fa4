#!/usr/bin/env bash
# The page viewer on a long document in headless Chromium against vellora-cli serve, against
# pdftoppm rendering the same pages in the same run (see viewer_bench.mjs for what is timed):
# first opening a document of OPEN_PAGES pages (1000) until its first page is drawn, then all
# three measures on a document of PAGES pages (300).
#
# Usage: bench/viewer_bench.sh [BUILD_DIR] (default build/; OPEN_PAGES=N, PAGES=N, REPS=N)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
pages=${PAGES:-300}
for tool in "$build/bin/vellora-cli" "$build/bin/make_text_pdf" pdftoppm node /usr/bin/chromium; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (build first; scripts/setup installs the rest)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
openPages=${OPEN_PAGES:-1000}
"$build/bin/make_text_pdf" "$work/long.pdf" "$openPages"
VELLORA_CLI="$build/bin/vellora-cli" node "$root/bench/viewer_bench.mjs" "$work/long.pdf" "$openPages" "${REPS:-5}" --first-page
echo
"$build/bin/make_text_pdf" "$work/doc.pdf" "$pages"
VELLORA_CLI="$build/bin/vellora-cli" node "$root/bench/viewer_bench.mjs" "$work/doc.pdf" "$pages" "${REPS:-5}"

# The start every benchmark script shares (sourced right after `set -euo pipefail`), and the
# timing helpers of timing.sh.

# bench_start DEFAULT_REPS [BUILD_DIR]: sets root (the repository), build (BUILD_DIR or build/),
# reps ($REPS or DEFAULT_REPS), cli and maker (vellora-cli and make_text_pdf of that build), and
# work, a scratch folder removed when the script exits.
bench_start() {
  root=$(cd "$(dirname "$0")/.." && pwd)
  build=${2:-$root/build}
  reps=${REPS:-$1}
  cli=$build/bin/vellora-cli
  maker=$build/bin/make_text_pdf
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# bench_require HINT TOOL...: stops the script unless every TOOL (a path or a command) runs;
# HINT says where a missing one comes from.
bench_require() {
  local hint=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (build first; $hint)" >&2; exit 1; }
  done
}

# page_count PDF: the number of pages pdfinfo reads in PDF.
page_count() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }

source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

#!/usr/bin/env bash
# Times the two cold builds of the README's test command on a few cores, the way a fresh clone
# on a small machine makes them: the native build (scripts/build) and the sanitised build
# (scripts/test-sanitized's build step), without ccache. A revision of this repository is
# exported into a scratch folder (the interface's node_modules are linked from ui/, so run
# `npm ci` there first), each build runs pinned to CORES with taskset (nproc, and with it the
# scripts' -j, follows the pinning), and the heaviest compile steps are read from ninja's log.
#
# Usage: bench/build_bench.sh [REVISION [CORES [WHICH]]]
#   REVISION  a commit (default HEAD; "worktree" for the files as they are, uncommitted included)
#   CORES     a taskset core list (default 0,1)
#   WHICH     native, sanitized or both (default both)
# Compare revisions under the same load: the machine's other work slows both alike only if
# they run at the same time or the load is steady.
set -euo pipefail
export LC_ALL=C
repo="$(cd "$(dirname "$0")/.." && pwd)"
revision=${1:-HEAD} cores=${2:-0,1} which=${3:-both}
[ -d "$repo/ui/node_modules" ] || { echo "build_bench: run npm ci in ui/ first" >&2; exit 1; }

work="$(mktemp -d /tmp/vellora-build-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
if [ "$revision" = worktree ]; then
  git -C "$repo" ls-files -z --cached --others --exclude-standard |
    (cd "$repo" && xargs -0 cp --parents -t "$work" 2>/dev/null || true)
else
  git -C "$repo" archive "$revision" | tar -x -C "$work"
fi
ln -s "$repo/ui/node_modules" "$work/ui/node_modules"
cd "$work"
export CCACHE_DISABLE=1

# The heaviest compile steps of a build folder: seconds and object, from ninja's log.
heaviest() {
  awk -F'\t' '!/^#/ && $4 ~ /\.o$/ { printf "%7.1f s  %s\n", ($2 - $1) / 1000, $4 }' "$1/.ninja_log" |
    sort -rn | head -15
  awk -F'\t' '!/^#/ && $4 ~ /\.o$/ { n++; t += ($2 - $1) / 1000 } END {
    printf "%d compile steps, %.0f s of compiling in all\n", n, t }' "$1/.ninja_log"
}

timed_build() {  # name, build folder, command...
  local name=$1 folder=$2 start end; shift 2
  start=$(date +%s)
  # CPU time (user + system of every compiler and linker) depends far less on the machine's
  # other load than wall time does.
  /usr/bin/time -f '%U %S' -o "$work/$name.cpu" taskset -c "$cores" "$@" >"$work/$name.log" 2>&1 ||
    { echo "$name build FAILED:"; tail -20 "$work/$name.log"; exit 1; }
  end=$(date +%s)
  echo "== $name build: $((end - start)) s on cores $cores ($(taskset -c "$cores" nproc) jobs)," \
    "$(awk '{ printf "%.0f", $1 + $2 }' "$work/$name.cpu") s of CPU time"
  heaviest "$folder"
}

if [ "$revision" = worktree ]; then
  echo "revision $(git -C "$repo" rev-parse --short HEAD) with the uncommitted changes"
else
  echo "revision $(git -C "$repo" rev-parse --short "$revision")"
fi
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$which" != sanitized ]; then
  timed_build native build scripts/build
fi
if [ "$which" != native ]; then
  timed_build sanitized build-fuzz bash -c 'source tests/sanitizers/sanitized_build.sh && configure_sanitized_build &&
    cmake --build "$sanitized_build" -j"$(nproc)"'
fi
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"

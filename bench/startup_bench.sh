#!/usr/bin/env bash
# Start-up time of the desktop window: launches the program N times under a virtual display
# (with a window manager, as on a desktop) and reports, as medians, how long after the launch
# each step of the start happened, up to the home screen painted with its tool icons.
#
# Usage: bench/startup_bench.sh [RUNS [PROGRAM...]]   (default 9 runs of build/bin/vellora)
# With several programs (an older build beside a new one), their launches take turns, so a
# change in the machine's load falls on all of them alike.
# Every line the program writes to standard error is stamped when it arrives; a page mark
# carries the time the page made it, which counts instead. The steps come from the request log
# (VELLORA_LOG_REQUESTS=1) and the start-up log (VELLORA_LOG_STARTUP=1: the host's own steps
# and the page's performance marks); a program without the start-up log still gets the
# request-log steps, so older builds can be compared. One warm-up launch fills the caches of
# the profile that the timed launches share, as a returning user has them.
set -uo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-9}"
shift $(($# > 0 ? 1 : 0))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$repo/build/bin/vellora")
for tool in Xvfb openbox xdpyinfo xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup)" >&2; exit 1; }
done
for bin in "${programs[@]}"; do
  [ -x "$bin" ] || { echo "$bin not found; build first" >&2; exit 1; }
done

work="$(mktemp -d /tmp/vellora-startup-XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for _ in 1 2 3 4 5; do rm -rf "$work" 2>/dev/null && break; sleep 0.5; done
}
trap cleanup EXIT

# wait_for SECONDS command...: retries every 0.05 s until the command succeeds.
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

export NO_AT_BRIDGE=1
# use_profile N: program N runs as a user of its own.
use_profile() {
  export HOME="$work/user-$1/home" XDG_DATA_HOME="$work/user-$1/data" XDG_CONFIG_HOME="$work/user-$1/config"
  export XDG_CACHE_HOME="$work/user-$1/cache" XDG_RUNTIME_DIR="$work/user-$1/run"
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

display_number=150
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
  display_number=$((display_number + 1))
done
export DISPLAY=":$display_number"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
wait_for 15 xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; exit 1; }
openbox >/dev/null 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_for 15 wm_running || { echo "openbox did not start" >&2; exit 1; }

# The steps: a name and the extended regular expression of the log line that ends it.
steps=(
  "main entered|vellora: startup main entered"
  "window shown|vellora: startup window shown"
  "entry document served|^vellora: GET / -> 200$"
  "interface script served|^vellora: GET /assets/index-[^ ]+\\.js -> 200$"
  "page loaded|^vellora: page loaded "
  "interface script running|vellora: startup page vellora:script-start"
  "window state restored|vellora: startup page vellora:window-restored"
  'all 12 tool icons served|^vellora: GET /icons/tools/[^ ]+ -> 200$#12'
  "home screen rendered|vellora: startup page vellora:home-rendered"
  "icons loaded|vellora: startup page vellora:icons-loaded"
  "home screen painted|vellora: startup page vellora:home-painted"
)
final_step="${steps[-1]#*|}"
icons_step="^vellora: GET /icons/tools/[^ ]+ -> 200$"

# painted LOG: the launch shows the home screen painted (or, for builds without the start-up
# log, all icons served and the log quiet for half a second).
painted() {
  local lines
  lines=$(cut -d' ' -f2- "$1")
  grep -qE "$final_step" <<<"$lines" && return 0
  grep -q "^vellora: startup " <<<"$lines" && return 1
  [ "$(grep -cE "$icons_step" <<<"$lines")" -ge 12 ] || return 1
  [ -z "$(find "$1" -newermt '-0.5 seconds')" ]
}

# launch PROGRAM LOG: one start; each standard error line is written to LOG as "STAMP line".
launch() {
  local bin=$1 log=$2 started app
  started=$EPOCHREALTIME
  echo "$started launch" >"$log"
  VELLORA_LOG_REQUESTS=1 VELLORA_LOG_STARTUP=1 "$bin" >/dev/null \
    2> >(while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done >>"$log") &
  app=$!
  pids+=("$app")
  wait_for 120 painted "$log" || echo "launch did not reach the home screen: $log" >&2
  kill -TERM "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  sleep 0.3  # the web view's helper processes end
}

# ms_after_launch LOG PATTERN[#NTH]: milliseconds from the launch to the NTH matching line.
ms_after_launch() {
  local log=$1 pattern=${2%#*} nth=1
  [[ "$2" == *#* ]] && nth=${2##*#}
  awk -v pattern="$pattern" -v nth="$nth" '
    NR == 1 { launched = $1; next }
    { line = $0; sub(/^[^ ]+ /, "", line) }
    line ~ pattern && ++seen == nth {
      # A page mark carries the time it was made ("@<seconds>"); it is logged later.
      at = $1
      if (match(line, /@[0-9.]+$/)) at = substr(line, RSTART + 1)
      printf "%.0f\n", (at - launched) * 1000; exit }' "$log"
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for i in "${!programs[@]}"; do
  use_profile "$i"
  launch "${programs[$i]}" "$work/warm-up-$i.log"
done
for ((run = 1; run <= runs; run++)); do
  for i in "${!programs[@]}"; do
    use_profile "$i"
    launch "${programs[$i]}" "$work/run-$i-$run.log"
  done
done

for i in "${!programs[@]}"; do
  echo "Desktop start-up, $runs launches of ${programs[$i]} (median ms after launch; load $(cut -d' ' -f1-3 /proc/loadavg))"
  for step in "${steps[@]}"; do
    name=${step%%|*} pattern=${step#*|}
    values=$(for ((run = 1; run <= runs; run++)); do ms_after_launch "$work/run-$i-$run.log" "$pattern"; done)
    [ -n "$values" ] || continue
    printf '  %-30s %6s ms   (min %s, max %s)\n' "$name" "$(median <<<"$values")" \
      "$(sort -n <<<"$values" | head -1)" "$(sort -n <<<"$values" | tail -1)"
  done
done

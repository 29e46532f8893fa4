#!/usr/bin/env bash
# Smoke test of the desktop program under a virtual display with a window manager:
# the window opens maximised, the entry page loads, a second start hands over and ends,
# SIGTERM closes the program cleanly, and without a display the program refuses to start.
#
# Usage: tests/desktop/smoke.sh            (from anywhere; uses build/bin/vellora)
#        VELLORA_BIN=path/to/vellora tests/desktop/smoke.sh
# Needs Xvfb, openbox, xdotool, xprop and xdpyinfo. Every wait is time-boxed.
set -uo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$repo"
bin="${VELLORA_BIN:-build/bin/vellora}"

failures=0
pass() { echo "PASS: $1"; }
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
check() { # check "description" command...
  local what="$1"; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
# wait_for SECONDS command...: retries the command every 0.2 s until it succeeds.
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}

for tool in Xvfb openbox xdotool xprop xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
[ -x "$bin" ] || { echo "FAIL: $bin not found; build first"; exit 1; }

scratch="$(mktemp -d /tmp/vellora-smoke-XXXXXX)"
started_pids=()
cleanup() {
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null; done
  sleep 0.3
  for pid in "${started_pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  # The web view's helper processes may still be finishing their last writes.
  for _ in 1 2 3 4 5; do rm -rf "$scratch" 2>/dev/null && break; sleep 0.5; done
}
trap cleanup EXIT

# A fresh user: nothing saved, a private runtime folder for the single-instance socket.
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run" NO_AT_BRIDGE=1
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# --- Without a display: a clear error and a non-zero exit.
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$scratch/run-headless" \
  timeout 20 "$bin" >"$scratch/headless.out" 2>"$scratch/headless.err"
headless_status=$?
check "without a display the program exits non-zero (status $headless_status)" \
  test "$headless_status" -ne 0 -a "$headless_status" -ne 124
check "without a display the program says why" grep -q "cannot open a display" "$scratch/headless.err"

# --- A virtual display with a window manager (maximising needs one).
display_number=90
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
  display_number=$((display_number + 1))
done
export DISPLAY=":$display_number"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
started_pids+=($!)
wait_for 15 xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 || { echo "FAIL: Xvfb did not start"; exit 1; }
openbox >"$scratch/openbox.log" 2>&1 &
started_pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_for 15 wm_running || { echo "FAIL: openbox did not start"; exit 1; }

# --- First start.
VELLORA_LOG_REQUESTS=1 "$bin" >"$scratch/first.out" 2>"$scratch/first.err" &
first_pid=$!
started_pids+=("$first_pid")

window_ids() { xdotool search --onlyvisible --name '^Vellora$' 2>/dev/null; }
has_window() { [ -n "$(window_ids)" ]; }
check "the window \"Vellora\" appears" wait_for 30 has_window
window="$(window_ids | head -n 1)"

maximised() {
  local state
  state="$(xprop -id "$window" _NET_WM_STATE 2>/dev/null)"
  [[ "$state" == *_NET_WM_STATE_MAXIMIZED_VERT* && "$state" == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}
check "the window starts maximised" wait_for 10 maximised

served() { grep -qE "$1" "$scratch/first.err"; }
check "the entry document is served" wait_for 30 served '^vellora: GET / -> 200$'
check "the interface script is served" wait_for 30 served '^vellora: GET /assets/[^ ]+\.js -> 200$'
check "the entry page finishes loading" wait_for 30 served '^vellora: page loaded vellora://app/$'

# --- Second start: hands its arguments over and ends; the first reports it.
timeout 15 "$bin" --second-arg >"$scratch/second.out" 2>"$scratch/second.err"
second_status=$?
check "the second start exits 0 (status $second_status)" test "$second_status" -eq 0
expected_report="$(printf '%s\n' \
  "🔄 Single instance: Second launch detected" \
  "   Args: [\"$bin\", \"--second-arg\"]" \
  "   CWD: $repo")"
reported() { grep -qF -- "   CWD: $repo" "$scratch/first.out"; }
wait_for 10 reported
printed_report() { [[ "$(cat "$scratch/first.out")" == *"$expected_report"* ]]; }
check "the first instance prints the three single-instance lines" printed_report
if ! printed_report; then
  echo "  expected:"; echo "$expected_report" | sed 's/^/    /'
  echo "  got:"; sed 's/^/    /' "$scratch/first.out"
fi
check "there is still exactly one Vellora window" test "$(window_ids | wc -l)" -eq 1
check "the first instance still runs" kill -0 "$first_pid"

# --- SIGTERM closes the window and ends the program normally.
kill -TERM "$first_pid"
ended() { ! kill -0 "$first_pid" 2>/dev/null; }
check "SIGTERM ends the program" wait_for 15 ended
if ended; then
  wait "$first_pid"
  first_status=$?
  check "the program exits 0 after closing (status $first_status)" test "$first_status" -eq 0
fi
check "the single-instance socket is removed at exit" test ! -e "$XDG_RUNTIME_DIR/com.vellora.app.sock"

if [ "$failures" -gt 0 ]; then
  echo "--- first instance, standard error (last lines):"
  tail -n 30 "$scratch/first.err"
  echo "desktop smoke: $failures check(s) FAILED"
  exit 1
fi
echo "desktop smoke: all checks passed"

#!/usr/bin/env bash
# The program makes no network connection. Every address a process asks to connect or send to
# is recorded with strace (following every process it starts) while:
#   - the command-line operations run on real documents,
#   - the headless door serves an end-to-end test in Chromium (the door is traced, the browser
#     is the test's own),
#   - the desktop window starts under a virtual display and shows its home screen.
# Allowed: local sockets (Unix, netlink) and the loopback addresses; anything else fails.
#
# Usage: tests/privacy/no_network.sh   (uses build/; needs strace, Xvfb, openbox)
set -uo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
cli="$repo/build/bin/vellora-cli"
app="$repo/build/bin/vellora"
maker="$repo/build/bin/make_text_pdf"
for tool in strace Xvfb openbox xdpyinfo "$cli" "$app" "$maker"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not there (scripts/setup, scripts/build)"; exit 1; }
done

work="$(mktemp -d /tmp/vellora-no-network-XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  sleep 0.3
  for _ in 1 2 3 4 5; do rm -rf "$work" 2>/dev/null && break; sleep 0.5; done
}
trap cleanup EXIT

failures=0
pass() { echo "PASS: $1"; }
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
wait_for() {  # wait_for SECONDS command...
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}

# traced NAME command...: runs the command with every connect and addressed send recorded.
traced() {
  local name=$1; shift
  strace -f -qq -e trace=connect,sendto,sendmsg -o "$work/$name.trace" "$@"
}

# outside NAME: the recorded calls that name an address off this machine.
outside() {
  grep -hE 'sa_family=AF_INET6?' "$work/$1".trace* 2>/dev/null |
    grep -vE 'inet_addr\("127\.[0-9.]+"\)|inet_pton\(AF_INET6, "::1"' || true
}

# verdict NAME WHAT: passes when the run of NAME reached nothing outside.
verdict() {
  local found
  [ -n "$(ls "$work/$1".trace* 2>/dev/null)" ] || { fail "$2: nothing was traced"; return; }
  found="$(outside "$1")"
  if [ -z "$found" ]; then pass "$2 connects to nothing outside this machine"; else
    fail "$2 connected outside: $(head -3 <<<"$found")"; fi
}

# --- Command-line operations on real documents.
"$maker" "$work/a.pdf" 3 >/dev/null && "$maker" "$work/b.pdf" 2 >/dev/null
traced cli-info "$cli" info "$work/a.pdf" >/dev/null
traced cli-render "$cli" render "$work/a.pdf" --page all -o "$work/page-%d.png" >/dev/null
traced cli-merge "$cli" merge "$work/a.pdf" "$work/b.pdf" -o "$work/merged.pdf" >/dev/null
traced cli-split "$cli" split "$work/merged.pdf" --at 3 -o "$work/parts.zip" >/dev/null
traced cli-flatten "$cli" flatten "$work/a.pdf" -o "$work/flat.pdf" >/dev/null
[ -s "$work/page-1.png" ] && [ -s "$work/merged.pdf" ] && [ -s "$work/parts.zip" ] && [ -s "$work/flat.pdf" ] ||
  fail "the command-line operations wrote their results"
for name in cli-info cli-render cli-merge cli-split cli-flatten; do verdict "$name" "vellora-cli ${name#cli-}"; done

# --- The headless door serving a browser session: the end-to-end harness starts the door
# through this wrapper, which traces it.
cat >"$work/traced-cli" <<EOF
#!/bin/sh
exec strace -f -qq -e trace=connect,sendto,sendmsg -o "$work/door.trace.\$\$" "$cli" "\$@"
EOF
chmod +x "$work/traced-cli"
if (cd "$repo/ui" && VELLORA_CLI="$work/traced-cli" node --test e2e/merge.test.mjs >"$work/e2e.log" 2>&1); then
  pass "an end-to-end session ran against the traced door"
else
  fail "the end-to-end session against the traced door failed: $(tail -5 "$work/e2e.log")"
fi
verdict door "the headless door"

# --- The desktop window, from launch to its home screen.
display=170
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=":$display" NO_AT_BRIDGE=1
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
wait_for 15 xdpyinfo >/dev/null 2>&1 || { fail "Xvfb did not start"; exit 1; }
openbox >/dev/null 2>&1 &
pids+=($!)
VELLORA_LOG_STARTUP=1 traced desktop "$app" >/dev/null 2>"$work/desktop.log" &
app_pid=$!
pids+=("$app_pid")
if wait_for 120 grep -q "vellora:home-painted" "$work/desktop.log"; then
  pass "the desktop window showed its home screen under the trace"
else
  fail "the desktop window did not show its home screen: $(tail -3 "$work/desktop.log")"
fi
kill -TERM "$app_pid" 2>/dev/null
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null"
verdict desktop "the desktop window"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "All no-network checks passed"

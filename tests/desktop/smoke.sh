#!/usr/bin/env bash
# Smoke test of the desktop program under a virtual display with a window manager:
# the window opens maximised, the entry page loads, a second start hands over and ends,
# SIGTERM closes the program cleanly, without a display the program refuses to start, the
# window reopens at the size and exactly at the place it was left at, start after start (an
# invalid saved size is ignored), a mail link in a footer dialog reaches the system's mail
# handler, an emoji font is there for the window's emoji, and `vellora FILE.pdf` opens the
# window with the file loaded, a second `vellora OTHER.pdf` bringing the same window to the
# front with the other file; at 1024 x 700 the Sign screen's toolbar buttons lie inside the
# window, and "Show in Folder" after a save reaches the system's file manager with the folder.
#
# Usage: tests/desktop/smoke.sh            (from anywhere; uses build/bin/vellora)
#        VELLORA_BIN=path/to/vellora tests/desktop/smoke.sh
# Needs Xvfb, openbox, xdotool, xprop, xwininfo, xdpyinfo, jq, fc-match, ImageMagick's import and
# tesseract (which finds the texts to click on screenshots). Every wait is time-boxed.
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
# holds_for SECONDS command...: the command keeps succeeding, checked every 0.2 s, for that long.
holds_for() {
  local deadline=$((SECONDS + $1)); shift
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$@" || return 1
    sleep 0.2
  done
}
# wait_for SECONDS command...: retries the command every 0.2 s until it succeeds.
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}

for tool in Xvfb openbox xdotool xprop xwininfo xdpyinfo jq fc-match import convert tesseract; do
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

# --- Emoji ("🔒" and the like) have a font, so they do not show as empty boxes.
emoji_font="$(fc-match -f '%{family}' ':charset=1f512')"
check "the font for 🔒 is an emoji font (fc-match: $emoji_font)" grep -qi "emoji" <<<"$emoji_font"

# --- The system's mail handler: a test program registered for mailto: addresses, which
# records what it is asked to open; the program reaches it through the real opener.
opened_urls="$scratch/opened-urls"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$opened_urls" >"$scratch/record-url"
chmod +x "$scratch/record-url"
mkdir -p "$XDG_DATA_HOME/applications"
printf '%s\n' "[Desktop Entry]" "Type=Application" "Name=Vellora test mail handler" \
  "Exec=$scratch/record-url %u" "MimeType=x-scheme-handler/mailto;" "NoDisplay=true" \
  >"$XDG_DATA_HOME/applications/vellora-test-mail.desktop"
# The same for folders: a test program as the file manager, recording what it is asked to show.
opened_folders="$scratch/opened-folders"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$opened_folders" >"$scratch/record-folder"
chmod +x "$scratch/record-folder"
printf '%s\n' "[Desktop Entry]" "Type=Application" "Name=Vellora test file manager" \
  "Exec=$scratch/record-folder %f" "MimeType=inode/directory;" "NoDisplay=true" \
  >"$XDG_DATA_HOME/applications/vellora-test-files.desktop"
printf '%s\n' "[Default Applications]" "x-scheme-handler/mailto=vellora-test-mail.desktop" \
  "inode/directory=vellora-test-files.desktop" >"$XDG_CONFIG_HOME/mimeapps.list"

# --- A virtual display with a window manager (maximising needs one).
display_number=90
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
  display_number=$((display_number + 1))
done
export DISPLAY=":$display_number"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
started_pids+=($!)
wait_for 15 xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 || { echo "FAIL: Xvfb did not start"; exit 1; }
# The window manager's only extra binding un-maximises the active window (xdotool cannot ask for that).
cat >"$scratch/openbox.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard><keybind key="W-Down"><action name="Unmaximize"/></keybind></keyboard>
</openbox_config>
XML
openbox --config-file "$scratch/openbox.xml" >"$scratch/openbox.log" 2>&1 &
started_pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_for 60 wm_running || { echo "FAIL: openbox did not start"; exit 1; }

# The window is titled "Vellora", or "NAME - Vellora" while a document is open.
window_name_pattern='^(.* - )?Vellora$'
window_ids() { xdotool search --onlyvisible --name "$window_name_pattern" 2>/dev/null; }
has_window() { [ -n "$(window_ids)" ]; }
maximised() {
  local state
  state="$(xprop -id "$window" _NET_WM_STATE 2>/dev/null)"
  [[ "$state" == *_NET_WM_STATE_MAXIMIZED_VERT* && "$state" == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}
# start_app NAME [ARG...]: starts the program with the arguments and its output in
# $scratch/NAME.out/.err, waits for its window; sets app_pid and window.
start_app() {
  VELLORA_LOG_REQUESTS=1 VELLORA_LOG_STARTUP=1 "$bin" "${@:2}" >"$scratch/$1.out" 2>"$scratch/$1.err" &
  app_pid=$!
  app_log="$scratch/$1.err"
  started_pids+=("$app_pid")
  check "$1 start: the window \"Vellora\" appears" wait_for 30 has_window
  window="$(window_ids | head -n 1)"
}
served() { grep -qE "$1" "$app_log"; }
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
# stop_app: SIGTERM, then waits (time-boxed) for the program to end.
stop_app() {
  kill -TERM "$app_pid" 2>/dev/null
  wait_for 15 app_ended
}

# --- First start.
start_app first
first_pid=$app_pid
check "the window starts maximised" wait_for 10 maximised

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
check "SIGTERM ends the program" stop_app
if app_ended; then
  wait "$first_pid"
  first_status=$?
  check "the program exits 0 after closing (status $first_status)" test "$first_status" -eq 0
fi
check "the single-instance socket is removed at exit" test ! -e "$XDG_RUNTIME_DIR/com.vellora.app.sock"

# --- Window state: saved after a resize, restored at the next start, ignored when invalid.
store="$XDG_DATA_HOME/com.vellora.app/settings.json"
read_geometry() { # sets width and height of the window's inner area
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  width=$WIDTH height=$HEIGHT
}
near() { local d=$(($1 - $2)); [ "${d#-}" -le 4 ]; }
# The saved record holds the given size (within a few px), a position inside the valid range, and
# says it is not maximised.
saved_record_is() {
  [ -f "$store" ] && jq -e --argjson w "$1" --argjson h "$2" '
    .["window-state"] as $s
    | ($s | keys) == ["height", "maximized", "width", "x", "y"]
    and ($s.width - $w | fabs) <= 4 and ($s.height - $h | fabs) <= 4
    and ($s.x | type) == "number" and $s.x >= -2000 and $s.x <= 10000
    and ($s.y | type) == "number" and $s.y >= -2000 and $s.y <= 10000
    and $s.maximized == false' "$store" >/dev/null 2>&1
}
read_position() { # sets x and y of the window's inner area on the screen
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y)=')"
  x=$X y=$Y
}
at_position() { read_position; [ "$x" -eq "$1" ] && [ "$y" -eq "$2" ]; }
moved_from_corner() { read_position; [ "$x" -ge 200 ] && [ "$y" -ge 140 ]; }
not_maximised() { ! maximised; }
# The window manager's key, pressed again when the window manager was slow to take it.
unmaximise() {
  for _ in 1 2 3; do
    timeout 20 xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool key super+Down
    wait_for 5 not_maximised && return 0
  done
  return 1
}
at_size() { read_geometry; near "$width" "$1" && near "$height" "$2"; }
window_state_checks() {
  local want_w=900 want_h=640
  start_app resize
  check "resize start: the window opens maximised" wait_for 10 maximised
  # The interface restores the window state (here: maximised, nothing being saved) before it
  # draws, and subscribes to window events then; un-maximising earlier is undone by it.
  wait_for 60 served '^vellora: startup page vellora:window-restored '
  holds_for 1 maximised
  check "the window can be un-maximised" unmaximise
  timeout 20 xdotool windowsize --sync "$window" "$want_w" "$want_h"
  check "the window takes the new size ${want_w}x$want_h" wait_for 15 at_size "$want_w" "$want_h"
  timeout 20 xdotool windowmove --sync "$window" 210 140
  check "the window moves" wait_for 5 moved_from_corner
  read_position
  local left_x=$x left_y=$y
  check "the store holds a valid un-maximised ${want_w}x$want_h \"window-state\" record" \
    wait_for 5 saved_record_is "$want_w" "$want_h"
  sleep 1  # the save after the move
  if ! saved_record_is "$want_w" "$want_h"; then
    echo "  store: $(cat "$store" 2>/dev/null || echo missing)"
  fi
  check "resize start: SIGTERM ends the program" stop_app

  # Several starts in a row: the window comes back exactly where it was left, every time.
  local start
  for start in 1 2 3; do
    start_app "restore-$start"
    wait_for 60 served '^vellora: startup page vellora:window-restored '
    check "restore start $start: the window opens at the saved size" wait_for 10 at_size "$want_w" "$want_h"
    check "restore start $start: the window's area is at $left_x,$left_y, where it was left" \
      wait_for 10 at_position "$left_x" "$left_y"
    at_position "$left_x" "$left_y" || echo "  found at $x,$y; store: $(cat "$store" 2>/dev/null)"
    check "restore start $start: the window is not maximised" not_maximised
    sleep 1  # a save the restore itself scheduled
    check "restore start $start: SIGTERM ends the program" stop_app
  done

  # A width of 399 is below the minimum: the record must not be applied.
  jq '.["window-state"] += {width: 399, height: 640, x: 10, y: 10, maximized: false}' "$store" \
    >"$store.new" && mv "$store.new" "$store"
  start_app invalid
  # The host itself opens the window maximised, so what counts is that it stays so once the
  # interface has read the record.
  wait_for 60 served '^vellora: startup page vellora:window-restored '
  check "invalid start: a saved width of 399 is ignored and the window stays maximised" \
    holds_for 3 maximised
  check "invalid start: SIGTERM ends the program" stop_app
}
# find_text WORD: the centre of the first word containing WORD (in any case) on a screenshot of the screen, as "X Y" (OCR of the
# screen enlarged twice in black and white, which reads small grey text reliably).
find_text() {
  import -window root "$scratch/screen.png" 2>/dev/null || return 1
  convert "$scratch/screen.png" -colorspace Gray -resize 200% -threshold 70% "$scratch/screen-ocr.png" || return 1
  tesseract "$scratch/screen-ocr.png" - --psm 11 tsv 2>/dev/null |
    awk -F'\t' -v word="$(tr '[:upper:]' '[:lower:]' <<<"$1")" '
      NR > 1 && index(tolower($12), word) { print int(($7 + $9 / 2) / 2), int(($8 + $10 / 2) / 2); exit }'
}
# click_text WORD [KEY]: clicks the centre of WORD once it is on the screen (time-boxed),
# pressing KEY before each look (to scroll it into view).
click_text() {
  local deadline=$((SECONDS + 120)) found=""
  until { [ -z "${2:-}" ] || xdotool key "$2"; } && found="$(find_text "$1")" && [ -n "$found" ]; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.5
  done
  xdotool mousemove ${found% *} ${found#* } click 1
}
went_through_opener() {
  grep -qxF "vellora: POST /ipc/opener/open_url -> 200" "$app_log" || grep -qF "vellora: open $1 -> 200" "$app_log"
}
recorded_url() { [ -f "$opened_urls" ] && grep -qxF "$1" "$opened_urls"; }
only_the_interface_loaded() {
  ! grep -E '^vellora: page (loaded|failed to load) ' "$app_log" | grep -vqE '^vellora: page loaded vellora://app/$'
}

mail_link_checks() {
  local address="mailto:support@vellora.app?subject=Vellora"
  start_app mail
  wait_for 120 served '^vellora: startup page vellora:home-painted '
  timeout 20 xdotool windowactivate --sync "$window" 2>/dev/null
  # A click in the empty margin beside the content gives the page the keyboard.
  xdotool mousemove 5 500 click 1
  # The footer is at the end of the home screen.
  check "the footer's \"Contact Us\" opens its dialog" click_text "Contact" End
  check "a click on the dialog's mail link" click_text "support@vellora.app"
  check "reaches the system's mail handler with $address" wait_for 30 recorded_url "$address"
  [ -f "$opened_urls" ] && echo "  the mail handler received: $(cat "$opened_urls")"
  # From the link script, or from the window when the page kept the click from the script.
  check "the mail link went through the opener" went_through_opener "$address"
  check "the interface stays in the window (no other page was loaded)" only_the_interface_loaded
  check "mail start: SIGTERM ends the program" stop_app
}
# write_pdf PATH TEXT: a one-page PDF showing TEXT, its cross-reference table made by qpdf.
write_pdf() {
  local stream="BT /F1 24 Tf 72 700 Td ($2) Tj ET"
  printf '%s\n' '%PDF-1.4' '1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj' \
    '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj' \
    '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R' \
    '/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >> endobj' \
    "4 0 obj << /Length ${#stream} >> stream" "$stream" 'endstream endobj' \
    'trailer << /Root 1 0 R >>' '%%EOF' >"$1.raw"
  qpdf "$1.raw" "$1" 2>/dev/null
  [ $? -le 3 ] && rm -f "$1.raw"  # 3: warnings (the table it rebuilt)
}
on_screen() { [ -n "$(find_text "$1")" ]; }
# find_box WORD: like find_text, the first word containing WORD, as "LEFT TOP RIGHT BOTTOM".
find_box() {
  import -window root "$scratch/screen.png" 2>/dev/null || return 1
  convert "$scratch/screen.png" -colorspace Gray -resize 200% -threshold 70% "$scratch/screen-ocr.png" || return 1
  tesseract "$scratch/screen-ocr.png" - --psm 11 tsv 2>/dev/null |
    awk -F'\t' -v word="$(tr '[:upper:]' '[:lower:]' <<<"$1")" '
      NR > 1 && index(tolower($12), word) { print int($7 / 2), int($8 / 2), int(($7 + $9) / 2), int(($8 + $10) / 2); exit }'
}
# inside_window WORD: WORD is on the screen, wholly inside the window's area (a clipped button
# shows only part of its label, which is not read as the word).
inside_window() {
  local box
  box="$(find_box "$1")" && [ -n "$box" ] || return 1
  # xwininfo, as xdotool counts the title bar twice in the position of a framed window.
  local area left top wide high
  area="$(xwininfo -id "$window" 2>/dev/null)" || return 1
  left="$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$area")"
  top="$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$area")"
  wide="$(awk '/^ *Width:/ { print $2 }' <<<"$area")"
  high="$(awk '/^ *Height:/ { print $2 }' <<<"$area")"
  set -- $box
  [ "$1" -ge "$left" ] && [ "$2" -ge "$top" ] && [ "$3" -le $((left + wide)) ] && [ "$4" -le $((top + high)) ]
}
not_on_screen() { ! on_screen "$1"; }
window_shown() { [ -n "$(window_ids)" ]; }
titled() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }
window_hidden() { ! window_shown; }
window_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }

launch_checks() {
  local docs="$scratch/documents"
  # Started from another folder below, so the program's path must not be relative.
  local program
  program="$(realpath "$bin")"
  local bin="$program"
  mkdir -p "$docs"
  write_pdf "$docs/harbour.pdf" "Harbour"
  write_pdf "$docs/lighthouse.pdf" "Lighthouse"
  # Started from the documents' folder with a relative name, as a terminal user would.
  pushd "$docs" >/dev/null
  start_app launch harbour.pdf
  popd >/dev/null
  wait_for 120 served '^vellora: startup page vellora:home-painted '
  check "vellora harbour.pdf: the document is opened" \
    wait_for 30 served '^vellora: POST /api/documents -> 200$'
  check "vellora harbour.pdf: the home screen shows harbour.pdf as the open document" wait_for 60 on_screen harbour
  check "the window title names the open document" wait_for 30 titled "harbour.pdf - Vellora"

  # Minimised, so that coming to the front shows.
  timeout 20 xdotool windowminimize --sync "$window" 2>/dev/null
  check "the window can be minimised" wait_for 10 window_hidden
  timeout 15 "$bin" "$docs/lighthouse.pdf" >"$scratch/launch-second.out" 2>"$scratch/launch-second.err"
  local status=$?
  check "vellora lighthouse.pdf while it runs: the second start exits 0 (status $status)" test "$status" -eq 0
  check "the running window comes back to the front" wait_for 10 window_shown
  check "and is the active window" wait_for 10 window_active
  check "the window shows lighthouse.pdf as the open document" wait_for 60 on_screen lighthouse
  check "harbour.pdf is no longer shown as open" not_on_screen harbour
  check "the window title follows it" wait_for 30 titled "lighthouse.pdf - Vellora"
  check "there is still exactly one Vellora window" test "$(window_ids | wc -l)" -eq 1
  check "launch start: SIGTERM ends the program" stop_app
}

small_window_checks() {
  local docs="$scratch/documents"
  start_app small "$docs/harbour.pdf"
  wait_for 120 served '^vellora: startup page vellora:home-painted '
  check "small start: the window title names the open document" wait_for 30 titled "harbour.pdf - Vellora"
  wait_for 5 maximised && check "small start: the window can be un-maximised" unmaximise
  timeout 20 xdotool windowsize --sync "$window" 1024 700
  check "the window takes the size 1024x700" wait_for 15 at_size 1024 700
  check "the Sign card opens the Sign screen" click_text "Draw"
  local button
  for button in Download More; do
    check "at 1024x700 the Sign toolbar's \"$button\" lies inside the window" wait_for 30 inside_window "$button"
  done

  check "\"Download\" opens the download options" click_text "Download"
  # The options' "Save" is white on blue, which the screen reading does not pick up; it is
  # the button right of "Cancel".
  local cancel
  wait_for 30 on_screen "Cancel" && cancel="$(find_box "Cancel")"
  if [ -n "$cancel" ]; then
    set -- $cancel
    xdotool mousemove $(($3 + ($3 - $1) + 16)) $((($2 + $4) / 2)) click 1
  fi
  save_dialog_shown() { xdotool search --onlyvisible --name '^Save PDF$' >/dev/null 2>&1; }
  check "the save dialog opens" wait_for 30 save_dialog_shown
  # It starts in the document's folder with the suggested name.
  xdotool key Return
  check "the signed copy is saved beside the document" wait_for 30 test -s "$docs/signed_harbour.pdf"
  check "the confirmation names the saved file" wait_for 30 on_screen "signed_harbour"
  check "the confirmation's \"Show in Folder\"" click_text "Folder"
  recorded_folder() { [ -f "$opened_folders" ] && grep -qxF "$docs" "$opened_folders"; }
  check "reaches the system's file manager with $docs" wait_for 30 recorded_folder
  [ -f "$opened_folders" ] && echo "  the file manager received: $(cat "$opened_folders")"
  check "it went through the opener" served '^vellora: POST /ipc/opener/show_in_folder -> 200$'
  check "small start: SIGTERM ends the program" stop_app
}

mail_link_checks
launch_checks
window_state_checks
# Last: it leaves the window at 1024 x 700 in the saved state.
small_window_checks

if [ "$failures" -gt 0 ]; then
  echo "--- last instance, standard error (last lines):"
  tail -n 30 "$app_log"
  echo "desktop smoke: $failures check(s) FAILED"
  exit 1
fi
echo "desktop smoke: all checks passed"

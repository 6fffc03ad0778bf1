#!/usr/bin/env bash
# The real program under a virtual X server, driven as a user would: the first start in an
# empty data folder unpacks the example TextBrushes, the text typed right after the start-up,
# with no click, goes into the text box, a drag stamps it into the picture named on the
# command line, Ctrl+S saves it and File > Exit writes the settings; the second start reads
# them back, and its exit asks about the unsaved picture; a third start with a missing file on
# the command line shows its error box above the splash, and once it has closed the keys go
# into the text box, the shortcuts typed there open their dialogs, and after each dialog the
# keyboard is back in the text box; a fourth
# ends by itself once the modal dialog that was open at the window manager's close request
# has closed; a fifth, with no desktop opener on its path, answers Help with an error box.
# All of it runs twice: without a window manager and under openbox (when it is installed).
# Windows are found with xdotool's --sync searches, positions from the windows themselves.
# Usage: end_to_end.sh PROGRAM. Exit code 77 (skipped) when xvfb-run is not installed.
set -euo pipefail

readonly kSkipped=77
readonly kStartSeconds=60
readonly kWaitSeconds=20

if [[ "${1:-}" != --inside ]]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is not installed: the end-to-end test is skipped"
    exit "$kSkipped"
  fi
  program=$(realpath "$1")
  managers=(none)
  if command -v openbox >/dev/null; then
    managers+=(openbox)
  else
    echo "openbox is not installed: the run under a window manager is left out"
  fi
  for manager in "${managers[@]}"; do
    echo "window manager: $manager"
    work=$(mktemp -d)
    HOME="$work" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb \
      timeout $((4 * kStartSeconds)) xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$program" "$work" "$manager" ||
      { status=$?; rm -rf "$work"; exit "$status"; }
    rm -rf "$work"
  done
  echo "end-to-end: ${#managers[@]} passed, 0 failed"
  exit
fi

program=$2
work=$3
manager=$4
close_request="$(dirname "$(realpath "$0")")/close_request.py"
mkdir -p "$XDG_DATA_HOME"
data="$XDG_DATA_HOME/Corvandelworkshop"
settings="$data/System/Critical/Settings/Glintscribe.ini"
saved_brush="$data/System/Critical/Settings/Glintscribe-TextBrush.tbh"
picture="$work/picture.ppm"
pid=

fail() {
  echo "FAILED: $*" >&2
  local shot="${TMPDIR:-/tmp}/glintscribe-end-to-end-failure.png"
  import -window root "$shot" 2>/dev/null && echo "the screen at the failure: $shot" >&2
  [[ -s "$work/program.log" ]] && echo "the program's output:" >&2 && tail -n 40 "$work/program.log" >&2
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  exit 1
}

# Environment settings for the program go before its arguments, as for env: NAME=VALUE... --.
start_program() {
  local environment=()
  if [[ "${1:-}" == *=* ]]; then
    while [[ "$1" != -- ]]; do environment+=("$1"); shift; done
    shift
  fi
  timeout "$kStartSeconds" env "${environment[@]}" "$program" "$@" >"$work/program.log" 2>&1 &
  pid=$!
}

# The id of the visible window whose whole name is the given text.
wait_window() {
  timeout "$kWaitSeconds" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1 ||
    fail "no window named '$1'"
}

# The splash (a visible window named just "Glintscribe") closes a second after the start-up.
wait_splash_closed() {
  local deadline=$((SECONDS + kWaitSeconds))
  while xdotool search --onlyvisible --name '^Glintscribe$' >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "the splash stayed up"
    sleep 0.1
  done
}

# A visible window of the program other than the main window: a question or a dialog.
wait_other_window() {
  local main=$1 deadline=$((SECONDS + kWaitSeconds)) id
  while ((SECONDS < deadline)); do
    for id in $(xdotool search --onlyvisible --class glintscribe 2>/dev/null); do
      [[ "$id" != "$main" ]] && echo "$id" && return
    done
    sleep 0.1
  done
  fail "no question or dialog came up"
}

# Until no visible window of the program but the main window is left (a tooltip going away).
wait_no_other_window() {
  local main=$1 deadline=$((SECONDS + kWaitSeconds)) id other
  while ((SECONDS < deadline)); do
    other=
    for id in $(xdotool search --onlyvisible --class glintscribe 2>/dev/null); do
      [[ "$id" != "$main" ]] && other=$id
    done
    [[ -z "$other" ]] && return
    sleep 0.1
  done
  fail "a window of the program stayed up over the main window"
}

wait_program_end() {
  local status=0
  wait "$pid" || status=$?
  pid=
  ((status != 124)) || fail "the program did not end within $kStartSeconds seconds"
  ((status == 0)) || fail "the program ended with exit code $status"
}

# Until the window has the keyboard focus, which no click and no windowfocus gave it here.
wait_focus() {
  local window=$1 what=$2 deadline=$((SECONDS + kWaitSeconds))
  while [[ "$(xdotool getwindowfocus 2>/dev/null || true)" != "$window" ]]; do
    ((SECONDS < deadline)) || fail "the keyboard focus did not go to $what"
    sleep 0.1
  done
}

# A shortcut typed to whatever has the keyboard: it opens its dialog only when the focus is
# back in the main window. Prints the dialog's id.
open_by_shortcut() {
  local window=$1 keys=$2 title=$3
  wait_focus "$window" "the main window for $keys"
  xdotool key "$keys"
  wait_window "$title"
}

# Escape closes the dialog, which takes the keyboard as it opens. The TextBrush dialog stays
# open until its first tick has rendered the preview, so the key goes again each second
# while the dialog is up. Then the keyboard is back in the main window.
close_dialog() {
  local window=$1 dialog=$2 deadline=$((SECONDS + kWaitSeconds)) polls=0
  wait_focus "$dialog" "the dialog"
  while xdotool search --onlyvisible --class glintscribe 2>/dev/null | grep -qx "$dialog"; do
    ((SECONDS < deadline)) || fail "Escape did not close the dialog"
    ((polls % 10 == 0)) && xdotool key Escape
    polls=$((polls + 1))
    sleep 0.1
  done
  wait_focus "$window" "the main window after the dialog"
}

# A press, a short drag and a release on the canvas stamp the TextBrush.
stamp_text() {
  local window=$1
  xdotool mousemove --window "$window" 100 110 mousedown 1
  xdotool mousemove --window "$window" 110 115 mousemove --window "$window" 120 120 mouseup 1
}

# The caption follows the picture's modified mark at once.
wait_caption() {
  wait_window "$2" >/dev/null
}

# File > Exit from the keyboard: the menu's pop-up is up before its item's key goes in. The
# pointer rests on the canvas first, where no tooltip can stand for the pop-up.
choose_exit() {
  local window=$1
  xdotool mousemove --window "$window" 100 110
  wait_no_other_window "$window"
  xdotool windowfocus --sync "$window" key --clearmodifiers alt+f
  wait_other_window "$window" >/dev/null
  xdotool key --clearmodifiers x
}

# Keys typed to whatever has the keyboard, with no click first: the text box has it from the
# start-up on.
type_keys() {
  local window=$1 text=$2
  wait_focus "$window" "the main window before '$text'"
  xdotool type --delay 20 "$text"
}

# A click into the text box first: it fills the toolbar right of its last button, up to the
# window's right edge.
type_text() {
  local window=$1 text=$2 WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH - 40)) 33 click 1
  xdotool type --delay 20 "$text"
  xdotool key Return
}

# Openbox runs its start-up command once it manages the screen.
start_window_manager() {
  [[ "$manager" == openbox ]] || return 0
  local ready="$work/wm-ready"
  mkfifo "$ready"
  openbox --startup "sh -c 'echo ready >\"$ready\"'" >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  timeout "$kWaitSeconds" cat "$ready" >/dev/null || fail "openbox did not start"
}
wm_pid=
trap '[[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null' EXIT
start_window_manager

ppmmake white 240 160 >"$picture"

echo "first start: an empty data folder and a picture on the command line"
start_program "$picture"
window=$(wait_window 'picture.ppm - Glintscribe')
wait_splash_closed
brushes=$(find "$data/Files/TextBrushs" -name '*.tbh' | wc -l)
((brushes == 87)) || fail "$brushes example TextBrushes unpacked, not 87"

type_keys "$window" "Hello"
xdotool key Return
stamp_text "$window"
wait_caption "$window" '\*picture.ppm - Glintscribe'
xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+s
wait_caption "$window" 'picture.ppm - Glintscribe'

[[ "$(pamfile "$picture")" == *"240 by 160"* ]] || fail "the saved picture is not 240 x 160: $(pamfile "$picture")"
colours=$(ppmhist -noheader "$picture" | wc -l)
((colours > 1)) || fail "the saved picture holds no stamped pixels"
non_white=$(ppmhist -noheader "$picture" | awk '!($1 == 255 && $2 == 255 && $3 == 255) { n += $5 } END { print n + 0 }')
((non_white > 50)) || fail "only $non_white stamped pixels"

choose_exit "$window"
wait_program_end
grep -qx 'Text=Hello' "$settings" || fail "the text typed after the start-up missed the text box: $(cat "$settings")"
grep -qx 'INIVer=2' "$settings" || fail "the settings file has no version"
[[ $(stat -c %s "$saved_brush") == 387 ]] || fail "the saved TextBrush is not one record"

echo "second start: the settings come back, and the exit asks about the unsaved picture"
start_program
window=$(wait_window 'Untitled.bmp - Glintscribe')
wait_splash_closed
stamp_text "$window"
wait_caption "$window" '\*Untitled.bmp - Glintscribe'
choose_exit "$window"
question=$(wait_other_window "$window")
xdotool windowfocus --sync "$question" key n
wait_program_end
# The text box held the text read at the start, and the exit wrote it again.
grep -qx 'Text=Hello' "$settings" || fail "the second start lost the text: $(cat "$settings")"

echo "third start: a missing file's error box is seen above the splash, the text box has the keyboard after it, and the saved TextBrush stays"
brush_before=$(md5sum <"$saved_brush")
start_program "$work/typo.gif"
box=$(wait_window 'Error')
# While the box is open nothing of the program stands above it: the splash has stepped back.
if xdotool search --onlyvisible --name '^Glintscribe$' >/dev/null 2>&1; then
  fail "the splash is up over the error box"
fi
xdotool windowfocus --sync "$box" key Return
window=$(wait_window 'Untitled.bmp - Glintscribe')
wait_splash_closed
# From the box on, the keys go to whatever has the keyboard: no click and no windowfocus gives
# the main window the focus first. The text box has it, and the shortcuts typed there open
# their dialogs, also Ctrl+E, which a text box keeps for itself otherwise.
type_keys "$window" "a"
dialog=$(open_by_shortcut "$window" F2 'TextBrush')
close_dialog "$window" "$dialog"
dialog=$(open_by_shortcut "$window" ctrl+e 'New')
close_dialog "$window" "$dialog"
# A click into the text box keeps the focus there; it is there again once the dialog that
# opened over it has closed.
type_text "$window" "b"
dialog=$(open_by_shortcut "$window" F2 'TextBrush')
close_dialog "$window" "$dialog"
xdotool type "c"
xdotool key Return
choose_exit "$window"
wait_program_end
[[ "$(md5sum <"$saved_brush")" == "$brush_before" ]] || fail "the bad command line cost the saved TextBrush"
grep -qx 'Text=Helloabc' "$settings" || fail "the keys after the box and the dialogs missed the text box: $(grep '^Text=' "$settings")"

echo "fourth start: a close request while a modal dialog is open is carried out when it closes"
rm "$settings"
start_program
window=$(wait_window 'Untitled.bmp - Glintscribe')
wait_splash_closed
xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+r
dialog=$(wait_window 'Resize')
# The request a window manager sends when its close button is pressed; the program has it
# queued before the next key reaches it.
python3 "$close_request" "$window" || fail "the close request could not be sent"
kill -0 "$pid" 2>/dev/null || fail "the program ended with the dialog open"
xdotool search --onlyvisible --name '^Resize$' >/dev/null || fail "the close request took the dialog down"
xdotool windowfocus --sync "$dialog" key Escape
wait_program_end
[[ -f "$settings" ]] || fail "the exit after the dialog wrote no settings"

echo "fifth start: with no desktop opener, Help says that it failed"
start_program PATH=/nonexistent --
window=$(wait_window 'Untitled.bmp - Glintscribe')
wait_splash_closed
xdotool windowfocus --sync "$window" key --clearmodifiers F1
box=$(wait_window 'Error')
grep -q 'xdg-open' "$work/program.log" || fail "the cause of the failed Help is not on the error stream"
xdotool windowfocus --sync "$box" key Return
wait_focus "$window" "the main window after the error box"
choose_exit "$window"
wait_program_end

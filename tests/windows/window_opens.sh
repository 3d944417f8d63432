#!/usr/bin/env bash
# The Windows game under Wine on a private Xvfb: its window opens with the game's title,
# takes keys (the screenshot key writes screenshot.png into the --save-dir folder, made by
# the game, whose name has Japanese letters) and Escape ends it as on Linux.
# Usage: window_opens.sh WINE NORUPORAN_EXE WORK PREFIX
#   PREFIX: a Wine folder for this test alone (made when missing). Wine's windows go to the
#   display of the first program of a Wine folder, so headless tests must not share it.
set -euo pipefail
source "$(dirname "$0")/private_display.sh"
wine=$1 game=$2 work=$3
export WINEPREFIX=$4
rm -rf "$work"
mkdir -p "$work"

game_pid=""
stop() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  # Ends this test's own Wine folder's server, which would keep the display's windows.
  "${wine}server" -k 2>/dev/null || true
  stop_private_display
}
trap stop EXIT
start_private_display "$work"

"$wine" wineboot --init >"$work/wineboot.log" 2>&1

# The window is the point here, whatever the tests around ask of SDL; no sound device.
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

saves="$work/saves with 日本語"
(cd "$work" && exec "$wine" "$game" --save-dir "Z:$saves") >"$work/game.log" 2>&1 &
game_pid=$!

window=""
for _ in $(seq 240); do
  window=$(xdotool search --name 'ノルポラン' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "no window named ノルポラン！ within two minutes"; cat "$work/game.log"; exit 1; }
echo "window: $(xdotool getwindowname "$window"), $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"
[ -d "$saves" ] || { echo "the save folder was not made"; exit 1; }

# Activated again before each try: the window may still be starting when it first shows.
for _ in $(seq 30); do
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool keydown 1
  sleep 0.3
  xdotool keyup 1
  [ -s "$saves/screenshot.png" ] && break
  sleep 0.5
done
# Every pass with the key held writes the file again: read it once the last write is done.
sleep 1
[ -s "$saves/screenshot.png" ] || { echo "no screenshot.png after the screenshot key"; exit 1; }
size=$(od -An -j16 -N8 -tx1 "$saves/screenshot.png" | tr -d ' \n')
[ "$size" = "00000280000001e0" ] || { echo "screenshot.png is not 640 x 480 (IHDR $size)"; exit 1; }
echo "screenshot.png written, 640 x 480"

for _ in $(seq 20); do
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool keydown Escape
  sleep 0.3
  xdotool keyup Escape
  for _ in $(seq 6); do
    kill -0 "$game_pid" 2>/dev/null || break 2
    sleep 0.5
  done
done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "the game did not end on Escape"
  exit 1
fi
wait "$game_pid" && status=0 || status=$?
game_pid=""
# Escape ends the game with -1, as on Linux, where it reads as 255.
[ "$status" -eq 255 ] || { echo "the game ended with status $status"; cat "$work/game.log"; exit 1; }
echo "Escape ended the game with its status 255"

#!/usr/bin/env bash
# Two clears of stage 1 played on the game's own window on a private Xvfb, the second faster:
# the first keeps its record and replay in the save folder (whose name has Japanese letters),
# the second replaces both, and the Linux runner reproduces each replay.
# Usage: faster_clear_in_window.sh WINE GAME SIM SIM_RUN WORK PREFIX SLOW_SCRIPT FAST_SCRIPT
#   WINE: the wine program, or "native" to run a Linux GAME directly.
#   SIM, SIM_RUN: the Linux runner and its run folder, for the replay checks.
#   PREFIX: a Wine folder for this test alone (made when missing): Wine's windows go to the
#   display of the first program of a Wine folder, so headless tests must not share it.
#   SLOW_SCRIPT, FAST_SCRIPT: runner scripts that clear stage 1 whatever the jitter of key
#   events within several passes, the second with a better time than the first.
set -euo pipefail
source "$(dirname "$0")/private_display.sh"
wine=$1 game=$2 sim=$3 sim_run=$4 work=$5
export WINEPREFIX=$6
slow_script=$7 fast_script=$8
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"

stop() {
  if [ "$wine" != native ]; then
    # Ends this test's own Wine folder's server, which would keep the display's windows.
    "${wine}server" -k 2>/dev/null || true
  fi
  stop_private_display
}
trap stop EXIT
start_private_display "$work"

saves="$work/saves with 日本語"
if [ "$wine" = native ]; then
  game_command=("$game" --data-dir "$(dirname "$game")" --save-dir "$saves")
else
  "$wine" wineboot --init >"$work/wineboot.log" 2>&1
  game_command=("$wine" "$game" --save-dir "Z:$saves")
fi
# The window is the point here, whatever the tests around ask of SDL; no sound device.
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

# The runner's verdict on a replay: its clear time as tenths of a second.
checked_tenths() {
  local output
  output=$("$sim" --dir "$sim_run" --replay "$1" 2>&1) || {
    echo "the Linux runner does not reproduce $2's replay:"; echo "$output"; exit 1; }
  echo "$output" | grep -q "the replay reproduces its run" || {
    echo "the Linux runner's check of $2's replay says no:"; echo "$output"; exit 1; }
  echo "$output" | sed -n 's/.*clear time \([0-9]*\):\([0-9]*\)\.\([0-9]\) .*/\1 \2 \3/p' |
    awk '{ print ($1 * 60 + $2) * 10 + $3 }'
}

# Stage 1's best time in a record file, as tenths of a second; nothing unless it is marked
# cleared.
record_tenths() {
  od -An -t d4 -v "$1" | tr -s ' \n' ' ' |
    awk '$10 == 1 { print ($7 * 60 + $4) * 10 + $1 }'
}

play() {  # play NAME SCRIPT
  echo "$1 clear: $(basename "$2")"
  (cd "$work" && python3 "$here/play_plan.py" "$2" "$saves" -- "${game_command[@]}") \
    >"$work/$1.log" 2>&1 || { echo "the $1 clear failed:"; cat "$work/$1.log"; exit 1; }
  cat "$work/$1.log"
}

play first "$slow_script"
mkdir -p "$work/first"
cp "$saves/savedata.dat" "$saves/replays/stage1.replay" "$work/first/"
first_tenths=$(checked_tenths "$work/first/stage1.replay" first)
[ "$(record_tenths "$work/first/savedata.dat")" = "$first_tenths" ] || {
  echo "the record ($(record_tenths "$work/first/savedata.dat")) is not the replay's time ($first_tenths)"
  exit 1; }
echo "first clear: record and replay kept, the replay reproduces a clear in $first_tenths tenths"

# A second start of the game reads the first one's record and must beat it.
play second "$fast_script"
for name in savedata.dat stage1.replay; do
  kept="$saves/$name"
  [ "$name" = stage1.replay ] && kept="$saves/replays/$name"
  if cmp -s "$kept" "$work/first/$name"; then
    echo "the faster clear did not replace $name"
    exit 1
  fi
done
second_tenths=$(checked_tenths "$saves/replays/stage1.replay" second)
[ "$(record_tenths "$saves/savedata.dat")" = "$second_tenths" ] || {
  echo "the record ($(record_tenths "$saves/savedata.dat")) is not the replay's time ($second_tenths)"
  exit 1; }
[ "$second_tenths" -lt "$first_tenths" ] || {
  echo "the kept replay (${second_tenths} tenths) is not the faster clear (first: $first_tenths)"
  exit 1; }
echo "second clear: record and replay replaced, the replay reproduces a clear in $second_tenths tenths"

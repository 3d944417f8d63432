#!/usr/bin/env bash
# Makes docs/screenshots/ghost.png: stage 1 with its shipped replay as the ghost, and the
# stage clear script played a third of a second late, so the ghost runs just ahead.
# Usage: tools/replays/ghost_screenshot.sh [RUN_FOLDER] (default: build-test/run)
set -euo pipefail
cd "$(dirname "$0")/../.."
run=$(realpath "${1:-build-test/run}")
export ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
for folder in picture sound stage; do
  ln -s "$run/$folder" "$work/$folder"
done
mkdir "$work/replays"
cp tests/replays/stage1.replay "$work/replays/"
# The countdown's 181 passes, then 20 passes standing before the script's run begins.
sed '0,/^181$/s//181\n20/' tests/scenario/stages/stage1.txt > "$work/late.txt"
"$run/noruporan-sim" --dir "$work" --ghost --shot "${PASS:-420}=$PWD/docs/screenshots/ghost.png" \
  "$work/late.txt"
rm -rf "$work"

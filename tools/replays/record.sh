#!/usr/bin/env bash
# Records tests/replays again from the stage clear scripts: each script is played by the
# runner in a scratch folder with no records, so its goal is a new best and leaves a replay;
# the replay is then checked and its state trail written beside it.
# Usage: tools/replays/record.sh [RUN_FOLDER] (default: build-test/run)
# Record again only on purpose, when a change alters how the game plays, and say why in the
# commit.
set -euo pipefail
cd "$(dirname "$0")/../.."
run=$(realpath "${1:-build-test/run}")
export ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for stage in 1 2 3; do
  work=$(mktemp -d)
  for folder in picture sound stage; do
    ln -s "$run/$folder" "$work/$folder"
  done
  "$run/noruporan-sim" --dir "$work" "tests/scenario/stages/stage$stage.txt"
  cp "$work/replays/stage$stage.replay" "tests/replays/stage$stage.replay"
  "$run/noruporan-sim" --dir "$work" --replay "tests/replays/stage$stage.replay" \
    --state-hashes "tests/replays/stage$stage.trail"
  rm -rf "$work"
done

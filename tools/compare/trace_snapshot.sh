#!/usr/bin/env bash
# Writes the runner's traces and shots of every stage script, a set of seeded random scene
# tours, and the state hashes of every shipped replay into OUT, so that two builds can be
# compared with `diff -r`: a change that must not alter how the game plays or draws leaves
# every file the same. Usage: tools/compare/trace_snapshot.sh RUN_FOLDER OUT
set -euo pipefail
run=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")/../.." && pwd)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0

# Seeded tours through the menus, the help pages, the erase dialog, runs, pauses and deaths.
python3 - "$out/tours" <<'PY'
import os, random, sys
folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
keys = ["Z", "X", "LEFT", "RIGHT", "UP", "DOWN", "SPACE", "G", "D S", "Z RIGHT", "X RIGHT", ""]
for seed in range(1, 7):
    rng = random.Random(seed)
    lines = []
    for _ in range(400):
        lines.append(f"{rng.choice([1, 1, 2, 5, 20, 60])} {rng.choice(keys)}".rstrip())
    with open(os.path.join(folder, f"tour{seed}.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
PY

fresh_work() {  # folder: the run folder's data, and with --ghost the shipped replays to race
    rm -rf "$1" && mkdir -p "$1/replays" && cp -r "$run/picture" "$run/sound" "$run/stage" "$1/"
    if [ -n "$ghost" ]; then
        cp "$here"/tests/replays/stage?.replay "$1/replays/"
    fi
}

play() {  # name script [extra options]
    local name=$1 script=$2
    shift 2
    local work="$out/work/$name"
    ghost=$(case " $* " in *" --ghost "*) echo yes ;; esac)
    fresh_work "$work"
    (cd "$work" && "$run/noruporan-sim" "$@" --trace "$out/$name.trace.jsonl" "$script" >/dev/null) || true
    local passes
    passes=$(wc -l < "$out/$name.trace.jsonl")
    local shots=()
    for k in 1 2 3 4 5 6 7 8; do
        shots+=(--shot "$((passes * k / 8))=$out/$name.shot$k.png")
    done
    fresh_work "$work"
    (cd "$work" && "$run/noruporan-sim" "$@" "${shots[@]}" "$script" >/dev/null) || true
    if [ -f "$work/savedata.dat" ]; then
        cp "$work/savedata.dat" "$out/$name.savedata.dat"
    fi
    for replay in "$work"/replays/*.replay; do
        if [ -f "$replay" ]; then
            cp "$replay" "$out/$name.$(basename "$replay")"
        fi
    done
    rm -rf "$work"
}

for script in "$here"/tests/scenario/stages/*.txt; do
    name=$(basename "$script" .txt)
    play "$name" "$script"
    play "$name.ghost" "$script" --ghost
done
for script in "$out"/tours/*.txt; do
    play "$(basename "$script" .txt)" "$script"
done
for replay in "$here"/tests/replays/*.replay; do
    name=$(basename "$replay" .replay)
    (cd "$run" && "$run/noruporan-sim" --state-hashes "$out/$name.hashes" --replay "$replay" \
        > "$out/$name.check.txt" 2>&1) || true
done
rm -rf "$out/work"
echo "written to $out"

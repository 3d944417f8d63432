#!/usr/bin/env bash
# Runs both pass-rate benchmarks on the shipped stages' clear scripts and compares them:
# the logic rate should reach 200,000 passes/s and 100 times the drawn rate.
set -euo pipefail
bin=$1 run_dir=$2 scripts_dir=$3
scripts=("$scripts_dir"/stage1.txt "$scripts_dir"/stage2.txt "$scripts_dir"/stage3.txt)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
echo "== logic only (no drawing, no sound)"
logic=$("$bin"/noruporan-bench-logic "$run_dir" "${scripts[@]}")
echo "$logic"
echo "== drawn (software renderer)"
drawn=$("$bin"/noruporan-bench-drawn "$run_dir" "${scripts[@]}")
echo "$drawn"
low_logic=$(echo "$logic" | awk '/^lowest/ {print $2}')
low_drawn=$(echo "$drawn" | awk '/^lowest/ {print $2}')
awk -v l="$low_logic" -v d="$low_drawn" 'BEGIN {
  printf "logic %.0f, drawn %.0f passes per processor second: %.0f times (goal: 200000 and 100 times)\n", l, d, l / d }'

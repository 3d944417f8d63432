#!/usr/bin/env bash
# Runs each fuzz target for a set time, starting from its corpus in tests/fuzz/corpus/.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# Targets: stage_file record_file picture wav script replay_run upload (all by default). New
# inputs that reach new code are added to build-fuzz/corpus/<target>/; a crash is saved as
# build-fuzz/crash-<target>-*. Needs clang with libFuzzer, installed here when missing (the
# ordinary ./test needs neither).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(stage_file record_file picture wav script replay_run upload)
fi

scripts/install_packages.sh clang libclang-rt-14-dev

# The game's own libraries come from scripts/setup.sh (run ./test or ./play once first); only
# the fuzz programs are built here.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNORUPORAN_FUZZ=ON -DNORUPORAN_SANITIZE=ON -DNORUPORAN_TESTS=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all

export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
for target in "${targets[@]}"; do
  # Absolute paths: the file targets move into a scratch folder of their own.
  corpus=$PWD/build-fuzz/corpus/$target
  mkdir -p "$corpus"
  echo "== $target: ${seconds}s"
  # The stage loader reports every short file on stderr; -close_fd_mask=2 keeps that quiet
  # while crash reports still come through.
  build-fuzz/tests/fuzz_"$target" -max_total_time="$seconds" -close_fd_mask=2 -rss_limit_mb=2048 \
    -artifact_prefix="$PWD"/build-fuzz/crash-"$target"- "$corpus" "$PWD"/tests/fuzz/corpus/"$target" 2>&1 |
    grep -E 'DONE|^Done|SUMMARY|ERROR|property broken' | tail -3
done

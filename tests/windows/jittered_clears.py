#!/usr/bin/env python3
"""Plays jittered copies of a stage 1 script on the runner: each key press and release moved
up to JITTER passes either way, and the whole run started up to DELAY passes early or late,
as key events sent to the real window land. Every copy must clear; the clear times are
printed, and with --slower-than every copy must be slower than every copy of another script.

Usage: jittered_clears.py SIM RUN_DIR SCRIPT [--copies N] [--jitter J] [--delay D]
                          [--seed S] [--slower-than OTHER_SCRIPT]
"""
import argparse
import os
import random
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from runner_scripts import script_steps  # noqa: E402

MENU_LINE_COUNT = 4
KEY_ORDER = ["LEFT", "RIGHT", "Z", "X"]


def read_script(path):
    """The menu lines as they stand, and the keys held in each pass after them."""
    with open(path, encoding="utf-8") as script:
        steps = script_steps(script.read())
    menu = [" ".join([count] + keys) for count, keys in steps[:MENU_LINE_COUNT]]
    passes = []
    for count, keys in steps[MENU_LINE_COUNT:]:
        passes.extend([frozenset(keys)] * int(count))
    return menu, passes


def jittered(passes, jitter, delay, chance):
    """A copy with every held stretch's start and end moved by up to `jitter` passes (never
    past the key's neighbouring stretches, never shorter than one pass) and the start
    moved by up to `delay` passes."""
    held = [set(keys) for keys in passes]
    keys_used = sorted({key for keys in passes for key in keys})
    for key in keys_used:
        stretches, start = [], None
        for index, keys in enumerate(passes + [frozenset()]):
            if key in keys and start is None:
                start = index
            elif key not in keys and start is not None:
                stretches.append([start, index])
                start = None
        moved = []
        for number, (begin, end) in enumerate(stretches):
            low = moved[-1][1] + 1 if moved else 0
            high = stretches[number + 1][0] - 1 if number + 1 < len(stretches) else len(passes)
            new_begin = min(max(begin + chance.randint(-jitter, jitter), low), high - 1)
            new_end = min(max(end + chance.randint(-jitter, jitter), new_begin + 1), high)
            moved.append([new_begin, new_end])
        for index in range(len(passes)):
            held[index].discard(key)
        for begin, end in moved:
            for index in range(begin, end):
                held[index].add(key)
    shift = chance.randint(-delay, delay)
    if shift > 0:
        held = [set() for _ in range(shift)] + held
    else:
        held = held[-shift:]
    return held


def script_text(menu, held):
    lines, index = list(menu), 0
    while index < len(held):
        end = index
        while end < len(held) and held[end] == held[index]:
            end += 1
        lines.append(" ".join([str(end - index)] + [key for key in KEY_ORDER if key in held[index]]))
        index = end
    return "\n".join(lines) + "\n"


def clear_tenths(sim, run_dir, text, scratch):
    """The stage 1 record the runner saves for a script, in tenths; None when not cleared."""
    script = os.path.join(scratch, "script.txt")
    saves = os.path.join(scratch, "saves")
    subprocess.run(["rm", "-rf", saves], check=True)
    with open(script, "w", encoding="utf-8") as out:
        out.write(text)
    subprocess.run([sim, "--data-dir", run_dir, "--save-dir", saves, script], check=True,
                   stdout=subprocess.DEVNULL)
    record = os.path.join(saves, "savedata.dat")
    replay = os.path.join(saves, "replays", "stage1.replay")
    if not os.path.exists(record) or not os.path.exists(replay):
        return None
    with open(record, "rb") as data:
        fields = struct.unpack("<12i", data.read(48))
    tenths, seconds, minutes, cleared = fields[0], fields[3], fields[6], fields[9]
    return (minutes * 60 + seconds) * 10 + tenths if cleared == 1 else None


def clear_times(arguments, script, seed, scratch):
    menu, passes = read_script(script)
    chance = random.Random(seed)
    times, failures = [], 0
    for copy in range(arguments.copies):
        text = script_text(menu, jittered(passes, arguments.jitter, arguments.delay, chance))
        tenths = clear_tenths(arguments.sim, arguments.run_dir, text, scratch)
        if tenths is None:
            failures += 1
            kept = os.path.join(scratch, "failed_%d.txt" % copy)
            with open(kept, "w", encoding="utf-8") as out:
                out.write(text)
            print("copy %d of %s did not clear (kept as %s)" % (copy, script, kept))
        else:
            times.append(tenths)
    return times, failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sim")
    parser.add_argument("run_dir")
    parser.add_argument("script")
    parser.add_argument("--copies", type=int, default=100)
    parser.add_argument("--jitter", type=int, default=5)
    parser.add_argument("--delay", type=int, default=8)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--slower-than")
    arguments = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="jittered_clears_")
    failed = False
    results = {}
    for script in [arguments.script] + ([arguments.slower_than] if arguments.slower_than else []):
        times, failures = clear_times(arguments, script, arguments.seed, scratch)
        results[script] = times
        print("%s: %d of %d copies cleared (jitter %d, delay %d)%s"
              % (os.path.basename(script), len(times), arguments.copies, arguments.jitter,
                 arguments.delay,
                 ", clear times %.1f to %.1f s" % (min(times) / 10, max(times) / 10) if times else ""))
        failed = failed or failures > 0
    if arguments.slower_than and not failed:
        slow, fast = results[arguments.script], results[arguments.slower_than]
        if min(slow) <= max(fast):
            print("the slower script's best copy (%.1f s) is not slower than the faster's worst (%.1f s)"
                  % (min(slow) / 10, max(fast) / 10))
            failed = True
    if not failed:
        subprocess.run(["rm", "-rf", scratch], check=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

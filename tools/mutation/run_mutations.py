#!/usr/bin/env python3
"""Plants the single-line faults of a list in the code one at a time and says which of them
no test catches.

For each fault: the line is replaced in its file, the build folder is rebuilt incrementally,
the fast tests run (the tests nearest the file first, then the rest; the first failure is
enough), and the file is put back as it was, whatever happens, Ctrl-C included. A run killed
outright leaves a journal beside the list that the next run puts back first.

The list (faults.txt beside this script) holds blocks of three lines, blank lines between
them and '#' comments allowed:

    src/world/collision.cpp
    -        const int row_below = tile_index(bottom + 1);
    +        const int row_below = tile_index(bottom + 2);

the file, the original line (matched without its leading and trailing spaces; it must occur
exactly once) and its replacement (indented as the original).

Usage: tools/mutation/run_mutations.py [--build build-dev] [--only TEXT] [--first N]
Needs a configured build folder without sanitizers; takes tens of minutes on two cores.
"""

import argparse
import json
import os
import re
import signal
import subprocess
import sys
import time
from collections import OrderedDict

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
JOURNAL = os.path.join(HERE, ".planted-fault.json")

# The tests that take more than a few seconds, need a browser, Wine, an X server, PostgreSQL
# or an install, or measure the build rather than the code: left out of every run.
SLOW_TESTS = (
    r"XvfbWindowTest|browser|web_page|windows|Windows|wine|install|package|postgres|Postgres"
    r"|manual_pages|layers|deploy|soak|assetgen\.repeatable|check_server_package"
)

# The tests nearest each folder, run first so that a caught fault costs little.
NEAREST = [
    ("src/platform/sdl/", r"^(test_platform|PacingDecision|FrameLimiter|VsyncWatch)|Window|Text|Draw|Sound|Bounded|Stick|Scan"),
    ("src/platform/", r"FileReaders|PortableFile|Bounded|Draw|Text|Glyph|DataFolder|Utf8|Quoted|WindowSettings|Options|Record"),
    ("src/world/", r"Collision|Effects|Penguins|StageFile|StageStart|WorldDraw|Charge|ReplayVerify"),
    ("src/run/", r"Replay|Ghost|Charge|Damage|Hero|Race|Scroll|StateTrail|DeathSway|RunFrame|RunDisplay|FileKinds"),
    ("src/records/", r"Record|Options|FileModes|Settings"),
    ("src/game/", r"Menu|Input|Bindings|Options|Texts|TextFit|Transition"),
    ("src/screens/", r"Screen|Menu|Options|Ghost|Transition|ReplayRun|FrameTiming|TextFit|stage_clear"),
    ("src/frame/", r"FrameLoop|Harness|Screen"),
    ("src/script/", r"Script|Runner|stage_clear"),
    ("src/launch/", r"CommandLine|Locale|FileLocations|DataFolder|Programs"),
    ("src/server/", r"Store|Api|Http|Board|Tokens|Rate"),
    ("src/app/", r"Programs|Runner|Harness|stage_clear|bot_replay"),
    ("tools/bot/", r"RateClear|StageSearch|InputEdges|ShiftEdge|Perturb|BotProgram|bot_replay"),
    ("tools/sim/", r"Runner|Trace|CommandLine|Script|stage_clear"),
]


class Fault:
    def __init__(self, path, original, replacement, number):
        self.path = path
        self.original = original
        self.replacement = replacement
        self.number = number

    def folder(self):
        parts = self.path.split("/")
        return "/".join(parts[:2]) if len(parts) > 2 else parts[0]

    def describe(self):
        return "%s: %s  ->  %s" % (self.path, self.original.strip(), self.replacement.strip())


def read_faults(list_path):
    faults = []
    block = []
    with open(list_path, encoding="utf-8") as handle:
        lines = handle.read().split("\n")
    for number, line in enumerate(lines + [""], start=1):
        if line.startswith("#"):
            continue
        if line.strip() == "":
            if block:
                if (len(block) != 3 or not block[1][1].startswith("-")
                        or not block[2][1].startswith("+")):
                    sys.exit("%s:%d: a fault is a file, a '-' line and a '+' line"
                             % (list_path, block[0][0]))
                faults.append(Fault(block[0][1].strip(), block[1][1][1:], block[2][1][1:],
                                    block[0][0]))
                block = []
            continue
        block.append((number, line))
    return faults


def restore_from_journal():
    if not os.path.exists(JOURNAL):
        return
    with open(JOURNAL, encoding="utf-8") as handle:
        saved = json.load(handle)
    with open(os.path.join(ROOT, saved["path"]), "w", encoding="utf-8", newline="") as handle:
        handle.write(saved["text"])
    os.remove(JOURNAL)
    print("put back %s, left changed by a run that was killed" % saved["path"])


class Planted:
    """The fault in its file for the length of a with block; the file is put back after."""

    def __init__(self, fault):
        self.fault = fault
        self.full_path = os.path.join(ROOT, fault.path)
        self.text = None

    def plant(self):
        with open(self.full_path, encoding="utf-8", newline="") as handle:
            self.text = handle.read()
        lines = self.text.split("\n")
        wanted = self.fault.original.strip()
        found = [i for i, line in enumerate(lines) if line.strip() == wanted]
        if len(found) != 1:
            return "the line is found %d times" % len(found)
        at = found[0]
        indent = lines[at][: len(lines[at]) - len(lines[at].lstrip())]
        lines[at] = indent + self.fault.replacement.strip() if self.fault.replacement.strip() else ""
        with open(JOURNAL, "w", encoding="utf-8") as handle:
            json.dump({"path": self.fault.path, "text": self.text}, handle)
        with open(self.full_path, "w", encoding="utf-8", newline="") as handle:
            handle.write("\n".join(lines))
        return None

    def restore(self):
        if self.text is not None:
            with open(self.full_path, "w", encoding="utf-8", newline="") as handle:
                handle.write(self.text)
            self.text = None
        if os.path.exists(JOURNAL):
            os.remove(JOURNAL)


def build(build_dir):
    """'built', 'unchanged' (the file is not part of this build) or 'failed'."""
    result = subprocess.run(["cmake", "--build", build_dir, "-j2"], cwd=ROOT,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        return "failed"
    if "no work to do" in result.stdout:
        return "unchanged"
    return "built"


def run_tests(build_dir, include, exclude, timeout):
    command = ["ctest", "--test-dir", build_dir, "--stop-on-failure", "-j2",
               "--timeout", str(timeout), "-E", exclude]
    if include:
        command += ["-R", include]
    result = subprocess.run(command, cwd=ROOT, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    ran = "No tests were found" not in result.stdout
    failed = [line for line in result.stdout.splitlines()
              if re.search(r"\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception|Failed\s*$", line)]
    return result.returncode == 0 or not ran, failed


def first_failure(failed):
    for line in failed:
        match = re.search(r"Test\s+#\d+:\s+(\S+)", line)
        if match:
            return match.group(1)
    return failed[0].strip() if failed else "a test"


def check_fault(fault, build_dir, timeout):
    planted = Planted(fault)
    try:
        problem = planted.plant()
        if problem:
            return "stale", problem
        built = build(build_dir)
        if built == "failed":
            return "no build", "the fault does not compile"
        if built == "unchanged":
            return "not built", "no target of this build compiles the file"
        nearest = next((tests for prefix, tests in NEAREST if fault.path.startswith(prefix)), None)
        if nearest:
            passed, failed = run_tests(build_dir, nearest, SLOW_TESTS, timeout)
            if not passed:
                return "caught", first_failure(failed)
            passed, failed = run_tests(build_dir, None, SLOW_TESTS + "|" + nearest, timeout)
        else:
            passed, failed = run_tests(build_dir, None, SLOW_TESTS, timeout)
        if not passed:
            return "caught", first_failure(failed)
        return "uncaught", ""
    finally:
        planted.restore()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build-dev", help="a configured build folder")
    parser.add_argument("--list", default=os.path.join(HERE, "faults.txt"))
    parser.add_argument("--only", default="", help="only faults whose file contains this")
    parser.add_argument("--first", type=int, default=0, help="only the first N faults")
    parser.add_argument("--timeout", type=int, default=300, help="seconds for one test")
    parser.add_argument("--check-list", action="store_true",
                        help="only check that every fault's line is found once")
    args = parser.parse_args()
    build_dir = os.path.join(ROOT, args.build) if not os.path.isabs(args.build) else args.build

    # Ctrl-C and a kill both end in the finally that puts the file back.
    def stop(signum, frame):
        raise KeyboardInterrupt
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)

    restore_from_journal()
    faults = [f for f in read_faults(args.list) if args.only in f.path]
    if args.first:
        faults = faults[: args.first]

    if args.check_list:
        bad = 0
        for fault in faults:
            with open(os.path.join(ROOT, fault.path), encoding="utf-8") as handle:
                count = sum(1 for line in handle if line.strip() == fault.original.strip())
            if count != 1:
                bad += 1
                print("line %d: found %d times: %s" % (fault.number, count, fault.describe()))
        print("%d faults, %d not found once" % (len(faults), bad))
        return 1 if bad else 0

    if not os.path.isdir(build_dir):
        sys.exit("no build folder %s: configure one without sanitizers first" % build_dir)
    print("building %s and running the fast tests as they stand..." % args.build, flush=True)
    if build(build_dir) == "failed":
        sys.exit("the build fails as it stands")
    passed, failed = run_tests(build_dir, None, SLOW_TESTS, args.timeout)
    if not passed:
        sys.exit("the fast tests fail as they stand: %s" % first_failure(failed))

    outcomes = []
    started = time.time()
    try:
        for n, fault in enumerate(faults, start=1):
            t0 = time.time()
            outcome, detail = check_fault(fault, build_dir, args.timeout)
            outcomes.append((fault, outcome, detail))
            print("[%d/%d %3.0fs] %-9s %s%s" % (n, len(faults), time.time() - t0, outcome,
                                                fault.describe(),
                                                "  (" + detail + ")" if detail else ""),
                  flush=True)
    except KeyboardInterrupt:
        print("\nstopped; the file is put back", flush=True)
    finally:
        # The last fault's file was put back by check_fault; a rebuild leaves the build
        # folder matching the sources again.
        build(build_dir)

    report(outcomes, time.time() - started)
    return 0


def report(outcomes, seconds):
    by_folder = OrderedDict()
    for fault, outcome, _ in outcomes:
        counts = by_folder.setdefault(fault.folder(), {"caught": 0, "uncaught": 0, "other": 0})
        if outcome in ("caught", "uncaught"):
            counts[outcome] += 1
        else:
            counts["other"] += 1
    print("\nfaults tried: %d in %.0f minutes" % (len(outcomes), seconds / 60))
    print("%-16s %7s %8s %6s  %s" % ("folder", "caught", "of", "share", "(not counted)"))
    total_caught = total = 0
    for folder, counts in sorted(by_folder.items()):
        tested = counts["caught"] + counts["uncaught"]
        total_caught += counts["caught"]
        total += tested
        share = "%5.1f%%" % (100.0 * counts["caught"] / tested) if tested else "    -"
        print("%-16s %7d %8d %6s  %s" % (folder, counts["caught"], tested, share,
                                         counts["other"] or ""))
    if total:
        print("%-16s %7d %8d %5.1f%%" % ("all", total_caught, total, 100.0 * total_caught / total))
    uncaught = [f for f, outcome, _ in outcomes if outcome == "uncaught"]
    print("\nno test caught %d:" % len(uncaught))
    for fault in uncaught:
        print("  " + fault.describe())
    others = [(f, o, d) for f, o, d in outcomes if o not in ("caught", "uncaught")]
    if others:
        print("\nnot counted (%d):" % len(others))
        for fault, outcome, detail in others:
            print("  %s: %s (%s)" % (outcome, fault.describe(), detail))


if __name__ == "__main__":
    sys.exit(main())

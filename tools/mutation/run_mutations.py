#!/usr/bin/env python3
"""Plants the single-line faults of a list in the code one at a time and says which of them
no test catches.

For each fault: the line is replaced in its file, the build folder is rebuilt incrementally,
the fast tests CTest lists run (each test program started once for all its cases, the
programs nearest the file first; the first failure is enough), and the file is put back as it
was, whatever happens, Ctrl-C included. A run killed
outright leaves a journal beside the list that the next run puts back first.

The list (faults.txt beside this script) holds blocks of three lines, blank lines between
them and '#' comments allowed:

    src/world/collision.cpp
    -        const int row_below = tile_index(bottom + 1);
    +        const int row_below = tile_index(bottom + 2);

the file, the original line (matched without its leading and trailing spaces; it must occur
exactly once) and its replacement (indented as the original).

Usage: tools/mutation/run_mutations.py [--build build-dev] [--only TEXT] [--skip N] [--first N]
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

# The tests that take more than a few seconds, need a browser, Wine, an X server, PostgreSQL,
# a board server or an install, or measure the build rather than the code: left out of every run.
SLOW_TESTS = (
    r"XvfbWindowTest|browser|web_page|windows|Windows|wine|install|package|postgres|Postgres"
    r"|manual_pages|layers|deploy|soak|assetgen\.repeatable|check_server_package"
    r"|^web\.|^online\.runner|^launch\.first_start"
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
    """'built' or 'failed'."""
    result = subprocess.run(["cmake", "--build", build_dir, "-j2"], cwd=ROOT,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return "built" if result.returncode == 0 else "failed"


def files_built(build_dir):
    """Every source and header the build's objects were compiled from, as real paths: a
    fault elsewhere (the browser's or Windows' own files) cannot be tried here."""
    if os.path.exists(os.path.join(build_dir, "build.ninja")):
        listing = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], cwd=ROOT,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        return {os.path.realpath(line.strip()) for line in listing.stdout.splitlines()
                if line.startswith("    ")}
    # Makefiles: the compiler's own dependency file beside each object.
    found = set()
    for folder, _, names in os.walk(build_dir):
        for name in names:
            if name.endswith(".o.d"):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as deps:
                    words = deps.read().replace("\\\n", " ").split()
                found.update(os.path.realpath(word) for word in words[1:])
    return found


class Job:
    """One process of the fast tests: a test program with every case CTest would start
    apart joined into one filter, or a test that is no test program's case."""

    def __init__(self, command, directory, environment, names):
        self.command = command
        self.directory = directory
        self.environment = environment
        self.names = names


def plan_jobs(build_dir):
    """The fast tests as CTest knows them, grouped so that a program starts once: starting a
    process for each of hundreds of cases costs more than the cases themselves."""
    listing = subprocess.run(["ctest", "--test-dir", build_dir, "--show-only=json-v1",
                              "-E", SLOW_TESTS], cwd=ROOT, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, check=True)
    groups = OrderedDict()
    jobs = []
    for test in json.loads(listing.stdout)["tests"]:
        if test.get("disabled") or "command" not in test:
            continue
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        directory = properties.get("WORKING_DIRECTORY", build_dir)
        environment = tuple(properties.get("ENVIRONMENT", []))
        command = test["command"]
        filters = [arg for arg in command if arg.startswith("--gtest_filter=")]
        one_case = (len(filters) == 1 and "*" not in filters[0]
                    and all(arg.startswith("--gtest_") for arg in command[1:]))
        if not one_case:
            jobs.append(Job(command, directory, environment, [test["name"]]))
            continue
        key = (command[0], directory, environment)
        group = groups.setdefault(key, [])
        group.append((filters[0][len("--gtest_filter="):], test["name"]))
    for (program, directory, environment), cases in groups.items():
        command = [program, "--gtest_brief=1", "--gtest_fail_fast",
                   "--gtest_filter=" + ":".join(case for case, _ in cases)]
        jobs.append(Job(command, directory, environment, [name for _, name in cases]))
    return jobs


def run_jobs(jobs, timeout, parallel=2):
    """Runs the jobs two at a time; stops at the first failure. The names of a failed job,
    or None when every job passed."""
    waiting = list(jobs)
    running = []
    failed = None
    try:
        while (waiting or running) and failed is None:
            while waiting and len(running) < parallel:
                job = waiting.pop(0)
                environment = dict(os.environ)
                environment.update(entry.split("=", 1) for entry in job.environment)
                process = subprocess.Popen(job.command, cwd=job.directory, env=environment,
                                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                           text=True, start_new_session=True)
                running.append((job, process, time.time()))
            time.sleep(0.05)
            for entry in list(running):
                job, process, began = entry
                status = process.poll()
                if status is None and time.time() - began > timeout:
                    os.killpg(process.pid, signal.SIGKILL)
                    status = "timeout"
                if status is None:
                    continue
                running.remove(entry)
                output = process.stdout.read()
                process.stdout.close()
                if status != 0:
                    failed = failed_case(job, output, status)
    finally:
        for job, process, _ in running:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            process.stdout.close()
    return failed


def failed_case(job, output, status):
    match = re.search(r"^\[  FAILED  \] (\S+)", output, re.MULTILINE)
    if match:
        return match.group(1)
    name = job.names[0] if len(job.names) == 1 else os.path.basename(job.command[0])
    return "%s (%s)" % (name, "timed out" if status == "timeout" else "status %s" % status)


def nearest_first(jobs, path):
    pattern = next((tests for prefix, tests in NEAREST if path.startswith(prefix)), None)
    if pattern is None:
        return jobs
    near = [job for job in jobs if any(re.search(pattern, name) for name in job.names)]
    return near + [job for job in jobs if job not in near]


def check_fault(fault, build_dir, jobs, built_files, timeout):
    if os.path.realpath(os.path.join(ROOT, fault.path)) not in built_files:
        return "not built", "no target of this build compiles the file"
    planted = Planted(fault)
    try:
        problem = planted.plant()
        if problem:
            return "stale", problem
        built = build(build_dir)
        if built == "failed":
            return "no build", "the fault does not compile"
        failed = run_jobs(nearest_first(jobs, fault.path), timeout)
        if failed:
            return "caught", failed
        return "uncaught", ""
    finally:
        planted.restore()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build-dev", help="a configured build folder")
    parser.add_argument("--list", default=os.path.join(HERE, "faults.txt"))
    parser.add_argument("--only", default="", help="only faults whose file contains this")
    parser.add_argument("--first", type=int, default=0, help="only the first N faults")
    parser.add_argument("--skip", type=int, default=0,
                        help="leave out the first N faults (tried in an earlier run)")
    parser.add_argument("--timeout", type=int, default=600, help="seconds for one test process")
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
    faults = faults[args.skip:]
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
    built_files = files_built(build_dir)
    jobs = plan_jobs(build_dir)
    print("%d test processes for %d tests" % (len(jobs), sum(len(j.names) for j in jobs)),
          flush=True)
    failed = run_jobs(jobs, args.timeout)
    if failed:
        sys.exit("the fast tests fail as they stand: %s" % failed)

    outcomes = []
    started = time.time()
    try:
        for n, fault in enumerate(faults, start=1):
            t0 = time.time()
            outcome, detail = check_fault(fault, build_dir, jobs, built_files, args.timeout)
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

#!/usr/bin/env python3
"""The browser version in headless Chromium against the headless runner: the canvas at
chosen passes of the runner's scripts must match the runner's shots of the same passes, a
stage clear must reach the stage clear and save the record and the replay the runner saves,
and the player's files must survive reloads of the page.

Usage: browser_test.py --sim NORUPORAN_SIM --run RUN_FOLDER --site SITE --stages DIR --work DIR
                       [--keep-all]
"""
import argparse
import functools
import html
import http.server
import os
import re
import shutil
import subprocess
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from png_pixels import decode_png  # noqa: E402
from headless_page import page_result  # noqa: E402
from runner_scripts import script_passes  # noqa: E402

# At most this share of a shot's pixels may differ at all. Translucent pictures (the ghost,
# fades) may round a blend one level apart anywhere; turned and scaled pictures may land a
# pixel apart, so only in their areas may a pixel differ by more than that. Text, tiles,
# the HUD and every upright picture must match exactly.
MAX_DIFFERING_SHARE = 0.005
BLEND_ROUNDING = 1
WIDTH, HEIGHT = 640, 480
# The stage select's scaled pointer and icon over stage 1 and its turned cannon barrel:
# (left, top, right, bottom), right and bottom excluded.
SELECT_SCREEN_TURNED = [(60, 160, 165, 420)]


def differing_pixels(first, second):
    """How many pixels of two RGB pictures differ, and where the first one is."""
    count, where = 0, None
    for index in range(0, len(first), 3):
        if first[index:index + 3] != second[index:index + 3]:
            count += 1
            if where is None:
                pixel = index // 3
                where = (pixel % WIDTH, pixel // WIDTH)
    return count, where


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def run_in_browser(port, profile, script, shots):
    """The page's outcome for a script: passes, shots as PNG bytes, the record's bytes."""
    query = urllib.parse.urlencode({"script": script, "shots": ",".join(map(str, shots))})
    url = "http://127.0.0.1:%d/index.html?%s" % (port, query)
    outcome, dom = page_result(url, profile, 6000000)
    notes = re.search(r'<div id="notes">(.*?)</div>', dom, re.S)
    outcome["notes"] = html.unescape(re.sub(r"<[^>]*>", "", notes.group(1))) if notes else ""
    if outcome.get("error"):
        raise AssertionError("the page refused the script: " + outcome["error"])
    return outcome


def run_in_sim(sim, folder, script, shots, work):
    """The runner's shots of the same script in `folder`, as PNG bytes by pass."""
    script_path = os.path.join(work, "script.txt")
    with open(script_path, "w") as file:
        file.write(script)
    command = [sim, "--dir", folder]
    for number in shots:
        command += ["--shot", "%d=%s" % (number, os.path.join(work, "sim-%d.png" % number))]
    subprocess.run(command + [script_path], check=False, capture_output=True, timeout=600)
    pictures = {}
    for number in shots:
        with open(os.path.join(work, "sim-%d.png" % number), "rb") as file:
            pictures[number] = file.read()
    return pictures


def game_folder(run, path):
    """A fresh game folder sharing the run folder's pictures, sounds and stages."""
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    for name in ("picture", "sound", "stage"):
        os.symlink(os.path.join(run, name), os.path.join(path, name))
    return path


def misplaced_pixels(first, second, turned_areas):
    """Pixels of two RGB pictures that differ by more than a blend's rounding outside the
    areas of turned pictures: how many, and where the first one is."""
    count, where = 0, None
    for index in range(0, len(first), 3):
        if max(abs(first[index + k] - second[index + k]) for k in range(3)) <= BLEND_ROUNDING:
            continue
        x, y = (index // 3) % WIDTH, (index // 3) // WIDTH
        if any(left <= x < right and top <= y < bottom
               for left, top, right, bottom in turned_areas):
            continue
        count += 1
        if where is None:
            where = (x, y)
    return count, where


def compare_shots(name, browser, sim, tolerance, keep, keep_all=False, turned=None):
    """Failure messages for the shots that differ more than allowed; both pictures of such a
    shot are kept in `keep` (every shot's with keep_all). `turned` gives the areas of turned
    pictures by pass."""
    failures = []
    for number in sorted(sim):
        if number not in browser:
            failures.append("%s: the page never reached pass %d" % (name, number))
            continue
        _, _, page_rgb = decode_png(browser[number])
        _, _, sim_rgb = decode_png(sim[number])
        if page_rgb == sim_rgb:
            count, where, misplaced, misplaced_where = 0, None, 0, None
        else:
            count, where = differing_pixels(page_rgb, sim_rgb)
            misplaced, misplaced_where = misplaced_pixels(page_rgb, sim_rgb,
                                                          (turned or {}).get(number, []))
        failed = count > tolerance * WIDTH * HEIGHT
        if misplaced > 0:
            failed = True
            failures.append("%s pass %d: %d pixels differ where they must match exactly, the "
                            "first at %s" % (name, number, misplaced, misplaced_where))
        stem = os.path.join(keep, "%s-pass%d" % (name.replace(" ", "-"), number))
        if failed or keep_all:
            with open(stem + "-browser.png", "wb") as file:
                file.write(browser[number])
            with open(stem + "-sim.png", "wb") as file:
                file.write(sim[number])
        if failed:
            failures.append("%s pass %d: %d pixels differ in all, the first at %s; kept %s-*.png"
                            % (name, number, count, where, stem))
        else:
            print("  %s pass %d: %d pixels differ" % (name, number, count), flush=True)
    return failures


def saved_files(folder):
    """The player's files in a game folder, as lists of bytes by name."""
    names = ["savedata.dat", "ghost.cfg", "settings.ini"]
    replays = os.path.join(folder, "replays")
    if os.path.isdir(replays):
        names += ["replays/" + entry for entry in sorted(os.listdir(replays))]
    files = {}
    for name in names:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as file:
                files[name] = list(file.read())
    return files


def compare_files(name, page_files, sim_files):
    """Failure messages for the player's files that differ between the page and the runner."""
    failures = []
    for file_name in sorted(set(page_files) | set(sim_files)):
        if file_name not in page_files:
            failures.append("%s: the page has no %s" % (name, file_name))
        elif file_name not in sim_files:
            failures.append("%s: the page has %s, the runner none" % (name, file_name))
        elif page_files[file_name] != sim_files[file_name]:
            failures.append("%s: the page's %s differs from the runner's" % (name, file_name))
    return failures


def main():
    parser = argparse.ArgumentParser()
    for option in ("--sim", "--run", "--site", "--stages", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("--keep-all", action="store_true",
                        help="keep both pictures of every shot, not only of failed ones")
    options = parser.parse_args()
    for name in ("sim", "run", "site", "stages"):
        setattr(options, name, os.path.abspath(getattr(options, name)))
    work = os.path.abspath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if not os.path.exists(os.path.join(options.site, "index.html")):
        print("no page in %s: build it with ./web" % options.site)
        return 1
    with open(os.path.join(options.stages, "stage1.txt")) as file:
        stage1 = file.read()
    stage1_passes = script_passes(stage1)
    # Select, the countdown, running, a jump, a charge, and the stage clear at the end.
    stage1_shots = [3, 60, 150, 260, 330, 642, 660, stage1_passes]
    scenarios = [
        ("title", "30\n", [1, 30], 0.0, {}),
        ("stage1", stage1, stage1_shots, MAX_DIFFERING_SHARE, {3: SELECT_SCREEN_TURNED}),
        ("erase", "1 D S\n5\n", [2, 4], MAX_DIFFERING_SHARE, {}),
        # The options screen: jump moved to A, then A decides on the title.
        # Only the screen after the options: on the options screen itself the page shows "-" on
        # the window rows, since the browser owns its window.
        ("binding", "1 F2\n2\n" + "2 DOWN\n1\n" * 4 + "1 Z\n1\n1 A\n1\n1 X\n1\n1\n1 A\n5\n",
         [28], MAX_DIFFERING_SHARE, {28: SELECT_SCREEN_TURNED}),
    ]
    server = serve(os.path.abspath(options.site))
    port = server.server_address[1]
    failures = []
    results, passed = 0, 0
    try:
        for name, script, shots, tolerance, turned in scenarios:
            profile = os.path.join(work, "profile-" + name)
            folder = game_folder(options.run, os.path.join(work, "game-" + name))
            page = run_in_browser(port, profile, script, shots)
            sim = run_in_sim(options.sim, folder, script, shots, work)
            found = compare_shots(name, page["shots"], sim, tolerance, work, options.keep_all,
                                  turned)
            results += 1
            passed += 0 if found else 1
            failures += found
            if name == "binding":
                # The binding is kept, and a reload still decides with A.
                found = compare_files("binding", page["files"], saved_files(folder))
                if "settings.ini" not in page["files"]:
                    found.append("binding: the page kept no settings.ini")
                reload_page = run_in_browser(port, profile, "1 A\n3\n", [4])
                reload_sim = run_in_sim(options.sim, folder, "1 A\n3\n", [4], work)
                found += compare_shots("binding reload", reload_page["shots"], reload_sim,
                                       MAX_DIFFERING_SHARE, work, options.keep_all,
                                       {4: SELECT_SCREEN_TURNED})
                results += 1
                passed += 0 if found else 1
                failures += found
            if name != "stage1":
                continue
            # The stage clear saved the record and the replay the runner saves.
            saved = saved_files(folder)
            results += 1
            found = compare_files("stage1", page["files"], saved)
            if "savedata.dat" not in saved or "replays/stage1.replay" not in saved:
                found.append("stage1: the runner saved only %s" % sorted(saved))
            passed += 0 if found else 1
            failures += found
            # A reload finds the record (the select screen shows it) and the replay (G turns
            # the ghost on, and the countdown shows it); a second reload finds the ghost
            # still on.
            for reload_name, script, reload_shots, turned in (
                    ("reload", "1 Z\n1\n1 G\n1\n1 Z\n300\n", [2, 4, 305],
                     {2: SELECT_SCREEN_TURNED, 4: SELECT_SCREEN_TURNED}),
                    ("second reload", "1 Z\n1\n1 Z\n300\n", [3, 303],
                     {3: SELECT_SCREEN_TURNED})):
                reload_page = run_in_browser(port, profile, script, reload_shots)
                reload_sim = run_in_sim(options.sim, folder, script, reload_shots, work)
                found = compare_shots(reload_name, reload_page["shots"], reload_sim,
                                      MAX_DIFFERING_SHARE, work, options.keep_all, turned)
                found += compare_files(reload_name, reload_page["files"], saved_files(folder))
                results += 1
                passed += 0 if found else 1
                failures += found
        # Escape stops the game in the pass it is held, as in the runner, and the page
        # offers another round.
        for name, script, last_pass in (("escape", "3\n1 ESC\n2\n", 4),
                                        ("quit entry", "2 DOWN\n1\n2 DOWN\n1\n1 Z\n10\n", 7)):
            page = run_in_browser(port, os.path.join(work, "profile-end"), script, [])
            results += 1
            if not page["ended"] or page["passes"] != last_pass or "Play again" not in page["notes"]:
                failures.append("%s: the page ended=%s after %d passes with %r" %
                                (name, page["ended"], page["passes"], page["notes"]))
            else:
                passed += 1
    finally:
        server.shutdown()
    for failure in failures:
        print("FAIL " + failure)
    print("%d passed, %d failed" % (passed, results - passed))
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())

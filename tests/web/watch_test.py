#!/usr/bin/env python3
"""A run from the board watched in the browser page: noruporan-server serves the built page
(--site) and the board, a run is posted, its entry on the board page links to the page, and
index.html?watch=RUN plays it from the countdown, with no input of the player's, exactly as
the headless runner shows the script that made the run, pass for pass after the countdown
began. A run that does not exist is refused with a line that says so.

Usage: watch_test.py --server NORUPORAN_SERVER --sim NORUPORAN_SIM --run RUN_FOLDER
                     --site SITE --stages DIR --replays DIR --work DIR
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import (MAX_DIFFERING_SHARE, compare_shots, game_folder,  # noqa: E402
                          run_in_sim)
from headless_page import page_result  # noqa: E402
from runner_scripts import script_passes  # noqa: E402

# The script reaches the countdown in its third pass: the page's first watched pass is the
# runner's fourth.
PASSES_BEFORE_COUNTDOWN = 3


def start_server(options, work):
    log = open(os.path.join(work, "server.log"), "w+")
    server = subprocess.Popen(
        [options.server, "--listen", "127.0.0.1:0", "--site", options.site, "--data-dir",
         options.run, "--database", "sqlite:" + os.path.join(work, "board.sqlite")],
        stderr=log)
    for _ in range(200):
        log.seek(0)
        found = re.search(r"serving http://127\.0\.0\.1:(\d+)/", log.read())
        if found:
            return server, int(found.group(1))
        if server.poll() is not None:
            break
        subprocess.run(["sleep", "0.05"])
    server.kill()
    raise AssertionError("the server did not start")


def call(port, method, path, body=None, headers=None):
    request = urllib.request.Request("http://127.0.0.1:%d%s" % (port, path), data=body,
                                     method=method, headers=headers or {})
    with urllib.request.urlopen(request, timeout=60) as answer:
        return answer.read()


def watch_in_browser(port, profile, run, shots):
    url = "http://127.0.0.1:%d/index.html?watch=%s&shots=%s" % (
        port, run, ",".join(map(str, shots)))
    outcome, _ = page_result(url, profile, 600000)
    return outcome


def main():
    parser = argparse.ArgumentParser()
    for option in ("--server", "--sim", "--run", "--site", "--stages", "--replays", "--work"):
        parser.add_argument(option, required=True)
    options = parser.parse_args()
    for name in ("server", "sim", "run", "site", "stages", "replays"):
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
    failures = []
    server, port = start_server(options, work)
    try:
        player = json.loads(call(port, "POST", "/api/v1/players", b'{"name": "Ann"}'))
        with open(os.path.join(options.replays, "stage1.replay"), "rb") as file:
            posted = json.loads(call(port, "POST", "/api/v1/runs", file.read(),
                                     {"Authorization": "Bearer " + player["token"]}))
        run = posted["run"]
        board = call(port, "GET", "/").decode("utf-8")
        if '<a href="/index.html?watch=%d">' % run not in board:
            failures.append("the board page does not link run %d to the page" % run)

        # The countdown, running, and the stage clear after the goal.
        watched = [30, 150, 400, 900, 1500, stage1_passes - PASSES_BEFORE_COUNTDOWN]
        page = watch_in_browser(port, os.path.join(work, "profile-watch"), run, watched)
        if page.get("error"):
            failures.append("the page refused the run: " + page["error"])
        folder = game_folder(options.run, os.path.join(work, "game-watch"))
        sim = run_in_sim(options.sim, folder, stage1,
                         [n + PASSES_BEFORE_COUNTDOWN for n in watched], work)
        sim = {n - PASSES_BEFORE_COUNTDOWN: picture for n, picture in sim.items()}
        failures += compare_shots("watch", page["shots"], sim, MAX_DIFFERING_SHARE, work)

        missing = watch_in_browser(port, os.path.join(work, "profile-missing"), 9999, [10])
        if "cannot be watched" not in (missing.get("error") or ""):
            failures.append("a run the board has not was not refused: %r" % missing)
    finally:
        server.terminate()
        server.wait(timeout=60)
    for failure in failures:
        print("FAIL " + failure)
    print("%s: %d failures" % ("watch", len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The page online in headless Chromium, against noruporan-server on loopback with a
throw-away SQLite database, serving the built page itself (--site): the page registers on
its name screen, posts a scripted clear that stands on the board with its time, shows the
board line exactly as the runner does and races the world's best as a ghost; a run the
board could not be reached for waits in IndexedDB and is posted exactly once when the board
is back, in the same visit or after a reload; a run refused for good is moved aside with
its reason; and a page served by a web server that is no board plays offline as before.
The runner is the reference for the pictures.

Usage: online_page_test.py --server NORUPORAN_SERVER --sim NORUPORAN_SIM --run RUN_FOLDER
                           --site SITE --stages DIR --work DIR [unittest arguments]
"""
import argparse
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import threading
import urllib.error
import urllib.parse
import urllib.request
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from browser_test import MAX_DIFFERING_SHARE, SELECT_SCREEN_TURNED, compare_shots  # noqa: E402
from png_pixels import decode_png  # noqa: E402
from headless_page import page_result  # noqa: E402
from runner_scripts import script_passes  # noqa: E402

OPTIONS = None
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
           ASAN_OPTIONS="detect_leaks=0")
WIDTH = 640

# From the title to the stage select, where the board line shows once the board answered.
TO_SELECT = "1 Z\n4\n"
# The first stage select of a page with no player opens the name screen: a name typed,
# then Enter; the passes after it wait for the board's answer and the select's return.
def register(name):
    return TO_SELECT + "1 TEXT=%s\n1\n1 ENTER\n1\n4\n" % urllib.parse.quote(name)


# The stage select's board line: under the clear time, right of the pointer.
BOARD_LINE_AREA = (230, 100, 640, 142)
# Below this the line holds the player's own rank, not the world's best alone.
RANK_LINE_TOP = 122
OUTBOX_NAME = re.compile(r"^stage1-[0-9a-f]{16}\.replay$")
# The ghost key, pressed and let go; and a pass of the run where a slower ghost trails
# visibly behind the hero.
G = "1 G\n1\n"
GHOST_SHOT_PASS = 285


def after_title(script):
    """A stage script without its first line, the decide on the title ("1 Z")."""
    lines = script.splitlines(keepends=True)
    assert lines[0].split() == ["1", "Z"], lines[0]
    return "".join(lines[1:])


def script_text(name):
    with open(os.path.join(OPTIONS.stages, name)) as script:
        return "".join(line for line in script if not line.startswith("#"))


def differing_box(first, second):
    """The smallest (left, top, right, bottom) holding every pixel that differs between two
    PNG pictures; None when none does."""
    first, second = decode_png(first)[2], decode_png(second)[2]
    box = None
    for index in range(0, len(first), 3):
        if first[index:index + 3] != second[index:index + 3]:
            x, y = (index // 3) % WIDTH, (index // 3) // WIDTH
            box = (x, y, x + 1, y + 1) if box is None else (
                min(box[0], x), min(box[1], y), max(box[2], x + 1), max(box[3], y + 1))
    return box


def inside(box, outer):
    return outer[0] <= box[0] and outer[1] <= box[1] and box[2] <= outer[2] and box[3] <= outer[3]


class Board:
    """noruporan-server on a free loopback port, serving the page and a fresh database."""

    def __init__(self, folder):
        self.process = subprocess.Popen(
            [OPTIONS.server, "--listen", "127.0.0.1:0", "--site", OPTIONS.site,
             "--data-dir", OPTIONS.run, "--database",
             "sqlite:" + os.path.join(folder, "board.sqlite")],
            stderr=subprocess.PIPE, text=True, env=ENV)
        line = self.process.stderr.readline()
        found = re.search(r"serving (http://127\.0\.0\.1:\d+)/", line)
        if not found:
            self.process.kill()
            raise RuntimeError("the server did not start: " + line)
        self.url = found.group(1)
        # The log is read on, so that the server never blocks on a full pipe.
        self.reader = threading.Thread(target=lambda: [None for _ in self.process.stderr],
                                       daemon=True)
        self.reader.start()

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self.reader.join(timeout=30)
        self.process.stderr.close()

    def get(self, path):
        with urllib.request.urlopen(self.url + path, timeout=60) as answer:
            return answer.read()

    def board(self, stage):
        entries = json.loads(self.get("/api/v1/boards/%d" % stage))["entries"]
        return [(entry["name"], entry["time"], entry["time_tenths"]) for entry in entries]


class Gate(http.server.ThreadingHTTPServer):
    """Between the page and the board: passes every call on, except that while `drop_posts`
    is not zero (below zero: for good) a run sent to the board gets its connection closed
    with no answer, as when the board cannot be reached, and while `refusal` is set a run
    is refused with it, as the board refuses a replay for good. Every run sent is logged
    with what became of it."""

    def __init__(self, board_url):
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def _pass_on(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else None
                is_post = self.command == "POST" and self.path == "/api/v1/runs"
                if is_post and outer.refusal is not None:
                    with outer.lock:
                        outer.posts.append(422)
                    reply = json.dumps({"error": outer.refusal}).encode()
                    self.send_response(422)
                    self.send_header("Content-Type", "application/json")
                    self.send_header("Content-Length", str(len(reply)))
                    self.end_headers()
                    self.wfile.write(reply)
                    return
                if is_post:
                    with outer.lock:
                        drop = outer.drop_posts != 0
                        if outer.drop_posts > 0:
                            outer.drop_posts -= 1
                        if drop:
                            outer.posts.append("dropped")
                    if drop:
                        self.close_connection = True
                        return
                headers = {key: value for key, value in self.headers.items()
                           if key.lower() in ("content-type", "authorization")}
                request = urllib.request.Request(board_url + self.path, data=body,
                                                 method=self.command, headers=headers)
                try:
                    with urllib.request.urlopen(request, timeout=60) as answer:
                        status, kind, reply = answer.status, answer.headers.get(
                            "Content-Type", ""), answer.read()
                except urllib.error.HTTPError as error:
                    status, kind, reply = error.code, error.headers.get("Content-Type", ""), \
                        error.read()
                if is_post:
                    with outer.lock:
                        outer.posts.append(status)
                self.send_response(status)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(reply)))
                self.end_headers()
                self.wfile.write(reply)

            do_GET = do_POST = _pass_on

            def log_message(self, *arguments):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        self.lock = threading.Lock()
        self.drop_posts = 0
        self.refusal = None
        self.posts = []
        self.url = "http://127.0.0.1:%d" % self.server_address[1]
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def taken_posts(self):
        with self.lock:
            return list(self.posts)


class PlainSite(http.server.ThreadingHTTPServer):
    """The built page from a web server that is no board: a path it has not is 404, or, with
    `fallback`, answered with the page itself, as sites that route every path to one page do."""

    def __init__(self, fallback):
        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *arguments, **named):
                super().__init__(*arguments, directory=OPTIONS.site, **named)

            def send_error(self, code, *arguments, **named):
                if code != 404 or not fallback:
                    return super().send_error(code, *arguments, **named)
                with open(os.path.join(OPTIONS.site, "index.html"), "rb") as file:
                    page = file.read()
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def log_message(self, *arguments):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d" % self.server_address[1]
        threading.Thread(target=self.serve_forever, daemon=True).start()


def run_page(url, profile, script, shots=(), online_wait=0):
    """The page's outcome for a script: passes, shots as PNG bytes by pass, the player's
    files as bytes by name, whether it played online and what its outbox holds."""
    query = {"script": script, "shots": ",".join(map(str, shots))}
    if online_wait:
        query["online_wait"] = str(online_wait)
    outcome, _ = page_result(url + "/index.html?" + urllib.parse.urlencode(query), profile,
                             600000)
    if outcome.get("error"):
        raise AssertionError("the page refused the script: " + outcome["error"])
    outcome["files"] = {name: bytes(values) for name, values in outcome["files"].items()}
    return outcome


def run_sim(save, script, shots, url, work, *options):
    """The runner's shots of the script in the save folder, online against url when given."""
    script_path = os.path.join(work, "sim-script.txt")
    with open(script_path, "w") as file:
        file.write(script)
    command = [OPTIONS.sim, "--data-dir", OPTIONS.run, "--save-dir", save]
    if url:
        command += ["--server", url]
    command += list(options)
    for number in shots:
        command += ["--shot", "%d=%s" % (number, os.path.join(work, "sim-%d.png" % number))]
    done = subprocess.run(command + [script_path], capture_output=True, text=True, env=ENV,
                          timeout=600)
    if done.returncode != 0:
        raise AssertionError("the runner failed: " + done.stderr[-2000:])
    pictures = {}
    for number in shots:
        with open(os.path.join(work, "sim-%d.png" % number), "rb") as file:
            pictures[number] = file.read()
    return pictures


class PageOnline(unittest.TestCase):
    def setUp(self):
        self.work = os.path.join(OPTIONS.work, self.id().rsplit(".", 1)[1])
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.board = Board(self.work)
        self.addCleanup(self.board.stop)

    def profile(self, name):
        return os.path.join(self.work, "profile-" + name)

    def test_a_page_served_by_no_board_plays_offline_as_before(self):
        offline = run_sim(os.path.join(self.work, "offline"), TO_SELECT, [4], None, self.work)
        for fallback in (False, True):
            with self.subTest(fallback=fallback):
                site = PlainSite(fallback)
                self.addCleanup(site.shutdown)
                page = run_page(site.url, self.profile("plain-%s" % fallback), TO_SELECT,
                                shots=[4])
                self.assertFalse(page["online"])
                # No name screen, no board line: the runner's offline stage select.
                self.assertEqual(compare_shots("plain select", page["shots"], offline,
                                               MAX_DIFFERING_SHARE, self.work,
                                               turned={4: SELECT_SCREEN_TURNED}), [])

    def test_the_page_registers_posts_a_clear_and_shows_the_board_line_as_the_runner_does(self):
        url, ann = self.board.url, self.profile("ann")
        registered = run_page(url, ann, register("Ann"))
        self.assertTrue(registered["online"])
        kept = json.loads(registered["files"]["player.token"])
        self.assertEqual((kept["name"], kept["player"], kept["server"]), ("Ann", 1, url))
        self.assertRegex(kept["token"], "^[0-9a-f]{64}$")

        # A taken name is refused on the screen; no player is kept.
        taken = run_page(url, self.profile("other"), register("Ann"))
        self.assertNotIn("player.token", taken["files"])

        # The reloaded page is Ann's without asking again: the clear goes straight to the board.
        clear = script_text("stage1.txt") + "40\n"
        cleared = run_page(url, ann, clear)
        self.assertEqual(cleared["outbox"], [])
        self.assertEqual(self.board.board(1), [("Ann", "0:29.3", 293)])
        run = json.loads(self.board.get("/api/v1/boards/1"))["entries"][0]["run"]
        self.assertEqual(self.board.get("/api/v1/runs/%d/replay" % run),
                         cleared["files"]["replays/stage1.replay"])

        # The stage select's board line, pixel for pixel the runner's with Ann's files.
        page = run_page(url, ann, TO_SELECT, shots=[4])
        save = os.path.join(self.work, "ann-runner")
        for name, data in page["files"].items():
            os.makedirs(os.path.dirname(os.path.join(save, name)), exist_ok=True)
            with open(os.path.join(save, name), "wb") as file:
                file.write(data)
        online_shot = run_sim(save, TO_SELECT, [4], url, self.work)
        # The pointer's scaled and the cannon's turned pictures may land a pixel apart, as
        # in the offline comparison; the board line is upright text and must match exactly.
        self.assertEqual(compare_shots("select", page["shots"], online_shot, MAX_DIFFERING_SHARE,
                                       self.work, turned={4: SELECT_SCREEN_TURNED}), [])
        with open(os.path.join(self.work, "page-select-board-line.png"), "wb") as file:
            file.write(page["shots"][4])
        # And the line is there: offline, the runner shows the same files without it.
        offline_shot = run_sim(save, TO_SELECT, [4], None, self.work)
        box = differing_box(offline_shot[4], online_shot[4])
        self.assertIsNotNone(box, "no board line on the page's stage select")
        self.assertTrue(inside(box, BOARD_LINE_AREA), box)
        self.assertGreater(box[3], RANK_LINE_TOP, "the line has no rank of Ann's")

    def test_a_run_the_board_could_not_take_is_posted_once_when_it_is_back(self):
        gate = Gate(self.board.url)
        self.addCleanup(gate.shutdown)
        bob = self.profile("bob")
        run_page(gate.url, bob, register("Bob"))
        clear = script_text("fastest_stage1.txt")

        # The board goes away for good as the run is sent: it waits in the outbox, and the
        # tries that reach nothing come ever more slowly through the visit's remaining time.
        gate.drop_posts = -1
        waiting = run_page(gate.url, bob, clear)
        self.assertEqual(len(waiting["outbox"]), 1, waiting["outbox"])
        self.assertRegex(waiting["outbox"][0], OUTBOX_NAME)
        self.assertEqual(self.board.board(1), [])
        tries = gate.taken_posts()
        self.assertEqual(set(tries), {"dropped"})
        # Ten minutes of the page's clock: a few tries with growing pauses, not hundreds.
        self.assertTrue(2 <= len(tries) <= 12, tries)

        # Back: the reloaded page finds the run in IndexedDB and it goes, once.
        gate.drop_posts = 0
        sent = run_page(gate.url, bob, "1\n", online_wait=300)
        self.assertEqual(sent["outbox"], [])
        self.assertEqual(gate.taken_posts()[len(tries):], [201])
        self.assertEqual([entry[0] for entry in self.board.board(1)], ["Bob"])
        run = json.loads(self.board.get("/api/v1/boards/1"))["entries"][0]["run"]
        self.assertEqual(self.board.get("/api/v1/runs/%d/replay" % run),
                         waiting["files"]["replays/stage1.replay"])
        again = run_page(gate.url, bob, "1\n")
        self.assertEqual(again["outbox"], [])
        self.assertEqual(gate.taken_posts()[len(tries):], [201])

    def test_a_run_sent_while_the_board_is_briefly_away_goes_in_the_same_visit(self):
        gate = Gate(self.board.url)
        self.addCleanup(gate.shutdown)
        cat = self.profile("cat")
        run_page(gate.url, cat, register("Cat"))
        gate.drop_posts = 2
        clear = script_text("stage1.txt")
        visit = run_page(gate.url, cat, clear, online_wait=300)
        self.assertEqual(visit["outbox"], [])
        self.assertEqual(gate.taken_posts(), ["dropped", "dropped", 201])
        self.assertEqual(self.board.board(1), [("Cat", "0:29.3", 293)])


    def test_the_page_races_the_worlds_best_run_as_the_runner_races_its_own(self):
        url = self.board.url
        ann = os.path.join(self.work, "ann")
        os.makedirs(ann)
        run_sim(ann, script_text("stage1.txt"), [], url, self.work, "--name", "Ann")
        ann_run = json.loads(self.board.get("/api/v1/boards/1"))["entries"][0]["run"]
        bob = self.profile("bob")
        run_page(url, bob, register("Bob"))

        # Bob chooses the world's best (G twice) and clears faster while racing it.
        fast = after_title(script_text("fastest_stage1.txt"))
        raced = run_page(url, bob, "1 Z\n1\n" + G + G + fast, shots=[GHOST_SHOT_PASS])
        self.assertIn("run%d.replay" % ann_run, raced["ghosts"])
        self.assertEqual([entry[0] for entry in self.board.board(1)], ["Bob", "Ann"])
        # Raced exactly as one's own best: the runner's picture of Ann's run kept as its
        # own replay, offline, with the ghost on.
        own = os.path.join(self.work, "own")
        os.makedirs(os.path.join(own, "replays"))
        shutil.copy(os.path.join(ann, "replays", "stage1.replay"), os.path.join(own, "replays"))
        own_shot = run_sim(own, "1 Z\n1\n" + G + "2\n" + fast, [GHOST_SHOT_PASS], None,
                           self.work)
        self.assertEqual(compare_shots("world ghost", raced["shots"], own_shot,
                                       MAX_DIFFERING_SHARE, self.work), [])
        with open(os.path.join(self.work, "page-world-ghost.png"), "wb") as file:
            file.write(raced["shots"][GHOST_SHOT_PASS])
        # And not the picture without a ghost.
        plain = run_sim(os.path.join(self.work, "plain"), "1 Z\n1\n2\n2\n" + fast,
                        [GHOST_SHOT_PASS], None, self.work)
        self.assertIsNotNone(differing_box(plain[GHOST_SHOT_PASS], own_shot[GHOST_SHOT_PASS]))


    def test_a_run_the_board_refuses_is_moved_aside_with_its_reason_and_never_sent_again(self):
        gate = Gate(self.board.url)
        self.addCleanup(gate.shutdown)
        dan = self.profile("dan")
        run_page(gate.url, dan, register("Dan"))
        gate.refusal = "the goal was not reached in 1758 passes"
        refused = run_page(gate.url, dan, script_text("stage1.txt"))
        self.assertEqual(refused["outbox"], [])
        self.assertEqual(len(refused["refused"]), 2, refused["refused"])
        run, reason = refused["refused"]
        self.assertRegex(run, OUTBOX_NAME)
        self.assertEqual(reason, run + ".reason")
        self.assertEqual(refused["reasons"][reason],
                         "422 the goal was not reached in 1758 passes\n")
        # Kept across a reload, and not sent again even to a board that would take it.
        gate.refusal = None
        again = run_page(gate.url, dan, "1\n")
        self.assertEqual((again["outbox"], again["refused"]), ([], refused["refused"]))
        self.assertEqual(gate.taken_posts(), [422])
        self.assertEqual(self.board.board(1), [])


def main():
    global OPTIONS
    parser = argparse.ArgumentParser()
    for option in ("--server", "--sim", "--run", "--site", "--stages", "--work"):
        parser.add_argument(option, required=True)
    OPTIONS, rest = parser.parse_known_args()
    for name in ("server", "sim", "run", "site", "stages", "work"):
        setattr(OPTIONS, name, os.path.abspath(getattr(OPTIONS, name)))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

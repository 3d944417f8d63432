#!/usr/bin/env python3
"""The runner online against a real noruporan-server on loopback with a throw-away SQLite
database: registering, posting a clear, the board line and the rank in shots, other players'
runs as ghosts, the outbox across a stopped server, a refused run, and servers that answer
slowly or with garbage.

Usage: runner_online_test.py SIM SERVER RUN_FOLDER STAGE_SCRIPTS [unittest arguments]
"""
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from png_pixels import decode_png  # noqa: E402
from runner_scripts import script_passes  # noqa: E402

SIM = SERVER = RUN = SCRIPTS = None
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
           ASAN_OPTIONS="detect_leaks=0")
WIDTH = 640


def differing_box(first_path, second_path):
    """The smallest (left, top, right, bottom) holding every pixel that differs; None if none."""
    first = decode_png(read_bytes(first_path))[2]
    second = decode_png(read_bytes(second_path))[2]
    box = None
    for index in range(0, len(first), 3):
        if first[index:index + 3] != second[index:index + 3]:
            x, y = (index // 3) % WIDTH, (index // 3) // WIDTH
            box = (x, y, x + 1, y + 1) if box is None else (
                min(box[0], x), min(box[1], y), max(box[2], x + 1), max(box[3], y + 1))
    return box


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def inside(box, outer):
    return outer[0] <= box[0] and outer[1] <= box[1] and box[2] <= outer[2] and box[3] <= outer[3]


class Server:
    """noruporan-server on a free loopback port over a database in folder."""

    def __init__(self, folder):
        self.database = os.path.join(folder, "board.sqlite")
        self.process = None
        self.log = []

    def start(self, port=0):
        self.process = subprocess.Popen(
            [SERVER, "--listen", "127.0.0.1:%d" % port, "--database", "sqlite:" + self.database,
             "--data-dir", RUN], stderr=subprocess.PIPE, text=True, env=ENV)
        line = self.process.stderr.readline()
        match = re.search(r"serving (http://127\.0\.0\.1:\d+)/", line)
        if not match:
            raise RuntimeError("the server did not start: " + line)
        self.url = match.group(1)
        self.log = []
        threading.Thread(target=self._read_log, args=(self.process, self.log), daemon=True).start()
        return self.url

    @staticmethod
    def _read_log(process, log):
        for line in process.stderr:
            log.append(line.strip())

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            self.process.wait(timeout=20)
            self.process.stderr.close()
            self.process = None

    def get(self, path):
        with urllib.request.urlopen(self.url + path, timeout=10) as answer:
            return json.loads(answer.read())


class FakeBoard(http.server.ThreadingHTTPServer):
    """A server that answers every call with what `answer` gives, after `delay` seconds."""

    def __init__(self, status, body, delay):
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def _answer(self):
                length = int(self.headers.get("Content-Length") or 0)
                if length:
                    self.rfile.read(length)
                outer.calls.append(self.command + " " + self.path)
                time.sleep(delay)
                self.send_response(status)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            do_GET = do_POST = _answer

            def log_message(self, *arguments):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        self.calls = []
        self.url = "http://127.0.0.1:%d" % self.server_address[1]
        threading.Thread(target=self.serve_forever, daemon=True).start()


def script_text(name):
    with open(os.path.join(SCRIPTS, name)) as script:
        return script.read()


# From the title to the stage select, where the board line shows from pass 2.
TO_SELECT = "1 Z\n4\n"
# A pass of the run where Ann's ghost, slower, trails visibly behind Bob's hero.
kGhostShotPass = 285
# The ghost key: pressed and let go.
G = "1 G\n1\n"


def after_title(script):
    """A stage script without its first line, the decide on the title ("1 Z")."""
    lines = script.splitlines(keepends=True)
    first = next(i for i, line in enumerate(lines) if line.strip() and not line.startswith("#"))
    assert lines[first].split() == ["1", "Z"], lines[first]
    return "".join(lines[first + 1:])


class RunnerOnline(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="noruporan-online-")
        self.server = Server(self.folder)
        self.url = self.server.start()

    def tearDown(self):
        self.server.stop()
        if os.environ.get("KEEP") is None:
            shutil.rmtree(self.folder, ignore_errors=True)

    def save(self, name):
        path = os.path.join(self.folder, name)
        os.makedirs(path, exist_ok=True)
        return path

    def sim(self, save, script, *options, url=None, check=True):
        """Runs the script in the save folder; online against url (the server's by default)
        unless url is "" (offline)."""
        script_path = os.path.join(self.folder, "script-%d.txt" % time.monotonic_ns())
        with open(script_path, "w") as file:
            file.write(script)
        command = [SIM, "--data-dir", RUN, "--save-dir", save, *options]
        url = self.url if url is None else url
        if url:
            command += ["--server", url]
        result = subprocess.run(command + [script_path], capture_output=True, text=True,
                                env=ENV, timeout=300)
        if check:
            self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def outbox(self, save):
        folder = os.path.join(save, "outbox")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def posts(self):
        return [line for line in self.server.log if line.startswith("POST /api/v1/runs ")]

    def test_register_keeps_a_private_token_and_a_taken_name_is_refused(self):
        ann = self.save("ann")
        self.sim(ann, "1\n", "--name", "Ann")
        token = os.path.join(ann, "player.token")
        self.assertEqual(os.stat(token).st_mode & 0o777, 0o600)
        kept = json.loads(read_bytes(token))
        self.assertEqual((kept["name"], kept["player"]), ("Ann", 1))
        self.assertRegex(kept["token"], "^[0-9a-f]{64}$")

        other = self.save("other")
        result = self.sim(other, "1\n", "--name", "Ann", check=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn("the name is taken", result.stderr)
        self.assertFalse(os.path.exists(os.path.join(other, "player.token")))
        # A kept player is not registered again.
        self.sim(ann, "1\n", "--name", "Ann")
        self.assertEqual(json.loads(read_bytes(token)), kept)

    def test_a_clear_is_posted_once_and_stands_on_the_board_with_its_time(self):
        ann = self.save("ann")
        self.sim(ann, script_text("stage1.txt"), "--name", "Ann")
        self.assertEqual(self.outbox(ann), [])
        board = self.server.get("/api/v1/boards/1")
        self.assertEqual([(e["name"], e["time"], e["time_tenths"]) for e in board["entries"]],
                         [("Ann", "0:29.3", 293)])
        self.assertEqual(len(self.posts()), 1)
        # The run's replay is the one posted, byte for byte.
        run = board["entries"][0]["run"]
        with urllib.request.urlopen("%s/api/v1/runs/%d/replay" % (self.url, run)) as answer:
            self.assertEqual(answer.read(),
                             read_bytes(os.path.join(ann, "replays", "stage1.replay")))

    def test_the_board_line_and_the_rank_on_the_stage_clear_show_in_shots(self):
        clear = script_text("stage1.txt") + "40\n"
        passes = script_passes(clear)
        shot = lambda name: os.path.join(self.folder, name)
        ann = self.save("ann")
        self.sim(ann, clear, "--name", "Ann", "--shot", "%d=%s" % (passes, shot("online_clear.png")))
        self.sim(self.save("offline"), clear, "--shot", "%d=%s" % (passes, shot("clear.png")), url="")
        # Only the rank line differs, under the time.
        box = differing_box(shot("clear.png"), shot("online_clear.png"))
        self.assertIsNotNone(box, "no rank on the stage clear")
        self.assertTrue(inside(box, (230, 205, 400, 240)), box)

        bob = self.save("bob")
        self.sim(bob, TO_SELECT, "--name", "Bob", "--shot", "4=" + shot("bob_select.png"))
        self.sim(ann, TO_SELECT, "--shot", "4=" + shot("ann_select.png"))
        self.sim(self.save("offline2"), TO_SELECT, "--shot", "4=" + shot("select.png"), url="")
        # Ann's records offline: her best time and cleared mark, without the board.
        ann_offline = os.path.join(self.folder, "ann_offline")
        shutil.copytree(ann, ann_offline)
        self.sim(ann_offline, TO_SELECT, "--shot", "4=" + shot("ann_offline_select.png"), url="")
        # Bob has no run: the world's best alone; Ann: her rank too, a line further down.
        bob_box = differing_box(shot("select.png"), shot("bob_select.png"))
        ann_box = differing_box(shot("ann_offline_select.png"), shot("ann_select.png"))
        self.assertIsNotNone(bob_box)
        self.assertTrue(inside(bob_box, (230, 100, 640, 122)), bob_box)
        self.assertTrue(inside(ann_box, (230, 100, 640, 142)), ann_box)
        self.assertGreater(ann_box[3], 122)

    def test_two_players_race_each_others_runs_as_world_and_above_me_ghosts(self):
        ann, bob = self.save("ann"), self.save("bob")
        self.sim(ann, script_text("stage1.txt"), "--name", "Ann")
        ann_run = self.server.get("/api/v1/boards/1")["entries"][0]["run"]

        # Bob chooses the world's best (G twice) and clears faster while racing it.
        fast = after_title(script_text("fastest_stage1.txt"))
        def countdown_shot(name):
            return "--shot", "%d=%s" % (kGhostShotPass, os.path.join(self.folder, name))
        world = "1 Z\n1\n" + G + G + fast
        self.sim(bob, world, "--name", "Bob", *countdown_shot("bob_world_ghost.png"))
        cached = os.path.join(bob, "ghosts", "run%d.replay" % ann_run)
        self.assertEqual(read_bytes(cached),
                         read_bytes(os.path.join(ann, "replays", "stage1.replay")))
        board = self.server.get("/api/v1/boards/1")["entries"]
        self.assertEqual([e["name"] for e in board], ["Bob", "Ann"])
        bob_run = board[0]["run"]

        # Raced exactly as one's own best: the same countdown picture as Ann's run kept as
        # Bob's own replay with the ghost on, offline; and not the picture without a ghost.
        own = self.save("own")
        os.makedirs(os.path.join(own, "replays"))
        shutil.copy(os.path.join(ann, "replays", "stage1.replay"), os.path.join(own, "replays"))
        self.sim(own, "1 Z\n1\n" + G + "2\n" + fast, url="", *countdown_shot("own_ghost.png"))
        self.sim(self.save("plain"), "1 Z\n1\n" + "2\n2\n" + fast, url="",
                 *countdown_shot("no_ghost.png"))
        shots = lambda name: os.path.join(self.folder, name)
        self.assertIsNone(differing_box(shots("own_ghost.png"), shots("bob_world_ghost.png")))
        self.assertIsNotNone(differing_box(shots("no_ghost.png"), shots("bob_world_ghost.png")))

        # Ann, now second, chooses the run just above hers (G three times): Bob's.
        self.sim(ann, "1 Z\n1\n" + G + G + G + "1 Z\n10\n")
        cached = os.path.join(ann, "ghosts", "run%d.replay" % bob_run)
        self.assertEqual(read_bytes(cached),
                         read_bytes(os.path.join(bob, "replays", "stage1.replay")))

    def test_a_clear_with_the_server_stopped_waits_in_the_outbox_and_is_posted_once(self):
        ann = self.save("ann")
        self.sim(ann, "1\n", "--name", "Ann")
        self.server.stop()
        clear = script_text("stage1.txt")
        trace = os.path.join(self.folder, "online.trace")
        self.sim(ann, clear, "--online-wait", "1", "--trace", trace)
        waiting = self.outbox(ann)
        self.assertEqual(len(waiting), 1, waiting)
        self.assertRegex(waiting[0], r"^stage1-[0-9a-f]{16}\.replay$")
        self.assertEqual(read_bytes(os.path.join(ann, "outbox", waiting[0])),
                         read_bytes(os.path.join(ann, "replays", "stage1.replay")))
        # No server changed no pass.
        offline_trace = os.path.join(self.folder, "offline.trace")
        self.sim(self.save("offline"), clear, "--trace", offline_trace, url="")
        self.assertEqual(read_bytes(trace), read_bytes(offline_trace))

        # Back at the same address: the kept token is that board's.
        self.url = self.server.start(int(self.url.rsplit(":", 1)[1]))
        self.sim(ann, "1\n")
        self.assertEqual(self.outbox(ann), [])
        self.assertEqual(len(self.posts()), 1, self.server.log)
        self.assertTrue(self.posts()[0].startswith("POST /api/v1/runs 201"), self.posts())
        entries = self.server.get("/api/v1/boards/1")["entries"]
        self.assertEqual([(e["name"], e["time_tenths"]) for e in entries], [("Ann", 293)])
        # Once: a later start has nothing left to send.
        self.sim(ann, "1\n")
        self.assertEqual(len(self.posts()), 1, self.server.log)

    def test_a_refused_run_is_moved_aside_with_its_reason(self):
        ann = self.save("ann")
        self.sim(ann, "1\n", "--name", "Ann")
        shipped = os.path.join(os.path.dirname(SCRIPTS), "..", "replays", "stage1.replay")
        damaged = bytearray(read_bytes(shipped))
        damaged[len(damaged) // 2] ^= 0xff
        name = "stage1-00000000000000aa.replay"
        os.makedirs(os.path.join(ann, "outbox"))
        with open(os.path.join(ann, "outbox", name), "wb") as file:
            file.write(damaged)
        self.sim(ann, "1\n")
        self.assertEqual(self.outbox(ann), [])
        self.assertEqual(read_bytes(os.path.join(ann, "refused", name)), damaged)
        reason = read_bytes(os.path.join(ann, "refused", name + ".reason")).decode()
        self.assertRegex(reason, r"^422 the replay is refused: .+\n$")
        self.assertEqual(self.server.get("/api/v1/boards/1")["entries"], [])

    def test_a_slow_or_garbled_server_changes_no_pass(self):
        clear = script_text("stage1.txt")
        offline_trace = os.path.join(self.folder, "offline.trace")
        self.sim(self.save("offline"), clear, "--trace", offline_trace, url="")
        expected = read_bytes(offline_trace)
        for status, body, delay in [(200, b"<<<garbage", 0), (200, b'{"entries":[{"name":', 0),
                                    (503, b"", 1.5), (201, b'{"run":"x"}', 0)]:
            with self.subTest(status=status, body=body, delay=delay):
                fake = FakeBoard(status, body, delay)
                save = self.save("fake%d" % len(os.listdir(self.folder)))
                # A kept player, so that the clear is posted to it too.
                with open(os.path.join(save, "player.token"), "w") as token:
                    json.dump({"name": "Ann", "player": 1, "token": "00", "server": fake.url},
                              token)
                trace = os.path.join(self.folder, "fake.trace")
                self.sim(save, clear, "--trace", trace, "--online-wait", "1", url=fake.url)
                fake.shutdown()
                self.assertEqual(read_bytes(trace), expected)
                self.assertTrue(any(call.startswith("GET /api/v1/boards/1") for call in fake.calls))
                self.assertIn("POST /api/v1/runs", fake.calls)


if __name__ == "__main__":
    SIM, SERVER, RUN, SCRIPTS = sys.argv[1:5]
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:])

#!/usr/bin/env python3
"""Plays a runner script on the real game's window through the X server, pass by pass.

The game reads the keyboard once a pass. On a loaded machine it does not keep to 60 passes a
second (a pass that comes very late is dropped, not caught up), so a wall clock drifts away
from its passes within seconds. The game's own screenshot key gives a clock that cannot
drift: held, it writes screenshot.png in every pass, and each write is counted here (inotify
on the save folder). The run's passes are counted from the countdown's first shot, and a key
edge is sent once the pass before it has been counted; it still lands a pass or so late, more
on a loaded machine, and the scripts played here are made to clear whatever that jitter does.

Usage: play_plan.py SCRIPT SAVE_FOLDER [--] GAME_COMMAND...
  SCRIPT: a runner script that starts with the title and stage-select presses and the
  countdown ("1 Z", "1", "1 Z", "COUNT"), as the stage scripts do; those lines are played
  with long presses here, then every later line pass by pass.
  SAVE_FOLDER: the folder the game keeps its records in (as this machine sees it); the
  clear is over when savedata.dat and replays/stage1.replay are newer than the start.
Prints what it did; exits 0 once the game has saved a clear and ended on Escape.
"""
import ctypes
import os
import select
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from runner_scripts import script_steps  # noqa: E402

MENU_LINES = [("1", ["Z"]), ("1", []), ("1", ["Z"])]
X_KEYS = {"Z": "z", "X": "x", "LEFT": "Left", "RIGHT": "Right", "SPACE": "space"}
SAVED_FILES = ["savedata.dat", os.path.join("replays", "stage1.replay")]


def read_script(path):
    """The countdown's length and the (count, keys) lines after it."""
    with open(path, encoding="utf-8") as script:
        lines = [(count, [word.upper() for word in keys])
                 for count, keys in script_steps(script.read())]
    if lines[:3] != MENU_LINES or lines[3][1]:
        raise SystemExit("%s does not start with the title and stage-select presses" % path)
    countdown = int(lines[3][0])
    steps = [(int(count), keys) for count, keys in lines[4:]]
    for _, keys in steps:
        unknown = [key for key in keys if key not in X_KEYS]
        if unknown:
            raise SystemExit("%s: keys this player cannot send: %s" % (path, unknown))
    return countdown, steps


def key_edges(steps):
    """(pass, key, down) for every change of a key, from the first pass after the countdown;
    every key still held at the end goes up there."""
    edges, held, passes = [], set(), 0
    for count, keys in steps:
        now = set(keys)
        for key in sorted(now - held):
            edges.append((passes, key, True))
        for key in sorted(held - now):
            edges.append((passes, key, False))
        held, passes = now, passes + count
    edges.extend((passes, key, False) for key in sorted(held))
    return edges, passes


class ShotCounter:
    """Counts the game's writes of screenshot.png in the save folder: one per pass while the
    screenshot key is held. Opens are watched as well as closes so that two writes never
    make two identical events in a row, which inotify would merge into one."""

    IN_OPEN, IN_CLOSE_WRITE = 0x20, 0x08

    def __init__(self, folder):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.descriptor = self.libc.inotify_init()
        if self.descriptor < 0:
            raise SystemExit("inotify_init failed: errno %d" % ctypes.get_errno())
        watch = self.libc.inotify_add_watch(self.descriptor, os.fsencode(folder),
                                            self.IN_OPEN | self.IN_CLOSE_WRITE)
        if watch < 0:
            raise SystemExit("cannot watch %s: errno %d" % (folder, ctypes.get_errno()))
        self.folder = folder
        self.count = 0
        # The size of each shot, when it could be read before the next write began.
        self.sizes = {}

    def wait_for(self, count, game, seconds):
        """Waits until `count` shots have been written; False when the game ended first or
        no shot came for `seconds`."""
        while self.count < count:
            if game.poll() is not None:
                return False
            ready, _, _ = select.select([self.descriptor], [], [], seconds)
            if not ready:
                return False
            data = os.read(self.descriptor, 65536)
            position, last_closed = 0, False
            while position < len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, position)
                name = data[position + 16:position + 16 + length].rstrip(b"\0")
                position += 16 + length
                if name != b"screenshot.png":
                    continue
                last_closed = bool(mask & self.IN_CLOSE_WRITE)
                if last_closed:
                    self.count += 1
            if last_closed:
                try:
                    size = os.stat(os.path.join(self.folder, "screenshot.png")).st_size
                except OSError:
                    size = None
                self.sizes[self.count] = size
        return True

    def first_change(self, after, seconds, game):
        """The first shot after shot `after` that differs in size from it, with the shot
        after it differing too (a size read while the next write began counts for
        nothing); None when none comes within `seconds`."""
        deadline = time.monotonic() + seconds
        still = self.sizes.get(after)
        shot = after + 1
        while time.monotonic() < deadline:
            if not self.wait_for(shot + 1, game, seconds):
                return None
            first, second = self.sizes.get(shot), self.sizes.get(shot + 1)
            if None not in (still, first, second) and still not in (first, second):
                return shot
            shot += 1
        return None


class FakeKeyboard:
    """Key presses through the X server's test extension from this process: spawning
    xdotool for each edge would cost tens of milliseconds on a loaded machine, a pass or
    more of delay that differs from edge to edge."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                 ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("cannot open the X display")

    def send(self, key, down):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(key.encode()))
        if code == 0:
            raise SystemExit("the X server has no key %s" % key)
        self.xtest.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XFlush(self.display)


def xdotool(*arguments):
    subprocess.run(["xdotool"] + list(arguments), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)


def press(key, seconds):
    xdotool("keydown", key)
    time.sleep(seconds)
    xdotool("keyup", key)


def find_window(game, deadline):
    while time.monotonic() < deadline:
        if game.poll() is not None:
            raise SystemExit("the game ended with status %d before its window showed" % game.returncode)
        # By class: the name search misses the window's Japanese title on some machines.
        found = subprocess.run(["xdotool", "search", "--class", "noruporan"],
                               capture_output=True, text=True, check=False).stdout.split()
        if found:
            return found[0]
        time.sleep(0.5)
    raise SystemExit("no window of class noruporan within two minutes")


def wait_for_keys(window, save_folder, deadline):
    """Presses the screenshot key until the game writes its shot: from then on the window has
    the focus and the game is running passes, so the menu presses that follow are not lost."""
    shot = os.path.join(save_folder, "screenshot.png")
    while time.monotonic() < deadline:
        xdotool("windowactivate", "--sync", window)
        press("1", 0.3)
        if os.path.exists(shot):
            return
        time.sleep(0.5)
    raise SystemExit("the game took no keys (no screenshot.png) within a minute")


def saved_since(save_folder, start):
    for name in SAVED_FILES:
        path = os.path.join(save_folder, name)
        if not os.path.exists(path) or os.stat(path).st_mtime < start:
            return False
    return True


def main():
    arguments = sys.argv[1:]
    if len(arguments) < 3:
        raise SystemExit(__doc__)
    script, save_folder = arguments[0], arguments[1]
    command = arguments[3:] if arguments[2] == "--" else arguments[2:]
    countdown, steps = read_script(script)
    edges, length = key_edges(steps)

    # Whole seconds: a file system that keeps times coarsely must still see the new writes.
    start = int(time.time()) - 1
    game = subprocess.Popen(command)
    try:
        window = find_window(game, time.monotonic() + 120)
        wait_for_keys(window, save_folder, time.monotonic() + 60)
        # Long presses in the menus: decide acts once per press (its latch).
        time.sleep(1.0)
        press("z", 0.25)
        time.sleep(0.75)
        shots = ShotCounter(save_folder)
        keyboard = FakeKeyboard()
        keyboard.send("1", True)
        if not shots.wait_for(10, game, 30):
            raise SystemExit("the held screenshot key wrote no shots on the stage-select screen")
        # The stage-select screen stands still, so its shots are the same bytes; the first shot
        # of another size is the countdown's first pass. Counting from it, not from the press,
        # leaves out how long the press took to reach the game (several passes under Wine).
        still = shots.count
        while shots.sizes.get(still) is None:
            shots.wait_for(still + 1, game, 30)
            still = shots.count
        keyboard.send("z", True)
        countdown_start = shots.first_change(still, 30, game)
        if countdown_start is None:
            raise SystemExit("the stage-select screen did not change after the decide press")
        print("the countdown began %d passes after the decide press (shot sizes %s)"
              % (countdown_start - still,
                 [shots.sizes.get(shot) for shot in range(still, countdown_start + 2)]))
        decide = countdown_start
        first_pass = countdown_start + countdown
        released_decide = False
        late = []
        for passes, key, down in edges:
            due = first_pass + passes
            if not released_decide and due > decide + 15:
                shots.wait_for(decide + 15, game, 30)
                keyboard.send("z", False)
                released_decide = True
            if shots.count >= due:
                late.append((passes, shots.count - due + 1))
            elif not shots.wait_for(due - 1, game, 30):
                raise SystemExit("the game stopped writing shots at pass %d of the run"
                                 % (shots.count - first_pass))
            keyboard.send(X_KEYS[key], down)
        keyboard.send("1", False)
        print("played %d key edges over %d passes; sent late (at pass, by passes): %s"
              % (len(edges), length, late))
        deadline = time.monotonic() + 20
        while not saved_since(save_folder, start) and time.monotonic() < deadline:
            time.sleep(0.25)
        if not saved_since(save_folder, start):
            raise SystemExit("no clear was saved: %s not both written since the start"
                             % " and ".join(SAVED_FILES))
        print("the clear was saved")
        # The replay is written after the record: let the last write end before quitting.
        time.sleep(1.0)
        for _ in range(20):
            xdotool("windowactivate", "--sync", window)
            press("Escape", 0.3)
            try:
                game.wait(timeout=3)
                break
            except subprocess.TimeoutExpired:
                pass
        if game.poll() is None:
            raise SystemExit("the game did not end on Escape")
        print("the game ended with status %d" % game.returncode)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


if __name__ == "__main__":
    main()

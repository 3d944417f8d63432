#!/usr/bin/env python3
"""Measures the windowed game against a minimal SDL program, both under a private Xvfb.

Usage: scripts/benchmark.py [--rounds N] [--phase SECONDS] [--starts N] [--build DIR]
                            [--no-build] [--screen WxH] [--window-manager]
                            [--game-option OPTION ...]

--screen sets the size of the private Xvfb screen (1024x768 unless given);
--window-manager runs openbox on it, which fullscreen needs; every --game-option is passed
to the game, so "--screen 1920x1080 --game-option=--window-scale=2" measures the game at
2x and "--screen 1920x1080 --window-manager --game-option=--fullscreen" in fullscreen.

Builds the Release build (the one ./play uses) with the benchmark programs, then runs the
minimal program (tools/bench/minimal_window.cpp) and the game alternately, each under the
allocation counter (tools/bench/count_allocations.cpp). The game is driven by xdotool through
the title, the stage select and a run of stage 1 (right held); the minimal program runs for
the same time. Prints, per round, passes per second, the spread of pass intervals, the
share of intervals over 18 ms, CPU per process on the title and in the run and per thread,
exec to first frame and allocations per pass, the game's beside the minimal program's and as
a ratio; then exec to first frame over --starts further starts of each (9 unless given),
alternately, as medians; then the minimal program's presenting thread with the limiter and
with vsync (Xvfb's own vblank, about 63 Hz) as CPU per pass; then the headless pass cost and
allocations per scene from the stage scripts.
Not part of ./test: its figures depend on the machine and its load.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICK = os.sysconf("SC_CLK_TCK")


def sh(*args, **kw):
    return subprocess.run(args, check=True, **kw)


def ensure_xdotool():
    sh(os.path.join(ROOT, "scripts/install_packages.sh"), "xdotool", "xvfb")


def build(build_dir):
    sh(os.path.join(ROOT, "scripts/setup.sh"), "play", build_dir, "-DCMAKE_BUILD_TYPE=Release",
       "-DNORUPORAN_MEASUREMENT=ON", "-DNORUPORAN_SANITIZE=OFF", cwd=ROOT)


def start_xvfb(screen):
    for number in range(90, 140):
        if os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", f"{screen}x24",
                                   "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
        for _ in range(50):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return server, f":{number}"
            time.sleep(0.1)
        server.kill()
    sys.exit("no free X display for Xvfb")


def cpu_seconds(pid):
    """CPU of the process and of each thread (name -> seconds), from /proc."""
    def read(path):
        with open(path) as f:
            text = f.read()
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text[text.rindex(")") + 2:].split()
        return name, (int(fields[11]) + int(fields[12])) / TICK
    try:
        _, total = read(f"/proc/{pid}/stat")
        threads = {}
        for tid in os.listdir(f"/proc/{pid}/task"):
            name, seconds = read(f"/proc/{pid}/task/{tid}/stat")
            threads[f"{name} ({tid})"] = seconds
        return total, threads
    except (OSError, ValueError):
        return None, {}


def parse_stats(text):
    figures = {}
    patterns = {
        "rate": r"passes \d+ in [\d.]+ s, ([\d.]+) per second",
        "sd": r"interval mean [\d.]+ ms, sd ([\d.]+) ms",
        "over18": r"over 18 ms ([\d.]+) %",
        "first_frame": r"exec to first frame ([\d.]+) s",
        "alloc": r"allocations ([\d.]+) per pass",
        "thread_cpu": r"presenting thread ([\d.]+) %",
        "pacing": r"stats: pacing ([^\n]*)",
    }
    for key, pattern in patterns.items():
        match = re.search(pattern, text)
        if match:
            value = match.group(1)
            figures[key] = value if key == "pacing" else float(value)
    return figures


def press(key, env):
    """Holds a key for a fifth of a second: the game reads the keys once per pass, so a
    press and release within one pass would go unseen."""
    sh("xdotool", "keydown", key, env=env)
    time.sleep(0.2)
    sh("xdotool", "keyup", key, env=env)


def standard_error_at_end(process):
    """What a program wrote to standard error, once it has ended (killed after 20 s)."""
    try:
        return process.communicate(timeout=20)[1]
    except subprocess.TimeoutExpired:
        process.kill()
        return process.communicate()[1]


def run_one(program, env, phases, workdir, drive):
    """Starts a program, samples its CPU at the phase boundaries, returns its figures."""
    process = subprocess.Popen(program, cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    if drive:
        window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(process.pid)],
                                env=env, check=True, capture_output=True, text=True,
                                timeout=60).stdout.split()[0]
        # No window manager under Xvfb: give the window the keyboard focus ourselves.
        sh("xdotool", "windowfocus", "--sync", window, env=env)
    else:
        time.sleep(1.0)
    time.sleep(1.0)
    phase_cpu = {}
    threads_in_run = {}
    for name, seconds, keys_before in phases:
        if drive:
            for key in keys_before:
                press(key, env)
        cpu_start, threads_start = cpu_seconds(process.pid)
        time_start = time.monotonic()
        if drive and name == "run":
            sh("xdotool", "keydown", "Right", env=env)
        time.sleep(seconds)
        cpu_end, threads_end = cpu_seconds(process.pid)
        wall = time.monotonic() - time_start
        if cpu_start is not None and cpu_end is not None:
            phase_cpu[name] = 100.0 * (cpu_end - cpu_start) / wall
        if name == "run":
            threads_in_run = {t: 100.0 * (s - threads_start.get(t, 0.0)) / wall
                              for t, s in threads_end.items()}
            if drive:
                sh("xdotool", "keyup", "Right", env=env)
    if drive:
        # Held until the game has ended: it samples the keyboard once per pass.
        sh("xdotool", "keydown", "Escape", env=env)
    errors = standard_error_at_end(process)
    if drive:
        sh("xdotool", "keyup", "Escape", env=env)
    figures = parse_stats(errors)
    figures["phase_cpu"] = phase_cpu
    figures["threads"] = threads_in_run
    figures["raw"] = errors
    return figures


def first_frame_of(program, env, workdir):
    """Starts a program, asks it to quit once its first frame is surely shown (SDL turns
    SIGTERM into a quit event) and returns its exec to first frame."""
    process = subprocess.Popen(program, cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    time.sleep(1.5)
    process.terminate()
    errors = standard_error_at_end(process)
    return parse_stats(errors).get("first_frame")


def thread_cpu_per_pass_us(figures):
    """CPU of the presenting thread per pass, in microseconds."""
    if figures.get("thread_cpu") is None or not figures.get("rate"):
        return None
    return figures["thread_cpu"] / 100.0 / figures["rate"] * 1e6


def ratio(a, b):
    return f"{a / b:.2f}" if a is not None and b else "-"


def show(label, game, minimal, unit="", digits=2):
    g = "-" if game is None else f"{game:.{digits}f}{unit}"
    m = "-" if minimal is None else f"{minimal:.{digits}f}{unit}"
    print(f"  {label:<34} {g:>12} {m:>12} {ratio(game, minimal):>7}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--phase", type=float, default=10.0,
                        help="seconds on the title and in the run")
    parser.add_argument("--build", default=os.path.join(ROOT, "build-release"))
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("--screen", default="1024x768", help="Xvfb screen size, WxH")
    parser.add_argument("--window-manager", action="store_true",
                        help="run openbox on the Xvfb screen (fullscreen needs one)")
    parser.add_argument("--starts", type=int, default=9,
                        help="extra starts of each program, alternately, for exec to first frame")
    parser.add_argument("--game-option", action="append", default=[],
                        help="an option for the game, e.g. --game-option=--fullscreen")
    options = parser.parse_args()
    # The programs are started from their own run folder, so a build folder given relative to
    # where this was started must not stay relative.
    options.build = os.path.abspath(options.build)

    ensure_xdotool()
    if not options.no_build:
        build(options.build)
    run_dir = os.path.join(options.build, "run")
    bench_dir = os.path.join(options.build, "bench")
    counter = os.path.join(bench_dir, "libnoruporan_count_allocations.so")

    # The game writes its records where it runs: give it a folder of its own.
    workdir = tempfile.mkdtemp(prefix="noruporan-bench-")
    for folder in ("picture", "sound", "stage"):
        os.symlink(os.path.join(run_dir, folder), os.path.join(workdir, folder))

    with open("/proc/loadavg") as f:
        print(f"load average before: {f.read().split()[0:3]}")
    server, display = start_xvfb(options.screen)
    window_manager = None
    if options.window_manager:
        window_manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display),
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # A window mapped before the manager is ready may never be shown: wait for its desktops.
        for _ in range(300):
            if subprocess.run(["xdotool", "get_num_desktops"], env=dict(os.environ, DISPLAY=display),
                              capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
    env = dict(os.environ, DISPLAY=display, LD_PRELOAD=counter)
    env.pop("SDL_VIDEODRIVER", None)
    print(f"screen {options.screen}, window manager {'openbox' if window_manager else 'none'}, "
          f"game options {' '.join(options.game_option) or 'none'}")
    # Title, then Z into the stage select, Z on stage 1 into the countdown, then the run.
    phases = [("title", options.phase, []), ("select", 3.0, ["z"]),
              ("run", options.phase, ["z"])]
    total = sum(p[1] for p in phases) + 1.5
    try:
        for round_number in range(1, options.rounds + 1):
            minimal = run_one([os.path.join(bench_dir, "noruporan-minimal-window"),
                               f"--seconds={total + 1.0:.1f}"], env, phases, workdir, drive=False)
            game = run_one([os.path.join(run_dir, "noruporan"), "--stats",
                            *options.game_option], env, phases,
                           workdir, drive=True)
            print(f"round {round_number}: game pacing {game.get('pacing', '?')}")
            print(f"  {'figure':<34} {'game':>12} {'minimal':>12} {'ratio':>7}")
            show("passes per second", game.get("rate"), minimal.get("rate"), digits=3)
            show("interval sd (ms)", game.get("sd"), minimal.get("sd"), digits=3)
            show("intervals over 18 ms (%)", game.get("over18"), minimal.get("over18"))
            for phase in ("title", "run"):
                show(f"cpu of the process, {phase} (%)", game["phase_cpu"].get(phase),
                     minimal["phase_cpu"].get(phase), digits=1)
            show("cpu of the presenting thread (%)", game.get("thread_cpu"),
                 minimal.get("thread_cpu"), digits=1)
            show("exec to first frame (s)", game.get("first_frame"),
                 minimal.get("first_frame"), digits=3)
            show("allocations per pass (presenting)", game.get("alloc"), minimal.get("alloc"),
                 digits=3)
            print("  cpu per thread of the game in the run (%): " +
                  ", ".join(f"{t} {c:.1f}" for t, c in sorted(game["threads"].items())
                            if c >= 0.05))
            if "rate" not in game:
                print(game["raw"])
        if options.starts > 0:
            # One start is a noisy sample (the process's start time is known to 10 ms only,
            # and the minimal program's own start varies by a third): the medians of many.
            starts = {"game": [], "minimal": []}
            for _ in range(options.starts):
                starts["minimal"].append(first_frame_of(
                    [os.path.join(bench_dir, "noruporan-minimal-window"), "--seconds=1.0"], env, workdir))
                starts["game"].append(first_frame_of(
                    [os.path.join(run_dir, "noruporan"), "--stats", *options.game_option], env,
                    workdir))
            medians = {}
            for name, values in starts.items():
                values = sorted(v for v in values if v is not None)
                medians[name] = values[len(values) // 2] if values else None
                if values:
                    print(f"exec to first frame, {name}, {len(values)} starts (s): median "
                          f"{medians[name]:.3f}, from {values[0]:.3f} to {values[-1]:.3f}")
            print(f"exec to first frame, ratio of the medians: "
                  f"{ratio(medians['game'], medians['minimal'])}")
        # Sleeping to the clock against waiting for the display, on the same program and
        # renderer. Under Xvfb the game itself cannot wait for the display: its software
        # renderer has no vsync, and Xvfb's vblank (about 63 Hz) is no 60 Hz anyway.
        waits = {}
        for mode in ("limiter", "vsync"):
            result = subprocess.run(
                [os.path.join(bench_dir, "noruporan-minimal-window"), f"--seconds={options.phase:.1f}",
                 *(["--vsync"] if mode == "vsync" else [])], cwd=workdir, env=env,
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120)
            waits[mode] = parse_stats(result.stderr)
        print("the minimal program's presenting thread with the limiter and with vsync:")
        print(f"  {'figure':<34} {'limiter':>12} {'vsync':>12} {'ratio':>7}")
        show("passes per second", waits["limiter"].get("rate"), waits["vsync"].get("rate"),
             digits=3)
        show("cpu of the presenting thread (%)", waits["limiter"].get("thread_cpu"),
             waits["vsync"].get("thread_cpu"), digits=2)
        show("its cpu per pass (us)", thread_cpu_per_pass_us(waits["limiter"]),
             thread_cpu_per_pass_us(waits["vsync"]), digits=0)
        print("headless pass cost and allocations per scene (the stage scripts, the first one "
              "followed by the stage clear and the fade back to the stage select):")
        scripts = [os.path.join(ROOT, "tests/scenario/stages", f"stage{n}.txt") for n in (1, 2, 3)]
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as fade:
            with open(scripts[0]) as first:
                fade.write(first.read() + "\n600\n")
        try:
            sh(os.path.join(bench_dir, "noruporan-pass-cost"), "--game-dir", workdir, fade.name, *scripts[1:],
               env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                        LD_PRELOAD=counter))
        finally:
            os.unlink(fade.name)
    finally:
        if window_manager is not None:
            window_manager.terminate()
            window_manager.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()

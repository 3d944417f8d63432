#!/usr/bin/env python3
"""Measures the browser version's passes per second: the built page (./web) plays in
headless Chromium for a while of real time with nothing pressed (after two seconds of
warm-up), and the page reports how many passes the game ran and how many frame callbacks
the browser made meanwhile.

Usage: scripts/web_pass_rate.py [--seconds 10] [--site build-web/site]
"""
import argparse
import functools
import http.server
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--site", default=os.path.join(root, "build-web", "site"))
    options = parser.parse_args()
    if not os.path.exists(os.path.join(options.site, "index.html")):
        print("no page in %s: build it with ./web" % options.site, file=sys.stderr)
        return 1

    reports = queue.Queue()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *arguments):
            pass

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            reports.put(json.loads(self.rfile.read(length)))
            self.send_response(204)
            self.end_headers()

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=options.site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix="noruporan-rate-")
    url = "http://127.0.0.1:%d/index.html?measure=%g" % (server.server_address[1],
                                                         options.seconds)
    browser = subprocess.Popen(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--mute-audio",
         "--user-data-dir=" + profile, "--remote-debugging-port=0", url],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        report = reports.get(timeout=options.seconds + 122)
    except queue.Empty:
        print("the page reported nothing", file=sys.stderr)
        return 1
    finally:
        browser.terminate()
        browser.wait(timeout=30)
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    seconds = report["seconds"]
    print("%.3f s of play in headless Chromium after 2 s of warm-up: %d passes, %d frame callbacks" %
          (seconds, report["passes"], report["frames"]))
    print("passes per second: %.2f (frame callbacks per second: %.2f)" %
          (report["passes"] / seconds, report["frames"] / seconds))
    print("longest gap between frame callbacks: %.1f ms; gaps over 250 ms, whose time the "
          "game gives up: %d" % (report["longestGapMs"], report["stalls"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())

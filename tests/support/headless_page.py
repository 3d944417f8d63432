"""The page's own result, read from headless Chromium, for the browser tests."""
import base64
import html
import json
import re
import subprocess


def page_result(url, profile, virtual_time_budget):
    """Loads url in headless Chromium with the profile folder and the virtual time budget (in
    ms; the tests that wait for IndexedDB on a loaded machine need more) and returns the
    JSON object the page wrote in its result block, its shots decoded to PNG bytes by pass,
    and the page's whole DOM."""
    command = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--mute-audio",
               "--user-data-dir=" + profile,
               "--virtual-time-budget=%d" % virtual_time_budget, "--dump-dom", url]
    done = subprocess.run(command, capture_output=True, text=True, timeout=900)
    found = re.search(r'<pre id="result"[^>]*>(.*?)</pre>', done.stdout, re.S)
    if found is None or not found.group(1).strip():
        raise AssertionError("the page gave no result (exit %d): %s" %
                             (done.returncode, done.stderr[-2000:]))
    outcome = json.loads(html.unescape(found.group(1)))
    outcome["shots"] = {int(k): base64.b64decode(v.split(",", 1)[1])
                        for k, v in outcome.get("shots", {}).items()}
    return outcome, done.stdout

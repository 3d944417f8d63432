"""The language of a first start, through the game itself: on a private Xvfb, the game
starts with an empty save folder under each locale of the table below, its screenshot key
is pressed on the title, and the title's menu (its one panel of words, which nothing
animates) is compared with the runner's shot of the same panel in each language.

Usage: first_start_language.py GAME RUNNER RUN_FOLDER WORK
"""
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_region import pixels_of_region  # noqa: E402

GAME, RUNNER, RUN_FOLDER, WORK = sys.argv[1:5]
# The title's menu panel, in screen pixels: left, top, right, bottom.
MENU = (222, 318, 418, 418)
LOCALES = [
    # (what the environment holds, the language the title must show)
    ({'LANG': 'en_US.UTF-8'}, 'en'),
    ({'LANG': 'ja_JP.UTF-8', 'LC_MESSAGES': 'de_DE.UTF-8'}, 'en'),
    ({'LANG': 'en_GB.UTF-8', 'LC_ALL': 'ja_JP.UTF-8'}, 'ja'),
    ({'LANG': 'C'}, 'ja'),
    ({}, 'ja'),
]


def runner_menu(language):
    folder = os.path.join(WORK, 'runner-' + language)
    os.makedirs(folder)
    script = os.path.join(folder, 'title.txt')
    with open(script, 'w') as out:
        out.write('120\n')
    shot = os.path.join(folder, 'title.png')
    subprocess.run([RUNNER, '--data-dir', RUN_FOLDER, '--save-dir', folder, '--lang', language,
                    '--shot', '100=' + shot, script], check=True, stdout=subprocess.DEVNULL)
    return pixels_of_region(shot, *MENU)


def start_xvfb():
    """A private Xvfb on a display number it picks itself (so tests that start their own at
    the same time never meet); the process and its display."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x1024x24',
                             '-nolisten', 'tcp', '-noreset'], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as announced:
        number = announced.readline().strip()
    if not number:
        sys.exit('Xvfb did not start')
    return xvfb, ':' + number


def xdotool(*arguments):
    return subprocess.run(['xdotool', *arguments], capture_output=True, text=True)


def game_window():
    """The shown window captioned with the game's name, or ''. Its name is looked up as the
    window manager reads it (UTF-8): xdotool's own name search reads the older property,
    which X keeps in another encoding."""
    for window in xdotool('search', '--onlyvisible', '--name', '').stdout.split():
        if xdotool('getwindowname', window).stdout.strip() == 'ノルポラン！':
            return window
    return ''


class WindowNotShown(Exception):
    pass


def game_screenshot(environment, saves):
    """game_screenshot_once, started a second time when the first start shows no window."""
    try:
        return game_screenshot_once(environment, saves, again=True)
    except WindowNotShown:
        return game_screenshot_once(environment, saves, again=False)


def game_screenshot_once(environment, saves, again):
    """Starts the game, presses the screenshot key until screenshot.png is written, ends the
    game with Escape; the screenshot's menu panel."""
    game = subprocess.Popen([GAME, '--data-dir', RUN_FOLDER, '--save-dir', saves],
                            env=environment, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(saves, 'game.log'), 'w'))
    try:
        window = ''
        for _ in range(240):
            window = game_window()
            if window:
                break
            time.sleep(0.25)
        if not window:
            with open(os.path.join(saves, 'game.log')) as log:
                said = log.read()
            if not again:
                sys.exit('no game window within a minute, twice; the game said:\n' + said)
            # SDL waits for the window manager to answer the map of its window; on a loaded
            # machine that answer has been seen to never come. One more start says whether
            # the game itself is at fault.
            print('no game window within a minute; starting the game once more')
            raise WindowNotShown()
        shot = os.path.join(saves, 'screenshot.png')
        for _ in range(40):
            xdotool('windowactivate', '--sync', window)
            xdotool('keydown', '1')
            time.sleep(0.3)
            xdotool('keyup', '1')
            if os.path.exists(shot) and os.path.getsize(shot) > 0:
                break
            time.sleep(0.3)
        # Every pass with the key held writes the file again: read it after the last write.
        time.sleep(1)
        if not os.path.exists(shot):
            sys.exit('no screenshot.png after the screenshot key')
        return pixels_of_region(shot, *MENU)
    finally:
        game.send_signal(signal.SIGTERM)
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    expected = {language: runner_menu(language) for language in ('ja', 'en')}
    assert expected['ja'] != expected['en'], 'the two languages draw the same menu'

    xvfb, display = start_xvfb()
    manager = None
    failures = []
    try:
        base = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER='dummy')
        base.pop('SDL_VIDEODRIVER', None)
        os.environ['DISPLAY'] = display
        for _ in range(50):
            if xdotool('getdisplaygeometry').returncode == 0:
                break
            time.sleep(0.2)
        # A window manager gives the game the focus its keys need. It must be running before
        # the game maps its window: SDL waits for the map to be answered, and a map request
        # made while the manager takes over the screen is never answered.
        manager = subprocess.Popen(['openbox', '--sm-disable'], env=base,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            # The manager announces its desktops on the root window once it is ready.
            if xdotool('get_num_desktops').returncode == 0:
                break
            if manager.poll() is not None:
                sys.exit('openbox ended before it was ready')
            time.sleep(0.1)
        else:
            sys.exit('openbox was not ready within 30 seconds')
        for number, (locale, language) in enumerate(LOCALES):
            environment = {key: value for key, value in base.items()
                           if key not in ('LANG', 'LC_ALL', 'LC_MESSAGES', 'LANGUAGE')}
            environment.update(locale)
            saves = os.path.join(WORK, 'saves-%d' % number)
            os.makedirs(saves)
            menu = game_screenshot(environment, saves)
            shown = [name for name, pixels in expected.items() if pixels == menu]
            print('%s: the title shows %s' % (locale or 'no locale', shown or 'neither language'))
            if shown != [language]:
                failures.append('%s: expected %s, saw %s' % (locale, language, shown))
    finally:
        if manager:
            manager.terminate()
        xvfb.terminate()
    if failures:
        sys.exit('\n'.join(failures))


main()

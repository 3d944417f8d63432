#!/usr/bin/env python3
"""Finds an input script that clears one stage, for tests/scenario/stages/.

Plays the stage through noruporan-sim with RIGHT held throughout. Whenever the hero loses a
hit point (or the run ends), it tries a move some frames before that moment - a full or
short jump, a charge, letting go of RIGHT, stepping back - and keeps the first one that
gets the hero safely past the spot; with no such move it takes back the move before and
tries again, and only then accepts the hit. Run it after changing a stage:

    tools/stage_scripts/find_clear_script.py build/run 2 tests/scenario/stages/stage2.txt
"""
import json
import os
import re
import subprocess
import sys
import tempfile


def countdown_passes():
    """The countdown's length, read from the game's own source so it is written once."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'src',
                          'screens', 'screens.h')
    with open(header) as source:
        match = re.search(r'kCountdownPasses\s*=\s*(\d+)', source.read())
    if not match:
        sys.exit(f'no kCountdownPasses in {header}')
    return int(match.group(1))


COUNTDOWN_PASSES = countdown_passes()
# Moves tried before a failure, in this order: (key, frames held, held or let go).
MOVES = [
    [('Z', 18, True)],
    [('X', 2, True)],
    [('Z', 8, True)],
    [('Z', 18, True), ('RIGHT', 14, False)],
    [('RIGHT', 12, False)],
    [('Z', 18, True), ('RIGHT', 24, False)],
    [('RIGHT', 24, False)],
    [('Z', 8, True), ('RIGHT', 12, False)],
    [('LEFT', 10, True), ('RIGHT', 10, False)],
]
# How many frames before the failure a move starts, in the order tried.
LEADS = [12, 16, 8, 20, 24, 5, 28, 10, 14, 18, 32, 36, 3, 40, 45, 50]


def menu_lines(stage):
    """From the title into the run: decide, then RIGHT to the stage, decide, countdown."""
    lines = ['1 Z', '1']
    for _ in range(stage - 1):
        lines += ['1 RIGHT', '1']
    lines += ['1 Z', str(COUNTDOWN_PASSES)]
    return lines, 3 + 2 * (stage - 1) + COUNTDOWN_PASSES


def script_text(stage, plan, length):
    keys = [{'RIGHT'} for _ in range(length)]
    for start, key, hold, held in sorted(plan):
        for frame in range(max(0, start), min(length, start + hold)):
            (keys[frame].add if held else keys[frame].discard)(key)
    lines, _ = menu_lines(stage)
    i = 0
    while i < length:
        j = i
        while j < length and keys[j] == keys[i]:
            j += 1
        lines.append(f'{j - i} ' + ' '.join(sorted(keys[i])))
        i = j
    return '\n'.join(lines) + '\n'


class Player:
    def __init__(self, run_dir):
        self.sim = os.path.join(run_dir, 'noruporan-sim')
        self.work = tempfile.mkdtemp(prefix='stage-script-')
        for folder in ('picture', 'sound', 'stage'):
            os.symlink(os.path.join(os.path.abspath(run_dir), folder),
                       os.path.join(self.work, folder))
        self.env = dict(os.environ, SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy')

    def play(self, stage, plan, length, hp_floor):
        """Runs until the clear, the first pass with hp below hp_floor, or the script's end."""
        _, before = menu_lines(stage)
        proc = subprocess.Popen([self.sim, '--dir', self.work, '--trace', '-', '-'],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True, env=self.env)
        proc.stdin.write(script_text(stage, plan, length))
        proc.stdin.close()
        outcome, last = None, None
        for line in proc.stdout:
            trace = json.loads(line)
            play = trace['play']
            frame = trace['pass'] - before - 1
            if trace['scene'] == 6:
                outcome = ('clear', frame, play)
                break
            if play['hp'] < hp_floor:
                outcome = ('hit', frame, play)
                break
            last = (frame, play)
        proc.kill()
        proc.wait()
        return outcome or ('open', last[0], last[1])


def solve(player, stage, max_frames=4000):
    def flat(groups):
        return [entry for group in groups for entry in group]

    groups, banned, hp_floor, takebacks = [], set(), 3, 0
    while True:
        outcome = player.play(stage, flat(groups), max_frames, hp_floor)
        kind, fail, play = outcome
        print(f'{len(groups)} moves: {kind} at run frame {fail}, x {play["hero_x"]:.0f}',
              file=sys.stderr, flush=True)
        if kind == 'clear':
            return flat(groups), outcome
        if kind == 'open':
            raise SystemExit('the stage was not cleared within the frame limit')
        found = None
        for moves in MOVES:
            for lead in LEADS:
                start = fail - lead
                group = [[start, key, hold, held] for key, hold, held in moves]
                if start < 0 or json.dumps(groups + [group]) in banned:
                    continue
                k, f, p = player.play(stage, flat(groups + [group]), fail + 300, hp_floor)
                if k in ('clear', 'open') or (f > fail + 10 and p['hero_x'] > play['hero_x'] + 64):
                    found = group
                    break
            if found:
                break
        if found:
            groups, takebacks = groups + [found], 0
        elif groups and takebacks < 4:
            banned.add(json.dumps(groups))
            groups, takebacks = groups[:-1], takebacks + 1
        elif hp_floor > 1:
            hp_floor, takebacks = hp_floor - 1, 0
            print(f'accepting a hit at run frame {fail}', file=sys.stderr)
        else:
            raise SystemExit(f'no way found past run frame {fail}')


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    run_dir, stage, out_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    plan, (_, frame, play) = solve(Player(run_dir), stage)
    clock = f'{play["time_minutes"]}:{play["time_seconds"]}.{play["time_tenths"]}'
    header = (f'# Plays stage {stage} from the title to the stage clear; run by the test suite, so a\n'
              f'# change to the stage or to the run that makes it unclearable fails. Made by\n'
              f'# tools/stage_scripts/find_clear_script.py: RIGHT is held throughout, with jumps (Z),\n'
              f'# charges (X) and let-goes found by playing.\n'
              f'# Reaches the goal at the clock time {clock} with {play["hp"]} hit points left.\n')
    with open(out_path, 'w') as out:
        out.write(header + script_text(stage, plan, frame + 2))
    print(f'stage {stage}: cleared at {clock} with {play["hp"]} hit points')


if __name__ == '__main__':
    main()

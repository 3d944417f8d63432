"""What the Python tests need to know of the runner's scripts, said once."""


def script_steps(text):
    """A script's steps as (count word, [key words]), blank lines and '#' comments (whole lines
    or the rest of a line) left out; the words as they are written."""
    steps = []
    for line in text.splitlines():
        words = line.split("#", 1)[0].split()
        if words:
            steps.append((words[0], words[1:]))
    return steps


def script_passes(text):
    """How many passes a script plays: the sum of each step's count."""
    return sum(int(count) for count, _ in script_steps(text))

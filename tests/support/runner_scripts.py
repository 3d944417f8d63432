"""What the Python tests need to know of the runner's scripts, said once."""


def script_passes(text):
    """How many passes a script plays: the sum of each step's count, blank lines and '#'
    comments left out."""
    return sum(int(line.split()[0]) for line in text.splitlines()
               if line.strip() and not line.lstrip().startswith("#"))

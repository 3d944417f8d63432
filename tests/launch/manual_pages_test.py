#!/usr/bin/env python3
"""Every option a program's --help lists (from its option table) stands in its manual page,
and every option the page describes is one the program takes.

Usage: manual_pages_test.py PROGRAM MANUAL_PAGE [PROGRAM MANUAL_PAGE ...]
"""
import re
import subprocess
import sys

HELP_OPTION = re.compile(r"^  (--[a-z][a-z-]*)")
# An option the page describes: a tagged paragraph's first line, ".B \-\-name" or ".BI".
PAGE_OPTION = re.compile(r"^\.(?:B|BI)\s+((?:\\-){2}[a-z\\-]+)")


def help_options(program):
    out = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    return {m.group(1) for line in out.splitlines() if (m := HELP_OPTION.match(line))}


def page_options(page):
    found = set()
    lines = open(page, encoding="utf-8").read().splitlines()
    for previous, line in zip(lines, lines[1:]):
        match = PAGE_OPTION.match(line)
        if previous.strip() == ".TP" and match:
            found.add(match.group(1).replace("\\-", "-"))
    return found


def main():
    pairs = sys.argv[1:]
    if not pairs or len(pairs) % 2:
        print(__doc__, file=sys.stderr)
        return 2
    failed = False
    for program, page in zip(pairs[::2], pairs[1::2]):
        table, described = help_options(program), page_options(page)
        if not table:
            print(f"{program} --help lists no option")
            failed = True
        for name in sorted(table - described):
            print(f"{page}: {name} is missing (the program takes it)")
            failed = True
        for name in sorted(described - table):
            print(f"{page}: {name} is described but {program} does not take it")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

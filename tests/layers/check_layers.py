#!/usr/bin/env python3
"""Reads the include lines of every source under src/ against the order of the layers and
names each one that runs upward, or into a backend from outside the platform's backends.

Usage: check_layers.py SRC_FOLDER LAYER...   (the layers lowest first)
Exit status 0 when every include runs down or sideways within its own layer, 1 otherwise.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
BACKENDS = ("platform/sdl/", "platform/web/", "platform/null/", "online/curl/", "online/web/")


def layer_of(path):
    return path.split("/", 1)[0]


def problems(src, order):
    rank = {layer: index for index, layer in enumerate(order)}
    found = []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(folder, name)
            relative = os.path.relpath(full, src).replace(os.sep, "/")
            own = layer_of(relative)
            if own not in rank:
                found.append(f"{relative}: folder {own}/ is not a layer")
                continue
            with open(full, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    into = layer_of(target)
                    if into not in rank:
                        continue  # a header of a library or a generated file
                    if rank[into] > rank[own]:
                        found.append(f"{relative}:{number}: {own}/ includes {target} of the "
                                     f"higher layer {into}/")
                    elif target.startswith(BACKENDS) and not (
                            relative.startswith(BACKENDS) or own == "app"):
                        found.append(f"{relative}:{number}: includes the backend header {target}")
    return found


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    found = problems(sys.argv[1], sys.argv[2:])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

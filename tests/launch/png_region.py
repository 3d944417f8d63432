# The pixels of a region of a PNG, for the launch tests that compare a screenshot with the
# runner's shots.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from png_pixels import decode_png  # noqa: E402


def pixels_of_region(path, left, top, right, bottom):
    """The region's colours as rows of (red, green, blue)."""
    with open(path, "rb") as image:
        width, _, rgb = decode_png(image.read())
    return [[tuple(rgb[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(left, right)]
            for y in range(top, bottom)]

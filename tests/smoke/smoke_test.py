#!/usr/bin/env python3
"""Starts the real game binary on an X server (run under xvfb-run), checks the
title screen is painted and not black, clicks into the game and closes the
window with its "x" button; the program must exit with status 0."""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from game_process import expect_exit_after_close, running, wait_for  # noqa: E402

TITLE = "Velmora - Zorbex Radare"


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, check=False).stdout


def grab(x, y, width, height):
    """The screen's pixels in the rectangle, as (r, g, b) rows, via xwd."""
    raw = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    fields = struct.unpack(">25I", raw[:100])
    header_size, pixmap_width, byte_order = fields[0], fields[4], fields[7]
    bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    masks = fields[14:17]
    if bits_per_pixel not in (24, 32):
        sys.exit(f"unexpected screen depth: {bits_per_pixel} bits per pixel")
    step = bits_per_pixel // 8
    data = raw[header_size + 12 * ncolors:]
    order = "little" if byte_order == 0 else "big"

    def channel(pixel, mask):
        shift = (mask & -mask).bit_length() - 1
        return (pixel & mask) >> shift

    rows = []
    for row in range(y, y + height):
        start = row * bytes_per_line + step * x
        pixels = [int.from_bytes(data[i:i + step], order) for i in range(start, start + step * width, step)]
        rows.append([tuple(channel(p, m) for m in masks) for p in pixels])
    assert pixmap_width >= x + width
    return rows


def lit_share(rows):
    total = sum(len(r) for r in rows)
    lit = sum(1 for r in rows for px in r if max(px) > 24)
    return lit / total


def main():
    binary = sys.argv[1]
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    with running(subprocess.Popen([binary], env=env)) as game:
        window = wait_for("the main window",
                          lambda: run("xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$").split())
        window = window[0]
        geometry = run("xdotool", "getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in geometry.split())
        x, y = int(values["X"]), int(values["Y"])
        width, height = int(values["WIDTH"]), int(values["HEIGHT"])
        if (width, height) != (645, 585):
            sys.exit(f"main window is {width}x{height}, expected 645x585")

        # The title screen must be painted, and not be plain black.
        title = wait_for("a painted title screen",
                         lambda: (lambda rows: rows if lit_share(rows) > 0.02 else None)(grab(x, y, width, height)))
        print(f"title screen: {lit_share(title):.1%} of the pixels lit")

        run("xdotool", "mousemove", str(x + 320), str(y + 300), "click", "1")
        # The game screen: its left column of buttons appears where the title was.
        wait_for("the game screen", lambda: grab(x + 8, y + 64, 121, 25) != title[64:89] and
                 lit_share(grab(x + 8, y + 64, 121, 25)) > 0.5)
        print("game screen shown after the click")

        run("xdotool", "mousemove", str(x + 624), str(y + 16), "click", "1")
        expect_exit_after_close(game)
    print("exited with status 0")


if __name__ == "__main__":
    main()

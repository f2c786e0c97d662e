#!/usr/bin/env python3
"""Starts the real game binary on an X server (run under xvfb-run), checks the
title screen is painted and not black, clicks into the game and closes the
window with its "x" button; the program must exit with status 0."""
import os
import subprocess
import sys

from support import game, screenshot
from support.processes import expect_exit_after_close, running, wait_for


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, check=False).stdout


def grab(x, y, width, height):
    """The screen's pixels in the rectangle, as (r, g, b) rows."""
    picture = screenshot.grab()
    if picture is None:
        sys.exit("xwd could not read the screen")
    return picture.rows(x, y, width, height)


def main():
    binary = sys.argv[1]
    with running(subprocess.Popen([binary], env=game.x_environment(os.environ))) as program:
        window = wait_for("the main window",
                          lambda: run("xdotool", "search", "--onlyvisible", "--name", f"^{game.TITLE}$").split())
        window = window[0]
        geometry = run("xdotool", "getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in geometry.split())
        x, y = int(values["X"]), int(values["Y"])
        width, height = int(values["WIDTH"]), int(values["HEIGHT"])
        if (width, height) != game.MAIN_SIZE:
            sys.exit(f"main window is {width}x{height}, expected 645x585")

        # The title screen must be painted, and not be plain black.
        title = wait_for("a painted title screen",
                         lambda: (lambda rows: rows if screenshot.lit_share(rows) > 0.02 else None)(
                             grab(x, y, width, height)))
        print(f"title screen: {screenshot.lit_share(title):.1%} of the pixels lit")

        run("xdotool", "mousemove", str(x + game.START[0]), str(y + game.START[1]), "click", "1")
        # The game screen: its left column of buttons appears where the title was.
        left, top, column_width, column_height = game.TRAVEL_COLUMN
        column = (x + left, y + top, column_width, column_height)
        before = [row[left:left + column_width] for row in title[top:top + column_height]]
        wait_for("the game screen", lambda: grab(*column) != before and screenshot.lit_share(grab(*column)) > 0.5)
        print("game screen shown after the click")

        run("xdotool", "mousemove", str(x + game.CLOSE_BUTTON[0]), str(y + game.CLOSE_BUTTON[1]), "click", "1")
        expect_exit_after_close(program)
    print("exited with status 0")


if __name__ == "__main__":
    main()

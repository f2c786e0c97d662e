#!/usr/bin/env python3
"""Starts the real game binary on an X server (run under xvfb-run), checks the
title screen is painted and not black, clicks into the game and closes the
window with its "x" button; the program must exit with status 0."""
import os
import subprocess
import sys

from support import game, processes, x11
from support.desktop import Failure
from support.processes import wait_for
from support.screenshot import lit_share


def main():
    binary = sys.argv[1]
    processes.give_up_in_time(Failure)
    x = x11.Display()
    with processes.running(subprocess.Popen([binary], env=game.x_environment(os.environ))) as program:
        window = wait_for("the main window", lambda: x.named(game.TITLE), alive=program)[0]
        g = x.geometry(window)
        x0, y0, width, height = g["x"], g["y"], g["width"], g["height"]
        if (width, height) != game.MAIN_SIZE:
            raise Failure(f"main window is {width}x{height}, expected 645x585")

        def grab(left, top, width, height):
            """The screen's pixels in the rectangle, as (r, g, b) rows."""
            picture = x.picture(x.root.id)
            if picture is None:
                raise Failure("could not read the screen")
            return picture.rows(left, top, width, height)

        # The title screen must be painted, and not be plain black.
        title = wait_for("a painted title screen",
                         lambda: (lambda rows: rows if lit_share(rows) > 0.02 else None)(
                             grab(x0, y0, width, height)), alive=program)
        print(f"title screen: {lit_share(title):.1%} of the pixels lit")

        x.click(x0 + game.START[0], y0 + game.START[1])
        # The game screen: its left column of buttons appears where the title was.
        left, top, column_width, column_height = game.TRAVEL_COLUMN
        column = (x0 + left, y0 + top, column_width, column_height)
        before = [row[left:left + column_width] for row in title[top:top + column_height]]
        wait_for("the game screen", lambda: grab(*column) != before and lit_share(grab(*column)) > 0.5,
                 alive=program)
        print("game screen shown after the click")

        x.click(x0 + game.CLOSE_BUTTON[0], y0 + game.CLOSE_BUTTON[1])
        processes.expect_exit_after_close(program, fail=Failure)
    print("exited with status 0")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        sys.exit(f"FAILED: {failure}")

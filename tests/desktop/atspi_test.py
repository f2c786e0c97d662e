#!/usr/bin/env python3
"""Reads the accessibility tree of the real game over AT-SPI, as a screen
reader would: run under dbus-run-session and xvfb-run. Checks that the game
window, its buttons and its displays are there with their names and roles,
and that the displays speak their figures once the game has started."""
import os
import subprocess
import sys

from support import game
from support.accessibility import BUTTON, FRAME, IMAGE, TEXT, GameTree, text_of
from support.processes import Failure, came, expect_exit_after_close, running, wait_for


def main():
    binary = sys.argv[1]
    env = game.x_environment(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    with running(subprocess.Popen([binary], env=env)) as program:
        tree = GameTree()
        try:
            found = wait_for("the game window in the tree",
                             lambda: (lambda found: (FRAME, game.TITLE) in found and found)(tree.controls()),
                             interval=0.2)
        except Failure:
            sys.exit(f"no game window in the tree; saw {sorted(tree.controls())[:20]}")

        wanted = [(BUTTON, "Země"), (BUTTON, "Základna"), (BUTTON, "Nákup"),
                  (BUTTON, "Prodej"), (BUTTON, "Zavřít hru"), (BUTTON, "Nákup lodi"),
                  (TEXT, "Kredity"), (TEXT, "Úvěr"), (TEXT, "Počet: Potraviny"),
                  (IMAGE, "Loď Corvane")]
        missing = [w for w in wanted if w not in found]
        if missing:
            sys.exit(f"missing from the accessibility tree: {missing}")
        print(f"{len(found)} named nodes, every expected control present")

        # Start the game the way a screen-reader user would: the title's button.
        title = [n for (role, name), n in found.items() if role == BUTTON and name.startswith(game.TITLE)]
        if not title:
            sys.exit("the title screen is not offered as a button")
        title[0].queryAction().doAction(0)
        credits = came("the credits display", lambda: text_of(tree.controls()[(TEXT, "Kredity")]),
                       seconds=10, interval=0.2)
        if not credits or not credits.isdigit() or not 30000 <= int(credits) <= 39999:
            sys.exit(f"the credits display speaks {credits!r} after the start")
        print(f"credits display speaks {credits}")

        tree.controls()[(BUTTON, "Zavřít hru")].queryAction().doAction(0)
        expect_exit_after_close(program)
    print("exited with status 0")


if __name__ == "__main__":
    main()

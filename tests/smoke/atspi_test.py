#!/usr/bin/env python3
"""Reads the accessibility tree of the real game over AT-SPI, as a screen
reader would: run under dbus-run-session and xvfb-run. Checks that the game
window, its buttons and its displays are there with their names and roles,
and that the displays speak their figures once the game has started."""
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from accessibility_tree import walk  # noqa: E402
from game_process import expect_exit_after_close, running  # noqa: E402

TITLE = "Velmora - Zorbex Radare"


def find_app(name, seconds=20.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    sys.exit(f"no application called {name!r} on the accessibility bus")


def controls(app):
    found = {}
    for node in walk(app):
        found.setdefault((node.getRoleName(), node.name), node)
    return found


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return None


def main():
    binary = sys.argv[1]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("QT_QPA_PLATFORM", None)
    with running(subprocess.Popen([binary], env=env)) as game:
        app = find_app("velmora")
        deadline = time.monotonic() + 20
        while True:
            found = controls(app)
            if ("frame", TITLE) in found or time.monotonic() > deadline:
                break
            time.sleep(0.2)
        if ("frame", TITLE) not in found:
            sys.exit(f"no game window in the tree; saw {sorted(found)[:20]}")

        wanted = [("push button", "Země"), ("push button", "Základna"), ("push button", "Nákup"),
                  ("push button", "Prodej"), ("push button", "Zavřít hru"), ("push button", "Nákup lodi"),
                  ("text", "Kredity"), ("text", "Úvěr"), ("text", "Počet: Potraviny"),
                  ("image", "Loď Corvane")]
        missing = [w for w in wanted if w not in found]
        if missing:
            sys.exit(f"missing from the accessibility tree: {missing}")
        print(f"{len(found)} named nodes, every expected control present")

        # Start the game the way a screen-reader user would: the title's button.
        title = [n for (role, name), n in found.items() if role == "push button" and name.startswith(TITLE)]
        if not title:
            sys.exit("the title screen is not offered as a button")
        title[0].queryAction().doAction(0)
        deadline = time.monotonic() + 10
        credits = None
        while time.monotonic() < deadline:
            credits = text_of(controls(app)[("text", "Kredity")])
            if credits:
                break
            time.sleep(0.2)
        if not credits or not credits.isdigit() or not 30000 <= int(credits) <= 39999:
            sys.exit(f"the credits display speaks {credits!r} after the start")
        print(f"credits display speaks {credits}")

        controls(app)[("push button", "Zavřít hru")].queryAction().doAction(0)
        expect_exit_after_close(game)
    print("exited with status 0")


if __name__ == "__main__":
    main()

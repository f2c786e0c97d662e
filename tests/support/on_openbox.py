"""Runs a command on a private X display under openbox, as Debian sets it up
for a new user, and ends both after it:

    python3 -m support.on_openbox [--screen WIDTHxHEIGHT] -- COMMAND...

The command finds the display in DISPLAY and a home of its own, with nothing
of the caller's desktop; its exit status is this one's. Standard library
only."""
import argparse
import subprocess
import sys

from support.desktop import Desktop
from support.game import SCREEN
from support.window_managers import Openbox


def main():
    parser = argparse.ArgumentParser(prog="python3 -m support.on_openbox", description=__doc__.split("\n\n")[0])
    parser.add_argument("--screen", default=f"{SCREEN[0]}x{SCREEN[1]}", help="the screen's size in pixels")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    size = tuple(int(side) for side in args.screen.split("x"))
    with Desktop("velmora-on-openbox-", fail=SystemExit) as desktop:
        desktop.start_xvfb(size)
        Openbox().run(desktop)
        return subprocess.run(args.command, env=desktop.env, check=False).returncode


if __name__ == "__main__":
    sys.exit(main())

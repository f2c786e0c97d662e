#!/usr/bin/env python3
"""Monkey test of the real game binary on an X server (run under xvfb-run -a).

Thousands of random clicks and key presses: on the game's buttons and
anywhere in its window, text typed into the quantity boxes, Tab, Space,
Enter and Esc, clicks in the message boxes and in the About window, which is
opened with "?" and closed again the way a window manager's close button
does it. After every action the program must still be running; every few
actions it must answer a _NET_WM_PING, which it can only do while its event
loop runs, so a hang is caught as well as a crash. When a game ends by
itself the program must exit with status 0, and the monkey starts another;
at the end the "x" button closes the program, again with status 0.

    monkey_test.py BINARY [--seed N] [--seconds S] [--actions N]

The seed (default: a fresh one; also MONKEY_SEED) is printed first and
replays the same sequence of inputs. The game seeds its own chance from the
clock, so prices and events differ between runs; the inputs do not.
"""
import argparse
import collections
import os
import random
import subprocess
import sys
import time

from Xlib import error as xerror

from support import processes, x11
from support.desktop import Failure
from support.processes import wait_for
from support.game import ABOUT_TITLE, MAIN_SIZE as WINDOW_SIZE, TITLE, x_environment

PING_EVERY = 20  # actions
PING_TIMEOUT = 15.0  # seconds; generous, for sanitizer builds on busy machines

# Places inside the main window (left, top, width, height), from its layout.
TRAVEL = [(8, top, 121, 25) for top in (64, 96, 128, 160, 192, 232)]
GROUPS = [(152, 224, 113, 17), (328, 224, 105, 17), (496, 224, 105, 17)]
PANELS = ([(left, 248, 33, 33) for left in (152, 192, 232)]
          + [(296, 248, 81, 17), (384, 248, 81, 17), (296, 272, 81, 17), (384, 272, 81, 17)]
          + [(left, top, 81, 17) for top in (248, 264, 280) for left in (472, 552)]
          + [(472, 296, 161, 17)])
ROW_TOPS = [344 + 48 * i for i in range(4)]
BUY = [(232, top, 73, 25) for top in ROW_TOPS]
SELL = [(496, top, 73, 25) for top in ROW_TOPS]
QUANTITY = [(384, top, 49, 21) for top in ROW_TOPS]
REPAY = (8, 368, 81, 17)
CREDITS_BOX = (8, 288, 121, 21)  # editable, read by nothing
ABOUT_BUTTON = (584, 8, 17, 17)
MINIMISE_BUTTON = (600, 8, 17, 17)
CLOSE_BUTTON = (616, 8, 17, 17)

KEYS = ["Tab", "shift+Tab", "space", "Return", "KP_Enter", "Escape", "BackSpace", "Delete", "Left", "Right",
        "Home", "End", "Up", "Down", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+z", "minus", "plus", "1", "5", "0",
        "x", "dollar", "alt+F4", "F1", "Menu"]


def connect():
    """The X display, through which the monkey sees the windows, closes them
    as a window manager would and pings the game."""
    try:
        return x11.Display()
    except (xerror.DisplayError, xerror.ConnectionClosedError) as e:
        raise Failure(f"cannot open the X display (run under xvfb-run -a): {e}") from None


class Monkey:
    def __init__(self, binary, rng, x):
        self.binary = binary
        self.rng = rng
        self.x = x
        self.game = None
        self.main = None
        self.origin = (0, 0)
        self.log = collections.deque(maxlen=40)
        self.counts = collections.Counter()

    # -- the program -------------------------------------------------------

    def start(self):
        self.game = subprocess.Popen([self.binary], env=x_environment(os.environ))
        self.counts["games"] += 1

        def main_window():
            return next(((window, (left, top)) for window, name, left, top, width, height in self.x.top_levels()
                         if name == TITLE and (width, height) == WINDOW_SIZE), None)
        self.main, self.origin = wait_for("the main window", main_window, 30, alive=self.game, interval=0.1)
        # The title screen covers every control, "x" included, until it is
        # clicked; a player's first click starts.
        self.click_in((0, 0, *WINDOW_SIZE), "the title screen")

    def check_running(self):
        status = self.game.poll()
        if status is None:
            return True
        if status != 0:
            raise Failure(f"the game exited with status {status}")
        return False

    def after_action(self):
        if self.check_running():
            return
        # The game ended itself (bankruptcy, victory or prison): a clean
        # exit, and the monkey plays on in a new one.
        self.counts["ended by themselves"] += 1
        self.log.append("-- the game ended by itself with status 0; starting another")
        self.start()

    def ping(self):
        if not self.x.ping(self.main, PING_TIMEOUT):
            if self.game.poll() is not None:
                return self.after_action()
            raise Failure(f"the game did not answer a ping within {PING_TIMEOUT:.0f} s: hung")
        self.counts["pings answered"] += 1

    # -- the inputs --------------------------------------------------------

    def click_at(self, x, y, what):
        self.log.append(f"click {what} at {x},{y}")
        self.x.click(x, y)
        self.counts["clicks"] += 1

    def click_in(self, rect, what, origin=None):
        left, top = origin or self.origin
        x, y, w, h = rect
        self.click_at(left + x + self.rng.randrange(2, max(3, w - 2)), top + y + self.rng.randrange(2, max(3, h - 2)),
                      what)

    def key(self, name):
        self.log.append(f"key {name}")
        self.x.key(name)
        self.counts["keys"] += 1

    def quantity_text(self):
        roll = self.rng.random()
        if roll < 0.5:
            return str(self.rng.randint(-50, 300))
        if roll < 0.7:
            return self.rng.choice(["$1F", "0x10", "x7FFFFFFF", "-2147483648", "2147483648", "  12", "12 ", "+5",
                                    "-0", "-100000", "99999999999", "$", "0x", ""])
        if roll < 0.9:
            alphabet = "abcxyzž<>&;$-+ 0123456789/\\\"'"
            return "".join(self.rng.choice(alphabet) for _ in range(self.rng.randint(1, 12)))
        return "9" * self.rng.randint(20, 120)

    def type_quantity(self):
        row = self.rng.randrange(4)
        self.click_in(QUANTITY[row], f"quantity box {row + 1}")
        text = self.quantity_text()
        self.key("ctrl+a")
        self.log.append(f"type {text!r}")
        if text:
            self.x.type(text)
        else:
            self.x.key("BackSpace")
        self.counts["texts typed"] += 1
        if self.rng.random() < 0.6:
            self.click_in((BUY if self.rng.random() < 0.5 else SELL)[row], f"trade button of row {row + 1}")

    # -- one step ----------------------------------------------------------

    def step(self):
        windows = self.x.top_levels()
        boxes = [w for w in windows if w[1] == TITLE and w[0] != self.main]
        about = [w for w in windows if w[1] == ABOUT_TITLE]
        if len(boxes) > 1:
            time.sleep(0.5)  # one may be on its way out
            boxes = [w for w in self.x.top_levels() if w[1] == TITLE and w[0] != self.main]
            if len(boxes) > 1:
                raise Failure(f"{len(boxes)} message boxes open at once")
        rng = self.rng
        if boxes and rng.random() < 0.75:
            self.counts["steps at a box"] += 1
            box, _, left, top, width, height = boxes[0]
            roll = rng.random()
            if roll < 0.35:  # its one button, centred at the bottom
                self.click_at(left + width // 2, top + height - 22, "the box's OK")
            elif roll < 0.6:
                self.key(rng.choice(["Return", "Escape", "space", "KP_Enter"]))
            elif roll < 0.75:
                self.log.append("close the box as a window manager would")
                self.x.close_window(box)
            elif roll < 0.9:
                self.click_in((0, 0, width, height), "somewhere in the box", (left, top))
            else:  # the game beneath must take none of this
                self.click_in(rng.choice(TRAVEL + BUY + SELL + GROUPS), "the game beneath the box")
            return
        if about and rng.random() < 0.2:
            window, _, left, top, width, height = about[0]
            if rng.random() < 0.5:
                self.log.append("close the About window as a window manager would")
                self.x.close_window(window)
            else:
                self.click_in((0, 0, width, height), "the About window", (left, top))
            return
        roll = rng.random()
        if roll < 0.40:
            choice = rng.choice([("travel", TRAVEL), ("group", GROUPS), ("panel", PANELS), ("buy", BUY),
                                 ("sell", SELL), ("repay", [REPAY])])
            self.click_in(rng.choice(choice[1]), f"a {choice[0]} button")
        elif roll < 0.55:
            self.type_quantity()
        elif roll < 0.75:
            self.key(rng.choice(KEYS))
        elif roll < 0.90:
            x, y = rng.randrange(WINDOW_SIZE[0]), rng.randrange(WINDOW_SIZE[1])
            cx, cy, cw, ch = CLOSE_BUTTON
            if cx - 4 <= x < cx + cw + 4 and cy - 4 <= y < cy + ch + 4:
                y += 40  # the close button ends the run; that comes last
            self.click_at(self.origin[0] + x, self.origin[1] + y, "anywhere in the window")
        elif roll < 0.95:
            self.click_in(ABOUT_BUTTON, "?")
        elif roll < 0.97:
            self.click_in(MINIMISE_BUTTON, "_")
        else:
            self.click_in(CREDITS_BOX, "the credits box")
            self.x.type(self.quantity_text())

    # -- the end -----------------------------------------------------------

    def close_with_x(self):
        for _ in range(50):  # close every open box first: they block the window
            if not self.check_running():
                self.start()
            # Once the game has answered a ping it has handled every input
            # before it, so the next box of a sequence is on the screen by now.
            self.ping()
            if not any(w[1] == TITLE and w[0] != self.main for w in self.x.top_levels()):
                break
            self.key("Escape")
            time.sleep(0.1)
        else:
            raise Failure("message boxes kept coming back")
        self.click_in(CLOSE_BUTTON, "x")
        try:
            status = self.game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not exit after its close button") from None
        if status != 0:
            raise Failure(f"the game exited with status {status} after its close button")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--seed", type=int, default=int(os.environ.get("MONKEY_SEED", "0")) or None)
    parser.add_argument("--seconds", type=float, default=float(os.environ.get("MONKEY_SECONDS", "75")))
    parser.add_argument("--actions", type=int, default=int(os.environ.get("MONKEY_ACTIONS", "100000")))
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else int.from_bytes(os.urandom(4), "little") or 1
    print(f"monkey seed {seed}: replay with --seed {seed} or MONKEY_SEED={seed}", flush=True)

    processes.give_up_in_time(Failure)
    try:
        x = connect()
    except Failure as failure:
        sys.exit(f"FAILED: {failure}")
    monkey = Monkey(args.binary, random.Random(seed), x)
    actions = 0
    try:
        monkey.start()
        monkey.ping()
        deadline = time.monotonic() + args.seconds
        while actions < args.actions and time.monotonic() < deadline:
            monkey.step()
            actions += 1
            monkey.after_action()
            if actions % PING_EVERY == 0:
                monkey.ping()
        monkey.ping()
        monkey.close_with_x()
    except Failure as failure:
        print(f"FAILED after {actions} actions (seed {seed}): {failure}", file=sys.stderr)
        print("last actions:", *monkey.log, sep="\n  ", file=sys.stderr)
        if monkey.game and monkey.game.poll() is None:
            monkey.game.kill()
            monkey.game.wait()
        sys.exit(1)
    counts = ", ".join(f"{value} {name}" for name, value in sorted(monkey.counts.items()))
    print(f"monkey seed {seed}: {actions} actions ({counts}); every game exited with status 0")


if __name__ == "__main__":
    main()

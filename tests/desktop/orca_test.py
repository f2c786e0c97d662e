#!/usr/bin/env python3
"""Plays the real game by keyboard with the Orca screen reader listening, on a
private headless desktop of its own (Xvfb, openbox, a session bus and the
accessibility bus), and checks what Orca says: the name of each control the
focus reaches, the text of each message box exactly once, and the control
that had the focus again once a box is closed.

Orca speaks nothing aloud here: with speech off it still writes everything it
would say to its debug file as SPEECH OUTPUT lines, and only their quoted text
is read. Orca is taken to be listening once AT-SPI's registry lists its
focus listener. Run with Debian's own Python (orca's pyatspi):

    orca_test.py /path/to/velmora
"""
import os
import re
import signal
import subprocess
import sys
import time

from support import processes, x11
from support.desktop import Desktop, Failure
from support.processes import came, wait_for
from support.game import ALREADY_HERE as HERE, NOT_A_NUMBER, TITLE
from support.window_managers import Openbox

START = TITLE + ": klikněte pro začátek hry"

# The tab stops from Tavren to the first quantity box: what Orca names each,
# and for the buttons that share a name, the goods it tells them apart by.
TAVREN_TO_QUANTITY = [
    ("Tavren", None),
    ("Ostvar", None),
    ("Selmir", None),
    ("Kordun", None),
    ("Základna", None),
    ("Kredity", None),
    ("Úvěr", None),
    ("Nákup", "Potraviny"),
    ("Nákup", "Syntheol"),
    ("Nákup", "Dilithium"),
    ("Cena: Potraviny", None),
    ("Cena: Syntheol", None),
    ("Cena: Dilithium", None),
    ("Prodej", "Potraviny"),
    ("Prodej", "Syntheol"),
    ("Prodej", "Dilithium"),
    ("Cena: Zbraně", None),
    ("Prodej", "Zbraně"),
    ("Nákup", "Zbraně"),
    ("Kusů ve skladu: Potraviny", None),
    ("Kusů ve skladu: Syntheol", None),
    ("Kusů ve skladu: Dilithium", None),
    ("Kusů ve skladu: Zbraně", None),
    ("Nákup lodi", None),
    ("Nákup vybavení", None),
    ("Vybavení základny", None),
    ("Počet: Potraviny", None),
]

# "05:29:26.721289 - SPEECH OUTPUT: 'Země push button.'{'established': False}";
# the quoted text may itself hold quotes, the voice and its settings follow.
SPEECH = re.compile(r" - SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*(?:\{.*\})?$")
# What a screen reader listens to for the focus moving, as AT-SPI's registry
# names it.
FOCUS_EVENT = "object:statechanged:focused"

# Orca's debug file is block-buffered: a line it has just written could wait
# in the buffer until Orca had more to say. Orca loads this from its settings
# folder at start.
LINE_BUFFERED_DEBUG = """\
from orca import debug
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
"""


class Transcript:
    """What Orca has said so far, read as its debug file grows."""

    def __init__(self, path):
        self.path = path
        self.said = []
        self._offset = 0
        self._partial = b""

    def update(self):
        try:
            with open(self.path, "rb") as log:
                log.seek(self._offset)
                data = log.read()
        except FileNotFoundError:
            return
        self._offset += len(data)
        lines = (self._partial + data).split(b"\n")
        self._partial = lines.pop()
        for raw in lines:
            line = raw.decode("utf-8", "replace")
            found = SPEECH.search(line)
            if found:
                self.said.append(found.group(1))

    def mark(self):
        self.update()
        return len(self.said)

    def wait(self, since, wanted, what, seconds=10.0):
        """The index of the first utterance from `since` on that is wanted."""
        def probe():
            self.update()
            # In a tuple: the first utterance's index, 0, is no less found.
            return next(((i,) for i in range(since, len(self.said)) if wanted(self.said[i])), None)
        return wait_for(f"Orca to say {what}", probe, seconds)[0]

    def settle(self, quiet=0.6, seconds=5.0):
        """Waits until Orca has said nothing new for `quiet` seconds, or
        `seconds` have passed: a second reading of the same thing would come
        right after the first."""
        last = {"count": self.mark(), "since": time.monotonic()}

        def fallen_quiet():
            if self.mark() != last["count"]:
                last.update(count=len(self.said), since=time.monotonic())
            return time.monotonic() - last["since"] >= quiet
        # What it goes on saying is counted all the same.
        came("Orca to fall quiet", fallen_quiet, seconds)

    def printout(self, out=sys.stdout):
        self.update()
        print(f"Orca said ({len(self.said)} utterances):", file=out)
        for text in self.said:
            print(f"  {text!r}", file=out)


# The roles as Orca speaks them after a name ("push button" in Orca 42,
# "button" in Orca 48).
ROLE = re.compile(r" ((push )?button|(read only )?text|label|image|dialog|alert|frame)\b")


def presents_control(text):
    """True for an utterance that presents a control: a name and its role."""
    return ROLE.search(text) is not None


def names(control):
    """True for an utterance that presents `control` by its name: the name,
    then the role or nothing ("Nákup" is no match for "Nákup lodi ...")."""
    def wanted(text):
        if not text.startswith(control):
            return False
        rest = text[len(control):]
        return rest in ("", ".") or ROLE.match(rest) is not None
    return wanted


class OrcaDesktop(Desktop):
    """Xvfb, a session bus, openbox and Orca, in a temporary home of their own
    so that nothing of the machine's own settings is read or changed."""

    def __init__(self):
        super().__init__("velmora-orca-")
        # Orca's settings and roles in English, whatever the machine's locale.
        self.env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8", LANGUAGE="")
        self.debug_file = self.path("orca-debug.out")
        self.said = Transcript(self.debug_file)
        self.x = None

    def start(self):
        self.x = x11.Display(self.start_xvfb())
        self.start_bus()

        Openbox().run(self)
        # The pointer off the game, so that no tooltip pops up to be read.
        self.x.move_pointer(0, 0)

        prefs = os.path.join(self.env["XDG_DATA_HOME"], "orca")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as out:
            out.write(LINE_BUFFERED_DEBUG)
        orca = self.spawn("orca", ["orca", "--disable", "speech", "--debug-file", self.debug_file])

        from support.accessibility import event_listeners

        def listening():
            return FOCUS_EVENT in event_listeners(self.env["DBUS_SESSION_BUS_ADDRESS"])
        wait_for("Orca listening", listening, 30, orca, interval=0.2)

    def close(self):
        if self.x is not None:
            self.x.close()
            self.x = None
        super().close()


class Tree:
    """The game as the accessibility bus shows it: the test's own view, to
    know when a message box is up and what it says, whatever Orca makes of
    it."""

    def __init__(self, env):
        os.environ.update(DISPLAY=env["DISPLAY"], DBUS_SESSION_BUS_ADDRESS=env["DBUS_SESSION_BUS_ADDRESS"])
        from support.accessibility import GameTree
        self.game = GameTree(fail=Failure)

    def box_text(self):
        """The text of the message box on the screen, or None."""
        labels = [text for text, _ in self.game.fresh().box_labels()]
        return " ".join(labels) if labels else None

    def display(self, name):
        return self.game.fresh().display(name)


class Play:
    """Keys for the game, and what Orca says back."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.said = desktop.said
        self.tree = Tree(desktop.env)
        # What Orca got wrong without losing its way: the play goes on, so
        # that one run tells every fault.
        self.faults = []

    def key(self, *keys):
        for key in keys:
            self.desktop.x.key(key)

    def named(self, since, control, detail, what, seconds=10.0):
        """Waits for Orca to name `control`, followed by `detail` when given
        (what tells the buttons that share a name apart), and returns the
        index of the name."""
        deadline = time.monotonic() + seconds
        at = since
        while True:
            at = self.said.wait(at, names(control), what, deadline - time.monotonic())
            if not detail:
                return at
            # The detail comes next, or after a key's echo (Orca 51 speaks it
            # a moment later), before any other control is presented.
            then = self.said.wait(at + 1, lambda text: text in (detail, detail + ".") or presents_control(text),
                                  what, deadline - time.monotonic())
            if self.said.said[then] in (detail, detail + "."):
                return at
            at += 1

    def focus(self, keys, control, detail=None):
        """Presses keys that move the focus, and waits for Orca to name the
        control they land on."""
        n = self.said.mark()
        self.key(*keys)
        self.named(n, control, detail, f"{control!r} {detail or ''} after {' '.join(keys)}")

    def box(self, since, text, control, detail=None):
        """A message box with `text` is up, opened by a key pressed at the
        utterance `since`: checks that Orca reads the text, closes the box
        with Enter and checks that Orca is back on `control`. Orca is to read
        the text exactly once, counted up to that return."""
        self.said.wait(since, lambda said: text in said, f"the box text {text!r}")
        self.said.wait(since, names("OK"), "the box's OK button")
        self.said.settle()
        n = self.said.mark()
        self.key("Return")
        back = self.named(n, control, detail, f"{control!r} again after the box {text!r} closed")
        times = sum(said.count(text) for said in self.said.said[since:back])
        if times != 1:
            self.faults.append(f"Orca read the box text {text!r} {times} times, not once")

    def trip(self, control):
        """Presses the focused travel button for a trip: a day passes, with a
        message box for what happened on the way, or none."""
        day = self.tree.display("Počet dní")
        n = self.said.mark()
        self.key("space")

        def box_or_new_day():
            text = self.tree.box_text()
            if text:
                return text
            return self.tree.display("Počet dní") != day and "a new day"
        while (found := wait_for("a message box or a new day after the trip", box_or_new_day, 20,
                                 interval=0.1)) != "a new day":
            self.box(n, found, control)
            n = self.said.mark()


def play(desktop, binary):
    said = desktop.said
    game_env = dict(desktop.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    n = said.mark()
    desktop.spawn("velmora", [binary], env=game_env)
    said.wait(n, names(START), "the title screen", 30)
    game = Play(desktop)

    game.focus(["Return"], "Země")
    # Already on Earth: a box says so.
    n = said.mark()
    game.key("space")
    game.box(n, HERE, "Země")

    game.focus(["Tab"], "Tavren")
    game.trip("Tavren")

    for control, detail in TAVREN_TO_QUANTITY[1:]:
        game.focus(["Tab"], control, detail)
    game.key("ctrl+a", "a", "b", "c")
    # Typed, as the game shows it: Orca's echo of each letter differs from
    # release to release (Orca 51 here says none of them).
    wait_for("the letters in the quantity box",
             lambda: (game.tree.display(TAVREN_TO_QUANTITY[-1][0]) or "").endswith("abc"), 10)
    # Back to the food's "Nákup" in one go: the way has been named already.
    buy = TAVREN_TO_QUANTITY.index(("Nákup", "Potraviny"))
    game.focus(["shift+Tab"] * (len(TAVREN_TO_QUANTITY) - 1 - buy), "Nákup", "Potraviny")
    n = said.mark()
    game.key("space")
    game.box(n, NOT_A_NUMBER, "Nákup", "Potraviny")
    if game.faults:
        raise Failure("\n".join(game.faults))


def main():
    binary = os.path.abspath(sys.argv[1])
    started = time.monotonic()
    # Orca runs once per user. Another one may be the screen reader of the
    # person running the tests: never replace it, and say why nothing ran.
    other = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True)
    if other.stdout.strip():
        print(f"skipped: Orca already runs for this user (pid {' '.join(other.stdout.split())})")
        sys.exit(processes.SKIPPED)

    processes.give_up_in_time(Failure)

    desktop = OrcaDesktop()
    failure = None
    try:
        desktop.start()
        play(desktop, binary)
    except Failure as error:
        failure = str(error)
        game = desktop.find("velmora")
        if game and game.poll() is not None:
            failure += f"\n(the game had exited with status {game.returncode})"
        print("The game's output:\n" + desktop.tail("velmora"))
    finally:
        signal.alarm(0)
        desktop.said.printout()
        desktop.close()
    print(f"took {time.monotonic() - started:.1f} s")
    if failure:
        sys.exit(failure)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Plays the real game by keyboard with the Orca screen reader listening, on a
private headless desktop of its own (Xvfb, openbox, a session bus and the
accessibility bus), and checks what Orca says: the name of each control the
focus reaches, the text of each message box exactly once, and the control
that had the focus again once a box is closed.

Orca speaks nothing aloud here: with speech off it still writes everything it
would say to its debug file as SPEECH OUTPUT lines, and only their quoted text
is read. Run with Debian's own Python (orca's pyatspi):

    orca_test.py /path/to/velmora
"""
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from accessibility_tree import walk  # noqa: E402

TITLE = "Velmora - Zorbex Radare"
START = TITLE + ": klikněte pro začátek hry"
HERE = "Právě jste na Zemi !"
NOT_A_NUMBER = "'abc' is not a valid integer value."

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
ORCA_LISTENING = "ORCA: Starting registry"
# Whole seconds, below the time CTest gives the test.
TIME_LIMIT = 90

# Orca's debug file is block-buffered: a line it has just written could wait
# in the buffer until Orca had more to say. Orca loads this from its settings
# folder at start.
LINE_BUFFERED_DEBUG = """\
from orca import debug
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
"""


class Failure(Exception):
    pass


class Transcript:
    """What Orca has said so far, read as its debug file grows."""

    def __init__(self, path):
        self.path = path
        self.said = []
        self.listening = False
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
            elif ORCA_LISTENING in line:
                self.listening = True

    def mark(self):
        self.update()
        return len(self.said)

    def wait(self, since, wanted, what, seconds=10.0):
        """The index of the first utterance from `since` on that is wanted."""
        deadline = time.monotonic() + seconds
        while True:
            self.update()
            for i in range(since, len(self.said)):
                if wanted(self.said[i]):
                    return i
            if time.monotonic() > deadline:
                raise Failure(f"Orca did not say {what} within {seconds:.0f} s")
            time.sleep(0.05)

    def settle(self, quiet=0.6, seconds=5.0):
        """Waits until Orca has said nothing new for `quiet` seconds: a second
        reading of the same thing would come right after the first."""
        deadline = time.monotonic() + seconds
        count, since = self.mark(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            if self.mark() != count:
                count, since = len(self.said), time.monotonic()
            elif time.monotonic() - since >= quiet:
                return

    def printout(self, out=sys.stdout):
        self.update()
        print(f"Orca said ({len(self.said)} utterances):", file=out)
        for text in self.said:
            print(f"  {text!r}", file=out)


ROLE = re.compile(r" (push button|(read only )?text|label|image|dialog|alert|frame)\b")


def names(control):
    """True for an utterance that presents `control` by its name: the name,
    then the role or nothing ("Nákup" is no match for "Nákup lodi ...")."""
    def wanted(text):
        if not text.startswith(control):
            return False
        rest = text[len(control):]
        return rest in ("", ".") or ROLE.match(rest) is not None
    return wanted


class Desktop:
    """Xvfb, a session bus, openbox and Orca, in a temporary home of their own
    so that nothing of the machine's own settings is read or changed."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="velmora-orca-")
        self.procs = []
        home = os.path.join(self.dir, "home")
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "XDG_", "AT_SPI", "QT_", "WAYLAND", "GTK_", "GSETTINGS"))}
        env.pop("DISPLAY", None)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_RUNTIME_DIR=os.path.join(self.dir, "run"),
                   # Orca's settings and roles in English, whatever the machine's locale.
                   LANG="C.UTF-8", LC_ALL="C.UTF-8", LANGUAGE="",
                   GSETTINGS_BACKEND="memory")
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
            os.makedirs(env[key])
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        self.env = env
        self.debug_file = os.path.join(self.dir, "orca-debug.out")
        self.said = Transcript(self.debug_file)

    def find(self, name):
        return next((proc for known, proc in self.procs if known == name), None)

    def log(self, name):
        return os.path.join(self.dir, name + ".log")

    def spawn(self, name, args, env=None, pass_fds=()):
        with open(self.log(name), "wb") as out:
            proc = subprocess.Popen(args, env=env or self.env, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, pass_fds=pass_fds, preexec_fn=own_session)
        self.procs.append((name, proc))
        return proc

    def spawn_reporting(self, name, args, fd_option, seconds):
        """Starts a program that writes one line to a file descriptor once it
        is ready (Xvfb's display number, the bus's address) and returns it."""
        read_end, write_end = os.pipe()
        try:
            proc = self.spawn(name, args + fd_option(write_end), pass_fds=(write_end,))
        finally:
            os.close(write_end)
        try:
            text = b""
            deadline = time.monotonic() + seconds
            while not text.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise Failure(f"{name} did not start within {seconds} s: {self.tail(name)}")
                chunk = os.read(read_end, 1024)
                if not chunk:
                    raise Failure(f"{name} exited with status {proc.wait()}: {self.tail(name)}")
                text += chunk
            return text.decode().strip()
        finally:
            os.close(read_end)

    def tail(self, name):
        try:
            with open(self.log(name), errors="replace") as log:
                return log.read()[-2000:]
        except OSError:
            return ""

    def poll(self, what, ready, seconds, watched=()):
        deadline = time.monotonic() + seconds
        while not ready():
            for name, proc in self.procs:
                if proc in watched and proc.poll() is not None:
                    raise Failure(f"{name} exited with status {proc.returncode} while waiting for {what}: "
                                  f"{self.tail(name)}")
            if time.monotonic() > deadline:
                raise Failure(f"no {what} within {seconds} s")
            time.sleep(0.05)

    def start(self):
        display = self.spawn_reporting(
            "xvfb", ["Xvfb", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            lambda fd: ["-displayfd", str(fd)], 20)
        self.env["DISPLAY"] = ":" + display
        # Started after the X server: the accessibility bus the session bus
        # starts on demand advertises itself on the display.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.spawn_reporting(
            "dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile"],
            lambda fd: [f"--print-address={fd}"], 20)

        wm_ready = os.path.join(self.dir, "wm-ready")
        wm = self.spawn("openbox", ["openbox", "--sm-disable", "--startup", f"touch {wm_ready}"])
        self.poll("window manager", lambda: os.path.exists(wm_ready), 20, [wm])
        # The pointer off the game, so that no tooltip pops up to be read.
        self.xdotool("mousemove", "0", "0")

        prefs = os.path.join(self.env["XDG_DATA_HOME"], "orca")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as out:
            out.write(LINE_BUFFERED_DEBUG)
        orca = self.spawn("orca", ["orca", "--disable", "speech", "--debug-file", self.debug_file])

        def listening():
            self.said.update()
            return self.said.listening
        self.poll("Orca listening", listening, 30, [orca])

    def xdotool(self, *args):
        try:
            done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure(f"xdotool {' '.join(args)} did not return") from None
        if done.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)} failed: {done.stderr.strip()}")

    def close(self):
        # The game first, the X server last.
        for name, proc in reversed(self.procs):
            stop(proc)
        shutil.rmtree(self.dir, ignore_errors=True)


_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def own_session():
    """In the child: a session of its own, so that what it starts in turn can
    be ended with it; and its end if the test itself is killed, so that
    nothing outlives a test that ran out of time."""
    os.setsid()
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def stop(proc):
    """Ends a program started in a session of its own, and whatever it
    started itself (the bus's accessibility services, say)."""
    try:
        os.killpg(proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        pass
    # What did not listen, and helpers that outlive their leader.
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()


class Tree:
    """The game as the accessibility bus shows it: the test's own view, to
    know when a message box is up and what it says, whatever Orca makes of
    it."""

    def __init__(self, env):
        os.environ.update(DISPLAY=env["DISPLAY"], DBUS_SESSION_BUS_ADDRESS=env["DBUS_SESSION_BUS_ADDRESS"])
        import pyatspi
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.gone = GLib.GError
        self._app = None

    def app(self):
        if self._app is None:
            desktop = self.pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "velmora":
                    self._app = app
        if self._app is not None:
            self._app.clear_cache()
        return self._app

    def box_text(self):
        """The text of the message box on the screen, or None."""
        app = self.app()
        for i in range(app.childCount if app else 0):
            try:
                window = app.getChildAtIndex(i)
                if window is None or window.getRole() == self.pyatspi.ROLE_FRAME:
                    continue
                if not window.getState().contains(self.pyatspi.STATE_SHOWING):
                    continue
                labels = [node.name for node in walk(window)
                          if node.getRole() == self.pyatspi.ROLE_LABEL and node.name]
            except self.gone:
                continue  # a box closing as it is read
            if labels:
                return " ".join(labels)
        return None

    def display(self, name):
        for node in walk(self.app()):
            if node.getRole() == self.pyatspi.ROLE_TEXT and node.name == name:
                text = node.queryText()
                return text.getText(0, text.characterCount)
        return None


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
        self.desktop.xdotool("key", *keys)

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
            self.said.wait(at + 1, lambda text: True, what, deadline - time.monotonic())
            if self.said.said[at + 1] in (detail, detail + "."):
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
        deadline = time.monotonic() + 20
        while True:
            text = self.tree.box_text()
            if text:
                self.box(n, text, control)
                n = self.said.mark()
            elif self.tree.display("Počet dní") != day:
                return
            elif time.monotonic() > deadline:
                raise Failure("no new day and no message box within 20 s of the trip")
            time.sleep(0.1)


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
    n = said.mark()
    game.key("ctrl+a", "a", "b", "c")
    said.wait(n, lambda text: text.strip() == "c", "the last letter typed")
    # Back to the food's "Nákup" in one go: the way has been named already.
    buy = TAVREN_TO_QUANTITY.index(("Nákup", "Potraviny"))
    game.focus(["shift+Tab"] * (len(TAVREN_TO_QUANTITY) - 1 - buy), "Nákup", "Potraviny")
    n = said.mark()
    game.key("space")
    game.box(n, NOT_A_NUMBER, "Nákup", "Potraviny")
    if game.faults:
        raise Failure("\n".join(game.faults))


# ctest reads this exit status as "skipped".
SKIPPED = 77


def main():
    binary = os.path.abspath(sys.argv[1])
    started = time.monotonic()
    # Orca runs once per user. Another one may be the screen reader of the
    # person running the tests: never replace it, and say why nothing ran.
    other = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True)
    if other.stdout.strip():
        print(f"skipped: Orca already runs for this user (pid {' '.join(other.stdout.split())})")
        sys.exit(SKIPPED)

    # Out of time or told to stop: still end every program started here.
    def give_up(signum, frame):
        raise Failure("out of time" if signum == signal.SIGALRM else f"stopped by signal {signum}")
    signal.signal(signal.SIGALRM, give_up)
    signal.signal(signal.SIGTERM, give_up)
    signal.alarm(TIME_LIMIT)

    desktop = Desktop()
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

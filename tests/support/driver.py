"""The game under one of the window managers of support.window_managers, on
a private Desktop, played as a player plays it: the one driver of the
desktop tests. It starts the window manager, reads the same display and
bus as the game, clicks on the game's window, waits for the windows the
game opens, closes a box by Enter, checks where a box is and what the
About window says of itself, and quits by "x". What a desktop does its own
way is asked of the window manager's object (wm): whether it attaches boxes
to their window, its program's name for the watch on it."""
import os
import subprocess

from support import game, x11
from support.processes import Failure, came, wait_for

# How far a box's frame centre may be off its aim, in pixels: Qt rounds a
# place to X's pixels, a window manager a frame.
CENTRE_SLACK = 2
# How long a step waits for what it asked for, unless it says.
STEP = 10.0
# How long a box may take to come to rest where the game puts it: a slow game
# (a sanitizer build) may still be moving it when it is first seen.
SETTLING = 2.0


def main_window(x):
    """The game's main window once it is on the screen of `x` (an
    x11.Display), else None."""
    for window in x.clients():
        if x.text(window, "WM_NAME") == game.TITLE and x.geometry(window)["viewable"]:
            return window
    return None


class Driver:
    """`wm` started on `desktop`, this process on its display and bus; the
    game is started by launch(). `report` takes every check."""

    def __init__(self, desktop, wm, report):
        self.desktop, self.wm, self.report = desktop, wm, report
        self.display = wm.start(desktop)
        for key in ("DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"):
            if key in desktop.env:
                os.environ[key] = desktop.env[key]
        self.x = x11.Display(self.display)
        self.manager = wait_for(f"{wm.window_manager} to manage the screen", self.x.window_manager, 30,
                                desktop.find(wm.name))
        root = self.x.geometry(self.x.root.id)
        self.screen = (root["width"], root["height"])
        self.proc = None
        self.main = None
        # The programs whose end fails a wait: the window manager, the game.
        self.watched = [desktop.find(wm.name)]

    def launch(self, binary, name="game", **env):
        """Starts the game as the desktop's session starts a program, with
        its accessibility on, and waits for its main window."""
        game_env = dict(self.wm.game_environment(self.desktop.env), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **env)
        self.proc = self.desktop.spawn(name, [binary], game_env)
        self.watched = [self.watched[0], self.proc]
        self.main = wait_for("the main window", lambda: main_window(self.x), 30, self.watched)
        return self.proc

    def rect(self, window):
        """(x, y, width, height) of the window on the screen."""
        g = self.x.geometry(window)
        return g["x"], g["y"], g["width"], g["height"]

    def click(self, point):
        """A click on the main window, `point` from its top left corner."""
        x, y, _, _ = self.rect(self.main)
        self.x.click(x + point[0], y + point[1])

    def new_window(self, known, what, seconds=STEP):
        """A client not among `known` that the window manager has taken on,
        shows and has framed."""
        def probe():
            for window in self.x.clients():
                if window not in known and self.x.geometry(window)["viewable"] and self.x.frame_extents(window):
                    return window
            return None
        try:
            return wait_for(what, probe, seconds, self.watched)
        except Failure as stuck:
            seen = [(hex(w), self.x.text(w, "WM_NAME"), self.x.wm_state(w)) for w in self.x.clients()]
            raise Failure(f"{stuck}; windows {seen}, X focus {self.x.focus()}") from None

    def open_box(self, point, what):
        """The window a click on `point` brings up."""
        known = set(self.x.clients())
        self.click(point)
        return self.new_window(known, what)

    def focus_back(self):
        """Whether the game's window has the focus again, as far as the
        window manager can tell."""
        return self.x.focus() == self.main and self.x.active() == self.main

    def close_box(self, box, what):
        """Enter closes the box, and the focus comes back to the game's
        window; a box that stays fails the step, after an Esc, so that
        later steps find no box in their way."""
        closed = self.x.closes_on_key(box, "Return", self.watched)
        self.report.check(f"{what}: Enter closes it", closed, f"clients {[hex(w) for w in self.x.clients()]}")
        if not closed:
            self.x.key("Escape")
            raise Failure(f"{what} did not close on Enter; X focus {self.x.focus()}, box {box:#x}")
        back = bool(came("the focus back on the main window", self.focus_back, 3, self.watched))
        self.report.check(f"{what}: focus back on the main window after it", back,
                          f"X focus {self.x.focus()}, _NET_ACTIVE_WINDOW {self.x.active()}, main window "
                          f"{self.main}{self.focus_told()}")

    def focus_told(self):
        """More of where the focus is, for a report."""
        return ""

    def check_centred(self, box, what):
        """The player sees the whole frame as the box, title bar included:
        it is the frame that belongs in the middle of the screen, or of the
        game's window where the window manager attaches boxes to their
        window. The game learns the frame from the window manager's
        _NET_FRAME_EXTENTS and may place the box once more: its place is
        judged once it has come to rest."""
        if self.wm.attaches_boxes:
            x, y, width, height = self.rect(self.main)
            aim, on = (x + width / 2, y + height / 2), "the game's window"
        else:
            aim, on = (self.screen[0] / 2, self.screen[1] / 2), "the screen"

        def offset():
            frame = self.x.frame_rect(box)
            if frame is None:
                return None
            x, y, width, height = frame
            return (x + width / 2 - aim[0], y + height / 2 - aim[1])

        def centred():
            off = offset()
            return off is not None and abs(off[0]) <= CENTRE_SLACK and abs(off[1]) <= CENTRE_SLACK
        came(f"{what} centred", centred, SETTLING, self.watched)
        self.report.check(f"{what}: frame centred on {on}", centred(),
                          f"_NET_FRAME_EXTENTS (left, right, top, bottom)={self.x.frame_extents(box)}, "
                          f"frame {self.x.frame_rect(box)} (x, y, width, height), centre of {on} {aim}, frame "
                          f"centre off by {offset()}; client {self.x.geometry(box)}")

    def check_titles(self, window, what, expected):
        names = (self.x.text(window, "WM_NAME"), self.x.text(window, "_NET_WM_NAME"))
        self.report.check(f"{what}: WM_NAME and _NET_WM_NAME are exactly {expected!r}",
                          names == (expected, expected), f"WM_NAME={names[0]!r}, _NET_WM_NAME={names[1]!r}")
        return names

    def check_transient(self, window, what):
        parents = self.x.transient_for(window)
        self.report.check(f"{what}: transient for the main window", parents == [self.main],
                          f"WM_TRANSIENT_FOR={[hex(p) for p in parents]}, main window {self.main:#x}")

    def open_about(self):
        """The About window "?" brings up, checked for what it says of
        itself to every window manager: its title, a utility window, the
        game's own."""
        known = set(self.x.clients())
        self.click(game.ABOUT_BUTTON)
        about = self.new_window(known, "the About window")
        self.check_titles(about, "About window", game.ABOUT_TITLE)
        types = self.x.window_types(about)
        self.report.check("About window: a utility window", types[:1] == ["_NET_WM_WINDOW_TYPE_UTILITY"],
                          f"_NET_WM_WINDOW_TYPE={types}")
        self.check_transient(about, "About window")
        return about

    def quit(self):
        """"x" ends the game, with status 0."""
        self.click(game.CLOSE_BUTTON)
        try:
            status = self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            status = None
        self.report.check("\"x\" ends the game with status 0", status == 0, f"exit status {status}")

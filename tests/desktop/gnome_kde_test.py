#!/usr/bin/env python3
"""The real game under the window managers most desktops run: GNOME's mutter
and KDE's KWin.

    gnome_kde_test.py mutter GAME_BINARY [--screenshot PNG]
    gnome_kde_test.py kwin GAME_BINARY [--screenshot PNG]

mutter runs as GNOME runs it, a Wayland compositor (headless here, with one
1280 x 1024 virtual monitor), and the game comes up on its XWayland, with the
X display and the Xauthority file mutter hands to the programs it starts.
KWin runs as Plasma's X11 session runs it, kwin_x11 on an X server (Xvfb),
with the Breeze window decoration; kwin_wayland needs file capabilities a
container does not give.

Either way the test has its own session bus, runtime folder and home, and
checks what the player meets: the main window in its fixed place, frameless;
a message box centred on the screen, frame and title bar included, closed by
Enter with the focus back on the game; the About window a utility window
transient for the game's; and "x" ending the game with status 0. Every check
prints the values it read; the window manager's version comes first. With
--screenshot, the screen with the box up is kept as a PNG.

Debian's own Python, for python3-xlib and python3-pyatspi; needs
dbus-daemon, and mutter or kwin-x11 with Xvfb. Exits with 77 when the window
manager is not installed."""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

from support import game, processes, screenshot, x11
from support.accessibility import GameTree
from support.desktop import Desktop, Failure
from support.report import Report

# Within this many pixels of the screen's centre counts as centred: a box of
# odd size cannot sit closer than half a pixel.
CENTRE_SLACK = 2
WAYLAND_SOCKET = "velmora-test"


def version(args, env=None):
    done = subprocess.run(args, env=env, capture_output=True, text=True, timeout=20, check=False)
    lines = [line for line in done.stdout.splitlines() if line.strip()]
    return lines[-1].strip() if lines else f"unknown ({done.stderr.strip()[-200:]})"


class Mutter:
    name = "mutter"
    program = "mutter"
    window_manager = "Mutter"

    def start(self, desktop):
        print(f"window manager: {version(['mutter', '--version'])}", flush=True)
        desktop.start_bus()
        # mutter starts the command after its own arguments once its X
        # display is up, with DISPLAY and XAUTHORITY set for it: the command
        # writes them down and waits to be ended with mutter.
        found = desktop.path("mutter-display")
        report = 'printf "%s\\n%s\\n" "$DISPLAY" "$XAUTHORITY" >"$0.new" && mv "$0.new" "$0" && exec sleep 3600'
        desktop.spawn("mutter", ["mutter", "--wayland", "--headless", "--virtual-monitor",
                                 f"{game.SCREEN[0]}x{game.SCREEN[1]}", "--wayland-display", WAYLAND_SOCKET,
                                 "--", "/bin/sh", "-c", report, found])
        desktop.wait_for("mutter and its XWayland", lambda: os.path.exists(found), 30, ["mutter"])
        with open(found, encoding="utf-8") as f:
            display, xauthority = f.read().split()
        # As a GNOME session gives it to the programs it starts.
        desktop.env.update(DISPLAY=display, XAUTHORITY=xauthority, WAYLAND_DISPLAY=WAYLAND_SOCKET,
                           XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME")
        return display

    def game_environment(self, env):
        # A player's GNOME session names its Wayland display too: the game
        # must still choose XWayland.
        return dict(env)


class KWin:
    name = "kwin"
    program = "kwin_x11"
    window_manager = "KWin"

    def start(self, desktop):
        display = desktop.start_xvfb()
        desktop.start_bus()
        # KWin asks the bus for kglobalaccel, which the bus starts on demand
        # with the bus's own environment: without the display there it fails
        # again and again.
        done = subprocess.run(["dbus-update-activation-environment", "DISPLAY", "XDG_RUNTIME_DIR"],
                              env=desktop.env, capture_output=True, text=True, timeout=20, check=False)
        if done.returncode != 0:
            raise Failure(f"dbus-update-activation-environment failed: {done.stderr.strip()}")
        print(f"window manager: {version(['kwin_x11', '--version'], desktop.env)}", flush=True)
        desktop.env.update(XDG_SESSION_TYPE="x11", XDG_CURRENT_DESKTOP="KDE")
        # Without compositing: the same frames, places and focus, with Breeze
        # drawing its title bars into the frames' X windows, where a
        # screenshot finds them, and no OpenGL drawn in software on the
        # machine's cores.
        desktop.spawn("kwin", ["kwin_x11"], dict(desktop.env, KWIN_COMPOSE="N"))
        return display

    def game_environment(self, env):
        return game.x_environment(env)


DESKTOPS = {desktop.name: desktop for desktop in (Mutter(), KWin())}


class Run:
    def __init__(self, desktop, wm, binary, report):
        self.desktop, self.wm, self.report = desktop, wm, report
        self.display = wm.start(desktop)
        # This process reads the same display and bus as the game.
        for key in ("DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"):
            if key in desktop.env:
                os.environ[key] = desktop.env[key]
        self.x = x11.Display(self.display)
        running = desktop.wait_for(f"{wm.window_manager} to manage the screen", self.x.window_manager, 30,
                                   [wm.name])
        root = self.x.geometry(self.x.root.id)
        self.screen = (root["width"], root["height"])
        print(f"{running} manages {self.display}, a {self.screen[0]}x{self.screen[1]} screen", flush=True)
        game_env = dict(wm.game_environment(desktop.env), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.game = desktop.spawn("game", [binary], game_env)
        self.main = None
        self.tree = None

    def wait_for(self, what, probe, seconds=10.0):
        return self.desktop.wait_for(what, probe, seconds, ["game", self.wm.name])

    def click(self, point):
        """A click on the main window, `point` from its top left corner."""
        g = self.x.geometry(self.main)
        self.x.click(g["x"] + point[0], g["y"] + point[1])

    def new_window(self, known, what):
        """A client the window manager has just taken on and shows."""
        def probe():
            for window in self.x.clients():
                if window not in known and self.x.geometry(window)["viewable"]:
                    return window
            return None
        return self.wait_for(what, probe)

    # The steps, in playing order.

    def main_window(self):
        def probe():
            for window in self.x.clients():
                if self.x.text(window, "WM_NAME") == game.TITLE and self.x.geometry(window)["viewable"]:
                    return window
            return None
        self.main = self.wait_for("the main window", probe, 30)
        # The window manager may take the window on first and place it after.
        try:
            self.wait_for("the main window in its place", lambda: self.place(self.main) == game.MAIN_PLACE
                          + game.MAIN_SIZE, 5)
        except Failure:
            pass
        self.report.check("main window at (220, 114), 645 x 585", self.place(self.main) == game.MAIN_PLACE
                          + game.MAIN_SIZE, f"{self.x.geometry(self.main)}")
        flags, _, decorations = self.x.motif_hints(self.main)
        extents = self.x.frame_extents(self.main)
        # No frame: the window asks for none, and the window manager says it
        # drew none (mutter says nothing at all of an undecorated window).
        frameless = flags & x11.MWM_HINTS_DECORATIONS and decorations == 0 and extents in (None, (0, 0, 0, 0))
        self.report.check("main window frameless", bool(frameless),
                          f"_MOTIF_WM_HINTS flags={flags:#x} decorations={decorations:#x}, "
                          f"_NET_FRAME_EXTENTS={extents}")

    def start_game(self):
        self.click(game.START)
        self.tree = GameTree(seconds=15, fail=Failure, interval=0.05)
        self.wait_for("the game screen", lambda: self.tree.display("Kredity"))

    def place(self, window):
        g = self.x.geometry(window)
        return g["x"], g["y"], g["width"], g["height"]

    def message_box(self, screenshot_path):
        known = set(self.x.clients())
        self.click(game.EARTH)
        box = self.new_window(known, "the box after \"Země\" on Earth")
        # The frame comes with the window manager's word on it.
        self.wait_for("the box's frame", lambda: self.x.frame_extents(box))
        names = (self.x.text(box, "WM_NAME"), self.x.text(box, "_NET_WM_NAME"))
        self.report.check(f"box: titled {game.TITLE!r}", names == (game.TITLE, game.TITLE),
                          f"WM_NAME={names[0]!r}, _NET_WM_NAME={names[1]!r}")
        # Told, not checked: a window manager may tell windows of the same
        # name apart in their title bars.
        print(f"box: title bar caption {self.x.text(box, '_NET_WM_VISIBLE_NAME') or names[1]!r}", flush=True)
        parents = self.x.transient_for(box)
        self.report.check("box: transient for the main window", parents == [self.main],
                          f"WM_TRANSIENT_FOR={[hex(p) for p in parents]}, main window {self.main:#x}")
        try:
            labels = self.wait_for("the box's text over AT-SPI", lambda: self.tree.fresh().box_labels())
        except Failure:
            labels = self.tree.box_labels()
        self.report.check(f"box: says {game.ALREADY_HERE!r}", any(text == game.ALREADY_HERE for text, _ in labels),
                          f"labels {labels}")
        self.check_centred(box)
        if screenshot_path:
            self.save_screenshot(screenshot_path, [self.main, box])
        self.x.key("Return")
        try:
            self.wait_for("the box to close on Enter", lambda: box not in self.x.clients(), 5)
            closed = True
        except Failure:
            closed = False
        self.report.check("box: Enter closes it", closed, f"clients {[hex(w) for w in self.x.clients()]}")
        if not closed:
            raise Failure("a box that stays blocks the game")
        try:
            self.wait_for("the focus back on the main window",
                          lambda: self.x.focus() == self.main and self.x.active() == self.main, 3)
            back = True
        except Failure:
            back = False
        self.report.check("box: focus back on the main window after it", back,
                          f"X focus {self.x.focus()}, _NET_ACTIVE_WINDOW {self.x.active()}, main window {self.main}")

    def check_centred(self, box):
        # The player sees the whole frame as the box, title bar included: it
        # is the frame that belongs in the middle of the screen. The game may
        # place the box once more when the window manager has framed it.
        aim = (self.screen[0] / 2, self.screen[1] / 2)

        def offset():
            frame = self.x.frame_rect(box)
            if frame is None:
                return None
            x, y, width, height = frame
            return (x + width / 2 - aim[0], y + height / 2 - aim[1])

        def centred():
            off = offset()
            return off is not None and abs(off[0]) <= CENTRE_SLACK and abs(off[1]) <= CENTRE_SLACK
        try:
            self.wait_for("the box centred", centred, 2)
        except Failure:
            pass
        frame, off = self.x.frame_rect(box), offset()
        self.report.check("box: frame centred on the screen", centred(),
                          f"_NET_FRAME_EXTENTS (left, right, top, bottom)={self.x.frame_extents(box)}, "
                          f"frame {frame} (x, y, width, height), screen centre {aim}, frame centre off by {off}; "
                          f"client {self.x.geometry(box)}")

    def about_window(self):
        known = set(self.x.clients())
        self.click(game.ABOUT_BUTTON)
        about = self.new_window(known, "the About window")
        name = self.x.text(about, "WM_NAME")
        self.report.check(f"About window: titled {game.ABOUT_TITLE!r}", name == game.ABOUT_TITLE,
                          f"WM_NAME={name!r}")
        types = self.x.window_types(about)
        self.report.check("About window: a utility window", types[:1] == ["_NET_WM_WINDOW_TYPE_UTILITY"],
                          f"_NET_WM_WINDOW_TYPE={types}")
        parents = self.x.transient_for(about)
        self.report.check("About window: transient for the main window", parents == [self.main],
                          f"WM_TRANSIENT_FOR={[hex(p) for p in parents]}, main window {self.main:#x}")
        print(f"About window: frame {self.x.frame_rect(about)}, _NET_FRAME_EXTENTS={self.x.frame_extents(about)}",
              flush=True)
        # Closed the way the window manager's close button does it.
        self.x.close_window(about)
        self.wait_for("the About window to close", lambda: about not in self.x.clients(), 5)

    def quit(self):
        self.click(game.CLOSE_BUTTON)
        try:
            status = self.game.wait(timeout=10)
        except subprocess.TimeoutExpired:
            status = None
        self.report.check("\"x\" ends the game with status 0", status == 0, f"exit status {status}")

    def save_screenshot(self, path, windows):
        """The screen as the player sees it, from each window's own pixels
        with the frame the window manager drew, bottom to top, on black.
        (XWayland has no picture of its root window, the compositor owns the
        screen; Xvfb's is stale under a window manager that redirects.)"""
        layers = [self.x.picture(self.x.top_level(window)) for window in windows]
        screenshot.save_png(path, self.screen, [layer for layer in layers if layer is not None])
        print(f"screenshot kept in {path}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("desktop", choices=sorted(DESKTOPS))
    parser.add_argument("binary")
    parser.add_argument("--screenshot", help="keep a PNG of the screen with the box up")
    args = parser.parse_args()
    wm = DESKTOPS[args.desktop]
    if not shutil.which(wm.program):
        print(f"skipped: {wm.program} is not installed")
        sys.exit(processes.SKIPPED)

    processes.give_up_in_time(Failure)

    started = time.monotonic()
    report = Report()
    desktop = Desktop(f"velmora-{wm.name}-", fail=Failure)
    try:
        run = Run(desktop, wm, os.path.abspath(args.binary), report)
        run.main_window()
        run.start_game()
        run.message_box(args.screenshot)
        run.about_window()
        run.quit()
    except Failure as failure:
        report.check("the steps could go on", False, str(failure))
    finally:
        signal.alarm(0)
        if report.failed:
            for name in ("game", wm.name):
                print(f"--- {name} log ---\n{desktop.tail(name)}")
        desktop.close()
    print(f"{time.monotonic() - started:.1f} s")
    if report.failed:
        sys.exit("failed:\n  " + "\n  ".join(report.failed))


if __name__ == "__main__":
    main()

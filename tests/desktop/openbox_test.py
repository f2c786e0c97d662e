#!/usr/bin/env python3
"""The real game under a real window manager: openbox on a private Xvfb.

Reads what the window manager is told and what it makes of it -- X
properties, frame geometry, the title bar openbox builds -- and, for the
message boxes' text, what a screen reader sees over AT-SPI. Checks the main
window, a short message box, a long event box, the error box, the About
window, and minimising and restoring the game. Then, each on a desktop of its
own, the main window on screens it does not fit at its own place (a laptop's
at 125 %, with and without a panel; a netbook's, with the About window too)
and on one it fits: whole on the screen, moved no further than that takes.
Every check is reported with the values read; the test fails when any of
them failed.

    openbox_test.py GAME_BINARY [--pictures DIR]

With --pictures, a PNG of each of those screens is kept in DIR.

Debian's own Python, where python3-xlib, python3-pyatspi and gi live; needs
Xvfb, dbus-daemon and openbox.
"""
import argparse
import gc
import math
import os
import sys
import time

import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoFT2", "1.0")
gi.require_version("PangoXft", "1.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import GdkX11, Pango, PangoFT2, PangoXft  # noqa: E402

from support import x11  # noqa: E402
from support.accessibility import TEXT  # noqa: E402
from support.desktop import Desktop, Failure  # noqa: E402
from support.driver import Driver, main_window  # noqa: E402
from support.processes import came, wait_for  # noqa: E402
from support.window_managers import Openbox  # noqa: E402
from support.game import (ABOUT_BUTTON, ABOUT_TITLE, ALREADY_HERE, BUY_FOOD, EARTH,  # noqa: E402
                          MAIN_PLACE, MAIN_SIZE, MINIMISE_BUTTON, NOT_A_NUMBER as ERROR_TEXT, OSTVAR,
                          QUANTITY_FOOD, SCREEN, TAVREN, TITLE, TRAVEL_COLUMN, x_environment)
from support.report import Report  # noqa: E402
from support.screenshot import save_png  # noqa: E402

# The About window's place is that of its frame, title bar included.
ABOUT_FRAME_PLACE = (306, 117)
ABOUT_SIZE = (313, 434)
# Openbox as Debian sets it up for a new user (its /etc/xdg/openbox/rc.xml,
# support.window_managers.Openbox): the Clearlooks theme, title bars laid out
# icon, label, iconify, maximise, close, window titles in sans 8 bold. A
# panel's margin along the screen's bottom edge, as LXDE's lxpanel keeps,
# shrinks the screen's available area (_NET_WORKAREA).
TITLE_FONT = ("sans", 8, 700)

# Around the window in the pictures kept of the screens it is fitted to.
SCREEN_GREY = (96, 96, 96)

# Screens, in X's pixels, and the scale the game runs at on each: where the
# main window does not fit at its own place (a 1366 x 768 laptop at 125 % is
# 1093 x 614 in the game's pixels; its panel takes more), and where it fits.
FIT_SCREENS = (
    ("laptop at 125 %", (1366, 768), 1.25, 0),
    ("laptop at 125 % with a 32 px panel along the bottom", (1366, 768), 1.25, 32),
    ("1920 x 1080 at 125 %", (1920, 1080), 1.25, 0),
)
# A netbook's 1024 x 600 at 125 % (819 x 480) is too low for either window
# and too narrow for the main one at its place: the About window is checked
# there too.
NETBOOK = ("netbook at 125 %", (1024, 600), 1.25, 0)

# The text of the boxes is in Qt's default font on a desktop without a
# platform theme: "Sans Serif" at 9 points, at the 96 dpi Qt assumes on X.
MESSAGE_FONT = "Sans Serif 9"
QT_DPI = 96.0
# How long a step waits for what it asked for, unless it says: a wait that
# runs out fails its step, and the steps after it still run.
STEP = 5.0


# --- Text as pango lays it out ------------------------------------------------

class Fonts:
    """Openbox measures and ellipsizes a title with pango, through Xft on its
    display; this does the same on the same display, so the fonts, hinting and
    resolution are the ones openbox got."""

    def __init__(self, display):
        # Xft's font map wants Xlib's display, which GDK opens and hands out.
        self.display = GdkX11.X11Display.open(display)
        if self.display is None:
            raise Failure(f"cannot open display {display}")
        self.xft = PangoXft.get_font_map(self.display.get_xdisplay(), 0)

    def title_width(self, text):
        """The caption's logical width in pixels, unrounded, as openbox's
        title font lays it out on one line."""
        family, points, weight = TITLE_FONT
        font = Pango.FontDescription()
        font.set_family(family)
        font.set_weight(weight)
        font.set_size(points * Pango.SCALE)
        layout = Pango.Layout.new(Pango.FontMap.create_context(self.xft))
        layout.set_font_description(font)
        layout.set_single_paragraph_mode(True)
        layout.set_text(text, -1)
        return layout.get_extents()[1].width / Pango.SCALE

    @staticmethod
    def message_line_height():
        """One line of the boxes' text in pixels, at Qt's resolution."""
        font_map = PangoFT2.FontMap.new()
        font_map.set_resolution(QT_DPI, QT_DPI)
        metrics = Pango.FontMap.create_context(font_map).get_metrics(
            Pango.FontDescription.from_string(MESSAGE_FONT), None)
        return (metrics.get_ascent() + metrics.get_descent()) / Pango.SCALE

    def close(self):
        # Every reference to the display gone before its X server goes:
        # GDK ends the program when a display it still holds breaks.
        PangoXft.shutdown_display(self.display.get_xdisplay(), 0)
        self.xft = None
        self.display.close()
        self.display = None
        gc.collect()


# --- The desktop ---------------------------------------------------------------

def title_bar(x, window):
    """The viewable parts of the title bar openbox built for the window, as
    (window, geometry): the client's parent is its frame, and the frame's
    child with the most children is the title bar holding the icon, the
    label and the buttons, each an X window of its own."""
    frame, _ = x.relatives(window)
    if frame is None:
        return []
    _, parts = x.relatives(frame)
    if not parts:
        return []
    title = max(parts, key=lambda part: len(x.relatives(part)[1]))
    shown = []
    for part in x.relatives(title)[1]:
        g = x.geometry(part)
        if g["viewable"]:
            shown.append((part, g))
    return shown


# --- The checks -----------------------------------------------------------------

class Run(Driver):
    """The game under openbox; `fonts` and `tree` are set once it is up."""

    def __init__(self, desktop, report):
        super().__init__(desktop, Openbox(), report)
        self.fonts = self.tree = None
        self.line = None

    def measure(self, fonts):
        self.fonts = fonts
        self.line = fonts.message_line_height()
        print(f"one line of a box's text: {self.line:.1f} px; caption in openbox's title font: "
              f"{fonts.title_width(TITLE):.1f} px", flush=True)

    def check_close_only(self, window, what):
        flags, functions, decorations = self.x.motif_hints(window)
        asks = (flags & x11.MWM_HINTS_FUNCTIONS and not functions & x11.MWM_FUNC_ALL
                and functions & x11.MWM_FUNC_CLOSE and not functions & (x11.MWM_FUNC_MINIMIZE | x11.MWM_FUNC_MAXIMIZE)
                and not (flags & x11.MWM_HINTS_DECORATIONS
                         and decorations & (x11.MWM_DECOR_ALL | x11.MWM_DECOR_MINIMIZE | x11.MWM_DECOR_MAXIMIZE)))
        self.report.check(f"{what}: _MOTIF_WM_HINTS ask for close, no minimise, no maximise", bool(asks),
                          f"flags={flags:#x} functions={functions:#x} decorations={decorations:#x}")
        smallest, largest = self.x.normal_hints(window)
        self.report.check(f"{what}: WM_NORMAL_HINTS fix the size (no resize)",
                          smallest is not None and smallest == largest, f"min={smallest} max={largest}")
        # Openbox offers minimising to every dialog and utility window whatever
        # the hints say, and draws its button; that is its choice, not the
        # game's, so only maximising, resizing and closing are held against it.
        allowed = self.x.atoms(window, "_NET_WM_ALLOWED_ACTIONS")
        wrong = [a for a in allowed if a.startswith("_NET_WM_ACTION_MAXIMIZE") or a == "_NET_WM_ACTION_RESIZE"]
        self.report.check(f"{what}: openbox allows closing, no maximising, no resizing",
                          "_NET_WM_ACTION_CLOSE" in allowed and not wrong, f"_NET_WM_ALLOWED_ACTIONS={allowed}")

    def check_caption(self, window, what, caption):
        # Openbox draws the title in the title bar's label window, 2 px in from
        # each side (Clearlooks' label has no bevel or border), and shortens it
        # with an ellipsis as soon as the text's logical width in its title
        # font exceeds that. So the caption shows whole exactly when the label
        # is at least the caption's width + 4 px wide.
        parts = title_bar(self.x, window)
        text = self.fonts.title_width(caption)
        if not parts:
            self.report.check(f"{what}: caption {caption!r} not shortened", False, "no title bar found")
            return
        _, label = max(parts, key=lambda part: part[1]["width"])
        needed = text + 4
        client = self.x.geometry(window)["width"]
        self.report.check(f"{what}: caption {caption!r} not shortened", label["width"] >= needed,
                          f"title label {label['width']} px, caption needs {needed:.1f} px "
                          f"(client {client} px wide; it would need {client + max(0, math.ceil(needed) - label['width'])})")

    def check_above(self, window, what):
        order = self.x.stacking()
        self.report.check(f"{what}: above the main window",
                          window in order and self.main in order and order.index(window) > order.index(self.main),
                          f"_NET_CLIENT_LIST_STACKING={[hex(w) for w in order]}")

    def box_label(self, what, expected=None):
        """The box's message and its height, once the screen reader has it."""
        def probe():
            labels = self.tree.box_labels()
            if expected is not None:
                labels = [label for label in labels if label[0] == expected]
            return max(labels, key=lambda label: len(label[0])) if labels else None
        try:
            return wait_for(f"the text of {what} over AT-SPI", probe, STEP, self.watched)
        except Failure:
            self.report.check(f"{what}: its text reaches the screen reader", False,
                              f"labels seen: {self.tree.box_labels()}")
            return None

    def check_box(self, box, what, expected=None, one_line=True):
        print(f"{what}: window {box:#x}", flush=True)
        self.check_titles(box, what, TITLE)
        self.check_close_only(box, what)
        self.check_transient(box, what)
        self.check_centred(box, what)
        self.check_above(box, what)
        self.check_caption(box, what, TITLE)
        label = self.box_label(what, expected)
        if label is not None and one_line:
            # A second line would double the text's height: the label may be
            # somewhat taller than one line (Qt 6.8 gives the error box's
            # label a share of the icon's height beside it), never two.
            self.report.check(f"{what}: message on a single line", label[1] < 2 * self.line,
                              f"{label[0]!r}: label {label[1]} px high, one line is {self.line:.1f} px")
        if label is not None and not one_line:
            # Too long for one line: it takes half the screen's width, which
            # holds the longest event in three lines.
            width = self.x.geometry(box)["width"]
            self.report.check(f"{what}: wraps at half the screen's width, in three lines at most",
                              width == SCREEN[0] // 2 and label[1] < 3.5 * self.line,
                              f"box {width} px wide on a {SCREEN[0]} px screen; label {label[1]} px high, "
                              f"one line is {self.line:.1f} px")
        return label

    # The steps, in playing order.

    def main_window(self):
        g = self.x.geometry(self.main)
        self.report.check("main window at (220, 114), 645 x 585",
                          (g["x"], g["y"], g["width"], g["height"]) == MAIN_PLACE + MAIN_SIZE, f"{g}")
        flags, _, decorations = self.x.motif_hints(self.main)
        extents = self.x.frame_extents(self.main)
        undecorated = extents == (0, 0, 0, 0) and flags & x11.MWM_HINTS_DECORATIONS and decorations == 0
        self.report.check("main window undecorated", bool(undecorated),
                          f"_NET_FRAME_EXTENTS={extents}, _MOTIF_WM_HINTS flags={flags:#x} "
                          f"decorations={decorations:#x}")
        self.check_titles(self.main, "main window", TITLE)
        # Set once the title is on the screen, drawn from its SVG at each size.
        icons = wait_for("the window icon", lambda: self.x.icons(self.main), STEP, self.watched)
        self.report.check("window icon at 16, 32, 64 and 128 px, each drawn",
                          sorted(size for size, _ in icons) == [(16, 16), (32, 32), (64, 64), (128, 128)]
                          and all(opaque > w * h // 4 for (w, h), opaque in icons), f"{icons}")
        self.click((MAIN_SIZE[0] // 2, MAIN_SIZE[1] // 2))
        wait_for("the game screen", lambda: self.tree.display("Kredity"), STEP, self.watched)

    def short_box(self):
        box = self.open_box(EARTH, "the box after \"Země\" on Earth")
        self.check_box(box, "short box", ALREADY_HERE)
        self.close_box(box, "short box")

    def error_box(self):
        self.click(QUANTITY_FOOD)
        # Typed once the box has the cursor, as a player would: keys that
        # come before the click is through are not the box's.
        quantity = self.tree.controls()[(TEXT, "Počet: Potraviny")]
        wait_for("the food's quantity box to take the focus",
                 lambda: quantity.getState().contains(self.tree.atspi.STATE_FOCUSED), STEP, self.watched)
        self.x.key("ctrl+a")
        self.x.type("abc")
        box = self.open_box(BUY_FOOD, "the error box after buying 'abc'")
        self.check_box(box, "error box", ERROR_TEXT)
        self.close_box(box, "error box")

    def long_event_box(self):
        # Travel back and forth until the journey brings an event to tell of;
        # three days in four do. Nothing bought, so nothing can end the game
        # this soon.
        for trip in range(12):
            day = self.tree.display("Počet dní")
            known = set(self.x.clients())
            self.click(TAVREN if trip % 2 == 0 else OSTVAR)

            def probe():
                for window in self.x.clients():
                    if window not in known and self.x.geometry(window)["viewable"] and self.x.frame_extents(window):
                        return window
                return self.tree.display("Počet dní") != day and "quiet day"
            found = wait_for("a box or the next day", probe, STEP, self.watched)
            if found == "quiet day":
                continue
            label = self.box_label("an event box")
            if label is not None and len(label[0]) > 100:
                self.check_box(found, "long event box", label[0], one_line=False)
                self.close_box(found, "long event box")
                return
            self.close_box(found, "event box")
        self.report.check("a long event box within 12 trips", False, "none came")

    def about_window(self):
        about = self.open_about()
        what = "About window"
        print(f"{what}: window {about:#x}", flush=True)
        self.check_close_only(about, what)
        frame, g = self.x.frame_rect(about), self.x.geometry(about)
        self.report.check(f"{what}: frame at (306, 117), client 313 x 434",
                          frame is not None and frame[:2] == ABOUT_FRAME_PLACE
                          and (g["width"], g["height"]) == ABOUT_SIZE,
                          f"frame {frame}, client {g}, _NET_FRAME_EXTENTS={self.x.frame_extents(about)}")
        self.check_caption(about, what, ABOUT_TITLE)
        # Closed with its title bar's close button, the rightmost button there.
        buttons = [g for _, g in title_bar(self.x, about) if g["width"] == g["height"]]
        if buttons:
            close = max(buttons, key=lambda b: b["x"])
            self.x.click(close["x"] + close["width"] // 2, close["y"] + close["height"] // 2)
        ok = bool(came("the About window to go", lambda: about not in self.x.clients(), STEP, self.watched))
        self.report.check(f"{what}: its close button closes it", ok, f"title bar buttons {buttons}")

    def minimise_and_restore(self):
        self.click(MINIMISE_BUTTON)
        ok = bool(came("the main window iconified", lambda: self.x.wm_state(self.main) == "Iconic", STEP,
                       self.watched))
        self.report.check("\"_\" iconifies the main window", ok,
                          f"WM_STATE {self.x.wm_state(self.main)}, "
                          f"_NET_WM_STATE={self.x.atoms(self.main, '_NET_WM_STATE')}")
        # Restored as a taskbar does it, its entry for the game clicked.
        self.x.activate(self.main)
        ok = bool(came("the main window restored",
                       lambda: self.x.wm_state(self.main) == "Normal" and self.x.geometry(self.main)["viewable"],
                       STEP, self.watched))
        g = self.x.geometry(self.main)
        self.report.check("restored by the taskbar's _NET_ACTIVE_WINDOW, in its place", ok and (g["x"], g["y"]) == MAIN_PLACE,
                          f"WM_STATE {self.x.wm_state(self.main)}, {g}")
        box = self.open_box(EARTH, "the box after \"Země\" once restored")
        label = self.box_label("the box after restoring", ALREADY_HERE)
        self.report.check("played on after restoring: \"Země\" brings its box", label is not None, f"{label}")
        self.close_box(box, "box after restoring")


def placed_as_it_fits(rect, own, area, slack):
    """Whether a window at `rect` (x, y, width, height), whose own place is
    `own`, sits on the available `area` as the game means it to: along each
    side at its own place where it fits there, else against the area's far
    edge and no further, and where it is larger than the area, its near
    edge on the area's. Each place within `slack` pixels, but a window
    that fits the area wholly within it."""
    for start, length, first, room, wanted in ((rect[0], rect[2], area[0], area[2], own[0]),
                                               (rect[1], rect[3], area[1], area[3], own[1])):
        if length > room:
            if abs(start - first) > slack:
                return False
        elif start < first or start + length > first + room:
            return False
        elif wanted + length <= first + room + slack:
            if abs(start - wanted) > slack:
                return False
        elif abs(start + length - (first + room)) > slack:
            return False
    return True


def fits_on_screen(binary, report, what, size, scale, panel, about, pictures=None):
    """The game at `scale` on a screen of `size` with openbox keeping
    `panel` pixels for a panel: its main window, and with `about` the About
    window too, on the screen's available area as the game means it to."""
    with Desktop("velmora-fit-", fail=Failure) as desktop:
        try:
            display = desktop.start_xvfb(size)
            Openbox(panel).run(desktop)
            x = x11.Display(display)
            watched = [desktop.spawn("game", [binary], x_environment(desktop.env, QT_SCALE_FACTOR=str(scale))),
                       desktop.find("openbox")]

            def wait(what_for, probe, seconds=10):
                return wait_for(what_for, probe, seconds, watched)
            main = wait("the main window", lambda: main_window(x), 15)
            g = x.geometry(main)
            area = x.numbers(None, "_NET_WORKAREA")[:4]
            # Qt rounds a place and a size to X's pixels at a scale between:
            # a place may be one of them off.
            slack = 1
            screen = f"screen {size[0]}x{size[1]}, available {area[2]}x{area[3]} at ({area[0]}, {area[1]})"

            def check(window, rect, own):
                where = f"{window} {rect[2]}x{rect[3]} at ({rect[0]}, {rect[1]}), its own place {own}; {screen}"
                print(f"{what}: {where}", flush=True)
                report.check(f"{what}: the {window} on the screen, at its own place along each side or moved "
                             f"no further than it must", placed_as_it_fits(rect, own, area, slack), where)
            check("main window", (g["x"], g["y"], g["width"], g["height"]),
                  tuple(round(c * scale) for c in MAIN_PLACE))
            name = os.path.join(pictures or "", f"fit_{size[0]}x{size[1]}_{scale:g}_panel{panel}")

            def lit(left, top, width, height, share, step=1):
                """A picture of the window once more than `share` of that
                part of it is lit. X gives no pixels of a window beyond the
                screen's edge: the screen's are read then."""
                whole = (g["x"] >= 0 and g["y"] >= 0 and g["x"] + g["width"] <= size[0]
                         and g["y"] + g["height"] <= size[1])
                shot = x.picture(main if whole else x.root.id)
                if shot is None:
                    return None
                width, height = min(width, size[0] - g["x"] - left), min(height, size[1] - g["y"] - top)
                share_lit = shot.lit_share(g["x"] - shot.x + left, g["y"] - shot.y + top, width, height, step)
                return shot if share_lit > share else None

            if not (pictures or about):
                x.close()
                return
            # The window as drawn, on a grey screen where its edges show.
            title = wait("the title drawn", lambda: lit(0, 0, g["width"], g["height"], 0.02, step=5))
            if pictures:
                save_png(f"{name}_title.png", size, [title], background=SCREEN_GREY)
            # The game screen, whose bottom row is what a player missed.
            x.click(g["x"] + g["width"] // 2, g["y"] + g["height"] // 2)
            column = [round(c * scale) for c in TRAVEL_COLUMN]
            shot = wait("the game screen", lambda: lit(*column, 0.5))
            if pictures:
                save_png(f"{name}_game.png", size, [shot], background=SCREEN_GREY)
            if about:
                known = set(x.clients())
                x.click(g["x"] + round(ABOUT_BUTTON[0] * scale), g["y"] + round(ABOUT_BUTTON[1] * scale))
                window = wait("the About window", lambda: next(
                    (w for w in x.clients() if w not in known and x.geometry(w)["viewable"] and x.frame_extents(w)),
                    None))
                own = tuple(round(c * scale) for c in ABOUT_FRAME_PLACE)
                # The game moves it once it knows the frame openbox put around it.
                came("the About window in place", lambda: placed_as_it_fits(x.frame_rect(window), own, area, slack),
                     5, watched)
                check("About window, frame and all", x.frame_rect(window), own)
                if pictures:
                    save_png(f"{name}_about.png", size, [x.picture(x.root.id)])
            x.close()
        except Failure as stuck:
            report.check(f"{what}: the desktop and the game come up", False, str(stuck))
            for name in ("game", "openbox"):
                print(f"--- {name} log ---\n{desktop.tail(name)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--pictures", help="keep PNGs of the screens the window is fitted to here")
    args = parser.parse_args()
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)
    started = time.monotonic()
    report = Report()
    fonts = None
    with Desktop("velmora-openbox-", fail=Failure) as desktop:
        try:
            steps = Run(desktop, report)
            steps.launch(args.binary)
            fonts = Fonts(desktop.env["DISPLAY"])
            steps.measure(fonts)
            from support.accessibility import GameTree
            steps.tree = GameTree(seconds=15, fail=Failure, interval=0.05)
            steps.main_window()
            # Travelling comes last: the other steps count on the player being on Earth.
            for step in (steps.short_box, steps.error_box, steps.about_window, steps.minimise_and_restore,
                         steps.long_event_box):
                try:
                    step()
                except Failure as stuck:
                    report.check(step.__name__.replace("_", " "), False, str(stuck))
            steps.quit()
        except Failure as stuck:
            report.check("the desktop and the game come up", False, str(stuck))
        finally:
            if fonts is not None:
                fonts.close()
            if report.failed:
                for name in ("game", "openbox"):
                    print(f"--- {name} log ---\n{desktop.tail(name)}")
    for what, size, scale, panel in FIT_SCREENS:
        fits_on_screen(args.binary, report, what, size, scale, panel, False, args.pictures)
    fits_on_screen(args.binary, report, *NETBOOK, True, args.pictures)
    print(f"{time.monotonic() - started:.1f} s")
    if report.failed:
        sys.exit("failed:\n  " + "\n  ".join(report.failed))


if __name__ == "__main__":
    main()

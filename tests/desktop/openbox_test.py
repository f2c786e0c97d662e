#!/usr/bin/env python3
"""The real game under a real window manager: openbox on a private Xvfb.

Reads what the window manager is told and what it makes of it -- X
properties, frame geometry, the title bar openbox builds -- and, for the
message boxes' text, what a screen reader sees over AT-SPI. Checks the main
window, a short message box, a long event box, the error box, the About
window, and minimising and restoring the game. Every check is reported with
the values read; the test fails when any of them failed.

    dbus-run-session -- /usr/bin/python3 openbox_test.py GAME_BINARY

Debian's own Python, where python3-pyatspi lives; needs Xvfb, openbox,
x11-utils (xprop, xwininfo) and xdotool.
"""
import ctypes
import math
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import game_process  # noqa: E402
from accessibility_tree import walk  # noqa: E402

TITLE = "Velmora - Zorbex Radare"
ABOUT_TITLE = "O Programu"
SCREEN = (1280, 1024)
MAIN_PLACE = (220, 114)
MAIN_SIZE = (645, 585)
# The About window's place is that of its frame, title bar included.
ABOUT_FRAME_PLACE = (306, 117)
ABOUT_SIZE = (313, 434)
# Window-relative points to click: the middle of each control.
EARTH = (68, 76)
TAVREN = (68, 108)
OSTVAR = (68, 140)
ABOUT_BUTTON = (592, 16)
MINIMISE_BUTTON = (608, 16)
CLOSE_BUTTON = (624, 16)
QUANTITY_FOOD = (408, 354)
BUY_FOOD = (268, 356)
ERROR_TEXT = "'abc' is not a valid integer value."
ALREADY_HERE = "Právě jste na Zemi !"
# Within this many pixels of the screen's centre counts as centred: a box of
# odd size cannot sit closer than half a pixel.
CENTRE_SLACK = 2

# Openbox as Debian sets it up for a new user (its /etc/xdg/openbox/rc.xml):
# the Clearlooks theme, title bars laid out icon, label, iconify, maximise,
# close, window titles in sans 8 bold. Iconifying is not animated, so the
# window state changes at once.
TITLE_FONT = ("sans", 8, 700)
RC_XML = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme>
    <name>Clearlooks</name>
    <titleLayout>NLIMC</titleLayout>
    <keepBorder>yes</keepBorder>
    <animateIconify>no</animateIconify>
    <font place="ActiveWindow"><name>{0}</name><size>{1}</size><weight>bold</weight><slant>normal</slant></font>
    <font place="InactiveWindow"><name>{0}</name><size>{1}</size><weight>bold</weight><slant>normal</slant></font>
  </theme>
  <desktops><number>1</number></desktops>
</openbox_config>
""".format(TITLE_FONT[0], TITLE_FONT[1])

# The text of the boxes is in Qt's default font on a desktop without a
# platform theme: "Sans Serif" at 9 points, at the 96 dpi Qt assumes on X.
MESSAGE_FONT = b"Sans Serif 9"
QT_DPI = 96.0

# _MOTIF_WM_HINTS bits (flags, functions, decorations).
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 0x1, 0x2
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x1, 0x8, 0x10, 0x20
MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x1, 0x20, 0x40


class Stuck(Exception):
    """A step the rest of the run depends on did not happen."""


class Report:
    def __init__(self):
        self.failed = []

    def check(self, what, ok, seen):
        print(f"{'ok  ' if ok else 'FAIL'} {what}: {seen}", flush=True)
        if not ok:
            self.failed.append(what)
        return ok


def wait_for(what, probe, seconds=5.0):
    # A wait that runs out fails its step; the steps after it still run.
    return game_process.wait_for(what, probe, seconds, interval=0.05, fail=Stuck)


# --- X, through the usual command-line tools ---------------------------------

TOOL_ENV = dict(os.environ, LC_ALL="C.UTF-8")


def run(*args, seconds=10):
    try:
        return subprocess.run([str(a) for a in args], capture_output=True, text=True, timeout=seconds,
                              env=TOOL_ENV, check=False).stdout
    except subprocess.TimeoutExpired:
        return ""


def prop(window, name):
    """The value xprop prints for the property, or None when it is not set."""
    target = ["-root"] if window is None else ["-id", hex(window)]
    out = run("xprop", *target, "-notype", name)
    if not out.startswith(name) or "not found" in out.split("\n", 1)[0] or "no such atom" in out:
        return None
    return out[len(name):].lstrip(" =:").strip()


def text_prop(window, name):
    value = prop(window, name)
    if value is None or not value.startswith('"'):
        return value
    # xprop escapes quotes and backslashes, and may write other bytes in octal.
    raw = bytearray()
    chars = value[1:value.rindex('"')]
    i = 0
    while i < len(chars):
        if chars[i] == "\\" and i + 1 < len(chars):
            octal = re.match(r"[0-7]{3}", chars[i + 1:])
            if octal:
                raw.append(int(octal.group(0), 8))
                i += 4
                continue
            raw += chars[i + 1].encode()
            i += 2
            continue
        raw += chars[i].encode()
        i += 1
    return raw.decode("utf-8", "replace")


def numbers(value):
    return [int(n, 0) for n in re.findall(r"0x[0-9a-fA-F]+|\d+", value or "")]


def atoms(value):
    return [a.strip() for a in (value or "").split(",") if a.strip()]


def window_ids(value):
    return [int(h, 16) for h in re.findall(r"0x[0-9a-fA-F]+", value or "")]


def clients():
    return window_ids(prop(None, "_NET_CLIENT_LIST"))


def stacking():
    return window_ids(prop(None, "_NET_CLIENT_LIST_STACKING"))


def geometry(window):
    out = run("xwininfo", "-id", hex(window))

    def value(key):
        match = re.search(rf"{key}:\s+(-?\d+)", out)
        return int(match.group(1)) if match else None

    return {"x": value("Absolute upper-left X"), "y": value("Absolute upper-left Y"),
            "width": value("Width"), "height": value("Height"), "viewable": "IsViewable" in out}


def relatives(window):
    """(parent, children) of the window in the X tree."""
    out = run("xwininfo", "-children", "-id", hex(window))
    parent = re.search(r"Parent window id: (0x[0-9a-fA-F]+)", out)
    kids = re.findall(r"^\s+(0x[0-9a-fA-F]+)", out.split("children:", 1)[1], re.M) if "children:" in out else []
    return (int(parent.group(1), 16) if parent else None), [int(k, 16) for k in kids]


def wm_state(window):
    match = re.search(r"window state: (\w+)", prop(window, "WM_STATE") or "")
    return match.group(1) if match else None


def frame_extents(window):
    extents = numbers(prop(window, "_NET_FRAME_EXTENTS"))
    return tuple(extents) if len(extents) == 4 else None  # left, right, top, bottom


def frame_rect(window):
    g, extents = geometry(window), frame_extents(window)
    if extents is None or g["x"] is None:
        return None
    left, right, top, bottom = extents
    return (g["x"] - left, g["y"] - top, g["width"] + left + right, g["height"] + top + bottom)


def title_bar(window):
    """The viewable parts of the title bar openbox built for the window, as
    (window, geometry): the client's parent is its frame, and the frame's
    child with the most children is the title bar holding the icon, the
    label and the buttons, each an X window of its own."""
    frame, _ = relatives(window)
    if frame is None:
        return []
    _, parts = relatives(frame)
    if not parts:
        return []
    title = max(parts, key=lambda part: len(relatives(part)[1]))
    shown = []
    for part in relatives(title)[1]:
        g = geometry(part)
        if g["viewable"]:
            shown.append((part, g))
    return shown


def focus():
    out = run("xdotool", "getwindowfocus").strip()
    return int(out) if out.isdigit() else None


def active():
    ids = window_ids(prop(None, "_NET_ACTIVE_WINDOW"))
    return ids[0] if ids else None


def click(x, y):
    run("xdotool", "mousemove", "--sync", x, y, seconds=3)
    time.sleep(0.05)
    run("xdotool", "click", "1")


def normal_hints(window):
    value = prop(window, "WM_NORMAL_HINTS") or ""

    def size(kind):
        match = re.search(rf"program specified {kind} size: (\d+) by (\d+)", value)
        return (int(match.group(1)), int(match.group(2))) if match else None

    return size("minimum"), size("maximum")


# --- Text as pango lays it out ------------------------------------------------

class PangoRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int)]


class Pango:
    """Openbox measures and ellipsizes a title with pango, through Xft on its
    display; this does the same on the same display, so the fonts, hinting and
    resolution are the ones openbox got."""

    SCALE = 1024

    def __init__(self, display):
        p = ctypes.c_void_p
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.pango = ctypes.CDLL("libpango-1.0.so.0")
        xft = ctypes.CDLL("libpangoxft-1.0.so.0")
        self.ft2 = ctypes.CDLL("libpangoft2-1.0.so.0")
        signatures = {
            (self.x11, "XOpenDisplay"): (p, [ctypes.c_char_p]),
            (self.x11, "XCloseDisplay"): (ctypes.c_int, [p]),
            (xft, "pango_xft_get_context"): (p, [p, ctypes.c_int]),
            (self.ft2, "pango_ft2_font_map_new"): (p, []),
            (self.ft2, "pango_ft2_font_map_set_resolution"): (None, [p, ctypes.c_double, ctypes.c_double]),
            (self.pango, "pango_font_map_create_context"): (p, [p]),
            (self.pango, "pango_layout_new"): (p, [p]),
            (self.pango, "pango_font_description_new"): (p, []),
            (self.pango, "pango_font_description_from_string"): (p, [ctypes.c_char_p]),
            (self.pango, "pango_font_description_set_family"): (None, [p, ctypes.c_char_p]),
            (self.pango, "pango_font_description_set_weight"): (None, [p, ctypes.c_int]),
            (self.pango, "pango_font_description_set_size"): (None, [p, ctypes.c_int]),
            (self.pango, "pango_layout_set_font_description"): (None, [p, p]),
            (self.pango, "pango_layout_set_single_paragraph_mode"): (None, [p, ctypes.c_int]),
            (self.pango, "pango_layout_set_text"): (None, [p, ctypes.c_char_p, ctypes.c_int]),
            (self.pango, "pango_layout_get_extents"): (None, [p, p, p]),
            (self.pango, "pango_context_get_metrics"): (p, [p, p, p]),
            (self.pango, "pango_font_metrics_get_ascent"): (ctypes.c_int, [p]),
            (self.pango, "pango_font_metrics_get_descent"): (ctypes.c_int, [p]),
        }
        for (lib, name), (restype, argtypes) in signatures.items():
            function = getattr(lib, name)
            function.restype, function.argtypes = restype, argtypes
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise OSError(f"cannot open display {display}")
        self.xft_context = xft.pango_xft_get_context(self.display, 0)

    def title_width(self, text):
        """The caption's logical width in pixels, unrounded, as openbox's
        title font lays it out on one line."""
        family, points, weight = TITLE_FONT
        font = self.pango.pango_font_description_new()
        self.pango.pango_font_description_set_family(font, family.encode())
        self.pango.pango_font_description_set_weight(font, weight)
        self.pango.pango_font_description_set_size(font, points * self.SCALE)
        layout = self.pango.pango_layout_new(self.xft_context)
        self.pango.pango_layout_set_font_description(layout, font)
        self.pango.pango_layout_set_single_paragraph_mode(layout, 1)
        self.pango.pango_layout_set_text(layout, text.encode(), -1)
        logical = PangoRectangle()
        self.pango.pango_layout_get_extents(layout, None, ctypes.byref(logical))
        return logical.width / self.SCALE

    def message_line_height(self):
        """One line of the boxes' text in pixels, at Qt's resolution."""
        font_map = self.ft2.pango_ft2_font_map_new()
        self.ft2.pango_ft2_font_map_set_resolution(font_map, QT_DPI, QT_DPI)
        context = self.pango.pango_font_map_create_context(font_map)
        metrics = self.pango.pango_context_get_metrics(
            context, self.pango.pango_font_description_from_string(MESSAGE_FONT), None)
        ascent = self.pango.pango_font_metrics_get_ascent(metrics)
        descent = self.pango.pango_font_metrics_get_descent(metrics)
        return (ascent + descent) / self.SCALE

    def close(self):
        self.x11.XCloseDisplay(self.display)


# --- What a screen reader sees -------------------------------------------------

class Accessibility:
    def __init__(self):
        import pyatspi  # Debian's python3-pyatspi; needs the session bus
        self.atspi = pyatspi
        self.app = wait_for("the game on the accessibility bus", self.find_app, seconds=15)

    def find_app(self):
        desktop = self.atspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "velmora":
                return app
        return None

    def showing(self, node):
        return node.getState().contains(self.atspi.STATE_SHOWING)

    def box_labels(self):
        """(text, height) of each label in the game's open boxes."""
        found = []
        for i in range(self.app.childCount):
            window = self.app.getChildAtIndex(i)
            if window is None or window.getRoleName() not in ("dialog", "alert") or not self.showing(window):
                continue
            for node in walk(window, deepest=8):
                if node.getRoleName() == "label" and node.name and self.showing(node):
                    extents = node.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
                    found.append((node.name, extents.height))
        return found

    def display_text(self, name):
        for node in walk(self.app, deepest=8):
            if node.getRoleName() == "text" and node.name == name:
                text = node.queryText()
                return text.getText(0, text.characterCount)
        return None


# --- The desktop ---------------------------------------------------------------

class Desktop:
    """Xvfb on a free display, openbox with a private configuration, and the
    game; all of it goes, with the temporary directory, in close()."""

    def __init__(self):
        self.tmp = tempfile.mkdtemp(prefix="velmora-openbox-")
        self.processes = []
        self.logs = {}
        self.display = None
        self.game = None

    def start(self, binary):
        self.display = self.start_xvfb()
        os.environ["DISPLAY"] = self.display
        TOOL_ENV["DISPLAY"] = self.display
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        runtime = os.path.join(self.tmp, "run")
        os.mkdir(runtime, 0o700)
        env.update(HOME=self.tmp, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(self.tmp, "config"),
                   XDG_CACHE_HOME=os.path.join(self.tmp, "cache"), XDG_DATA_HOME=os.path.join(self.tmp, "data"))
        rc = os.path.join(self.tmp, "rc.xml")
        with open(rc, "w", encoding="utf-8") as f:
            f.write(RC_XML)
        self.openbox = self.spawn("openbox", ["openbox", "--sm-disable", "--config-file", rc], env)
        wait_for("openbox to manage the screen", self.openbox_ready, seconds=10)
        game_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.game = self.spawn("game", [binary], game_env)

    def spawn(self, name, argv, env, **kwargs):
        log = open(os.path.join(self.tmp, f"{name}.log"), "w+", encoding="utf-8", errors="replace")
        self.logs[name] = log
        process = subprocess.Popen(argv, env=env, stdout=log, stderr=subprocess.STDOUT, **kwargs)
        self.processes.append(process)
        return process

    def start_xvfb(self):
        # Xvfb picks a display nobody uses and writes its number down this pipe.
        reader, writer = os.pipe()
        try:
            self.spawn("xvfb", ["Xvfb", "-displayfd", str(writer), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                                "-nolisten", "tcp"], os.environ, pass_fds=(writer,))
            os.close(writer)
            writer = None
            number = b""
            deadline = time.monotonic() + 10
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                ready, _, _ = select.select([reader], [], [], 0.2)
                if ready:
                    chunk = os.read(reader, 16)
                    if not chunk:
                        break
                    number += chunk
            if not number.strip().isdigit():
                raise Stuck(f"Xvfb did not start: {self.log('xvfb')!r}")
            return f":{number.strip().decode()}"
        finally:
            os.close(reader)
            if writer is not None:
                os.close(writer)

    def openbox_ready(self):
        check = window_ids(prop(None, "_NET_SUPPORTING_WM_CHECK"))
        return bool(check) and text_prop(check[0], "_NET_WM_NAME") == "Openbox"

    def log(self, name):
        log = self.logs.get(name)
        if log is None:
            return ""
        log.flush()
        log.seek(0)
        return log.read()[-3000:]

    def close(self):
        for process in reversed(self.processes):
            game_process.stop(process)
        for log in self.logs.values():
            log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


# --- The checks -----------------------------------------------------------------

class Run:
    def __init__(self, desktop, report, pango, a11y):
        self.desktop, self.report, self.pango, self.a11y = desktop, report, pango, a11y
        self.main = None
        self.line = pango.message_line_height()
        print(f"one line of a box's text: {self.line:.1f} px; caption in openbox's title font: "
              f"{pango.title_width(TITLE):.1f} px", flush=True)

    def at(self, point):
        g = geometry(self.main)
        return g["x"] + point[0], g["y"] + point[1]

    def check_titles(self, window, what, expected):
        names = (text_prop(window, "WM_NAME"), text_prop(window, "_NET_WM_NAME"))
        self.report.check(f"{what}: WM_NAME and _NET_WM_NAME are exactly {expected!r}",
                          names == (expected, expected), f"WM_NAME={names[0]!r}, _NET_WM_NAME={names[1]!r}")

    def check_close_only(self, window, what):
        mwm = numbers(prop(window, "_MOTIF_WM_HINTS"))
        flags, functions, decorations = (mwm + [0, 0, 0])[:3]
        asks = (flags & MWM_HINTS_FUNCTIONS and not functions & MWM_FUNC_ALL
                and functions & MWM_FUNC_CLOSE and not functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE)
                and not (flags & MWM_HINTS_DECORATIONS
                         and decorations & (MWM_DECOR_ALL | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE)))
        self.report.check(f"{what}: _MOTIF_WM_HINTS ask for close, no minimise, no maximise", bool(asks),
                          f"flags={flags:#x} functions={functions:#x} decorations={decorations:#x}")
        smallest, largest = normal_hints(window)
        self.report.check(f"{what}: WM_NORMAL_HINTS fix the size (no resize)",
                          smallest is not None and smallest == largest, f"min={smallest} max={largest}")
        # Openbox offers minimising to every dialog and utility window whatever
        # the hints say, and draws its button; that is its choice, not the
        # game's, so only maximising, resizing and closing are held against it.
        allowed = atoms(prop(window, "_NET_WM_ALLOWED_ACTIONS"))
        wrong = [a for a in allowed if a.startswith("_NET_WM_ACTION_MAXIMIZE") or a == "_NET_WM_ACTION_RESIZE"]
        self.report.check(f"{what}: openbox allows closing, no maximising, no resizing",
                          "_NET_WM_ACTION_CLOSE" in allowed and not wrong, f"_NET_WM_ALLOWED_ACTIONS={allowed}")

    def check_transient(self, window, what):
        parents = window_ids(prop(window, "WM_TRANSIENT_FOR"))
        self.report.check(f"{what}: transient for the main window {self.main:#x}", parents == [self.main],
                          f"WM_TRANSIENT_FOR={[hex(p) for p in parents]}")

    def check_caption(self, window, what, caption):
        # Openbox draws the title in the title bar's label window, 2 px in from
        # each side (Clearlooks' label has no bevel or border), and shortens it
        # with an ellipsis as soon as the text's logical width in its title
        # font exceeds that. So the caption shows whole exactly when the label
        # is at least the caption's width + 4 px wide.
        parts = title_bar(window)
        text = self.pango.title_width(caption)
        if not parts:
            self.report.check(f"{what}: caption {caption!r} not shortened", False, "no title bar found")
            return
        _, label = max(parts, key=lambda part: part[1]["width"])
        needed = text + 4
        client = geometry(window)["width"]
        self.report.check(f"{what}: caption {caption!r} not shortened", label["width"] >= needed,
                          f"title label {label['width']} px, caption needs {needed:.1f} px "
                          f"(client {client} px wide; it would need {client + max(0, math.ceil(needed) - label['width'])})")

    def check_centred(self, window, what):
        # The player sees the whole frame as the box, title bar included, and
        # the game knows its frame once the box is up: it is the frame that
        # belongs in the middle of the screen.
        frame = frame_rect(window)
        if frame is None:
            self.report.check(f"{what}: frame centred on the screen", False, "no _NET_FRAME_EXTENTS")
            return
        x, y, width, height = frame
        centre = (x + width / 2, y + height / 2)
        aim = (SCREEN[0] / 2, SCREEN[1] / 2)
        self.report.check(f"{what}: frame centred on the screen",
                          abs(centre[0] - aim[0]) <= CENTRE_SLACK and abs(centre[1] - aim[1]) <= CENTRE_SLACK,
                          f"frame {width}x{height} at ({x}, {y}), centre {centre}, screen centre {aim}; "
                          f"client {geometry(window)}")

    def check_above(self, window, what):
        order = stacking()
        self.report.check(f"{what}: above the main window",
                          window in order and self.main in order and order.index(window) > order.index(self.main),
                          f"_NET_CLIENT_LIST_STACKING={[hex(w) for w in order]}")

    def new_window(self, known, what):
        def probe():
            for window in clients():
                if window not in known and geometry(window)["viewable"] and frame_extents(window):
                    return window
            return None
        try:
            return wait_for(what, probe)
        except Stuck as stuck:
            seen = [(hex(w), text_prop(w, "WM_NAME"), wm_state(w)) for w in clients()]
            raise Stuck(f"{stuck}; windows {seen}, X focus {focus()}") from None

    def box_label(self, what, expected=None):
        """The box's message and its height, once the screen reader has it."""
        def probe():
            labels = self.a11y.box_labels()
            if expected is not None:
                labels = [label for label in labels if label[0] == expected]
            return max(labels, key=lambda label: len(label[0])) if labels else None
        try:
            return wait_for(f"the text of {what} over AT-SPI", probe)
        except Stuck:
            self.report.check(f"{what}: its text reaches the screen reader", False,
                              f"labels seen: {self.a11y.box_labels()}")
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
            # One line of text is one line height high; a second line doubles it.
            self.report.check(f"{what}: message on a single line", label[1] < 1.5 * self.line,
                              f"{label[0]!r}: label {label[1]} px high, one line is {self.line:.1f} px")
        return label

    def close_box(self, box, what):
        run("xdotool", "key", "Return")
        try:
            wait_for(f"{what} to close on Enter", lambda: box not in clients())
        except Stuck:
            # Try Esc, so that one stuck box does not fail every later step.
            run("xdotool", "key", "Escape")
            raise Stuck(f"{what} did not close on Enter; X focus {focus()}, box {box}")
        try:
            wait_for("the focus back on the main window", lambda: focus() == self.main and active() == self.main,
                     seconds=3)
            ok = True
        except Stuck:
            ok = False
        self.report.check(f"{what}: focus back on the main window after it", ok,
                          f"X focus {focus()}, _NET_ACTIVE_WINDOW {active()}, main window {self.main}")

    def open_box(self, point, what):
        known = set(clients())
        click(*self.at(point))
        return self.new_window(known, what)

    # The steps, in playing order.

    def main_window(self):
        def probe():
            for window in clients():
                if text_prop(window, "WM_NAME") == TITLE and geometry(window)["viewable"]:
                    return window
            return None
        self.main = wait_for("the main window", probe, seconds=15)
        g = geometry(self.main)
        self.report.check("main window at (220, 114), 645 x 585",
                          (g["x"], g["y"], g["width"], g["height"]) == MAIN_PLACE + MAIN_SIZE, f"{g}")
        mwm = numbers(prop(self.main, "_MOTIF_WM_HINTS"))
        extents = frame_extents(self.main)
        undecorated = (extents == (0, 0, 0, 0) and len(mwm) >= 3 and mwm[0] & MWM_HINTS_DECORATIONS
                       and mwm[2] == 0)
        self.report.check("main window undecorated", bool(undecorated),
                          f"_NET_FRAME_EXTENTS={extents}, _MOTIF_WM_HINTS={[hex(n) for n in mwm]}")
        self.check_titles(self.main, "main window", TITLE)
        click(*self.at((MAIN_SIZE[0] // 2, MAIN_SIZE[1] // 2)))
        wait_for("the game screen", lambda: self.a11y.display_text("Kredity"))

    def short_box(self):
        box = self.open_box(EARTH, "the box after \"Země\" on Earth")
        self.check_box(box, "short box", ALREADY_HERE)
        self.close_box(box, "short box")

    def error_box(self):
        click(*self.at(QUANTITY_FOOD))
        run("xdotool", "key", "ctrl+a")
        run("xdotool", "type", "abc")
        box = self.open_box(BUY_FOOD, "the error box after buying 'abc'")
        self.check_box(box, "error box", ERROR_TEXT)
        self.close_box(box, "error box")

    def long_event_box(self):
        # Travel back and forth until the journey brings an event to tell of;
        # three days in four do. Nothing bought, so nothing can end the game
        # this soon.
        for trip in range(12):
            day = self.a11y.display_text("Počet dní")
            known = set(clients())
            click(*self.at(TAVREN if trip % 2 == 0 else OSTVAR))

            def probe():
                for window in clients():
                    if window not in known and geometry(window)["viewable"] and frame_extents(window):
                        return window
                return self.a11y.display_text("Počet dní") != day and "quiet day"
            found = wait_for("a box or the next day", probe)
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
        known = set(clients())
        click(*self.at(ABOUT_BUTTON))
        about = self.new_window(known, "the About window")
        what = "About window"
        print(f"{what}: window {about:#x}", flush=True)
        self.check_titles(about, what, ABOUT_TITLE)
        types = atoms(prop(about, "_NET_WM_WINDOW_TYPE"))
        self.report.check(f"{what}: a utility window", types[:1] == ["_NET_WM_WINDOW_TYPE_UTILITY"],
                          f"_NET_WM_WINDOW_TYPE={types}")
        self.check_transient(about, what)
        self.check_close_only(about, what)
        frame, g = frame_rect(about), geometry(about)
        self.report.check(f"{what}: frame at (306, 117), client 313 x 434",
                          frame is not None and frame[:2] == ABOUT_FRAME_PLACE
                          and (g["width"], g["height"]) == ABOUT_SIZE,
                          f"frame {frame}, client {g}, _NET_FRAME_EXTENTS={frame_extents(about)}")
        self.check_caption(about, what, ABOUT_TITLE)
        # Closed with its title bar's close button, the rightmost button there.
        buttons = [g for _, g in title_bar(about) if g["width"] == g["height"]]
        if buttons:
            close = max(buttons, key=lambda b: b["x"])
            click(close["x"] + close["width"] // 2, close["y"] + close["height"] // 2)
        try:
            wait_for("the About window to go", lambda: about not in clients())
            ok = True
        except Stuck:
            ok = False
        self.report.check(f"{what}: its close button closes it", ok, f"title bar buttons {buttons}")

    def minimise_and_restore(self):
        click(*self.at(MINIMISE_BUTTON))
        try:
            wait_for("the main window iconified", lambda: wm_state(self.main) == "Iconic")
            ok = True
        except Stuck:
            ok = False
        self.report.check("\"_\" iconifies the main window", ok,
                          f"WM_STATE {wm_state(self.main)}, _NET_WM_STATE={atoms(prop(self.main, '_NET_WM_STATE'))}")
        run("xdotool", "windowactivate", self.main, seconds=5)
        try:
            wait_for("the main window restored",
                     lambda: wm_state(self.main) == "Normal" and geometry(self.main)["viewable"])
            ok = True
        except Stuck:
            ok = False
        g = geometry(self.main)
        self.report.check("restored by windowactivate, in its place", ok and (g["x"], g["y"]) == MAIN_PLACE,
                          f"WM_STATE {wm_state(self.main)}, {g}")
        box = self.open_box(EARTH, "the box after \"Země\" once restored")
        label = self.box_label("the box after restoring", ALREADY_HERE)
        self.report.check("played on after restoring: \"Země\" brings its box", label is not None, f"{label}")
        self.close_box(box, "box after restoring")

    def quit(self):
        click(*self.at(CLOSE_BUTTON))
        try:
            status = self.desktop.game.wait(timeout=10)
        except subprocess.TimeoutExpired:
            status = None
        self.report.check("\"x\" ends the game with status 0", status == 0, f"exit status {status}")


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} GAME_BINARY")
    started = time.monotonic()
    report = Report()
    desktop = None
    pango = None
    try:
        desktop = Desktop()
        desktop.start(sys.argv[1])
        pango = Pango(desktop.display)
        a11y = Accessibility()
        steps = Run(desktop, report, pango, a11y)
        steps.main_window()
        # Travelling comes last: the other steps count on the player being on Earth.
        for step in (steps.short_box, steps.error_box, steps.about_window, steps.minimise_and_restore,
                     steps.long_event_box):
            try:
                step()
            except Stuck as stuck:
                report.check(step.__name__.replace("_", " "), False, str(stuck))
        steps.quit()
    except Stuck as stuck:
        report.check("the desktop and the game come up", False, str(stuck))
    finally:
        if pango is not None:
            pango.close()
        if desktop is not None:
            if report.failed:
                for name in ("game", "openbox"):
                    print(f"--- {name} log ---\n{desktop.log(name)}")
            desktop.close()
    print(f"{time.monotonic() - started:.1f} s")
    if report.failed:
        sys.exit("failed:\n  " + "\n  ".join(report.failed))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The real game under the window managers most desktops run: GNOME Shell,
GNOME's bare mutter, KDE's KWin and Xfce's xfwm4.

    gnome_kde_test.py gnome-shell GAME_BINARY [--install-from BUILD] [--screenshot PNG] [--pictures DIR]
    gnome_kde_test.py mutter GAME_BINARY [--screenshot PNG] [--pictures DIR]
    gnome_kde_test.py kwin GAME_BINARY [--screenshot PNG] [--pictures DIR]
    gnome_kde_test.py xfwm4 GAME_BINARY [--screenshot PNG] [--pictures DIR]

mutter runs as GNOME runs it, a Wayland compositor (headless here, with one
1280 x 1024 virtual monitor), and the game comes up on its XWayland, with the
X display and the Xauthority file mutter hands to the programs it starts.
GNOME Shell runs the same way, as a GNOME session on Wayland runs it: with
a system bus of its own beside the session bus, and GNOME's own settings,
under which the shell attaches a modal box to its window and centres it
there; the shell starts in its overview, which the test leaves as the
player does, and its own screenshot shows what the player sees. With
--install-from, the game is installed from that build folder into a
temporary prefix the shell reads, and the installed game is run; a game
already installed (GAME_BINARY in PREFIX/games with its desktop file in
PREFIX/share/applications, as the package puts /usr/games/velmora) is run
with the desktop file and icon installed beside it.
KWin runs as Plasma's X11 session runs it, kwin_x11 on an X server (Xvfb),
with the Breeze window decoration; kwin_wayland needs file capabilities a
container does not give. xfwm4 runs as Xfce's session runs it when the
machine cannot composite, on an X server without its compositor.

The game is started as each session starts programs: with the desktop's
XDG_CURRENT_DESKTOP and XDG_SESSION_TYPE, so that Qt takes the desktop's
look, GTK's theme (Adwaita) under GNOME and Xfce when qt6-gtk-platformtheme
is installed, Plasma's settings and Breeze's icons under KDE.

Either way the test has its own session bus, runtime folder and home, and
checks what the player meets: the main window in its fixed place, frameless;
a message box centred on the screen (under GNOME Shell, on the game's
window), frame and title bar included, closed by Enter with the focus back
on the game; the About window a utility window transient for the game's;
and "x" ending the game with status 0; and the game on the accessibility bus
once. Under GNOME Shell, also that every window and box is shown whole on
the compositor's screen, that the shell gives the focus back to the game,
and that it counts the game's windows to the installed desktop file (with
pictures of the overview and its list of applications) when the game is
installed for it. Where the GTK theme is loaded, the box is also checked as
the GTK theme lays it out: its short text on one line, its caption whole in
the title bar, and the error box showing the icon theme's own error icon.
Every check prints the values it read; the window manager's version comes
first. With --screenshot, the screen with the box up is kept as a PNG; with
--pictures, the error box, the About window and the game screen with every
purchase panel open too.

Debian's own Python, for python3-xlib, python3-pyatspi, gi (Pango) and
python3-pil; needs dbus-daemon, and gnome-shell or mutter, or kwin-x11 or
xfwm4 with Xvfb.
Exits with 77 when the window manager is not installed."""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

from support import game, processes, screenshot, sessions, x11
from support.accessibility import BUTTON, GameTree, describe
from support.desktop import Desktop, Failure
from support.driver import STEP, Driver
from support.processes import came, wait_for
from support.report import Report
from support.window_managers import DESKTOPS

# A window counts as shown whole when no more than this share of its pixels
# differ on the compositor's screen: a notification banner of the shell's
# may lie over a row or two of the game's top edge; another window over it,
# or the overview, changes far more.
SHOWN_MISMATCH = 0.02
# The shell's top bar and the dash beneath its list of applications, as far
# as they reach into a 1280 x 1024 screen, and the sizes the list draws its
# icons at there (GNOME Shell 43's large and medium icon sizes).
SHELL_BAR = 40
SHELL_DASH = 170
GRID_ICON_SIDES = (96, 64)
# The icon the list draws from, of the icon theme's pictures of the game.
INSTALLED_ICON = "share/icons/hicolor/256x256/apps/org.example.velmora.png"
# The quantity box the error box comes from, and what is typed there.
QUANTITY = "Počet: Potraviny"
TYPED = "abc"
# The panels the game screen opens, by their buttons' names.
PANEL_BUTTONS = ("Nákup lodi", "Nákup vybavení", "Vybavení základny")
# The icon theme GTK uses when its settings name none, and the size the
# style gives a box's icon at 100 %: the theme's pictures are tried at that
# size and at their own.
GTK_ICON_THEME = "Adwaita"
ICON_FOLDER = "/usr/share/icons/"
BOX_ICON_SIDE = 32
# An error sign drawn by Qt, where the theme has none: a red disc over a
# third of a box icon, at least.
ERROR_SIGN_PIXELS = BOX_ICON_SIDE * BOX_ICON_SIDE // 3
# A match of the icon's pixels: their mean difference per channel (0-255)
# below this. Scaling and blending on the box's background stay well below
# it; another picture of an error icon does not.
ICON_MATCH = 12


class Run(Driver):
    def __init__(self, desktop, wm, binary, report):
        super().__init__(desktop, wm, report)
        print(f"{self.manager} manages {self.display}, a {self.screen[0]}x{self.screen[1]} screen", flush=True)
        self.shell = None
        if wm.name == "gnome-shell":
            from support import gnome_shell
            self.shell = gnome_shell.Shell(desktop.env["DBUS_SESSION_BUS_ADDRESS"], desktop.find(wm.name))
        self.binary = binary
        self.tree = None
        self.gtk_theme = False

    def focus_back(self):
        return super().focus_back() and self.shell_focus() in (None, game.MAIN_SIZE)

    def focus_told(self):
        return "" if self.shell is None else f", the shell focuses a window of {self.shell_focus()}"

    # The steps, in playing order.

    def main_window(self):
        self.launch(self.binary)
        # The window manager may take the window on first and place it after.
        came("the main window in its place", lambda: self.rect(self.main) == game.MAIN_PLACE + game.MAIN_SIZE, 5,
             self.watched)
        self.report.check("main window at (220, 114), 645 x 585", self.rect(self.main) == game.MAIN_PLACE
                          + game.MAIN_SIZE, f"{self.x.geometry(self.main)}")
        flags, _, decorations = self.x.motif_hints(self.main)
        extents = self.x.frame_extents(self.main)
        # No frame: the window asks for none, and the window manager says it
        # drew none (mutter says nothing at all of an undecorated window).
        frameless = flags & x11.MWM_HINTS_DECORATIONS and decorations == 0 and extents in (None, (0, 0, 0, 0))
        self.report.check("main window frameless", bool(frameless),
                          f"_MOTIF_WM_HINTS flags={flags:#x} decorations={decorations:#x}, "
                          f"_NET_FRAME_EXTENTS={extents}")

    def overview(self, pictures):
        """The shell comes up in its overview, where the game's window shows
        as a small picture among the workspace's; the player leaves it (Esc,
        or a click on the window) to play."""
        up = self.shell.overview_active()
        print(f"shell: overview {'up' if up else 'not up'} with the game's window in it", flush=True)
        if pictures:
            self.save_screenshot(os.path.join(pictures, f"{self.wm.name}_overview.png"), [])
        self.shell.leave_overview()
        self.check_shown("main window", self.main)

    def check_shown(self, what, window):
        """The window's pixels, frame and all, are what the compositor shows
        on the screen at its place: nothing of the shell's covers it."""
        frame = self.x.frame_rect(window) or self.rect(window)

        def mismatch():
            own = self.x.picture(self.x.top_level(window))
            seen = self.shell.screenshot()
            x, y, width, height = frame
            if x < 0 or y < 0 or x + width > seen.width or y + height > seen.height:
                return 1.0
            # The frame's X window may reach beyond the frame the player sees
            # (mutter's invisible borders, where a drag resizes).
            left, top = x - own.x, y - own.y
            return screenshot.mismatch(own.image.crop((left, top, left + width, top + height)),
                                       seen.crop((x, y, x + width, y + height)))
        came(f"the {what} on the screen", lambda: mismatch() <= SHOWN_MISMATCH, 3, self.watched)
        share = mismatch()
        self.report.check(f"{what}: shown whole on the screen", share <= SHOWN_MISMATCH,
                          f"frame {frame} (x, y, width, height), {share:.1%} of its pixels differ on the "
                          f"compositor's screenshot")

    def application(self, prefix, pictures):
        """The shell counts the game's window to the installed desktop file,
        so its dash, top bar and list of applications show the game by that
        file's name and icon; the list holds only programs with a desktop
        file, and shows the game's icon from the installed icon theme."""
        apps = {info["app-id"] for info in self.shell.windows().values() if info.get("title") == game.TITLE}
        self.report.check(f"shell: the game's windows are the application {game.APP_ID}.desktop",
                          apps == {f"{game.APP_ID}.desktop"}, f"app ids {sorted(apps)}")
        from PIL import Image
        with Image.open(os.path.join(prefix, INSTALLED_ICON)) as installed:
            icon = installed.convert("RGBA")
        # The list of applications, between the top bar and the dash (which
        # shows the running game's icon too).
        area = (0, SHELL_BAR, self.screen[0], self.screen[1] - SHELL_DASH)
        self.shell.show_applications()

        def icon_found():
            seen = self.shell.screenshot()
            found = min(screenshot.find(seen, icon.resize((side, side), Image.Resampling.LANCZOS), area) + (side,)
                        for side in GRID_ICON_SIDES)
            return found if found[0] <= ICON_MATCH else None
        found = came("the game's icon in the list of applications", icon_found, 10, self.watched)
        self.report.check("shell: the list of applications shows the installed icon", found is not None,
                          f"{INSTALLED_ICON} at {found[2]} px, mean difference {found[0]:.1f} per channel at "
                          f"{found[1]}" if found else f"not found at {GRID_ICON_SIDES} px in {area}")
        if pictures:
            self.save_screenshot(os.path.join(pictures, f"{self.wm.name}_applications.png"), [])
        self.shell.leave_overview()

    def start_game(self):
        self.click(game.START)
        self.tree = GameTree(seconds=15, fail=Failure, interval=0.05, pid=self.proc.pid)
        wait_for("the game screen", lambda: self.tree.display("Kredity"), STEP, self.watched)
        # One application for a screen reader to find, whatever GTK does.
        found = [describe(app) for app in self.tree.namesakes()]
        self.report.check(f"one application named {game.ACCESSIBLE_NAME!r} on the accessibility bus, Qt's",
                          len(found) == 1, f"(name, pid, toolkit, children): {found}")

    def theme(self):
        """Qt's GTK theme loaded exactly where the session makes Qt load it,
        when the machine has it."""
        self.gtk_theme = sessions.gtk_theme_loaded(self.proc.pid)
        installed = sessions.gtk_theme_installed()
        wanted = installed and self.wm.session in sessions.GTK_THEMED
        self.report.check(f"GTK theme {'loaded' if wanted else 'not loaded'} under {self.wm.session}",
                          self.gtk_theme == wanted,
                          f"qt6-gtk-platformtheme {'installed' if installed else 'not installed'}, "
                          f"libqgtk3.so {'in' if self.gtk_theme else 'not in'} the game's memory")

    def message_box(self, screenshot_path):
        box = self.open_box(game.EARTH, "the box after \"Země\" on Earth")
        names = self.check_titles(box, "box", game.TITLE)
        # Told, not checked: a window manager may tell windows of the same
        # name apart in their title bars.
        print(f"box: title bar caption {self.x.text(box, '_NET_WM_VISIBLE_NAME') or names[1]!r}", flush=True)
        self.check_transient(box, "box")
        labels = came("the box's text over AT-SPI", lambda: self.tree.fresh().box_labels(), STEP,
                      self.watched) or self.tree.box_labels()
        self.report.check(f"box: says {game.ALREADY_HERE!r}", any(text == game.ALREADY_HERE for text, _ in labels),
                          f"labels {labels}")
        if self.gtk_theme:
            self.check_one_line(labels)
            self.check_caption(box)
        self.check_centred(box, "box")
        if screenshot_path:
            self.save_screenshot(screenshot_path, [self.main, box])
        self.close_box(box, "box")

    def shell_focus(self):
        """The size of the window the shell says has the focus, or None
        without a shell."""
        if self.shell is None:
            return None
        return next(((info["width"], info["height"]) for info in self.shell.windows().values()
                     if info.get("has-focus")), ())

    def check_one_line(self, labels):
        # The OK button holds one line of the same font with a little room
        # around it; two lines of text are taller than that.
        button = self.tree.fresh().box_button_height("OK")
        heights = [height for text, height in labels if text == game.ALREADY_HERE]
        self.report.check("box: its short text on one line", bool(heights) and button and heights[0] < button,
                          f"label {heights[:1]} px high, the OK button {button} px")

    def check_caption(self, box):
        # The title bar centres the caption between its buttons, each about
        # as wide as the bar is high: whole, when the box leaves that room on
        # both sides. Told, not checked, where the title font is Plasma's.
        extents = self.x.frame_extents(box)
        width = self.x.geometry(box)["width"]
        if self.wm.title_font is None or extents is None:
            print(f"box: {width} px wide, frame {extents}", flush=True)
            return
        caption = title_width(game.TITLE, self.wm.title_font)
        needed = caption + 2 * extents[2]
        self.report.check("box: its caption whole in the title bar", width >= needed,
                          f"box {width} px wide, caption {caption:.1f} px in {self.wm.title_font!r} and "
                          f"{extents[2]} px for a title bar button each side: {needed:.1f} px")

    def error_box(self, pictures):
        """The error box after a quantity that is no number: under the GTK
        theme, with the icon theme's own error icon."""
        self.click(game.QUANTITY_FOOD)
        # Typed once the box has the keyboard: a window manager may hand the
        # focus over a moment after the click.
        wait_for("the focus on the quantity box", lambda: self.tree.fresh().focused_name() == QUANTITY, 3, self.watched)
        for key in TYPED:
            self.x.key(key)
        wait_for("the letters in the quantity box",
                 lambda: (self.tree.fresh().display(QUANTITY) or "").endswith(TYPED), 3, self.watched)
        box = self.open_box(game.BUY_FOOD, "the error box after \"Nákup\" with \"abc\"")
        self.check_centred(box, "error box")
        if self.gtk_theme:
            # Drawn once the window is up; its pixels read after a moment.
            time.sleep(0.3)
            picture = self.x.picture(box)
            candidates = icon_candidates(GTK_ICON_THEME, "dialog-error")
            if candidates:
                found = best_icon_match(picture, candidates)
                self.report.check("error box: the icon theme's error icon", found[0] <= ICON_MATCH,
                                  f"closest of {GTK_ICON_THEME}'s dialog-error pictures: {found[1]}, mean "
                                  f"difference {found[0]:.1f} per channel at {found[2]} in the box")
            else:
                # The theme has no error picture of its own (Adwaita 48 has only
                # a symbolic one): Qt draws its own, a red disc.
                red = red_pixels(picture, 2 * BOX_ICON_SIDE)
                self.report.check("error box: an error icon where the theme has none", red >= ERROR_SIGN_PIXELS,
                                  f"{GTK_ICON_THEME} has no dialog-error picture; {red} red pixels in the box's "
                                  f"top left {2 * BOX_ICON_SIDE} px, at least {ERROR_SIGN_PIXELS} wanted")
        if pictures:
            self.save_screenshot(os.path.join(pictures, f"{self.wm.name}_error_box.png"), [self.main, box])
        self.close_box(box, "error box")

    def panels(self, pictures):
        """Every purchase panel open on the game screen, as a picture."""
        controls = self.tree.fresh().controls()
        for name in PANEL_BUTTONS:
            controls[(BUTTON, name)].queryAction().doAction(0)
        time.sleep(0.5)
        self.save_screenshot(os.path.join(pictures, f"{self.wm.name}_panels.png"), [self.main])

    def check_centred(self, box, what):
        super().check_centred(box, what)
        if self.wm.attaches_boxes:
            # The game takes the place the window manager gave the box
            # rather than holding on to its own: what it tells a screen
            # magnifier, and where the box's own menus open, are where the
            # player sees the box.
            place = self.rect(box)
            believed = came("the game to know the box's place", lambda: place in self.tree.fresh().box_places(), 2,
                            self.watched)
            self.report.check(f"{what}: the game knows the place the window manager gave it", bool(believed),
                              f"the box at {place} (x, y, width, height); the game's open boxes over AT-SPI at "
                              f"{self.tree.fresh().box_places()}")
        if self.shell is not None:
            self.check_shown(what, box)

    def about_window(self, pictures=None):
        about = self.open_about()
        print(f"About window: frame {self.x.frame_rect(about)}, _NET_FRAME_EXTENTS={self.x.frame_extents(about)}",
              flush=True)
        if self.shell is not None:
            self.check_shown("About window", about)
        if pictures:
            time.sleep(0.5)
            self.save_screenshot(os.path.join(pictures, f"{self.wm.name}_about.png"), [self.main, about])
        # Closed the way the window manager's close button does it.
        self.x.close_window(about)
        wait_for("the About window to close", lambda: about not in self.x.clients(), 5, self.watched)

    def save_screenshot(self, path, windows):
        """The screen as the player sees it: the shell's own screenshot, or
        else from each window's own pixels with the frame the window manager
        drew, bottom to top, on black. (XWayland has no picture of its root
        window, the compositor owns the screen; Xvfb's is stale under a
        window manager that redirects.)"""
        if self.shell is not None:
            self.shell.screenshot().save(path, "PNG")
            print(f"screenshot kept in {path}", flush=True)
            return
        layers = [self.x.picture(self.x.top_level(window)) for window in windows]
        screenshot.save_png(path, self.screen, [layer for layer in layers if layer is not None])
        print(f"screenshot kept in {path}", flush=True)


def install(build, prefix):
    """The game installed from its build folder into `prefix`, as a player
    installs it; returns the installed program."""
    done = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True,
                          timeout=120, check=False)
    if done.returncode != 0:
        raise Failure(f"cmake --install failed: {done.stdout[-1000:]}{done.stderr[-1000:]}")
    return os.path.join(prefix, "games", "velmora")


def installed_prefix(binary):
    """The prefix the game is installed in, with its desktop file, when
    `binary` is an installed game (PREFIX/games/velmora); else None."""
    prefix = os.path.dirname(os.path.dirname(binary))
    entry = os.path.join(prefix, "share", "applications", f"{game.APP_ID}.desktop")
    return prefix if os.path.basename(os.path.dirname(binary)) == "games" and os.path.exists(entry) else None


def title_width(text, font):
    """The caption's width in pixels in that font at 96 dots per inch, laid
    out by Pango on fontconfig's fonts as the window manager lays it out."""
    import gi
    gi.require_version("Pango", "1.0")
    gi.require_version("PangoFT2", "1.0")
    from gi.repository import Pango, PangoFT2
    font_map = PangoFT2.FontMap.new()
    font_map.set_resolution(96, 96)
    layout = Pango.Layout.new(Pango.FontMap.create_context(font_map))
    layout.set_font_description(Pango.FontDescription.from_string(font))
    layout.set_text(text, -1)
    return layout.get_extents()[1].width / Pango.SCALE


def icon_candidates(theme, name):
    """The icon theme's pictures of `name` as GTK's own lookup finds them,
    drawn at a box icon's side and at the sizes around it, as (label, RGBA
    image); none where the theme has no picture of that name."""
    import gi
    gi.require_version("Gtk", "3.0")
    from gi.repository import Gtk
    from PIL import Image
    lookup = Gtk.IconTheme.new()
    lookup.set_custom_theme(theme)
    found = []
    for side in (BOX_ICON_SIDE // 2, BOX_ICON_SIDE * 3 // 4, BOX_ICON_SIDE, BOX_ICON_SIDE * 3 // 2, BOX_ICON_SIDE * 2):
        info = lookup.lookup_icon(name, side, Gtk.IconLookupFlags.FORCE_SIZE)
        # Not GTK's own pictures, compiled into it, where the theme has none.
        if info is None or not (info.get_filename() or "").startswith(ICON_FOLDER):
            continue
        pixbuf = info.load_icon()
        if not pixbuf.get_has_alpha():
            pixbuf = pixbuf.add_alpha(False, 0, 0, 0)
        image = Image.frombytes("RGBA", (pixbuf.get_width(), pixbuf.get_height()), pixbuf.get_pixels(), "raw",
                                "RGBA", pixbuf.get_rowstride())
        label = f"{os.path.relpath(info.get_filename(), ICON_FOLDER)} at {side} px"
        found.append((label, image))
        if image.size != (BOX_ICON_SIDE, BOX_ICON_SIDE):
            found.append((f"{label} scaled to {BOX_ICON_SIDE}",
                          image.resize((BOX_ICON_SIDE, BOX_ICON_SIDE), Image.Resampling.LANCZOS)))
    return [(label, image) for label, image in found if image.size[0] <= 2 * BOX_ICON_SIDE]


def red_pixels(picture, side):
    """How many pixels in the picture's top left corner, `side` by `side`,
    are a clear red."""
    return sum(1 for row in picture.rows(0, 0, side, side) for r, g, b in row if r > 160 and g < 90 and b < 90)


def best_icon_match(picture, candidates, reach=24):
    """(mean difference per channel, candidate, place) of the candidate
    whose pixels, laid on the box's background, best match the box's
    pixels at some place in its top left corner, where the icon sits."""
    background = picture.pixel(1, 1)
    best = (float("inf"), None, None)
    for label, image in candidates:
        width, height = image.size
        pixels = image.load()
        # Only the icon's own pixels count, laid on the background.
        shown = []
        for y in range(height):
            for x in range(width):
                r, g, b, a = pixels[x, y]
                if a > 32:
                    shown.append((x, y, tuple((c * a + bg * (255 - a)) // 255 for c, bg in zip((r, g, b),
                                                                                          background))))
        for top in range(0, min(reach, picture.height - height)):
            for left in range(0, min(reach, picture.width - width)):
                total = 0
                for x, y, want in shown:
                    got = picture.pixel(left + x, top + y)
                    total += abs(got[0] - want[0]) + abs(got[1] - want[1]) + abs(got[2] - want[2])
                mean = total / (3 * len(shown))
                if mean < best[0]:
                    best = (mean, label, (left, top))
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("desktop", choices=sorted(DESKTOPS))
    parser.add_argument("binary")
    parser.add_argument("--screenshot", help="keep a PNG of the screen with the box up")
    parser.add_argument("--pictures", help="keep PNGs of the error box, the About window and the panels here")
    parser.add_argument("--install-from", metavar="BUILD",
                        help="install the game from this build folder into a temporary prefix, where the "
                             "desktop finds its desktop file and icon, and run the installed game (a game "
                             "installed already is found by its place: PREFIX/games/velmora)")
    args = parser.parse_args()
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)
    wm = DESKTOPS[args.desktop]
    if not shutil.which(wm.program):
        print(f"skipped: {wm.program} is not installed")
        sys.exit(processes.SKIPPED)

    processes.give_up_in_time(Failure)

    started = time.monotonic()
    report = Report()
    desktop = Desktop(f"velmora-{wm.name}-", fail=Failure)
    try:
        binary = os.path.abspath(args.binary)
        prefix = installed_prefix(binary)
        if args.install_from:
            prefix = desktop.path("prefix")
            binary = install(args.install_from, prefix)
        if prefix:
            # As a session where the game is installed finds it: GLib lists
            # a desktop file only when its program is on the PATH (a
            # player's /etc/profile puts /usr/games there).
            desktop.env.update(XDG_DATA_DIRS=f"{prefix}/share:/usr/local/share:/usr/share",
                               PATH=f"{os.path.dirname(binary)}:{desktop.env['PATH']}")
        run = Run(desktop, wm, binary, report)
        run.main_window()
        if run.shell is not None:
            run.overview(args.pictures)
            if prefix:
                run.application(prefix, args.pictures)
        run.start_game()
        run.theme()
        run.message_box(args.screenshot)
        run.error_box(args.pictures)
        run.about_window(args.pictures)
        if args.pictures:
            run.panels(args.pictures)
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

"""The game's pictures as a screen shows them at a scale, held against the
SVG drawn directly at the size they take there in device pixels, and
against the two ways a compositor brings a window drawn at a whole scale
to a fractional one: stretched up from 100 % and scaled down from 200 %.
For the test that the game is sharp under GNOME Shell at fractional scales
(tests/desktop/wayland_scale_test.py) and for the measurements that tell
every way in figures (bench/wayland_scale.py under GNOME Shell,
bench/kwin_scale.py under KWin, bench/title_sharpness.py on Xvfb).

Run: the shell's screen as it shows the game, started as a session starts
it or told its platform, the title screen found on it and, through the
accessibility bus as a screen reader drives it (X's synthetic input
reaches no Wayland client), the About window's title picture.
each_layout: gnome-shell headless on one virtual monitor, in either of
mutter's layout modes, at each scale asked.

Debian's own Python, for gi, python3-pyatspi, python3-pil and
python3-numpy; needs dbus-daemon, gnome-shell where the shell is started,
and the game's own SVG renderer (velmora_render_art) or else python3-pyqt6,
which draws the same (support.render_svg)."""
import os
import shutil
import subprocess
import sys

from support import game, processes
from support.desktop import Desktop, Failure
from support.screenshot import locate

MONITOR = (2560, 1600)
# mutter's two layout modes: without scale-monitor-framebuffer ("physical")
# whole scales only, with it ("logical") the fractional ones too.
WHOLE_SCALES = (1.0, 2.0)
FRACTIONAL_SCALES = (1.25, 1.5, 1.75)
# How the game is started: as a session starts it, or told its platform.
AS_STARTED = "as started"
CLIENTS = {AS_STARTED: None, "XWayland": "xcb", "Wayland client": "wayland"}
# What a picture on the screen is held against: the SVG drawn directly at its
# size in device pixels; and the two ways a compositor brings a window drawn
# at a whole scale to a fractional one, bilinearly: stretched up from 100 %
# (an X client under mutter's logical layout) and scaled down from 200 % (a
# Wayland client told the output's scale rounded up).
SVG, STRETCHED, SCALED_DOWN = "SVG at the size", "stretched from 100 %", "scaled down from 200 %"
WAYS = (SVG, STRETCHED, SCALED_DOWN)
# What is measured on the screen: the SVG and its size in logical pixels.
TITLE, ABOUT = "the title", "the About window's title picture"
PICTURES = {TITLE: ("start.svg", game.MAIN_SIZE), ABOUT: ("about_title.svg", game.ABOUT_TITLE_SIZE)}
# compare()'s PSNR where two pictures do not differ at all.
IDENTICAL_DB = 99.0


def device_size(size, scale):
    return round(size[0] * scale), round(size[1] * scale)


def press(tree, role, name, within=None):
    """Presses a control of the game through its AT-SPI action, as a screen
    reader does."""
    nodes = within if within is not None else tree.fresh().controls().values()
    node = next((node for node in nodes if node.getRole() == role and node.name == name), None)
    if node is None:
        raise Failure(f"no {role} {name!r} on the accessibility bus")
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise Failure(f"{name!r} offers {names}, not Press")
    action.doAction(names.index("Press"))


def compare(screen, reference, corner, margin=2):
    """(PSNR in dB, largest channel difference) of the reference against the
    screen at `corner`, a `margin` of pixels in from its edges, where a
    window's edge falls between two device pixels at a fractional scale.
    IDENTICAL_DB where not one channel differs."""
    import numpy
    width, height = reference.size
    shown = screen.crop((corner[0] + margin, corner[1] + margin, corner[0] + width - margin,
                         corner[1] + height - margin))
    wanted = reference.crop((margin, margin, width - margin, height - margin))
    difference = numpy.asarray(shown, dtype=numpy.float64) - numpy.asarray(wanted, dtype=numpy.float64)
    mean = float(numpy.mean(difference ** 2))
    return (IDENTICAL_DB if mean == 0 else 10 * numpy.log10(255.0 ** 2 / mean)), int(numpy.max(numpy.abs(difference)))


def compare_fitted(screen, reference, corner, steps=4):
    """compare() at the best of the reference's places within a device pixel
    up and left of `corner`, in `steps` per pixel: a small picture of thin
    strokes, on a window a fraction of a device pixel off the grid, differs
    most where its edges fall, whichever way it was drawn, and the way is
    seen only once each is put where it matches best."""
    from PIL import Image
    fits = []
    for x in range(steps):
        for y in range(steps):
            shifted = reference.transform(reference.size, Image.AFFINE, (1, 0, -x / steps, 0, 1, -y / steps),
                                          Image.BILINEAR)
            fits += [compare(screen, shifted, (corner[0] - left, corner[1] - up), margin=3)
                     for left in (0, 1) for up in (0, 1)]
    return max(fits)


def changed(before, after):
    """(left, top, right, bottom) of what differs between two screenshots."""
    from PIL import ImageChops
    box = ImageChops.difference(before, after).convert("L").point(lambda v: 255 if v > 8 else 0).getbbox()
    if box is None:
        raise Failure("nothing new on the screen")
    return box


def platform_taken(pid):
    """The Qt platform plugin the running program has loaded: "xcb" (on X,
    XWayland here), "wayland", or None when neither."""
    try:
        with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as maps:
            loaded = maps.read()
    except OSError:
        return None
    for plugin, name in (("/platforms/libqwayland", "wayland"), ("/platforms/libqxcb", "xcb")):
        if plugin in loaded:
            return name
    return None


def svg_on_black(render_art, svg, size, folder, env):
    """The game's SVG `svg` (a file name in assets/) drawn directly at `size`
    device pixels by the game's own renderer (`render_art`, the build's
    velmora_render_art; or, None, the same drawing through PyQt6:
    support.render_svg), laid on black as the game lays its pictures (the
    About window's title with its lettering's soft edges see-through), as an
    RGB Pillow image; the PNG is left in `folder`. Returns (image, the PNG's
    path)."""
    from PIL import Image
    out = os.path.join(folder, f"{svg[:-4]}_{size[0]}x{size[1]}.png")
    renderer = [render_art] if render_art else [sys.executable, "-m", "support.render_svg"]
    env = dict(env, QT_QPA_PLATFORM="offscreen", PYTHONPATH=os.path.dirname(os.path.dirname(__file__)))
    subprocess.run(renderer + [os.path.join(game.ROOT, "assets", svg), str(size[0]), str(size[1]), out],
                   env=env, check=True, timeout=60)
    with Image.open(out) as image:
        drawn = image.convert("RGBA")
        return Image.alpha_composite(Image.new("RGBA", drawn.size, "black"), drawn).convert("RGB"), out


class Run:
    """The game measured on the screen of one desktop after another: set
    `desktop`, and `shell` (a support.gnome_shell.Shell) where the shell's
    screenshot is read. `pictures`, when given, is a folder that keeps
    every screenshot and SVG drawing."""

    def __init__(self, binary, render_art, pictures):
        self.binary, self.render_art, self.pictures = binary, render_art, pictures
        # The SVG drawn at each size, for the whole run.
        self.references = {}
        self.desktop = self.shell = None

    def reference(self, svg, size):
        """The SVG drawn directly at `size` device pixels on black."""
        key = (svg, size)
        if key not in self.references:
            self.references[key], path = svg_on_black(self.render_art, svg, size, self.desktop.dir,
                                                      self.desktop.env)
            self.keep(path)
        return self.references[key]

    def keep(self, path):
        if self.pictures:
            shutil.copy(path, self.pictures)

    def measure(self, label, platform, scale, windows=False):
        """Starts the game and finds its title on the screen, and with
        `windows` the About window's title picture too: ({what: (its size in
        device pixels, its top left corner, {way: (PSNR, largest difference)}
        for each of WAYS)}, the Qt platform the game took)."""
        env = dict(self.desktop.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        if platform:
            env["QT_QPA_PLATFORM"] = platform
        name = f"{label.replace(' ', '_')}_{round(scale * 100)}"
        self.shell.leave_overview()
        before = self.shell.screenshot()
        found = {}
        with processes.running(self.desktop.spawn(f"game-{name}", [self.binary], env)) as process:
            watched = [process, self.desktop.find("gnome-shell")]
            screen = self.settled(before, f"the game window ({label})", watched,
                                  device_size(PICTURES[TITLE][1], scale))
            self.keep_image(screen, name)
            found[TITLE] = self.find(screen, TITLE, scale, changed(before, screen))
            took = platform_taken(process.pid)
            if windows:
                found.update(self.windows(process, screen, name, scale, watched))
        return found, took

    def settled(self, before, what, watched, least=(0, 0)):
        """The screen once two screenshots running are alike and differ from
        `before` over at least `least` device pixels: the compositor maps a
        window, then scales it in place; and the shell's top bar may change
        first, while a slow game has yet to show its window."""
        last = [before]

        def probe():
            now = self.shell.screenshot()
            same = now.tobytes() == last[0].tobytes()
            last[0] = now
            if not same or now.tobytes() == before.tobytes():
                return None
            try:
                left, top, right, bottom = changed(before, now)
            except Failure:
                return None
            return now if right - left >= least[0] and bottom - top >= least[1] else None
        return processes.wait_for(what, probe, 30, watched)

    def find(self, screen, picture, scale, region):
        size = device_size(PICTURES[picture][1], scale)
        corner = locate(screen, self.drawn(picture, SVG, size), region)
        measure = compare if picture == TITLE else compare_fitted
        return size, corner, {way: measure(screen, self.drawn(picture, way, size), corner) for way in WAYS}

    def windows(self, process, title_screen, name, scale, watched):
        """Through the accessibility bus, as a screen reader would, for X's
        synthetic input reaches no Wayland client: the title pressed, Earth
        pressed while on Earth for the message box, which is kept as a
        picture, and "?" for the About window, whose title picture is
        measured."""
        from support.accessibility import BUTTON, GameTree
        # pyatspi finds the accessibility bus through this process's session bus.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.desktop.env["DBUS_SESSION_BUS_ADDRESS"]
        tree = GameTree(seconds=15, fail=Failure, interval=0.05, pid=process.pid)
        press(tree, BUTTON, f"{game.TITLE}: klikněte pro začátek hry")
        processes.wait_for("the game screen", lambda: tree.fresh().display("Kredity") is not None, 15, watched)
        game_screen = self.settled(title_screen, "the game screen drawn", watched)
        press(tree, BUTTON, "Země")
        processes.wait_for("the message box", lambda: any(
            text == game.ALREADY_HERE for text, _ in tree.fresh().box_labels()), 15, watched)
        box = self.settled(game_screen, "the message box drawn", watched)
        self.keep_image(box.crop(changed(game_screen, box)), f"{name}_box")
        press(tree, BUTTON, "OK", within=tree.box_nodes())
        processes.wait_for("the message box to close", lambda: not tree.fresh().box_nodes(), 15, watched)
        closed = self.settled(box, "the message box gone", watched)
        press(tree, BUTTON, "O programu")
        about = self.settled(closed, "the About window", watched, device_size(PICTURES[ABOUT][1], scale))
        region = changed(closed, about)
        self.keep_image(about.crop(region), f"{name}_about")
        return {ABOUT: self.find(about, ABOUT, scale, region)}

    def drawn(self, picture, way, size):
        """The picture at `size` device pixels as it reaches the screen `way`."""
        from PIL import Image
        svg, logical = PICTURES[picture]
        if way == SVG:
            return self.reference(svg, size)
        drawn_at = 1 if way == STRETCHED else 2
        return self.reference(svg, device_size(logical, drawn_at)).resize(size, Image.BILINEAR)

    def keep_image(self, image, name):
        if self.pictures:
            image.save(os.path.join(self.pictures, name + ".png"))


def each_layout(run, layouts, clients, seen, failed=lambda: False):
    """Measures the game under GNOME Shell in each of `layouts`, (logical,
    scales): mutter's logical layout mode (fractional scaling on) or its
    physical one, at each scale as GNOME's Settings choose the nearest
    supported; at each, started as each of `clients` ({label: platform or
    None}) says. Calls seen(logical, scale the shell chose, label, the Qt
    platform the game took, picture, size in device pixels, top left
    corner, {way: (PSNR, largest difference)}) for each picture found. The About window's title picture
    is measured in the logical layout only: pyatspi keeps the first
    accessibility bus it finds. Once a layout is done, the shell's log is
    printed when failed() says so."""
    from support import gnome_shell
    from support.window_managers import GnomeShell
    for logical, scales in layouts:
        desktop = Desktop("velmora-shell-", fail=Failure)
        run.desktop = desktop
        try:
            GnomeShell(MONITOR, features=["scale-monitor-framebuffer"] if logical else [],
                       xsettings=True).start(desktop)
            run.shell = gnome_shell.Shell(desktop.env["DBUS_SESSION_BUS_ADDRESS"], desktop.find("gnome-shell"))
            run.shell.leave_overview(coming=True)
            for scale in scales:
                chosen = run.shell.set_scale(scale)
                for label, platform in clients.items():
                    pictures, took = run.measure(label, platform, chosen, logical)
                    for picture, (size, corner, found) in pictures.items():
                        seen(logical, chosen, label, took, picture, size, corner, found)
        finally:
            if failed():
                print(f"--- gnome-shell log ---\n{desktop.tail('gnome-shell')}")
            desktop.close()

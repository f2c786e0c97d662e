"""The window managers the desktop tests run the game under, each started as
its desktop starts it, on a private Desktop: GNOME Shell and GNOME's bare
mutter (each a headless Wayland compositor, the game on its XWayland; the
shell's monitor of any size, with mutter's experimental features), KDE's
kwin_x11, Xfce's xfwm4 and openbox, the last three on Xvfb. Each says which desktop's session it
stands for (support.sessions), the title bar font it draws captions in, when
known, and how the game's environment is made from the desktop's. Standard
library only."""
import glob
import os
import re
import subprocess

from support import game, processes, sessions
from support.desktop import Failure, player

# Where X servers, XWayland among them, put their sockets.
X11_SOCKETS = "/tmp/.X11-unix"
WAYLAND_SOCKET = "velmora-test"


def make_x11_sockets_folder():
    """The folder of X's sockets, as systemd-tmpfiles makes it at boot: a
    compositor run by a user, not root, cannot make it for its XWayland,
    and a chroot's fresh /tmp lacks it."""
    os.makedirs(X11_SOCKETS, mode=0o1777, exist_ok=True)
    os.chmod(X11_SOCKETS, 0o1777)


def version(args, env=None):
    done = subprocess.run(args, env=env, capture_output=True, text=True, timeout=20, check=False)
    lines = [line.strip() for line in done.stdout.splitlines() if line.strip()]
    # The line that says which version, else the last.
    named = [line for line in lines if "version" in line.lower()]
    return (named or lines)[-1] if lines else f"unknown ({done.stderr.strip()[-200:]})"


class Mutter:
    name = "mutter"
    attaches_boxes = False
    program = "mutter"
    window_manager = "Mutter"
    session = "GNOME"
    # The title bar's font, GNOME's titlebar-font as it comes.
    title_font = "Cantarell Bold 11"

    def start(self, desktop):
        print(f"window manager: {version(['mutter', '--version'])}", flush=True)
        desktop.start_bus()
        # A chroot's fresh /tmp lacks the folder of X's sockets, and mutter
        # will not start its XWayland without it.
        if not os.path.isdir(X11_SOCKETS):
            make_x11_sockets_folder()
        # mutter starts the command after its own arguments once its X
        # display is up, with DISPLAY and XAUTHORITY set for it: the command
        # writes them down and waits to be ended with mutter.
        found = desktop.path("mutter-display")
        report = 'printf "%s\\n%s\\n" "$DISPLAY" "$XAUTHORITY" >"$0.new" && mv "$0.new" "$0" && exec sleep 3600'
        mutter = desktop.spawn("mutter", ["mutter", "--wayland", "--headless", "--virtual-monitor",
                                 f"{game.SCREEN[0]}x{game.SCREEN[1]}", "--wayland-display", WAYLAND_SOCKET,
                                 "--", "/bin/sh", "-c", report, found])
        processes.wait_for("mutter and its XWayland", lambda: os.path.exists(found), 30, mutter)
        with open(found, encoding="utf-8") as f:
            display, xauthority = f.read().split()
        # As a GNOME session gives it to the programs it starts.
        desktop.env.update(DISPLAY=display, XAUTHORITY=xauthority, WAYLAND_DISPLAY=WAYLAND_SOCKET,
                           **sessions.session_environment(self.session, "wayland"))
        return display

    def game_environment(self, env):
        # A player's GNOME session names its Wayland display too: the game
        # must still choose XWayland.
        return dict(env)


class GnomeShell:
    """GNOME Shell as a GNOME session on Wayland runs it: its own settings
    (the session's XDG_CURRENT_DESKTOP=GNOME turns on GNOME's overrides of
    mutter's, modal boxes attached to their window among them), a system
    bus beside the session bus, and XWayland started with it. Headless here,
    with one virtual monitor of `size` device pixels.

    `features` are mutter's experimental features, read once at start from
    settings kept where GNOME keeps a user's (a keyfile in the private
    home), so each choice is a shell of its own; GNOME's fractional scales
    need scale-monitor-framebuffer, which puts the monitors in mutter's
    logical layout mode, and without it mutter offers whole scales only.
    None leaves the settings as they come. `xsettings` starts GNOME's
    settings daemon for X clients beside it."""
    name = "gnome-shell"
    program = "gnome-shell"
    window_manager = "GNOME Shell"
    session = "GNOME"
    title_font = Mutter.title_font
    # GNOME's settings attach a modal box to its window: the shell centres
    # it there and keeps it there.
    attaches_boxes = True
    # What the shell says once its XWayland is up, and where it keeps the
    # Xauthority file it hands its programs.
    DISPLAY_LINE = re.compile(r"Using public X11 display (:[0-9]+)")
    XAUTHORITY = ".mutter-Xwaylandauth.*"
    XSETTINGS_DAEMON = "/usr/libexec/gsd-xsettings"
    # The mark in the user's data folder that the shell has warned that it
    # cannot lock the screen (GNOME Shell 48).
    LOCK_WARNING_SHOWN = "lock-warning-shown"

    def __init__(self, size=game.SCREEN, features=None, xsettings=False):
        self.size, self.features, self.xsettings = size, features, xsettings

    def start(self, desktop):
        print(f"window manager: {version(['gnome-shell', '--version'])}", flush=True)
        if self.features is not None:
            self.write_settings(desktop.env)
        # Without GNOME's display manager the shell warns once per user, in a
        # banner over the windows, that it cannot lock the screen: this user
        # has been told (a player, who logs in through it, never is).
        warned = os.path.join(desktop.env["XDG_DATA_HOME"], "gnome-shell", self.LOCK_WARNING_SHOWN)
        os.makedirs(os.path.dirname(warned), exist_ok=True)
        open(warned, "w").close()
        # Run by root, the shell says so in a banner over the windows, which
        # a player never sees: then it runs as a user of its own.
        user = player()
        desktop.start_system_bus()
        desktop.start_bus(any_user=user is not None)
        desktop.env.update(sessions.session_environment(self.session, "wayland"), WAYLAND_DISPLAY=WAYLAND_SOCKET)
        if user is not None:
            desktop.give_to(user)
            make_x11_sockets_folder()
        shell = desktop.spawn("gnome-shell", ["gnome-shell", "--wayland", "--headless", "--virtual-monitor",
                                              f"{self.size[0]}x{self.size[1]}", "--wayland-display",
                                              WAYLAND_SOCKET], user=user)
        # gnome-session learns the display from the shell over the bus; a
        # session without it reads the shell's own word on it.
        display = processes.wait_for("the shell's XWayland", lambda: self.DISPLAY_LINE.search(
            desktop.tail("gnome-shell", chars=100000)), 60, shell).group(1)
        runtime = desktop.env["XDG_RUNTIME_DIR"]
        xauthority = processes.wait_for("the shell's Xauthority file", lambda: glob.glob(
            os.path.join(runtime, self.XAUTHORITY)), 10, shell)[0]
        desktop.env.update(DISPLAY=display, XAUTHORITY=xauthority)
        # GNOME's settings daemon tells X clients the scale (Xft.dpi and
        # GDK's window scale in XSETTINGS): a whole scale in the physical
        # layout, 100 % in the logical one, where mutter stretches them.
        if self.xsettings and os.path.exists(self.XSETTINGS_DAEMON):
            desktop.spawn("gsd-xsettings", [self.XSETTINGS_DAEMON])
        return display

    def write_settings(self, env):
        env["GSETTINGS_BACKEND"] = "keyfile"
        settings = os.path.join(env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(settings, exist_ok=True)
        features = "[" + ", ".join(f"'{feature}'" for feature in self.features) + "]" if self.features else "@as []"
        with open(os.path.join(settings, "keyfile"), "w", encoding="utf-8") as keyfile:
            # No notification banners: they come and go over the windows.
            keyfile.write(f"[org/gnome/mutter]\nexperimental-features={features}\n\n"
                          "[org/gnome/desktop/notifications]\nshow-banners=false\n")

    def game_environment(self, env):
        return dict(env)


class OnXvfb:
    """A window manager on a private Xvfb with its bus, the game an X
    client beside it; run() starts the window manager itself."""
    attaches_boxes = False

    def start(self, desktop):
        display = desktop.start_xvfb()
        desktop.start_bus()
        self.run(desktop)
        return display

    def game_environment(self, env):
        return game.x_environment(env)


class KWin(OnXvfb):
    name = "kwin"
    program = "kwin_x11"
    window_manager = "KWin"
    session = "KDE"
    title_font = None  # Breeze's, which Plasma's settings choose

    def run(self, desktop):
        # KWin asks the bus for kglobalaccel, which the bus starts on demand
        # with the bus's own environment: without the display there it fails
        # again and again.
        done = subprocess.run(["dbus-update-activation-environment", "DISPLAY", "XDG_RUNTIME_DIR"],
                              env=desktop.env, capture_output=True, text=True, timeout=20, check=False)
        if done.returncode != 0:
            raise Failure(f"dbus-update-activation-environment failed: {done.stderr.strip()}")
        print(f"window manager: {version(['kwin_x11', '--version'], desktop.env)}", flush=True)
        desktop.env.update(sessions.session_environment(self.session, "x11", desktop.env["XDG_CONFIG_HOME"]))
        # Without compositing: the same frames, places and focus, with Breeze
        # drawing its title bars into the frames' X windows, where a
        # screenshot finds them, and no OpenGL drawn in software on the
        # machine's cores.
        desktop.spawn("kwin", ["kwin_x11"], dict(desktop.env, KWIN_COMPOSE="N"))

    def replace(self, desktop):
        """Another KWin in its place, as Plasma starts KWin again after it
        crashed; returns the new one."""
        return desktop.spawn("kwin-again", ["kwin_x11", "--replace"], dict(desktop.env, KWIN_COMPOSE="N"))


class Xfwm4(OnXvfb):
    name = "xfwm4"
    program = "xfwm4"
    window_manager = "Xfwm4"
    session = "XFCE"
    # The title bar's font, xfwm4's title_font as it comes.
    title_font = "Sans Bold 9"

    def run(self, desktop):
        print(f"window manager: {version(['xfwm4', '--version'], desktop.env)}", flush=True)
        desktop.env.update(sessions.session_environment(self.session, "x11"))
        # Without its compositor, as on a machine without the X extensions
        # it needs: the frames' own X windows hold the title bars.
        desktop.spawn("xfwm4", ["xfwm4", "--compositor=off"])


class Openbox(OnXvfb):
    """Openbox as Debian sets it up for a new user, without a session
    manager; with `panel`, keeping that many pixels along the screen's
    bottom for a panel, as LXDE's and LXQt's do. run() returns once openbox
    manages the screen."""
    name = "openbox"
    program = "openbox"
    window_manager = "Openbox"
    session = None
    title_font = None
    CONFIG = "/etc/xdg/openbox/rc.xml"

    def __init__(self, panel=0):
        self.panel = panel

    def run(self, desktop):
        args = ["openbox", "--sm-disable"]
        if self.panel:
            config = desktop.path("openbox-rc.xml")
            with open(self.CONFIG, encoding="utf-8") as debian, open(config, "w", encoding="utf-8") as out:
                out.write(re.sub(r"(<margins>.*?<bottom>)\s*0\s*(</bottom>)", rf"\g<1>{self.panel}\g<2>",
                                 debian.read(), count=1, flags=re.S))
            args += ["--config-file", config]
        # openbox runs its start-up command once it manages the screen.
        ready = desktop.path("openbox-ready")
        openbox = desktop.spawn("openbox", args + ["--startup", f"touch {ready}"])
        processes.wait_for("openbox to manage the screen", lambda: os.path.exists(ready), 20, openbox,
                           fail=desktop.fail)
        return openbox

    def replace(self, desktop):
        """Another openbox in its place; returns the new one."""
        return desktop.spawn("openbox-again", ["openbox", "--sm-disable", "--replace"])


DESKTOPS = {desktop.name: desktop for desktop in (Mutter(), GnomeShell(), KWin(), Xfwm4(), Openbox())}

"""GNOME Shell as the Wayland compositor whose screen a test looks at:
started headless with one virtual monitor on a private Desktop, with the
system bus it needs, its monitor's scale set as GNOME's Settings set it
(org.gnome.Mutter.DisplayConfig), and the screen read back through the
shell's own screenshot call, which draws what the monitor shows, device
pixel for device pixel. Needs Debian's gi (Gio) and python3-pil.

GNOME's fractional scales need mutter's experimental feature
scale-monitor-framebuffer, which puts the monitors in its logical layout
mode; without it mutter offers whole scales only (its physical mode). The
feature is read at start from the settings, here a keyfile in the private
home, so each layout mode is a shell of its own."""
import os
import re
import time

from gi.repository import Gio, GLib

from support import processes, sessions
from support.desktop import Failure

# The shell refuses its screenshot call to any caller but the few it trusts,
# GNOME's screenshot tool among them, known by the bus name it owns.
SCREENSHOT_TOOL = "org.gnome.Screenshot"
DISPLAY_CONFIG = ("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                  "org.gnome.Mutter.DisplayConfig")
# DisplayConfig's "temporary" way of applying a configuration: no
# monitors.xml written, no question asked.
TEMPORARY = 1
XSETTINGS_DAEMON = "/usr/libexec/gsd-xsettings"

# A system bus of the test's own: the shell asks it for logind, accounts and
# the network and goes on without them, but does not start without the bus.
# Everyone may do anything on it: it has no other users.
SYSTEM_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:tmpdir={dir}</listen>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
"""


class ShellScreen:
    """gnome-shell on `desktop` with one virtual monitor of `size` device
    pixels; `fractional` turns on mutter's fractional scaling."""

    def __init__(self, desktop, size, fractional):
        self.desktop, self.size = desktop, size
        env = desktop.env
        # The settings the shell reads at start, where GNOME keeps a user's.
        env["GSETTINGS_BACKEND"] = "keyfile"
        settings = os.path.join(env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(settings, exist_ok=True)
        features = "['scale-monitor-framebuffer']" if fractional else "@as []"
        with open(os.path.join(settings, "keyfile"), "w", encoding="utf-8") as keyfile:
            # No notification banners: they come and go over the windows.
            keyfile.write(f"[org/gnome/mutter]\nexperimental-features={features}\n\n"
                          "[org/gnome/desktop/notifications]\nshow-banners=false\n")
        config = desktop.path("system-bus.conf")
        with open(config, "w", encoding="utf-8") as out:
            out.write(SYSTEM_BUS_CONFIG.format(dir=desktop.dir))
        env["DBUS_SYSTEM_BUS_ADDRESS"] = desktop.spawn_reporting(
            "system-bus", ["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile"],
            lambda fd: [f"--print-address={fd}"])
        desktop.start_bus()
        env.update(sessions.session_environment("GNOME", "wayland"), WAYLAND_DISPLAY="velmora-shell")
        self.shell = desktop.spawn("gnome-shell", ["gnome-shell", "--wayland", "--headless", "--virtual-monitor",
                                                   f"{size[0]}x{size[1]}", "--wayland-display",
                                                   env["WAYLAND_DISPLAY"]])
        self.bus = Gio.DBusConnection.new_for_address_sync(
            env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                  "(su)", (SCREENSHOT_TOOL, 4))
        desktop.wait_for("gnome-shell's screenshot call", lambda: self.has_name("org.gnome.Shell.Screenshot"),
                         60, ["gnome-shell"])
        env["DISPLAY"], env["XAUTHORITY"] = desktop.wait_for("gnome-shell's XWayland", self.xwayland, 30,
                                                             ["gnome-shell"])
        # GNOME's settings daemon tells X clients the scale (Xft.dpi and
        # GDK's window scale in XSETTINGS): a whole scale in the physical
        # layout, 100 % in the logical one, where mutter stretches them.
        if os.path.exists(XSETTINGS_DAEMON):
            desktop.spawn("gsd-xsettings", [XSETTINGS_DAEMON])
        self.leave_overview(coming=True)

    def call(self, name, path, interface, method, signature=None, args=None):
        parameters = GLib.Variant(signature, args) if signature else None
        try:
            reply = self.bus.call_sync(name, path, interface, method, parameters, None, 0, 20000, None)
        except GLib.Error as error:
            raise Failure(f"{interface}.{method}: {error.message}") from None
        return reply.unpack() if reply is not None else None

    def has_name(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         "(s)", (name,))[0]

    def xwayland(self):
        """(DISPLAY, XAUTHORITY) of the XWayland the shell started, from its
        command line, once it listens."""
        for pid, name, _, parent, _ in processes.running_processes():
            if parent != self.shell.pid or name != "Xwayland":
                continue
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                    args = cmdline.read().decode(errors="replace").split("\0")
            except OSError:
                continue
            display = next((arg for arg in args if re.fullmatch(r":\d+", arg)), None)
            auth = args[args.index("-auth") + 1] if "-auth" in args else None
            if display and auth and os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"):
                return display, auth
        return None

    def overview_active(self):
        return self.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get", "(ss)",
                         ("org.gnome.Shell", "OverviewActive"))[0]

    def leave_overview(self, coming=False):
        """The shell starts in its overview once its start-up animation is
        over (`coming`: wait for it), and may show it again when a monitor
        changes; the desktop a player works on is where the test looks."""
        if coming:
            try:
                self.desktop.wait_for("the shell's overview", self.overview_active, 10, ["gnome-shell"])
            except Failure:
                pass

        def left():
            if not self.overview_active():
                return True
            self.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set", "(ssv)",
                      ("org.gnome.Shell", "OverviewActive", GLib.Variant("b", False)))
            # Its animation takes a moment.
            time.sleep(0.5)
            return False
        self.desktop.wait_for("the shell out of its overview", left, 20, ["gnome-shell"])

    def monitor(self):
        """(serial, connector, current mode's id, its supported scales) of
        the one virtual monitor."""
        serial, monitors, _, _ = self.call(*DISPLAY_CONFIG, "GetCurrentState")
        (connector, *_), modes, _ = monitors[0]
        current = next(mode for mode in modes if mode[6].get("is-current"))
        return serial, connector, current[0], current[5]

    def set_scale(self, scale):
        """The monitor at the supported scale nearest `scale`, as GNOME's
        Settings apply it; returns that scale."""
        serial, connector, mode, scales = self.monitor()
        chosen = min(scales, key=lambda supported: abs(supported - scale))
        self.call(*DISPLAY_CONFIG, "ApplyMonitorsConfig", "(uua(iiduba(ssa{sv}))a{sv})",
                  (serial, TEMPORARY, [(0, 0, chosen, 0, True, [(connector, mode, {})])], {}))
        self.desktop.wait_for(f"the monitor at {chosen}", lambda: self.scale() == chosen, 10, ["gnome-shell"])
        self.leave_overview()
        return chosen

    def scale(self):
        return self.call(*DISPLAY_CONFIG, "GetCurrentState")[2][0][2]

    def screenshot(self, path):
        """The whole screen as the monitor shows it, as a PIL image (and a
        PNG at `path`)."""
        from PIL import Image
        done, written = self.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                  "org.gnome.Shell.Screenshot", "Screenshot", "(bbs)", (False, False, path))
        if not done:
            raise Failure("gnome-shell took no screenshot")
        with Image.open(written) as image:
            return image.convert("RGB")

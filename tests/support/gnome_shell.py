"""What GNOME Shell tells and shows over its session bus: the screen as the
compositor draws it, device pixel for device pixel, whether its overview is
up, the windows it manages with the application it counts each one to, and
its monitor's scale as GNOME's Settings set it (org.gnome.Mutter.DisplayConfig).
Through Debian's python3-gi (Gio), so under /usr/bin/python3.

The shell answers its screenshot call only to the screenshot tool, its list
of windows only to the desktop's portal, and shows its list of applications
on the bus only for the settings daemon's keys: this connection owns their
bus names, as those programs do."""
import os
import tempfile

from gi.repository import Gio, GLib
from PIL import Image

from support.desktop import Failure
from support.processes import wait_for

# The names whose owners the shell lets take its screen, read its windows and
# open its list of applications.
SCREENSHOT_TOOL = "org.gnome.Screenshot"
PORTAL = "org.freedesktop.impl.portal.desktop.gnome"
MEDIA_KEYS = "org.gnome.SettingsDaemon.MediaKeys"
# org.freedesktop.DBus.RequestName: fail rather than queue behind an owner.
DO_NOT_QUEUE = 4
PRIMARY_OWNER = 1
CALL_MILLISECONDS = 20000
BUS = ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus")
SHELL = ("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell")
PROPERTIES = ("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties")
DISPLAY_CONFIG = ("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                  "org.gnome.Mutter.DisplayConfig")
# DisplayConfig's "temporary" way of applying a configuration: no
# monitors.xml written, no question asked.
TEMPORARY = 1


class Shell:
    """The shell on the session bus at `bus_address`, once it answers there;
    `process` is the shell's, whose end fails every wait at once."""

    def __init__(self, bus_address, process):
        self.process = process
        self.bus = Gio.DBusConnection.new_for_address_sync(
            bus_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None,
            None)
        for name in (SCREENSHOT_TOOL, PORTAL, MEDIA_KEYS):
            reply = self.call(*BUS, "RequestName", GLib.Variant("(su)", (name, DO_NOT_QUEUE)))
            if reply != (PRIMARY_OWNER,):
                raise Failure(f"could not own {name} on the session bus: {reply}")
        # Its D-Bus interface and screenshot call come up once the shell's
        # own scripts run.
        self.wait("the shell's D-Bus interface and screenshot call",
                  lambda: self._answers() and self.call(*BUS, "NameHasOwner",
                                                        GLib.Variant("(s)", ("org.gnome.Shell.Screenshot",)))[0],
                  60)

    def wait(self, what, probe, seconds, interval=0.05):
        return wait_for(what, probe, seconds, self.process, interval=interval)

    def call(self, name, path, interface, method, args=None):
        try:
            reply = self.bus.call_sync(name, path, interface, method, args, None, Gio.DBusCallFlags.NONE,
                                       CALL_MILLISECONDS, None)
        except GLib.Error as error:
            raise Failure(f"{interface}.{method}: {error.message}") from None
        return reply.unpack() if reply is not None else None

    def _answers(self):
        try:
            self.overview_active()
            return True
        except Failure:
            return False

    def screenshot(self):
        """The whole screen as the compositor shows it, top bar and all, as
        a Pillow image."""
        handle, path = tempfile.mkstemp(suffix=".png")
        os.close(handle)
        # For the shell to write, whoever it runs as (window_managers.GnomeShell).
        os.chmod(path, 0o666)
        try:
            done, _ = self.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                "org.gnome.Shell.Screenshot", "Screenshot", GLib.Variant("(bbs)",
                                                                                         (False, False, path)))
            if not done:
                raise Failure("the shell took no screenshot")
            with Image.open(path) as image:
                return image.convert("RGB")
        finally:
            os.unlink(path)

    def overview_active(self):
        (value,) = self.call(*PROPERTIES, "Get", GLib.Variant("(ss)", ("org.gnome.Shell", "OverviewActive")))
        return value

    def leave_overview(self, coming=False):
        """As Esc or a click on a window does in the overview. The shell
        comes up in its overview once its start-up animation is over
        (`coming`: wait for it), and may show it again when a monitor
        changes."""
        if coming:
            try:
                self.wait("the shell's overview", self.overview_active, 10)
            except Failure:
                pass

        def left():
            if not self.overview_active():
                return True
            self.call(*PROPERTIES, "Set", GLib.Variant("(ssv)", ("org.gnome.Shell", "OverviewActive",
                                                                 GLib.Variant("b", False))))
            return False
        # Asked again while its animation runs: a monitor's change may bring
        # the overview back after the first ask.
        self.wait("the overview to go", left, 20, interval=0.5)

    def show_applications(self):
        """The overview's list of applications, as its grid button shows it."""
        self.call(*SHELL, "ShowApplications")

    def windows(self):
        """{window id: {"title", "wm-class", "app-id", "has-focus", ...}} of
        every window the shell manages; app-id is the desktop file the shell
        counts the window to, or "window:N" when it found none."""
        (found,) = self.call("org.gnome.Shell", "/org/gnome/Shell/Introspect", "org.gnome.Shell.Introspect",
                             "GetWindows")
        return found

    def monitor(self):
        """(serial, connector, current mode's id, its supported scales,
        the scale it is at) of the one monitor."""
        serial, monitors, logical, _ = self.call(*DISPLAY_CONFIG, "GetCurrentState")
        (connector, *_), modes, _ = monitors[0]
        current = next(mode for mode in modes if mode[6].get("is-current"))
        return serial, connector, current[0], current[5], logical[0][2]

    def set_scale(self, scale):
        """The monitor at the supported scale nearest `scale`, as GNOME's
        Settings apply it, and out of the overview; returns that scale."""
        serial, connector, mode, scales, _ = self.monitor()
        chosen = min(scales, key=lambda supported: abs(supported - scale))
        self.call(*DISPLAY_CONFIG, "ApplyMonitorsConfig", GLib.Variant(
            "(uua(iiduba(ssa{sv}))a{sv})", (serial, TEMPORARY, [(0, 0, chosen, 0, True, [(connector, mode, {})])],
                                            {})))
        self.wait(f"the monitor at {chosen}", lambda: self.monitor()[4] == chosen, 10)
        self.leave_overview()
        return chosen

    def close(self):
        self.bus.close_sync(None)

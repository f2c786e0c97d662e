"""What GNOME Shell tells and shows over its session bus: the screen as the
compositor draws it, whether its overview is up, and the windows it manages
with the application it counts each one to. Through Debian's python3-gi
(Gio), so under /usr/bin/python3.

The shell answers its screenshot call only to the screenshot tool, its list
of windows only to the desktop's portal, and shows its list of applications
on the bus only for the settings daemon's keys: this connection owns their
bus names, as those programs do."""
import os
import tempfile

from gi.repository import Gio, GLib
from PIL import Image

from support.desktop import Failure

# The names whose owners the shell lets take its screen, read its windows and
# open its list of applications.
SCREENSHOT_TOOL = "org.gnome.Screenshot"
PORTAL = "org.freedesktop.impl.portal.desktop.gnome"
MEDIA_KEYS = "org.gnome.SettingsDaemon.MediaKeys"
# org.freedesktop.DBus.RequestName: fail rather than queue behind an owner.
DO_NOT_QUEUE = 4
PRIMARY_OWNER = 1
CALL_MILLISECONDS = 20000


class Shell:
    def __init__(self, bus_address):
        self.bus = Gio.DBusConnection.new_for_address_sync(
            bus_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None,
            None)
        for name in (SCREENSHOT_TOOL, PORTAL, MEDIA_KEYS):
            reply = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "RequestName", GLib.Variant("(su)", (name, DO_NOT_QUEUE)))
            if reply != (PRIMARY_OWNER,):
                raise Failure(f"could not own {name} on the session bus: {reply}")

    def call(self, name, path, interface, method, args=None):
        try:
            return self.bus.call_sync(name, path, interface, method, args, None, Gio.DBusCallFlags.NONE,
                                      CALL_MILLISECONDS, None).unpack()
        except GLib.Error as error:
            raise Failure(f"{interface}.{method}: {error.message}") from None

    def screenshot(self):
        """The whole screen as the compositor shows it, top bar and all, as
        a Pillow image."""
        handle, path = tempfile.mkstemp(suffix=".png")
        os.close(handle)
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
        return self._shell_property("OverviewActive")

    def leave_overview(self):
        """As Esc or a click on a window does in the overview."""
        self.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.gnome.Shell", "OverviewActive", GLib.Variant("b", False))))

    def show_applications(self):
        """The overview's list of applications, as its grid button shows it."""
        self.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "ShowApplications")

    def windows(self):
        """{window id: {"title", "wm-class", "app-id", "has-focus", ...}} of
        every window the shell manages; app-id is the desktop file the shell
        counts the window to, or "window:N" when it found none."""
        (found,) = self.call("org.gnome.Shell", "/org/gnome/Shell/Introspect", "org.gnome.Shell.Introspect",
                             "GetWindows")
        return found

    def _shell_property(self, name):
        (value,) = self.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                             GLib.Variant("(ss)", ("org.gnome.Shell", name)))
        return value

    def close(self):
        self.bus.close_sync(None)

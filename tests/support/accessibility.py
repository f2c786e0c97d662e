"""The game as a screen reader sees it over AT-SPI, through Debian's
python3-pyatspi (so under /usr/bin/python3). pyatspi finds the accessibility
bus through the session bus and the X display of this process's environment:
set both before the first GameTree.

Nodes are told apart by AT-SPI's role constants, which stay the same from
release to release, where the names of the roles change (at-spi2-core 2.56
calls a push button "button")."""
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402 (the version first)

from support import processes  # noqa: E402
from support.game import ACCESSIBLE_NAME  # noqa: E402

# The roles the game's nodes have.
BUTTON = Atspi.Role.PUSH_BUTTON
FRAME = Atspi.Role.FRAME
TEXT = Atspi.Role.TEXT
LABEL = Atspi.Role.LABEL
IMAGE = Atspi.Role.IMAGE
DIALOG = Atspi.Role.DIALOG
ALERT = Atspi.Role.ALERT
BOXES = (DIALOG, ALERT)


def walk(node, deepest=12):
    """Every node under `node`, itself first, down to `deepest` levels: the
    game's tree is shallow, and a cycle or a runaway tree must not hang a test."""
    def down(node, depth):
        if node is None or depth > deepest:
            return
        yield node
        for i in range(node.childCount):
            yield from down(node.getChildAtIndex(i), depth + 1)
    yield from down(node, 0)


def text_of(node):
    """The whole text of a node with a text interface, else None."""
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


# The toolkit the game's widgets speak through. GTK, when Qt loads it for a
# desktop's look, may put an application of its own on the bus under the same
# name, with no windows in it.
GAME_TOOLKIT = "qt"


def describe(app):
    """(name, process id, toolkit, number of children) of an application on
    the bus, as a failure or a report tells it; None where it cannot be read."""
    def read(what):
        try:
            return what()
        except Exception:  # a node that went, or an interface it lacks
            return None
    return (read(lambda: app.name), read(app.get_process_id), read(app.get_toolkit_name),
            read(lambda: app.childCount))


class GameTree:
    """The game's application on the accessibility bus, waited for up to
    `seconds`; `fail` is raised when it does not come. With `pid`, only the
    game of that process counts. Of the applications with the game's name,
    the one that speaks through Qt is the game's (another may be GTK's, in
    the same process); where the toolkit cannot be read, the one with
    windows."""

    def __init__(self, seconds=20.0, fail=SystemExit, interval=0.2, pid=None):
        import pyatspi
        from gi.repository import GLib
        self.atspi = pyatspi
        # What reading a node that has just gone raises.
        self.gone = GLib.GError
        self.pid = pid
        self.app = processes.wait_for("the game on the accessibility bus", self.find_app, seconds,
                                      interval=interval, fail=fail)

    def namesakes(self):
        """Every application on the bus with the game's name (and process,
        when one was given)."""
        desktop = self.atspi.Registry.getDesktop(0)
        found = []
        for i in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(i)
                if app is None or app.name != ACCESSIBLE_NAME:
                    continue
                if self.pid is not None and app.get_process_id() != self.pid:
                    continue
            except self.gone:
                continue
            found.append(app)
        return found

    def find_app(self):
        def ours(app):
            _, _, toolkit, children = describe(app)
            if toolkit:
                return toolkit.lower() == GAME_TOOLKIT
            return bool(children)
        return next((app for app in self.namesakes() if ours(app)), None)

    def fresh(self):
        """Forgets what was cached of the tree: windows come and go."""
        self.app.clear_cache()
        return self

    def showing(self, node):
        return node.getState().contains(self.atspi.STATE_SHOWING)

    def controls(self, deepest=12):
        """Every named node by (role, name); the first of each pair."""
        found = {}
        for node in walk(self.app, deepest):
            found.setdefault((node.getRole(), node.name), node)
        return found

    def display(self, name, deepest=12):
        """The text of the display (a text node) with that name, or None."""
        for node in walk(self.app, deepest):
            if node.getRole() == TEXT and node.name == name:
                return text_of(node)
        return None

    def box_nodes(self):
        """Every node in the game's open message boxes (dialogs and alerts);
        a box closing as it is read has none."""
        found = []
        for i in range(self.app.childCount):
            try:
                window = self.app.getChildAtIndex(i)
                if window is None or window.getRole() not in BOXES or not self.showing(window):
                    continue
                found += list(walk(window, deepest=8))
            except self.gone:
                continue
        return found

    def height(self, node):
        return node.queryComponent().getExtents(self.atspi.DESKTOP_COORDS).height

    def box_places(self):
        """(x, y, width, height) on the screen of each open message box, as
        the game itself believes it to be."""
        found = []
        for node in self.box_nodes():
            try:
                if node.getRole() in BOXES:
                    extents = node.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
                    found.append((extents.x, extents.y, extents.width, extents.height))
            except self.gone:
                continue
        return found

    def box_labels(self):
        """(text, height) of each label showing in the game's open message
        boxes."""
        found = []
        for node in self.box_nodes():
            try:
                if node.getRole() == LABEL and node.name and self.showing(node):
                    found.append((node.name, self.height(node)))
            except self.gone:
                continue
        return found

    def focused_name(self, deepest=12):
        """The name of the game's control that has the keyboard focus, or None."""
        for node in walk(self.app, deepest):
            try:
                if node.getState().contains(self.atspi.STATE_FOCUSED) and node.getRole() != FRAME:
                    return node.name
            except self.gone:
                continue
        return None

    def box_button_height(self, name):
        """The height of the button with that name in the game's open message
        box, or None."""
        for node in self.box_nodes():
            try:
                if node.getRole() == BUTTON and node.name == name:
                    return self.height(node)
            except self.gone:
                continue
        return None


def event_listeners(session_bus_address):
    """The events that screen readers and other assistive programs listen to
    on the accessibility bus of that session, as AT-SPI's registry keeps
    them, in lower case ("object:statechanged:focused"); empty while there
    is no such bus yet."""
    from gi.repository import Gio, GLib
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    try:
        session = Gio.DBusConnection.new_for_address_sync(session_bus_address, flags, None, None)
        try:
            address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                        GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
        finally:
            session.close_sync(None)
        bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        try:
            events = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                                   "GetRegisteredEvents", None, GLib.VariantType("(a(ss))"),
                                   Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
        finally:
            bus.close_sync(None)
    except GLib.Error:
        return []
    return [event.lower() for _, event in events]

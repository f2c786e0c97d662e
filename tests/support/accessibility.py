"""The game as a screen reader sees it over AT-SPI, through Debian's
python3-pyatspi (so under /usr/bin/python3). pyatspi finds the accessibility
bus through the session bus and the X display of this process's environment:
set both before the first GameTree."""
from support import processes
from support.game import ACCESSIBLE_NAME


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


class GameTree:
    """The game's application on the accessibility bus, waited for up to
    `seconds`; `fail` is raised when it does not come."""

    def __init__(self, seconds=20.0, fail=SystemExit, interval=0.2):
        import pyatspi
        from gi.repository import GLib
        self.atspi = pyatspi
        # What reading a node that has just gone raises.
        self.gone = GLib.GError
        self.app = processes.wait_for("the game on the accessibility bus", self.find_app, seconds,
                                      interval=interval, fail=fail)

    def find_app(self):
        desktop = self.atspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == ACCESSIBLE_NAME:
                return app
        return None

    def fresh(self):
        """Forgets what was cached of the tree: windows come and go."""
        self.app.clear_cache()
        return self

    def showing(self, node):
        return node.getState().contains(self.atspi.STATE_SHOWING)

    def controls(self, deepest=12):
        """Every named node by (role name, name); the first of each pair."""
        found = {}
        for node in walk(self.app, deepest):
            found.setdefault((node.getRoleName(), node.name), node)
        return found

    def display(self, name, deepest=12):
        """The text of the display (a text node) with that name, or None."""
        for node in walk(self.app, deepest):
            if node.getRoleName() == "text" and node.name == name:
                return text_of(node)
        return None

    def box_labels(self):
        """(text, height) of each label showing in the game's open message
        boxes (dialogs and alerts); a box closing as it is read has none."""
        found = []
        for i in range(self.app.childCount):
            try:
                window = self.app.getChildAtIndex(i)
                if window is None or window.getRoleName() not in ("dialog", "alert") or not self.showing(window):
                    continue
                for node in walk(window, deepest=8):
                    if node.getRoleName() == "label" and node.name and self.showing(node):
                        extents = node.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
                        found.append((node.name, extents.height))
            except self.gone:
                continue
        return found

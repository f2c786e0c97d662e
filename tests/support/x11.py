"""What the X server and the window manager say about the game's windows,
through Debian's python3-xlib (so under /usr/bin/python3): properties,
places, frames, focus, pixels and the messages a window manager sends; and
a player's pointer and keyboard, through XTEST. Windows are passed and
returned as plain ids; a window that goes while it is being read reads as
not there (None, empty) rather than failing the test."""
import time

from Xlib import XK, X, Xatom, Xutil, display, error, protocol
from Xlib.ext import xtest

from support.processes import Failure, wait_for
from support.screenshot import Picture

# WM_STATE's states.
WM_STATES = {Xutil.WithdrawnState: "Withdrawn", Xutil.NormalState: "Normal", Xutil.IconicState: "Iconic"}

# _MOTIF_WM_HINTS bits (flags, functions, decorations).
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 0x1, 0x2
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x1, 0x8, 0x10, 0x20
MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x1, 0x20, 0x40


class Display:
    """One connection to the X server named `name` (default: $DISPLAY;
    $XAUTHORITY is read at connecting)."""

    def __init__(self, name=None):
        self.x = display.Display(name)
        self.root = self.x.screen().root
        self._atoms = {}
        self._stamp = 0
        # Keysyms lent a key of their own, and keys with no symbol to lend.
        self._lent = {}
        self._spare = []
        # The answer to a ping goes to the root window.
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        self.x.sync()

    def close(self):
        self.x.close()

    def window(self, wid):
        return self.x.create_resource_object("window", wid)

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.x.intern_atom(name)
        return self._atoms[name]

    def atom_name(self, atom):
        return self.x.get_atom_name(atom)

    # --- properties ------------------------------------------------------------

    def property(self, wid, name):
        """The property's value (bytes for text, a list of numbers else), or
        None when the window has none or is gone."""
        window = self.root if wid is None else self.window(wid)
        try:
            prop = window.get_full_property(self.atom(name), X.AnyPropertyType)
        except error.XError:
            return None
        if prop is None:
            return None
        return prop.value if prop.format == 8 else list(prop.value)

    def text(self, wid, name):
        """A text property as text: UTF8_STRING and the like as UTF-8,
        STRING as Latin-1."""
        window = self.root if wid is None else self.window(wid)
        try:
            prop = window.get_full_property(self.atom(name), X.AnyPropertyType)
        except error.XError:
            return None
        if prop is None or prop.format != 8:
            return None
        raw = bytes(prop.value)
        return raw.decode("latin-1") if prop.property_type == Xatom.STRING else raw.decode("utf-8", "replace")

    def numbers(self, wid, name):
        value = self.property(wid, name)
        return [] if value is None or isinstance(value, (bytes, str)) else value

    def icons(self, wid):
        """The pictures in the window's _NET_WM_ICON, as ((width, height),
        how many of their pixels are opaque)."""
        data = self.numbers(wid, "_NET_WM_ICON")
        icons = []
        while len(data) >= 2:
            width, height = data[0], data[1]
            pixels = data[2:2 + width * height]
            icons.append(((width, height), sum(1 for argb in pixels if argb >> 24 == 0xFF)))
            data = data[2 + width * height:]
        return icons

    def atoms(self, wid, name):
        """An ATOM list property as the atoms' names."""
        return [self.atom_name(a) for a in self.numbers(wid, name)]

    def clients(self):
        """The windows the window manager manages, oldest first."""
        return self.numbers(None, "_NET_CLIENT_LIST")

    def client_named(self, name):
        """The managed, viewable window with that WM_NAME, or None."""
        for window in self.clients():
            if self.text(window, "WM_NAME") == name and self.geometry(window)["viewable"]:
                return window
        return None

    def stacking(self):
        """The managed windows, bottom to top."""
        return self.numbers(None, "_NET_CLIENT_LIST_STACKING")

    def active(self):
        ids = self.numbers(None, "_NET_ACTIVE_WINDOW")
        return ids[0] if ids else None

    def window_manager(self):
        """The name the running window manager gives itself, or None."""
        check = self.numbers(None, "_NET_SUPPORTING_WM_CHECK")
        return self.text(check[0], "_NET_WM_NAME") if check else None

    def transient_for(self, wid):
        return self.numbers(wid, "WM_TRANSIENT_FOR")

    def window_types(self, wid):
        return self.atoms(wid, "_NET_WM_WINDOW_TYPE")

    def frame_extents(self, wid):
        """(left, right, top, bottom) of the frame the window manager drew
        around the window, or None when it says nothing."""
        extents = self.numbers(wid, "_NET_FRAME_EXTENTS")
        return tuple(extents) if len(extents) == 4 else None

    def motif_hints(self, wid):
        """(flags, functions, decorations) the window asks for, zeros when unset."""
        return tuple((self.numbers(wid, "_MOTIF_WM_HINTS") + [0, 0, 0])[:3])

    def wm_state(self, wid):
        """"Normal", "Iconic", "Withdrawn", or None when unset."""
        try:
            state = self.window(wid).get_wm_state()
        except error.XError:
            return None
        return WM_STATES.get(state.state, str(state.state)) if state else None

    def normal_hints(self, wid):
        """(minimum, maximum) size the program asked for, each None when unset."""
        try:
            hints = self.window(wid).get_wm_normal_hints()
        except error.XError:
            return None, None
        if hints is None:
            return None, None
        smallest = (hints.min_width, hints.min_height) if hints.flags & Xutil.PMinSize else None
        largest = (hints.max_width, hints.max_height) if hints.flags & Xutil.PMaxSize else None
        return smallest, largest

    # --- the window tree ---------------------------------------------------------

    def geometry(self, wid):
        """The window's place on the screen, size and whether it is viewable;
        every value None when it is gone."""
        window = self.window(wid)
        try:
            size = window.get_geometry()
            place = self.root.translate_coords(window, -size.border_width, -size.border_width)
            viewable = window.get_attributes().map_state == X.IsViewable
        except error.XError:
            return {"x": None, "y": None, "width": None, "height": None, "viewable": False}
        return {"x": place.x, "y": place.y, "width": size.width, "height": size.height, "viewable": viewable}

    def frame_rect(self, wid):
        """(x, y, width, height) of the window with its frame, or None."""
        g, extents = self.geometry(wid), self.frame_extents(wid)
        if extents is None or g["x"] is None:
            return None
        left, right, top, bottom = extents
        return (g["x"] - left, g["y"] - top, g["width"] + left + right, g["height"] + top + bottom)

    def relatives(self, wid):
        """(parent, children) of the window in the X tree."""
        try:
            tree = self.window(wid).query_tree()
        except error.XError:
            return None, []
        # The root's parent is none, and python-xlib gives it as 0.
        return getattr(tree.parent, "id", None), [child.id for child in tree.children]

    def top_levels(self):
        """Viewable windows right under the root that have a name, as (id,
        name, x, y, width, height): the program's own windows when no window
        manager frames them."""
        found = []
        for wid in self.relatives(self.root.id)[1]:
            window = self.window(wid)
            try:
                attributes = window.get_attributes()
                if attributes.map_state != X.IsViewable:
                    continue
                size = window.get_geometry()
            except error.XError:
                continue
            name = self.text(wid, "WM_NAME")
            if name:
                found.append((wid, name, size.x, size.y, size.width, size.height))
        return found

    def named(self, name):
        """The viewable windows anywhere in the tree whose WM_NAME is `name`,
        framed by a window manager or not."""
        found, below = [], [self.root.id]
        while below:
            wid = below.pop(0)
            if self.text(wid, "WM_NAME") == name and self.geometry(wid)["viewable"]:
                found.append(wid)
            below += self.relatives(wid)[1]
        return found

    def focus(self):
        """The client window that has the keyboard focus, or None: the focus
        window itself, or the nearest window holding WM_STATE above or below
        it (a frame, say)."""
        try:
            focus = self.x.get_input_focus().focus
        except error.XError:
            return None
        if not hasattr(focus, "id"):
            return None  # PointerRoot or None
        wid = focus.id
        while wid and wid != self.root.id:
            if self.wm_state(wid):
                return wid
            wid = self.relatives(wid)[0]
        below = [focus.id]
        while below:
            wid = below.pop(0)
            if self.wm_state(wid):
                return wid
            below += self.relatives(wid)[1]
        return focus.id

    def top_level(self, wid):
        """The window's ancestor right under the root: its frame when the
        window manager framed it, else the window itself."""
        while True:
            parent = self.relatives(wid)[0]
            if parent in (None, 0, self.root.id):
                return wid
            wid = parent

    def picture(self, wid):
        """The window's pixels, or None. Read from the offscreen copy that a
        compositing window manager keeps of a top-level window where there
        is one: XWayland has no picture of its screen, and what an X server
        shows of a window may be covered."""
        window = self.window(wid)
        try:
            size = window.get_geometry()
            place = self.root.translate_coords(window, 0, 0)
            visual = window.get_attributes().visual
        except error.XError:
            return None
        # Only a redirected window has a copy; the error comes with the sync.
        refused = error.CatchError()
        pixmap = window.composite_name_window_pixmap(onerror=refused)
        self.x.sync()
        drawable = window if refused.get_error() else pixmap
        try:
            image = drawable.get_image(0, 0, size.width, size.height, X.ZPixmap, 0xFFFFFFFF)
        except error.XError:
            return None
        finally:
            if drawable is pixmap:
                pixmap.free()
        found = [v for depth in self.x.screen().allowed_depths for v in depth.visuals if v.visual_id == visual]
        if not found:
            return None
        masks = (found[0].red_mask, found[0].green_mask, found[0].blue_mask)
        order = "little" if self.x.display.info.image_byte_order == X.LSBFirst else "big"
        formats = {f.depth: f.bits_per_pixel for f in self.x.display.info.pixmap_formats}
        return Picture(image.data, (size.width, size.height), (place.x, place.y), len(image.data) // size.height,
                       formats.get(size.depth, 32), masks, order)

    # --- messages ----------------------------------------------------------------

    def _protocol(self, wid, protocol_atom, stamp):
        message = protocol.event.ClientMessage(
            window=self.window(wid), client_type=self.atom("WM_PROTOCOLS"),
            data=(32, [protocol_atom, stamp, wid, 0, 0]))
        self.window(wid).send_event(message, event_mask=0)
        self.x.flush()

    def close_window(self, wid):
        """What a window manager's close button sends."""
        self._protocol(wid, self.atom("WM_DELETE_WINDOW"), X.CurrentTime)

    def activate(self, wid):
        """What a taskbar sends when its entry for the window is clicked: the
        window manager is to show it, raise it and give it the focus."""
        source_pager = 2
        message = protocol.event.ClientMessage(window=self.window(wid), client_type=self.atom("_NET_ACTIVE_WINDOW"),
                                               data=(32, [source_pager, X.CurrentTime, 0, 0, 0]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.flush()

    def minimise(self, wid):
        """What a program asks of the window manager to iconify its window
        (WM_CHANGE_STATE, as a taskbar's or a title bar's minimise does)."""
        message = protocol.event.ClientMessage(window=self.window(wid), client_type=self.atom("WM_CHANGE_STATE"),
                                               data=(32, [Xutil.IconicState, 0, 0, 0, 0]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.flush()

    def move(self, wid, x, y):
        """Asks for the window at (x, y), as a player's drag ends: the window
        manager sees the request and places the window and its frame."""
        self.window(wid).configure(x=x, y=y)
        self.x.flush()

    def ping(self, wid, timeout):
        """True when the window's program answers a _NET_WM_PING within
        `timeout` seconds, which it can only do while its event loop runs."""
        self._stamp += 1
        stamp = self._stamp
        self._protocol(wid, self.atom("_NET_WM_PING"), stamp)

        def answered():
            while self.x.pending_events():
                event = self.x.next_event()
                if event.type == X.ClientMessage and event.client_type == self.atom("WM_PROTOCOLS"):
                    _, data = event.data
                    if data[0] == self.atom("_NET_WM_PING") and data[1] == stamp:
                        return True
            return False
        try:
            return wait_for("the answer to a ping", answered, timeout, interval=0.005)
        except Failure:
            return False

    # --- input, as a player's -----------------------------------------------------
    # Through XTEST, as the real pointer and keyboard reach the X server.

    def pointer(self):
        """Where the pointer is on the screen."""
        where = self.root.query_pointer()
        return where.root_x, where.root_y

    def move_pointer(self, x, y, relative=False):
        """Moves the pointer to (x, y) on the screen. `relative` gets there
        by moves from where it is, as a mouse does: XWayland 22 crashes on
        an absolute warp when its compositor has no seat (a headless
        weston)."""
        if not relative:
            xtest.fake_input(self.x, X.MotionNotify, x=x, y=y)
            self.x.sync()
            return
        # A move may fall short at the screen's edge, or be sped up.
        for _ in range(5):
            here = self.pointer()
            if here == (x, y):
                return
            xtest.fake_input(self.x, X.MotionNotify, detail=True, x=x - here[0], y=y - here[1])
            self.x.sync()
        raise Failure(f"could not bring the pointer to ({x}, {y}); it is at {self.pointer()}")

    def click(self, x, y, button=1, relative=False):
        """Moves the pointer to (x, y) on the screen and clicks there."""
        self.move_pointer(x, y, relative)
        # The program sees the pointer come before the button goes down.
        time.sleep(0.05)
        xtest.fake_input(self.x, X.ButtonPress, button)
        xtest.fake_input(self.x, X.ButtonRelease, button)
        self.x.sync()

    def key(self, combination):
        """Presses and releases a key by its keysym name ("Return", "dollar"),
        with modifiers held down around it ("ctrl+a", "shift+Tab")."""
        *modifiers, name = combination.split("+")
        keysym = XK.string_to_keysym(name)
        if keysym == X.NoSymbol and len(name) == 1:
            keysym = char_keysym(name)
        if keysym == X.NoSymbol:
            raise ValueError(f"no key {name!r}")
        try:
            held = [self._key_for(XK.string_to_keysym(MODIFIER_KEYS[m.lower()]))[0] for m in modifiers]
        except KeyError:
            raise ValueError(f"no modifier in {combination!r}") from None
        self._tap(keysym, held)

    def closes_on_key(self, wid, combination, alive=(), seconds=5):
        """Presses `combination` and says whether the window `wid` is gone
        within `seconds`; the end of a process in `alive` fails the test at
        once (processes.wait_for)."""
        self.key(combination)
        try:
            wait_for(f"the window to close on {combination}", lambda: wid not in self.clients(), seconds, alive)
            return True
        except Failure:
            return False

    def type(self, text):
        """Types the text key by key, as a keyboard with its letters would."""
        for char in text:
            self._tap(char_keysym(char))

    def _key_for(self, keysym):
        """(keycode, shifted) of a key that gives the keysym, plainly or
        with Shift. A keysym no key gives ("ž" on a US keyboard) is lent a
        key that has no symbol, for the rest of the X server's life: were
        it taken back at once, the program could read the keyboard's map
        only after that, and miss the letter."""
        if keysym in self._lent:
            return self._lent[keysym], False
        for keycode, index in self.x.keysym_to_keycodes(keysym):
            if index in (0, 1):
                return keycode, index == 1
        if not self._spare:
            first = self.x.display.info.min_keycode
            mapping = self.x.get_keyboard_mapping(first, self.x.display.info.max_keycode - first + 1)
            self._spare = [first + i for i, symbols in enumerate(mapping) if not any(symbols)]
        if not self._spare:
            raise Failure(f"no key left to lend to keysym {keysym:#x}")
        keycode = self._spare.pop()
        self.x.change_keyboard_mapping(keycode, [(keysym, keysym)])
        self.x.sync()
        self._lent[keysym] = keycode
        return keycode, False

    def _tap(self, keysym, held=()):
        keycode, shifted = self._key_for(keysym)
        down = list(held) + ([self._key_for(XK.XK_Shift_L)[0]] if shifted else [])
        events = ([(X.KeyPress, code) for code in down + [keycode]]
                  + [(X.KeyRelease, code) for code in reversed(down + [keycode])])
        for kind, code in events:
            xtest.fake_input(self.x, kind, code)
            self.x.sync()
            time.sleep(KEY_GAP)


# Seconds between one key going down or up and the next, as a quick
# typist's (and xdotool's): Qt takes a key let go and pressed again at the
# same server time for the key held down and repeating.
KEY_GAP = 0.006
# The keys a modifier's name in a key combination holds down.
MODIFIER_KEYS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "super": "Super_L"}
# Characters typed as the keys of their own name rather than as themselves.
CHAR_KEYS = {"\n": XK.XK_Return, "\t": XK.XK_Tab}


def char_keysym(char):
    """The keysym that types the character: Latin-1 as itself, the rest of
    Unicode by its code point, as X keysyms are numbered."""
    if char in CHAR_KEYS:
        return CHAR_KEYS[char]
    code = ord(char)
    return code if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF else 0x01000000 | code

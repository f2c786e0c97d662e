#!/usr/bin/env python3
"""The real game on a Wayland desktop: a headless weston with XWayland.

With an X display there, the game must go through XWayland even when Qt's
Wayland plugin is installed, because only X keeps the window's fixed place:
its X window is 645 x 585 at (220, 114), a click starts the game and its "x"
button ends it with status 0. With no X display, or when the player asks for
Wayland, it must still come up natively: an xdg_toplevel with the app id
org.example.velmora and a 645 x 585 buffer that the compositor shows on its
output, read from the client's WAYLAND_DEBUG trace. Ended with SIGTERM, the
game must be gone within a few seconds, without a crash.

    wayland_test.py GAME_BINARY [WESTON]
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from support import processes, window_managers, x11
from support.desktop import Failure
from support.processes import wait_for
from support.game import APP_ID, CLOSE_BUTTON, MAIN_PLACE as PLACE, MAIN_SIZE as SIZE, START, TITLE, TRAVEL_COLUMN

SOCKET = "velmora-test"


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


class Weston:
    """A headless weston with its own runtime dir, socket and XWayland."""

    def __init__(self, binary):
        # Private and 0700, as libwayland insists for XDG_RUNTIME_DIR.
        self.dir = tempfile.mkdtemp(prefix="velmora-wayland-")
        self.log = os.path.join(self.dir, "weston.log")
        self.err = open(os.path.join(self.dir, "weston.err"), "w")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM")}
        self.env["XDG_RUNTIME_DIR"] = self.dir
        self.display = None
        # weston binds its XWayland's socket there, and a chroot's fresh /tmp
        # lacks the folder.
        if not os.path.isdir(window_managers.X11_SOCKETS):
            window_managers.make_x11_sockets_folder()
        try:
            self.process = subprocess.Popen(
                [binary, "--backend=headless-backend.so", "--no-config", f"--socket={SOCKET}",
                 "--xwayland", "--width=1280", "--height=1024", "--idle-time=0", f"--log={self.log}"],
                env=self.env, stdin=subprocess.DEVNULL, stdout=self.err, stderr=self.err)
        except OSError as e:
            self.err.close()
            shutil.rmtree(self.dir)
            raise Failure(f"cannot start weston: {e}")
        try:
            # XWayland itself starts on the first X client; weston names its
            # display once it listens there.
            self.display = wait_for("weston and its X display", lambda: os.path.exists(
                os.path.join(self.dir, SOCKET)) and self._x_display(), 10, self.process)
        except Failure as e:
            logs = self.logs()
            self.stop()
            raise Failure(f"weston: {e}\n{logs}")

    def _x_display(self):
        found = re.search(r"xserver listening on display (:\d+)", read(self.log))
        return found and found.group(1)

    def logs(self):
        return read(self.log)[-3000:] + read(os.path.join(self.dir, "weston.err"))[-2000:]

    def stop(self):
        # Killed, weston could not take its X display's socket and lock away.
        if processes.stop(self.process) == -signal.SIGKILL and self.display:
            number = self.display[1:]
            for path in (f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock"):
                if os.path.exists(path):
                    os.unlink(path)
        self.err.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def start_game(binary, env, stderr_path):
    with open(stderr_path, "w") as err:
        return subprocess.Popen([binary], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=err)


def end(game, what):
    """Ends the game with SIGTERM: it must be gone in a few seconds, not crash."""
    game.send_signal(signal.SIGTERM)
    try:
        status = game.wait(timeout=5)
    except subprocess.TimeoutExpired:
        raise Failure(f"{what}: still running 5 s after SIGTERM")
    if status not in (0, -signal.SIGTERM):
        raise Failure(f"{what}: ended with status {status} after SIGTERM")
    print(f"{what}: gone after SIGTERM (status {status})")


# --- through XWayland -------------------------------------------------------

def lit_share(x, window, left, top, width, height, step=1):
    """The share of not-black pixels in a rectangle of the X window."""
    picture = x.picture(window)
    return 0.0 if picture is None else picture.lit_share(left, top, width, height, step)


def click(x, left, top):
    # Relative moves only: XWayland 22 crashes on an absolute pointer warp
    # when the compositor has no seat, and headless weston has none.
    x.click(left, top, relative=True)


def through_xwayland(binary, weston):
    env = dict(weston.env, WAYLAND_DISPLAY=SOCKET, DISPLAY=weston.display, XDG_SESSION_TYPE="wayland")
    stderr_path = os.path.join(weston.dir, "game-x.err")
    x = x11.Display(weston.display)
    game = start_game(binary, env, stderr_path)
    try:
        window = wait_for("the game's X window", lambda: x.named(TITLE), alive=game)[0]
        # The window manager frames the window first and moves the frame
        # after, so the place may take a moment to settle.
        seen = []

        def settled():
            picture = x.picture(window)
            if picture:
                seen.append(((picture.width, picture.height), (picture.x, picture.y)))
            return picture and seen[-1] == (SIZE, PLACE) and seen[-1]

        try:
            size, place = wait_for("the X window's size and place", settled, 10, game)
        except Failure as e:
            raise Failure(f"{e}: X window (size, place) last {seen[-1] if seen else 'unseen'}, "
                          f"expected {(SIZE, PLACE)}")
        print(f"XWayland: X window {size[0]}x{size[1]} at {place}")

        wait_for("a painted title screen",
                 lambda: lit_share(x, window, 0, 0, *SIZE, step=5) > 0.02, alive=game)
        click(x, PLACE[0] + START[0], PLACE[1] + START[1])
        # The game screen's left column of buttons appears where the title was dark.
        wait_for("the game screen after a click",
                 lambda: lit_share(x, window, *TRAVEL_COLUMN) > 0.5, alive=game)
        print("XWayland: a click on the title starts the game")

        click(x, PLACE[0] + CLOSE_BUTTON[0], PLACE[1] + CLOSE_BUTTON[1])
        processes.expect_exit_after_close(game, "XWayland: the game", fail=Failure)
        print("XWayland: the close button ends the game with status 0")
    except Failure as e:
        raise Failure(f"{e}\ngame's stderr:\n{read(stderr_path)[-2000:]}")
    finally:
        processes.stop(game)
        x.close()


# --- natively on Wayland ----------------------------------------------------

def mapped_toplevel(trace):
    """The game's xdg_toplevel, if the trace shows it mapped: app id, window
    geometry, a buffer of that size on its surface, and the compositor's
    word that the surface entered an output. libwayland's trace names an
    object "xdg_surface@14" up to 1.22 and "xdg_surface#14" from 1.23 on."""
    surfaces, toplevels, buffers = {}, {}, {}
    window = None
    for line in trace.splitlines():
        if m := re.search(r"get_xdg_surface\(new id xdg_surface[@#](\d+), wl_surface[@#](\d+)\)", line):
            surfaces[m.group(1)] = {"surface": m.group(2)}
        elif m := re.search(r"xdg_surface[@#](\d+)\.get_toplevel\(new id xdg_toplevel[@#](\d+)\)", line):
            toplevels[m.group(2)] = surfaces.get(m.group(1))
        elif m := re.search(r'xdg_toplevel[@#](\d+)\.set_app_id\("([^"]*)"\)', line):
            if m.group(2) == APP_ID and toplevels.get(m.group(1)) is not None:
                window = toplevels[m.group(1)]
        elif m := re.search(r"xdg_surface[@#](\d+)\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)", line):
            if m.group(1) in surfaces:
                surfaces[m.group(1)]["geometry"] = (int(m.group(2)), int(m.group(3)))
        elif m := re.search(r"create_buffer\(new id wl_buffer[@#](\d+), -?\d+, (\d+), (\d+),", line):
            buffers[m.group(1)] = (int(m.group(2)), int(m.group(3)))
        elif window and (m := re.search(r"wl_surface[@#](\d+)\.attach\(wl_buffer[@#](\d+),", line)):
            if m.group(1) == window["surface"]:
                window["buffer"] = buffers.get(m.group(2))
        elif window and "->" not in line and (m := re.search(r"\bwl_surface[@#](\d+)\.enter\(", line)):
            if m.group(1) == window["surface"]:
                window["entered"] = True
    if window and window.get("buffer") and window.get("entered"):
        return window
    return None


def natively(binary, weston, what, **extra):
    env = {k: v for k, v in weston.env.items() if k != "DISPLAY"}
    env.update(WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland", WAYLAND_DEBUG="client", **extra)
    trace_path = os.path.join(weston.dir, "game-" + re.sub(r"\W+", "-", what) + ".err")
    game = start_game(binary, env, trace_path)
    try:
        window = wait_for(f"{what}: a mapped xdg_toplevel with app id {APP_ID}",
                          lambda: mapped_toplevel(read(trace_path)), alive=game)
        if window.get("geometry") != SIZE or window["buffer"] != SIZE:
            raise Failure(f"{what}: window geometry {window.get('geometry')}, buffer "
                          f"{window['buffer']}, expected {SIZE}")
        print(f"{what}: xdg_toplevel {APP_ID}, {SIZE[0]}x{SIZE[1]}, shown on the output")
        end(game, what)
    except Failure as e:
        lines = [l for l in read(trace_path).splitlines() if not l.startswith("[")]
        raise Failure(f"{e}\ngame's own messages:\n" + "\n".join(lines[-30:]))
    finally:
        processes.stop(game)


def main():
    binary = os.path.abspath(sys.argv[1])
    weston_binary = sys.argv[2] if len(sys.argv) > 2 else shutil.which("weston") or "weston"
    started = time.monotonic()
    processes.give_up_in_time(Failure)
    weston = None
    try:
        weston = Weston(weston_binary)
        print(f"weston headless on {SOCKET}, XWayland on {weston.display}")
        through_xwayland(binary, weston)
        natively(binary, weston, "no X display")
        natively(binary, weston, "QT_QPA_PLATFORM=wayland", DISPLAY=weston.display,
                 QT_QPA_PLATFORM="wayland")
        if weston.process.poll() is not None:
            raise Failure(f"weston died during the test\n{weston.logs()}")
    except Failure as e:
        sys.exit(f"FAILED: {e}")
    finally:
        if weston:
            weston.stop()
            if os.path.exists(weston.dir):
                sys.exit(f"FAILED: {weston.dir} was not removed")
    print(f"passed in {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    main()

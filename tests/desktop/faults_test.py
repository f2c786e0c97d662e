#!/usr/bin/env python3
"""What a desktop does to a running game besides playing it, and what the
game must survive:

- the window manager replaced while a message box is open (openbox
  --replace, and kwin_x11 --replace as Plasma restarts KWin after a crash):
  the box stays, Enter closes it, the keyboard focus comes back to the game
  and the game window keeps its place;
- a box the window manager minimised and restored after the player moved it
  (openbox): it comes back where the player put it;
- the accessibility bus restarted mid-play: the game plays on;
- the session ending: SIGTERM, SIGHUP, the X server gone with a box open:
  the game ends at once, by that signal (no core dump) or with status 1 and
  Qt's one line when its X connection broke, and shows no box on the way.

    faults_test.py GAME_BINARY [--only NAME]...

Each case runs on a private desktop of its own (Xvfb, session bus, home);
every check prints the values it read. Debian's own Python, for python3-xlib
and python3-pyatspi; needs Xvfb, dbus-daemon, dbus-send and openbox, and
kwin_x11 for its case (skipped without it, run by CI)."""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

from support import game, processes
from support.desktop import Desktop, Failure
from support.driver import STEP, Driver
from support.processes import wait_for
from support.report import Report
from support.window_managers import DESKTOPS

# Where the player drags a box before it is minimised, and how long the
# game has to end after its session did.
MOVED_TO = (30, 40)
ENDS_WITHIN = 5.0
# How long a box is watched after it came back, for a late move, and how long
# a new window manager has to focus it.
SETTLE = 1.0
FOCUS_BACK = 2.0
# A point in a box's body, this far down from its top: beside the text, above
# the button.
BOX_BODY = 8
# What Qt's X11 platform writes when its connection to the X server breaks.
X_CONNECTION_BROKE = "connection broke"


class Game(Driver):
    """The game on a private desktop under a window manager, with this
    process reading the same display and bus."""

    def __init__(self, desktop, wm, binary, report, before_game=lambda: None):
        super().__init__(desktop, wm, report)
        self.binary = binary
        before_game()
        self.launch()

    def launch(self, name="game"):
        try:
            super().launch(self.binary, name)
        except Failure as failure:
            raise Failure(f"{failure}; the game {describe_process(self.proc)}; managed windows "
                          f"{[(w, self.x.text(w, 'WM_NAME')) for w in self.x.clients()]}, top-level windows "
                          f"{self.x.top_levels()}") from None
        wait_for("the main window in its place", lambda: self.place(self.main) == game.MAIN_PLACE, 5, self.watched)

    def place(self, window):
        return self.rect(window)[:2]

    def start_playing(self):
        """The title clicked away: the game screen's travel buttons show where
        the title was dark. (Read from the pixels: this process meets several
        buses in turn, and AT-SPI stays with the first it met.)"""
        self.click(game.START)

        def shown():
            picture = self.x.picture(self.main)
            return picture is not None and picture.lit_share(*game.TRAVEL_COLUMN) > 0.5
        wait_for("the game screen", shown, 15, self.watched)

    def open_box(self):
        """The box "Země" brings on Earth, framed."""
        return super().open_box(game.EARTH, "the box after \"Země\"")

    def focus_back(self):
        # A window manager that came anew may not say which window is active.
        return self.x.focus() == self.main

    def responds(self):
        return self.x.ping(self.main, 2.0)


# --- the cases ------------------------------------------------------------------

def window_manager_replaced(desktop, binary, report, wm_name):
    wm = DESKTOPS[wm_name]
    what = f"{wm.program} --replace"
    run = Game(desktop, wm, binary, report)
    run.start_playing()
    box = run.open_box()
    before = run.x.numbers(None, "_NET_SUPPORTING_WM_CHECK")
    # The old one ends as the new one takes over.
    run.watched[0] = wm.replace(desktop)
    # The new window manager says so on the root window once it has taken
    # over, and frames the box anew.
    wait_for(f"the new {wm.window_manager}",
             lambda: run.x.numbers(None, "_NET_SUPPORTING_WM_CHECK") not in ([], before), 30, run.watched)
    wait_for("the box managed again", lambda: box in run.x.clients() and run.x.frame_extents(box), 10, run.watched)
    g = run.x.geometry(box)
    report.check(f"{what}: the box stays up", g["viewable"] and box in run.x.clients(),
                 f"box {g}, WM_STATE {run.x.wm_state(box)}")
    # The old window manager took the focus with it; a new one may give it
    # back to the box, else the player clicks the box.
    try:
        wait_for("the new window manager to focus the box", lambda: run.x.focus() == box, FOCUS_BACK, run.watched)
        print(f"{what}: the box has the focus again", flush=True)
    except Failure:
        print(f"{what}: no window has the focus (X focus {run.x.focus()}); the player clicks the box", flush=True)
        x, y = run.place(box)
        run.x.click(x + g["width"] // 2, y + BOX_BODY)
    run.close_box(box, what)
    report.check(f"{what}: the game window keeps its place", run.place(run.main) == game.MAIN_PLACE,
                 f"at {run.place(run.main)}")


def box_minimised_and_restored(desktop, binary, report):
    what = "box minimised and restored"
    run = Game(desktop, DESKTOPS["openbox"], binary, report)
    run.start_playing()
    box = run.open_box()
    centred = run.x.frame_rect(box)
    # Centred with the frame once openbox announced it; then dragged away.
    time.sleep(SETTLE)
    run.x.move(box, *MOVED_TO)
    wait_for("the box moved", lambda: run.x.frame_rect(box) != centred, 5, run.watched)
    time.sleep(SETTLE)
    moved = run.place(box)
    print(f"box: frame {centred} centred, client at {moved} after the move to {MOVED_TO}", flush=True)
    run.x.minimise(box)
    wait_for("the box minimised", lambda: run.x.wm_state(box) == "Iconic", 5, run.watched)
    run.x.activate(box)
    wait_for("the box restored", lambda: run.x.wm_state(box) == "Normal" and run.x.geometry(box)["viewable"], 5,
             run.watched)
    # A box that set itself up again would move back to the centre now, or
    # once its new frame watch heard from the window manager.
    time.sleep(SETTLE)
    report.check(f"{what}: it stays where the player put it", run.place(box) == moved,
                 f"client at {run.place(box)} after, {moved} before; frame {run.x.frame_rect(box)}")
    run.close_box(box, what)


def accessibility_bus_restarted(desktop, binary, report):
    what = "accessibility bus restarted"
    # The bus up before the game, as a desktop session starts it.
    run = Game(desktop, DESKTOPS["openbox"], binary, report, lambda: start_accessibility_bus(desktop))
    run.start_playing()
    launchers = bus_launchers(desktop)
    first = wait_for("the game on the accessibility bus",
                     lambda: (lambda names: game.ACCESSIBLE_NAME in names and names)(applications_on_bus(desktop.env)),
                     STEP, run.watched)
    report.check(f"{what}: the game was on the first bus", bool(launchers), f"at-spi-bus-launcher {launchers}, "
                 f"applications {first}")
    for pid in launchers:
        os.kill(pid, signal.SIGTERM)
    wait_for("the old bus gone", lambda: not set(launchers) & set(bus_launchers(desktop))
             and not bus_name_taken(desktop, "org.a11y.Bus"), 5, run.watched)
    # Asked for again, the session bus starts a new one, as a screen reader
    # started now would.
    address = start_accessibility_bus(desktop)
    report.check(f"{what}: a new bus", bool(address and bus_launchers(desktop)),
                 f"{address}, at-spi-bus-launcher {bus_launchers(desktop)}")
    report.check(f"{what}: the game still answers its window manager", run.responds(), "_NET_WM_PING")
    box = run.open_box()
    run.close_box(box, what)
    # Told, not checked: Qt 6.4 does not join a bus that comes again (see
    # the README's accessibility notes).
    print(f"{what}: applications on the new bus: {applications_on_bus(desktop.env)}", flush=True)
    report.check(f"{what}: the game plays on", run.proc.poll() is None and run.responds(),
                 f"exit status {run.proc.poll()}")


def session_ended(desktop, binary, report):
    run = Game(desktop, DESKTOPS["openbox"], binary, report)
    run.start_playing()
    ended_by_signal(run, signal.SIGTERM, report, box_open=False)
    run.launch("game-hup")
    run.start_playing()
    ended_by_signal(run, signal.SIGHUP, report, box_open=True)
    run.launch("game-x")
    run.start_playing()
    run.open_box()
    run.x.close()
    started = time.monotonic()
    processes.stop_group(desktop.find("xvfb"))
    status = wait_status(run.proc)
    took = time.monotonic() - started
    said = desktop.tail("game-x")
    report.check("X server gone, a box open: the game ends with status 1, no core dump",
                 status == 1 and took < ENDS_WITHIN, f"status {status} after {took * 1000:.0f} ms")
    report.check("X server gone: Qt says why", X_CONNECTION_BROKE in said, f"the game wrote {said.strip()!r}")


def ended_by_signal(run, signum, report, box_open):
    what = f"{signal.Signals(signum).name}{', a box open' if box_open else ''}"
    if box_open:
        run.open_box()
    known = set(run.x.clients())
    started = time.monotonic()
    run.proc.send_signal(signum)
    status = wait_status(run.proc)
    took = time.monotonic() - started
    # A signal's default action ends the program; a core dump would be
    # SIGABRT's or SIGSEGV's, an error box a new window.
    report.check(f"{what}: the game ends by it at once", status == -signum and took < ENDS_WITHIN,
                 f"status {status} after {took * 1000:.0f} ms")
    new = [hex(w) for w in set(run.x.clients()) - known if run.x.text(w, "WM_NAME")]
    report.check(f"{what}: no box on the way out", not new, f"new windows {new}")


def describe_process(proc):
    """How a program that has not done what it should stands: ended, or
    running and where it waits."""
    if proc.poll() is not None:
        return f"exited with status {proc.returncode}"
    threads = []
    for task in os.listdir(f"/proc/{proc.pid}/task"):
        try:
            with open(f"/proc/{proc.pid}/task/{task}/comm") as f:
                name = f.read().strip()
            # The system call it waits in, with its arguments; for poll,
            # the descriptors it waits on.
            with open(f"/proc/{proc.pid}/task/{task}/syscall") as f:
                call = f.read().split()
            threads.append(f"{name} in system call {' '.join(call[:4])}{polled(proc.pid, call)}")
        except OSError:
            continue
    # Each socket with the program at its other end: an X server, a bus.
    peers = {}
    listing = subprocess.run(["ss", "-xpn"], capture_output=True, text=True, check=False).stdout.splitlines()
    ends = {fields[5]: fields for fields in (line.split() for line in listing) if len(fields) >= 8}
    for inode, fields in ends.items():
        other = ends.get(fields[7])
        peers[inode] = f"{fields[4]} to {other[4] if other else '?'} {other[8] if other and len(other) > 8 else ''}"
    files = []
    for fd in sorted(os.listdir(f"/proc/{proc.pid}/fd"), key=int):
        try:
            target = os.readlink(f"/proc/{proc.pid}/fd/{fd}")
        except OSError:
            continue
        inode = target[len("socket:["):-1] if target.startswith("socket:[") else None
        files.append(f"{fd}: {target}{' ' + peers[inode] if inode in peers else ''}")
    return f"runs; threads: {'; '.join(threads)}; files: {', '.join(files)}"


POLL = 7  # the system call's number on x86-64


def polled(pid, call):
    """" on descriptors ..." for a thread in poll, read from its memory."""
    if not call or call[0] != str(POLL):
        return ""
    address, count = int(call[1], 16), int(call[2], 16)
    try:
        with open(f"/proc/{pid}/mem", "rb") as mem:
            mem.seek(address)
            raw = mem.read(8 * count)
    except OSError:
        return ""
    return " on descriptors " + ", ".join(str(int.from_bytes(raw[i:i + 4], "little", signed=True))
                                          for i in range(0, len(raw), 8))


def wait_status(proc):
    try:
        return proc.wait(timeout=ENDS_WITHIN * 2)
    except subprocess.TimeoutExpired:
        return None


def bus_launchers(desktop):
    """The process ids of the accessibility bus launchers this test's session
    bus started, still running (in the bus's process group, not zombies)."""
    bus = desktop.find("dbus")
    return [pid for pid, name, state, _, group in processes.running_processes()
            if name == "at-spi-bus-laun" and state != "Z" and group == bus.pid]


def start_accessibility_bus(desktop):
    """Asks the session bus for the accessibility bus, which starts it if it
    is not running; returns its address, or None."""
    done = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                           "org.a11y.Bus.GetAddress"],
                          env=desktop.env, capture_output=True, text=True, timeout=20, check=False)
    if done.returncode != 0:
        raise Failure(f"no accessibility bus: {done.stderr.strip()}")
    return done.stdout.strip().splitlines()[-1].strip()


def bus_name_taken(desktop, name):
    """Whether a program on the session bus owns that name."""
    done = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                           "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
                          env=desktop.env, capture_output=True, text=True, timeout=20, check=False)
    return "boolean true" in done.stdout


def applications_on_bus(env):
    """The names of the applications a screen reader started now would find
    (asked by a program of its own: AT-SPI stays with the first bus a
    process met)."""
    probe = ("import pyatspi\n"
             "d = pyatspi.Registry.getDesktop(0)\n"
             "print('\\n'.join(d.getChildAtIndex(i).name for i in range(d.childCount)))\n")
    done = subprocess.run([sys.executable, "-c", probe], env=env, capture_output=True, text=True, timeout=30,
                          check=False)
    return done.stdout.split()


CASES = {
    "openbox-replaced": lambda d, b, r: window_manager_replaced(d, b, r, "openbox"),
    "kwin-replaced": lambda d, b, r: window_manager_replaced(d, b, r, "kwin"),
    "box-restored": box_minimised_and_restored,
    "bus-restarted": accessibility_bus_restarted,
    "session-ended": session_ended,
}
NEEDS = {"kwin-replaced": "kwin_x11"}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--only", action="append", choices=sorted(CASES), help="run only this case")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    processes.give_up_in_time(Failure)
    report = Report()
    started = time.monotonic()
    for name in args.only or CASES:
        if name in NEEDS and not shutil.which(NEEDS[name]):
            print(f"--- {name}: skipped, {NEEDS[name]} is not installed", flush=True)
            continue
        print(f"--- {name}", flush=True)
        desktop = Desktop(f"velmora-faults-{name}-", fail=Failure)
        try:
            CASES[name](desktop, binary, report)
        except Failure as failure:
            report.check(f"{name}: the steps could go on", False, str(failure))
            for program, _ in desktop.procs:
                print(f"--- {program} log ---\n{desktop.tail(program)}")
        finally:
            desktop.close()
    signal.alarm(0)
    print(f"{time.monotonic() - started:.1f} s")
    if report.failed:
        sys.exit("failed:\n  " + "\n  ".join(report.failed))


if __name__ == "__main__":
    main()

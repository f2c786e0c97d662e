"""A private Xvfb server and session bus for the measurements, shared by
startup.py, instructions.py, memory.py and idle.py."""
import argparse
import atexit
import contextlib
import os
import shutil
import subprocess
import tempfile

from support.desktop import Desktop

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The screen scales every start-up measurement covers by default: 100 % and
# 200 %, and the fractional scales laptops most often run KDE and GNOME at.
SCALES = (1, 1.25, 1.5, 1.75, 2)


def scaled(pixels, scale):
    """`pixels` logical pixels at `scale`, rounded as Qt rounds a window's size."""
    return int(pixels * scale + 0.5)


def percent(scale):
    """A scale as the desktop's settings name it: 1.25 is "125 %"."""
    return f"{scale * 100:g} %"


@contextlib.contextmanager
def private_display(width=1280, height=1024, scale=1):
    """Starts Xvfb on a free display, and a D-Bus session bus as every desktop
    has (without one, libdbus forks to look for one at start-up and Qt's
    accessibility bridge asks nobody), and yields the environment to run X
    programs in at `scale` (QT_SCALE_FACTOR, on a screen that many times
    larger): the caller's, with that display and bus and an empty runtime
    folder of its own, the same for every program. The server never resets
    between clients (-noreset): a reset after each measured program would
    reload the server's fonts while the next one starts, and be counted
    against it."""
    for program, package in (("Xvfb", "xvfb"), ("dbus-daemon", "dbus")):
        if not shutil.which(program):
            raise SystemExit(f"{program} is missing (Debian: {package})")
    with Desktop("velmora-bench-", private_home=False, fail=SystemExit) as desktop:
        desktop.start_xvfb((scaled(width, scale), scaled(height, scale)), ["-noreset"])
        desktop.start_bus()
        env = desktop.env
        env.pop("QT_SCALE_FACTOR", None)
        if scale != 1:
            env["QT_SCALE_FACTOR"] = str(scale)
        yield env


def machine():
    """What the figures were measured on."""
    info = {"nproc": os.cpu_count()}
    with contextlib.suppress(OSError):
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    info["cpu"] = line.split(":", 1)[1].strip()
                    break
    with contextlib.suppress(OSError):
        with open("/proc/meminfo") as f:
            for line in f:
                if line.startswith("MemTotal:"):
                    info["memory_gib"] = round(int(line.split()[1]) / 1024 / 1024, 1)
    with contextlib.suppress(OSError):
        with open("/etc/debian_version") as f:
            info["debian"] = f.read().strip()
    with contextlib.suppress(OSError, subprocess.CalledProcessError):
        info["qt"] = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6widgets6"], capture_output=True,
                                    text=True, check=True).stdout.strip()
    return info


def load_average():
    with open("/proc/loadavg") as f:
        return [float(x) for x in f.read().split()[:3]]


def measurement_arguments(description, runs, runs_help):
    """The options the start-up measurements share: how many runs, at which
    scales, from which build, what else to measure beside the game and where
    to keep the figures. Each adds its own to the parser it returns."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--runs", type=int, default=runs, help=f"{runs_help} (default {runs})")
    parser.add_argument("--scale", type=float, action="append",
                        help="screen scale, 1 for 100 %%, 1.5 for 150 %%, any other too (default: "
                             + ", ".join(f"{s:g}" for s in SCALES) + ")")
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"), help="build directory")
    parser.add_argument("--program", action="append", default=[], metavar="NAME=PATH",
                        help="a further program to measure beside the game (e.g. a variant of it)")
    parser.add_argument("--json", help="write every measurement and the summary to this file")
    return parser


def in_turn(names, round_):
    """The programs' order in the timed round `round_`: each round starts with
    the next one. Whichever goes first in a round was measured slower at the
    click, and always the same one first would carry that alone."""
    names = list(names)
    turn = round_ % len(names)
    return names[turn:] + names[:turn]


def probe_and_programs(build, extra, floors):
    """The first_frame probe and the programs to measure, by name: the game,
    the given floors (built in BUILD/bench), and NAME=PATH extras; each
    checked to be there."""
    probe = os.path.join(build, "bench", "first_frame")
    programs = {"velmora": os.path.join(build, "frontend", "velmora")}
    for name, target in floors.items():
        programs[name] = os.path.join(build, "bench", target)
    for entry in extra:
        name, _, path = entry.partition("=")
        programs[name] = os.path.abspath(path)
    for path in [probe, *programs.values()]:
        if not os.access(path, os.X_OK):
            raise SystemExit(f"missing {path}: build with -DVELMORA_BENCH=ON (bench/run_all.sh does)")
    return probe, {name: as_installed(path) for name, path in programs.items()}


def as_installed(program):
    """A copy of the program written as a package manager writes it. A program
    the linker has just written is slower to read from (pages of it the game
    reads after start-up, such as its title's, were measured 5 ms slower at
    200 % on the click than from a copy of the same bytes), which no player
    sees; every program measured is copied alike, so none is favoured."""
    folder = tempfile.mkdtemp(prefix="velmora-bench-programs-")
    atexit.register(shutil.rmtree, folder, ignore_errors=True)
    copy = os.path.join(folder, os.path.basename(program))
    shutil.copy2(program, copy)
    return copy

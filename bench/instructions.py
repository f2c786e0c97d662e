#!/usr/bin/env python3
"""Instructions to the first frame: the game against the bare Qt window, at
100, 125, 150, 175 and 200 %, and the bare Xlib window, counted by callgrind
(valgrind).

Unlike milliseconds, an instruction count hardly moves when other programs
share the machine, so this is the figure to compare on a busy one. Under a
private Xvfb and session bus, each program runs under callgrind, which dumps
its counts (every thread's) each time the program hands the X server a picture
(xcb_shm_put_image, or xcb_put_image without shared memory; the bare Xlib
window fills itself with XFillRectangle); the first dump is the first frame,
the same moment the first_frame probe times. The program is then ended.

    python3 bench/instructions.py [--runs 3] [--scale 1.5 ...] [--build build-bench] [--json out.json]
    python3 bench/instructions.py --click [--runs 3] ...

Reports the median over --runs starts of each program at each scale, and the
game's count against bare Qt's.

With --click, the game alone and the click on its title instead: once the
game has drawn its first frame and then gone quiet (its CPU time still for a
second: what it prepares after the first frame is done), callgrind is told
to dump (callgrind_control), the middle of the window is clicked through
XTest, and the instructions from there to the last picture handed to the X
server before the game goes quiet again are the click's: the game screen
painted. The same moment the click probe of startup.py times on the wall
clock, counted another way."""
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import xvfb  # beside this script; the shared support package comes through PYTHONPATH
from support.processes import wait_for
from support.x11 import Display

# The calls by which a Qt program on X hands over what it drew, and the one
# with which the bare Xlib window draws.
FRAME_CALLS = ("xcb_shm_put_image", "xcb_put_image", "XFillRectangle")


def first_frame_instructions(program, env, timeout):
    """Instructions the program ran until its first frame left for the X server."""
    with tempfile.TemporaryDirectory(prefix="velmora-callgrind-") as out:
        command = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}/callgrind.%p",
                   *(f"--dump-after={call}" for call in FRAME_CALLS), program]
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        dump = os.path.join(out, f"callgrind.{process.pid}.1")
        try:
            # The totals line is the last callgrind writes into a dump.
            found = wait_for(f"{program}'s first frame under callgrind",
                             lambda: os.path.exists(dump) and re.search(r"^totals: (\d+)", read(dump), re.MULTILINE),
                             timeout, process, fail=SystemExit)
        finally:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        return int(found.group(1))


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def quiet(pid, seconds, timeout):
    """Waits until the process has used no CPU for `seconds`."""
    deadline = time.monotonic() + timeout
    last, since = cpu_ticks(pid), time.monotonic()
    while time.monotonic() - since < seconds:
        if time.monotonic() > deadline:
            raise SystemExit(f"process {pid} did not go quiet within {timeout} s")
        time.sleep(0.1)
        now = cpu_ticks(pid)
        if now != last:
            last, since = now, time.monotonic()


def dumps(out, pid):
    """The dump files of the process, in the order callgrind wrote them."""
    found = [name for name in os.listdir(out) if re.fullmatch(rf"callgrind\.{pid}\.\d+", name)]
    return sorted(found, key=lambda name: int(name.rsplit(".", 1)[1]))


def totals(path):
    return int(re.search(r"^totals: (\d+)", read(path), re.MULTILINE).group(1))


def click_instructions(program, env, timeout, keep=None):
    """Instructions the game ran from a click on its title until the game
    screen was painted: the dumps callgrind wrote at each picture handed to
    the X server after the click, counted from a dump forced just before it
    (each dump holds what ran since the one before)."""
    with tempfile.TemporaryDirectory(prefix="velmora-callgrind-") as out:
        command = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}/callgrind.%p",
                   *(f"--dump-after={call}" for call in FRAME_CALLS), program]
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        display = Display(env["DISPLAY"])
        try:
            wait_for(f"{program}'s first frame under callgrind", lambda: dumps(out, process.pid), timeout, process,
                     fail=SystemExit)
            quiet(process.pid, 1.0, timeout)
            before = len(dumps(out, process.pid))
            subprocess.run(["callgrind_control", "--dump", str(process.pid)], check=True,
                           stdout=subprocess.DEVNULL, env=env)
            wait_for("callgrind's dump before the click", lambda: len(dumps(out, process.pid)) > before, timeout,
                     process, fail=SystemExit)
            marked = len(dumps(out, process.pid))
            window = display.named("Velmora - Zorbex Radare")[0]
            where = display.geometry(window)
            display.click(where["x"] + where["width"] // 2, where["y"] + where["height"] // 2)
            wait_for("the game screen's pictures", lambda: len(dumps(out, process.pid)) > marked, timeout, process,
                     fail=SystemExit)
            quiet(process.pid, 2.0, timeout)
            after = dumps(out, process.pid)[marked:]
            count = sum(totals(os.path.join(out, name)) for name in after)
            if keep:
                os.makedirs(keep, exist_ok=True)
                for name in after:
                    shutil.copy(os.path.join(out, name), keep)
        finally:
            display.close()
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        return count


def read(path):
    with open(path) as f:
        return f.read()


def main():
    parser = xvfb.measurement_arguments(__doc__.split("\n\n")[0], 3, "starts per program and scale")
    parser.add_argument("--timeout", type=float, default=120, help="seconds to wait for a first frame")
    parser.add_argument("--click", action="store_true", help="the click on the title instead of the first frame")
    parser.add_argument("--keep", metavar="DIR", help="with --click, keep the click's callgrind dumps here")
    args = parser.parse_args()
    if not shutil.which("valgrind"):
        raise SystemExit("valgrind is missing (Debian: valgrind)")
    if args.click:
        measure_click(args)
        return

    _, programs = xvfb.probe_and_programs(args.build, args.program, {"bare Qt": "bare_qt", "bare Xlib": "bare_x11"})
    results = {}
    for scale in args.scale or xvfb.SCALES:
        # Plain Xlib knows no scale: its window is the same at 200 %.
        measured = {name: path for name, path in programs.items() if scale == 1 or name != "bare Xlib"}
        counts = {name: [] for name in measured}
        with xvfb.private_display(scale=scale) as env:
            for run in range(args.runs):
                for name, path in measured.items():
                    counts[name].append(first_frame_instructions(path, env, args.timeout))
                print(f"{xvfb.percent(scale)}, run {run + 1}/{args.runs}: "
                      + ", ".join(f"{n} {counts[n][-1] / 1e6:.2f} M" for n in measured), file=sys.stderr)
        results[xvfb.percent(scale)] = {name: {"median": statistics.median(c), "runs": c} for name, c in counts.items()}

    print(f"\nInstructions to the first frame (callgrind, all threads), median of {args.runs} starts\n")
    names = list(programs)
    print("| program | " + " | ".join(results) + " |")
    print("|---|" + "---:|" * len(results))
    def cell(result, name):
        return f"{result[name]['median'] / 1e6:.2f} M" if name in result else "-"

    for name in names:
        print(f"| {name} | " + " | ".join(cell(r, name) for r in results.values()) + " |")
    floor = "bare Qt"
    for name in names:
        if name not in (floor, "bare Xlib"):
            print(f"| {name} / {floor} | "
                  + " | ".join(f"{r[name]['median'] / r[floor]['median']:.2f}" for r in results.values()) + " |")

    if args.json:
        with open(args.json, "w") as f:
            json.dump({"machine": xvfb.machine(), "runs": args.runs, "scales": results}, f, indent=1)


def measure_click(args):
    _, programs = xvfb.probe_and_programs(args.build, args.program, {})
    results = {}
    for scale in args.scale or xvfb.SCALES:
        counts = {name: [] for name in programs}
        with xvfb.private_display(scale=scale) as env:
            for run in range(args.runs):
                for name, path in programs.items():
                    keep = os.path.join(args.keep, f"{name}-{xvfb.percent(scale).replace(' %', '')}-{run + 1}") \
                        if args.keep else None
                    counts[name].append(click_instructions(path, env, args.timeout, keep))
                print(f"{xvfb.percent(scale)}, run {run + 1}/{args.runs}: "
                      + ", ".join(f"{n} {counts[n][-1] / 1e6:.2f} M" for n in programs), file=sys.stderr)
        results[xvfb.percent(scale)] = {name: {"median": statistics.median(c), "runs": c} for name, c in counts.items()}

    print(f"\nInstructions from the click on the title to the game screen painted (callgrind, all threads), "
          f"median of {args.runs} starts\n")
    print("| program | " + " | ".join(results) + " |")
    print("|---|" + "---:|" * len(results))
    for name in programs:
        print(f"| {name} | " + " | ".join(f"{r[name]['median'] / 1e6:.2f} M" for r in results.values()) + " |")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"machine": xvfb.machine(), "runs": args.runs, "scales": results}, f, indent=1)


if __name__ == "__main__":
    main()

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

Reports the median over --runs starts of each program at each scale, and the
game's count against bare Qt's."""
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile

import xvfb  # beside this script; the shared support package comes through PYTHONPATH
from support.processes import wait_for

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


def read(path):
    with open(path) as f:
        return f.read()


def main():
    parser = xvfb.measurement_arguments(__doc__.split("\n\n")[0], 3, "starts per program and scale")
    parser.add_argument("--timeout", type=float, default=120, help="seconds to wait for a first frame")
    args = parser.parse_args()
    if not shutil.which("valgrind"):
        raise SystemExit("valgrind is missing (Debian: valgrind)")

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


if __name__ == "__main__":
    main()

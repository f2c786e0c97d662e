#!/usr/bin/env python3
"""CPU time the game uses while nobody touches it.

Under a private Xvfb, starts the game and, once each state has settled,
measures for a fixed span (10 s by default) the CPU time of all its threads
(utime + stime from /proc/PID/stat) and the context switches of its threads
(a switch means a thread woke up):

  1. the title screen, untouched;
  2. the game screen, after one click on the title;
  3. a message box, opened by clicking the travel button of the place the
     player is at ("Země" at window-relative (8 + 60, 64 + 12)), which only
     says "you are here already";
  4. for comparison, once the box is closed: the first quantity box focused,
     where Qt blinks the text cursor, as it does while the player types.

    python3 bench/idle.py [--seconds 10] [--build build-bench] [--json out.json]

The game has no timers and polls nothing, so the first three should be 0;
the fourth is the cost of Qt's blinking text cursor."""
import argparse
import json
import os
import subprocess
import time

import xvfb
from support.game import EARTH, QUANTITY_FOOD, ROOT, START, TITLE
from support.processes import stop, wait_for

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime (fields 14 and 15)


def per_thread(pid, read):
    """read(task directory) for every thread, keyed by thread id; a thread
    may end while it is being read."""
    values = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            values[task] = read(f"/proc/{pid}/task/{task}")
        except (OSError, ValueError):
            pass
    return values


def run_ns(task):
    """CPU time of one thread at nanosecond resolution."""
    with open(f"{task}/schedstat") as f:
        return int(f.read().split()[0])


def switch_count(task):
    """Context switches of one thread: each means the thread woke up."""
    total = 0
    with open(f"{task}/status") as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def growth(before, after):
    """What the threads alive at the end did since `before`; a thread started
    meanwhile counts from zero. (Threads that ended meanwhile take their
    figures with them; the process-wide utime + stime still has their CPU.)"""
    return sum(value - before.get(task, 0) for task, value in after.items())


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, check=False).stdout


def visible_windows(env):
    return set(xdotool(env, "search", "--onlyvisible", "--name", ".").split())


def measure(pid, seconds):
    ticks, ns, woke = cpu_ticks(pid), per_thread(pid, run_ns), per_thread(pid, switch_count)
    threads = len(ns)
    time.sleep(seconds)
    return {
        "cpu_ms": (cpu_ticks(pid) - ticks) * 1000 / TICKS,
        "cpu_ms_exact": growth(ns, per_thread(pid, run_ns)) / 1e6,
        "context_switches": growth(woke, per_thread(pid, switch_count)),
        "threads": f"{threads} to {len(os.listdir(f'/proc/{pid}/task'))}",
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each measurement (default 10)")
    parser.add_argument("--settle", type=float, default=2.0, help="seconds to wait before each measurement")
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"), help="build directory")
    parser.add_argument("--binary", help="the game binary (default BUILD/frontend/velmora)")
    parser.add_argument("--json", help="write the figures to this file")
    args = parser.parse_args()
    binary = args.binary or os.path.join(args.build, "frontend", "velmora")
    if not os.access(binary, os.X_OK):
        raise SystemExit(f"missing {binary}: build it first (bench/run_all.sh does)")
    for tool in ("xdotool",):
        if subprocess.run(["which", tool], capture_output=True).returncode != 0:
            raise SystemExit(f"{tool} is missing (Debian: {tool})")

    results = {}
    with xvfb.private_display() as env:
        # The pointer rests outside the window, so no hovering changes anything.
        xdotool(env, "mousemove", "5", "5")
        game = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            window = wait_for("the game's window",
                              lambda: xdotool(env, "search", "--onlyvisible", "--name", f"^{TITLE}$").split(), 30, game,
                              fail=SystemExit)[0]
            geometry = dict(line.split("=", 1) for line in xdotool(env, "getwindowgeometry", "--shell",
                                                                   window).split())
            x, y = int(geometry["X"]), int(geometry["Y"])

            time.sleep(args.settle)
            results["title screen"] = measure(game.pid, args.seconds)

            xdotool(env, "mousemove", str(x + START[0]), str(y + START[1]), "click", "1")
            xdotool(env, "mousemove", "5", "5")
            time.sleep(args.settle)
            results["game screen"] = measure(game.pid, args.seconds)

            before = visible_windows(env)
            xdotool(env, "mousemove", str(x + EARTH[0]), str(y + EARTH[1]), "click", "1")
            xdotool(env, "mousemove", "5", "5")
            wait_for("the message box", lambda: visible_windows(env) - before, 30, game, fail=SystemExit)
            time.sleep(args.settle)
            results["message box open"] = measure(game.pid, args.seconds)

            boxes = visible_windows(env) - before
            xdotool(env, "key", "Escape")
            wait_for("the message box to close", lambda: not (visible_windows(env) & boxes), 30, game,
                     fail=SystemExit)
            xdotool(env, "mousemove", str(x + QUANTITY_FOOD[0]), str(y + QUANTITY_FOOD[1]), "click", "1")
            xdotool(env, "mousemove", "5", "5")
            time.sleep(args.settle)
            results["quantity box focused (blinking cursor)"] = measure(game.pid, args.seconds)
            if game.poll() is not None:
                raise SystemExit("the game ended during the measurement")
        finally:
            stop(game, 10)

    print(f"\nIdle cost of the game under Xvfb, {args.seconds:g} s per state\n")
    print("| state | CPU, utime+stime (ms) | CPU, all threads' schedstat (ms) | context switches | threads |")
    print("|---|---:|---:|---:|---:|")
    for state, r in results.items():
        print(f"| {state} | {r['cpu_ms']:.0f} | {r['cpu_ms_exact']:.3f} | {r['context_switches']} "
              f"| {r['threads']} |")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"machine": xvfb.machine(), "seconds": args.seconds, "states": results}, f, indent=1)


if __name__ == "__main__":
    main()

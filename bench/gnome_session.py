#!/usr/bin/env python3
"""Start-up where most players are: under a GNOME session, in which Qt loads
GTK's platform theme (Debian's qt6-gtk-platformtheme, which libqt6gui6
recommends) and starts GTK with it. The game and the bare Qt window at
100 %, under a private Xvfb and session bus with the variables a GNOME
session sets: instructions to the first frame (callgrind, as
instructions.py counts them) and milliseconds to it (the first_frame probe,
as startup.py times them), each program in turn, the order turning
each round (A B C, B C A, ...).

The game keeps GTK's accessibility bridge out of itself (NO_AT_BRIDGE); a
third series, bare Qt with NO_AT_BRIDGE=1, shows what that bridge costs a Qt
program that keeps it.

    python3 bench/gnome_session.py [--runs 3] [--rounds 11] [--build build-bench] [--json out.json]"""
import argparse
import json
import os
import statistics
import subprocess
import sys

import xvfb  # beside this script; the shared support package comes through PYTHONPATH
from instructions import first_frame_instructions
from startup import measure
from support.processes import Failure, wait_for
from support.sessions import gtk_theme_installed, gtk_theme_loaded, session_environment

SESSION = "GNOME"
WINDOW = "645x585"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=3, help="callgrind starts per program (default 3)")
    parser.add_argument("--rounds", type=int, default=11, help="timed rounds (default 11)")
    parser.add_argument("--build", default=os.path.join(xvfb.ROOT, "build-bench"), help="build directory")
    parser.add_argument("--timeout", type=float, default=120, help="seconds to wait for a first frame")
    parser.add_argument("--json", help="write every measurement and the summary to this file")
    args = parser.parse_args()
    if not gtk_theme_installed():
        raise SystemExit("qt6-gtk-platformtheme is not installed: Qt would not load GTK's theme")

    probe, programs = xvfb.probe_and_programs(args.build, [], {"bare Qt": "bare_qt"})
    # Each program with what its environment adds to the session's.
    measured = {"velmora": (programs["velmora"], {}), "bare Qt": (programs["bare Qt"], {}),
                "bare Qt, NO_AT_BRIDGE=1": (programs["bare Qt"], {"NO_AT_BRIDGE": "1"})}
    counts = {name: [] for name in measured}
    times = {name: [] for name in measured}
    with xvfb.private_display() as env:
        env.update(session_environment(SESSION, "x11"))
        env.pop("NO_AT_BRIDGE", None)
        # Warm-up, not counted: the first program started in the fresh private
        # home builds the caches GTK's theme keeps there, which a player's
        # session has; counted, they would be charged to whichever came first.
        for name, (path, extra) in measured.items():
            measure(probe, path, dict(env, **extra), 0.2, WINDOW)
        for run in range(args.runs):
            for name, (path, extra) in measured.items():
                counts[name].append(first_frame_instructions(path, dict(env, **extra), args.timeout))
            print(f"callgrind run {run + 1}/{args.runs}: "
                  + ", ".join(f"{n} {counts[n][-1] / 1e6:.1f} M" for n in measured), file=sys.stderr)
        for round_ in range(args.rounds):
            for name in xvfb.in_turn(measured, round_):
                path, extra = measured[name]
                times[name].append(measure(probe, path, dict(env, **extra), 0.2, WINDOW)["first_ms"])
            print(f"round {round_ + 1}/{args.rounds}: "
                  + ", ".join(f"{n} {times[n][-1]:.0f} ms" for n in measured), file=sys.stderr)
        # Told, so a figure measured without the theme is not taken for one with it.
        themed = check_theme(programs["velmora"], env)

    print(f"\nStart-up under a {SESSION} session (Qt with GTK's theme: {themed}), 100 %; "
          f"instructions: median of {args.runs} callgrind starts; first frame: median of {args.rounds} rounds\n")
    print("| program | instructions to the first frame | first frame (ms) |")
    print("|---|---:|---:|")
    summary = {}
    for name in measured:
        summary[name] = {"instructions": statistics.median(counts[name]), "first_ms": statistics.median(times[name])}
        print(f"| {name} | {summary[name]['instructions'] / 1e6:.1f} M | {summary[name]['first_ms']:.1f} |")
    floor = summary["bare Qt"]
    print(f"| velmora / bare Qt | {summary['velmora']['instructions'] / floor['instructions']:.2f} "
          f"| {statistics.median(g / f for g, f in zip(times['velmora'], times['bare Qt'])):.2f} |")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"machine": xvfb.machine(), "session": SESSION, "gtk_theme": themed, "summary": summary,
                       "instructions": counts, "first_ms": times}, f, indent=1)


def check_theme(program, env):
    """Whether the game, started in `env`, has Qt's GTK theme loaded once its
    window is up."""
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return wait_for("Qt's GTK theme in the game", lambda: gtk_theme_loaded(proc.pid), 20, proc, interval=0.1)
    except Failure:
        return False
    finally:
        proc.terminate()
        proc.wait()


if __name__ == "__main__":
    main()

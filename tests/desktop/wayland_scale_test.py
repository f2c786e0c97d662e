#!/usr/bin/env python3
"""The game drawn at the screen's density under GNOME on Wayland: its title
screen and the About window's title picture in the shell's own
screenshot, against the SVG drawn directly at the size it takes on the
screen in device pixels, and against the two
ways a compositor brings a window drawn at a whole scale to a fractional
one: stretched up from 100 % and scaled down from 200 %.

    wayland_scale_test.py GAME_BINARY [RENDER_ART] [--pictures DIR]

gnome-shell runs headless with one 2560 x 1600 virtual monitor and
fractional scaling on (mutter's scale-monitor-framebuffer), at 125, 150 and
175 %, and the game is started as a GNOME session starts it. mutter draws
an X client there at 100 % and stretches it, so the game must come up as a
Wayland client, which Qt draws at 200 % and mutter scales down: at each
scale the screen's title and the About window's title picture must be
nearer the picture scaled down from 200 % than the one stretched from
100 %. Every comparison is printed: the PSNR and the largest channel
difference against each. The game is driven over the accessibility bus,
as a screen reader drives it (X's synthetic input reaches no Wayland
client): the title pressed, "Země" while on Earth for a message box
(kept as a picture, not measured), its "OK", then "?". With --pictures,
the screenshots and the SVG drawn at their sizes are kept. The SVG is drawn
by RENDER_ART (the build's velmora_render_art) when given, else the same
way through PyQt6 (support.render_svg), as for the installed game.

Every layout mode, scale and way of starting the game, in figures:
bench/wayland_scale.py.

Debian's own Python, for gi, python3-pyatspi, python3-pil and
python3-numpy, and python3-pyqt6 without RENDER_ART; needs gnome-shell and
dbus-daemon.
Exits with 77 when gnome-shell is not installed."""
import argparse
import os
import shutil
import signal
import sys
import time

from support import processes
from support.desktop import Failure
from support.report import Report
from support.scaled_art import AS_STARTED, FRACTIONAL_SCALES, SCALED_DOWN, STRETCHED, TITLE, Run, each_layout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("render_art", nargs="?")
    parser.add_argument("--pictures", help="keep the screenshots and the SVG drawn at their sizes here")
    args = parser.parse_args()
    if not shutil.which("gnome-shell"):
        print("skipped: gnome-shell is not installed")
        sys.exit(processes.SKIPPED)
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)
    processes.give_up_in_time(Failure)

    started = time.monotonic()
    report = Report()
    run = Run(os.path.abspath(args.binary), args.render_art and os.path.abspath(args.render_art), args.pictures)

    def seen(logical, scale, label, took, picture, size, corner, found):
        told = f"{picture}: {size[0]}x{size[1]} device pixels at {corner}; " + "; ".join(
            f"{way}: {db:.1f} dB, largest channel difference {worst}" for way, (db, worst) in found.items())
        where = f"logical layout, {scale * 100:.1f} %, {label}"
        if picture == TITLE:
            report.check(f"{where}: the game is a Wayland client", took == "wayland", f"Qt platform {took}")
        report.check(f"{where}: {picture} not stretched from 100 %", found[SCALED_DOWN][0] > found[STRETCHED][0],
                     told)

    try:
        each_layout(run, [(True, FRACTIONAL_SCALES)], {AS_STARTED: None}, seen, lambda: bool(report.failed))
    except Failure as failure:
        report.check("the steps could go on", False, str(failure))
    finally:
        signal.alarm(0)
    report.end(started)


if __name__ == "__main__":
    main()

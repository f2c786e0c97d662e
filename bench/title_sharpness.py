#!/usr/bin/env python3
"""The title as the game shows it at each scale, against its SVG drawn
directly at the same pixel size: PSNR and the largest channel difference.

Under a private Xvfb (a screen `scale` times the tests' own, no window
manager) the game starts with QT_SCALE_FACTOR=scale; once its window has
stayed the same for a moment, its pixels are read from the X server and
the title, at the window's top left, is held against the SVG drawn by the
game's own renderer (velmora_render_art) at the title's size in device
pixels, on black as the game lays it.

    PYTHONPATH=tests python3 bench/title_sharpness.py [--scale 1.1 ...] [--build build-bench] [--json FILE]

By default at 100, 110, 125, 133, 150, 175 and 200 %. Debian's own Python,
for python3-xlib, python3-pil and python3-numpy."""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

import xvfb  # beside this script; the shared support package comes through PYTHONPATH
from support import game, x11
from support.processes import running, wait_for
from support.scaled_art import compare, svg_on_black
from support.screenshot import lit_share

SCALES = (1, 1.1, 1.25, 1.33, 1.5, 1.75, 2)


def title_pixels(scale):
    """The title's size in device pixels at `scale`: Qt hands a widget its
    scale as a whole number of 65 536ths, cut off, and rounds the picture's
    size from that, so at 110 % the title is a pixel short of the window."""
    dpr = math.floor(scale * 65536) / 65536
    return tuple(int(side * dpr + 0.5) for side in game.MAIN_SIZE)


def shown(binary, scale, timeout):
    """The game's window as it shows itself at `scale`: (window size, its
    pixels as a Pillow image)."""
    with xvfb.private_display(scale=scale) as env:
        x = x11.Display(env["DISPLAY"])
        try:
            with running(subprocess.Popen([binary], env=game.x_environment(env), stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)) as program:
                window = wait_for("the game's window", lambda: x.named(game.TITLE), timeout, program,
                                  fail=SystemExit)[0]
                last = [None]

                def settled():
                    # Painted, and the same as a moment ago.
                    picture = x.picture(window)
                    if picture is None:
                        return None
                    pixels = picture.image.tobytes()
                    same, last[0] = pixels == last[0], pixels
                    lit = lit_share([row[::8] for row in picture.rows(0, 0, picture.width, picture.height)[::8]])
                    return picture if same and lit > 0.02 else None
                picture = wait_for("the title painted", settled, timeout, program, interval=0.2, fail=SystemExit)
                return (picture.width, picture.height), picture.image.copy()
        finally:
            x.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scale", type=float, action="append",
                        help="screen scale, 1.1 for 110 %% (default: " + ", ".join(f"{s:g}" for s in SCALES) + ")")
    parser.add_argument("--build", default=os.path.join(xvfb.ROOT, "build-bench"), help="build directory")
    parser.add_argument("--json", help="write the figures to this file")
    parser.add_argument("--render-art", help="the game's SVG renderer (default BUILD/art/velmora_render_art)")
    parser.add_argument("--timeout", type=float, default=30, help="seconds to wait for the game's window")
    args = parser.parse_args()
    binary = os.path.join(args.build, "frontend", "velmora")
    render_art = args.render_art or os.path.join(args.build, "art", "velmora_render_art")
    for path in (binary, render_art):
        if not os.access(path, os.X_OK):
            raise SystemExit(f"missing {path}: build it first (bench/run_all.sh does)")

    results = {}
    with tempfile.TemporaryDirectory(prefix="velmora-sharpness-") as scratch:
        for scale in args.scale or SCALES:
            window, screen = shown(binary, scale, args.timeout)
            size = title_pixels(scale)
            reference, _ = svg_on_black(render_art, "start.svg", size, scratch,
                                        dict(os.environ, XDG_RUNTIME_DIR=scratch))
            db, worst = compare(screen, reference, (0, 0), margin=0)
            results[xvfb.percent(scale)] = {"window": window, "title": size, "psnr_db": db, "largest_difference": worst}
            print(f"{xvfb.percent(scale)}: title {size[0]}x{size[1]} in a {window[0]}x{window[1]} window, "
                  f"{db:.1f} dB, largest channel difference {worst}", file=sys.stderr)

    print("\nThe title as shown under Xvfb against its SVG drawn at the same size\n")
    print("| scale | title, pixels | window, pixels | PSNR | largest channel difference (of 255) |")
    print("|---|---|---|---:|---:|")
    for scale, r in results.items():
        db = "identical" if r["largest_difference"] == 0 else f"{r['psnr_db']:.1f} dB"
        print(f"| {scale} | {r['title'][0]} × {r['title'][1]} | {r['window'][0]} × {r['window'][1]} | {db} "
              f"| {r['largest_difference']} |")
    if args.json:
        with open(args.json, "w", encoding="utf-8") as out:
            json.dump({"machine": xvfb.machine(), "scales": results}, out, indent=1)


if __name__ == "__main__":
    main()

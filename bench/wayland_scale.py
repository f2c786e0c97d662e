#!/usr/bin/env python3
"""The game drawn at the screen's density under GNOME on Wayland, every way:
its title screen and the About window's title picture in GNOME Shell's own
screenshot, held against the SVG drawn directly at the size each takes in
device pixels, against the 100 % drawing stretched up and against the
200 % drawing scaled down (PSNR and the largest channel difference).

    PYTHONPATH=tests python3 bench/wayland_scale.py GAME_BINARY RENDER_ART [--pictures DIR] [--json FILE]

gnome-shell runs headless with one 2560 x 1600 virtual monitor in both of
mutter's layout modes: physical at 100 and 200 % (fractional scaling off),
logical at 125, 150 and 175 % (mutter's scale-monitor-framebuffer, which
Ubuntu's Settings turn on for those). At each the game is started three
ways: as a GNOME session starts it, on XWayland (QT_QPA_PLATFORM=xcb) and
as a Wayland client (QT_QPA_PLATFORM=wayland). The About window's title
picture, thin lettering whose edges fall anywhere within a device pixel, is
held against each way at that way's best place within a pixel; it is
reached through the accessibility bus, in the logical layout only.

Prints two tables, the title screen and the About window's title picture;
the check that the game is sharp at fractional scales is the test
tests/desktop/wayland_scale_test.py. Takes a few minutes; Debian's own
Python (gi, python3-pyatspi, python3-pil, python3-numpy), gnome-shell,
dbus-daemon, and the game's own SVG renderer (velmora_render_art)."""
import argparse
import json
import os
import shutil
import sys

from support.desktop import Failure
from support.scaled_art import (ABOUT, CLIENTS, FRACTIONAL_SCALES, IDENTICAL_DB, SCALED_DOWN, STRETCHED, SVG, TITLE,
                                WAYS, WHOLE_SCALES, Run, each_layout)
from support.window_managers import version


def cell(db, worst):
    return "identical" if db >= IDENTICAL_DB else f"{db:.1f} dB ({worst})"


def nearer(scale, ways):
    """Which of the compositor's two ways the picture on the screen is
    nearer at a fractional scale; a dash at a whole one, where one of them
    is the SVG drawn at the size."""
    stretched, scaled_down = ways[STRETCHED][0], ways[SCALED_DOWN][0]
    if scale == round(scale) or stretched == scaled_down:
        return "—"
    return STRETCHED if stretched > scaled_down else SCALED_DOWN


def tables(rows):
    """The two tables in Markdown, from the rows each_layout saw."""
    lines = [f"{TITLE}: PSNR against each way (largest channel difference of 255)", "",
             "| GNOME scale | layout | started | Qt platform | window, device pixels | " + " | ".join(WAYS)
             + " | nearer |", "|---|---|---|---|---|" + "---:|" * len(WAYS) + "---|"]
    for row in rows:
        if row["picture"] == TITLE:
            lines.append(f"| {row['scale'] * 100:.4g} % | {row['layout']} | {row['started']} | {row['platform']} "
                         f"| {row['size'][0]} × {row['size'][1]} | "
                         + " | ".join(cell(*row["ways"][way]) for way in WAYS) + f" | {nearer(row['scale'], row['ways'])} |")
    lines += ["", f"{ABOUT}, each way at its best place within a device pixel: PSNR against each way", "",
              "| GNOME scale | started | Qt platform | " + " | ".join(WAYS) + " | nearer |",
              "|---|---|---|" + "---:|" * len(WAYS) + "---|"]
    for row in rows:
        if row["picture"] == ABOUT:
            lines.append(f"| {row['scale'] * 100:.4g} % | {row['started']} | {row['platform']} | "
                         + " | ".join(cell(*row["ways"][way]) for way in WAYS) + f" | {nearer(row['scale'], row['ways'])} |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("render_art")
    parser.add_argument("--pictures", help="keep the screenshots and the SVG drawn at their sizes here")
    parser.add_argument("--json", help="write every comparison to this file")
    args = parser.parse_args()
    if not shutil.which("gnome-shell"):
        raise SystemExit("gnome-shell is not installed (Debian: gnome-shell)")
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)

    run = Run(os.path.abspath(args.binary), os.path.abspath(args.render_art), args.pictures)
    rows = []

    def seen(logical, scale, label, took, picture, size, corner, found):
        rows.append({"layout": "logical" if logical else "physical", "scale": scale, "started": label,
                     "platform": {"xcb": "XWayland", "wayland": "Wayland"}.get(took, str(took)),
                     "picture": picture, "size": size, "corner": corner, "ways": found})
        print(f"{scale * 100:.4g} %, {label}, {picture}: "
              + "; ".join(f"{way} {cell(*found[way])}" for way in WAYS), file=sys.stderr, flush=True)

    try:
        # The shell's own lines (its version) go where the progress goes.
        stdout, sys.stdout = sys.stdout, sys.stderr
        try:
            # The logical layout first: the About window is reached through
            # the accessibility bus there, and pyatspi keeps the first it finds.
            each_layout(run, [(True, FRACTIONAL_SCALES), (False, WHOLE_SCALES)], CLIENTS, seen)
        finally:
            sys.stdout = stdout
    except Failure as failure:
        raise SystemExit(f"could not go on: {failure}") from None
    order = list(CLIENTS)
    rows.sort(key=lambda row: (row["scale"], order.index(row["started"])))
    print(tables(rows))
    if args.json:
        with open(args.json, "w", encoding="utf-8") as out:
            json.dump({"gnome_shell": version(["gnome-shell", "--version"]), "ways": list(WAYS),
                       "identical_db": IDENTICAL_DB, "svg": SVG, "rows": rows}, out, indent=1)


if __name__ == "__main__":
    main()

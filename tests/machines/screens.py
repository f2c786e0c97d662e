#!/usr/bin/env python3
"""The real program's screens on one machine, and how they compare with
another machine's: what a player of an ARM laptop or a big-endian server
sees, pixel for pixel against what amd64 shows.

    screens.py shoot BINARY OUT-DIR [--scales 1 2] [--no-mit-shm]
        On a private Xvfb at each scale (QT_SCALE_FACTOR, on a screen that
        many times larger): the game started, its title screen painted,
        the title clicked, the game screen with its pictures and its three
        purchase panels opened (the ships' pictures among them), the About
        window opened by its button; each saved as SCREEN@SCALEx.png, then
        the About window closed and the game quit by its "x", which must
        end it with status 0. --no-mit-shm runs the X server without
        MIT-SHM, for a big-endian program emulated here (the segment it
        hands a program through its socket does not reach one).
    screens.py compare REFERENCE-DIR OUT-DIR [--diff DIR]
        Every PNG of REFERENCE-DIR against the one of the same name in
        OUT-DIR: the same size; the pixels that differ, by how much in the
        most, and where. A screen whose red and blue fit the reference
        better swapped than as they are has its colour channels swapped.
        --diff keeps a picture of each screen that differs: the reference
        dimmed, the differing pixels magenta.

A screen passes the comparison when no pixel differs by more than
--tolerance (default 0: identical) in any channel, and its colour
channels are not swapped."""
import argparse
import os
import sys
import time

from PIL import Image, ImageChops

from support import game, processes, x11
from support.desktop import Desktop
from support.processes import Failure, wait_for

SCREENS = ("title", "game", "about")


def scaled(point, scale):
    return tuple(round(c * scale) for c in point)


def settled(x, wid, alive, lit=0.02, seconds=60):
    """The window's picture once it is painted (more than `lit` of it lit)
    and has stopped changing: two looks half a second apart alike. An
    emulated machine may take seconds over a first frame."""
    last = [None]

    def look():
        shot = x.picture(wid)
        if shot is None or shot.lit_share(0, 0, shot.width, shot.height, step=3) <= lit:
            last[0] = None
            return None
        pixels = shot.image.tobytes()
        if pixels == last[0]:
            return shot
        last[0] = pixels
        time.sleep(0.5)
        return None
    return wait_for("a painted window at rest", look, seconds, alive)


def shoot(binary, out, scale, mit_shm=True):
    """The three screens at `scale`, as SCREEN@SCALEx.png in `out`."""
    with Desktop("velmora-screens-") as desktop:
        size = scaled(game.SCREEN, scale)
        desktop.start_xvfb(size, [] if mit_shm else ["-extension", "MIT-SHM"])
        x = x11.Display(desktop.env["DISPLAY"])
        # The same game on every machine: its chances from one seed.
        env = game.x_environment(desktop.env, QT_SCALE_FACTOR=f"{scale:g}", VELMORA_SEED="20261218")
        program = desktop.spawn("game", [binary], env)
        try:
            # Started under emulation, the first frame may take a while.
            main = wait_for("the main window", lambda: x.named(game.TITLE), 120, program)[0]
            g = x.geometry(main)
            if (g["width"], g["height"]) != scaled(game.MAIN_SIZE, scale):
                raise Failure(f"the main window is {g['width']}x{g['height']} at {scale:g}")

            def save(screen, shot):
                name = os.path.join(out, f"{screen}@{scale:g}x.png")
                shot.image.save(name)
                print(f"{name}: {shot.width}x{shot.height}", flush=True)

            save("title", settled(x, main, program))
            x.click(g["x"] + round(game.START[0] * scale), g["y"] + round(game.START[1] * scale))
            left, top, width, height = scaled(game.TRAVEL_COLUMN, scale)
            wait_for("the game screen", lambda: (lambda shot: shot and shot.lit_share(left, top, width, height) > 0.5)(
                x.picture(main)), 60, program)
            for button in game.PANEL_BUTTONS:
                x.click(g["x"] + round(button[0] * scale), g["y"] + round(button[1] * scale))
            save("game", settled(x, main, program))

            x.click(g["x"] + round(game.ABOUT_BUTTON[0] * scale), g["y"] + round(game.ABOUT_BUTTON[1] * scale))
            about = wait_for("the About window", lambda: x.named(game.ABOUT_TITLE), 60, program)[0]
            save("about", settled(x, about, program))
            x.close_window(about)
            wait_for("the About window to close", lambda: not x.named(game.ABOUT_TITLE), 30, program)

            x.click(g["x"] + round(game.CLOSE_BUTTON[0] * scale), g["y"] + round(game.CLOSE_BUTTON[1] * scale))
            processes.expect_exit_after_close(program, seconds=60, fail=Failure)
        except Failure:
            print(f"--- the game's output ---\n{desktop.tail('game')}")
            raise
        finally:
            x.close()


def largest_difference(one, other):
    """Each pixel's largest difference in any channel, as a greyscale picture."""
    r, g, b = ImageChops.difference(one, other).split()
    return ImageChops.lighter(ImageChops.lighter(r, g), b)


def compare(reference, seen, tolerance):
    """What differs between two pictures of one screen, as (passed, text,
    the largest difference of each pixel in any channel or None)."""
    if reference.size != seen.size:
        return False, f"{seen.width}x{seen.height}, not {reference.width}x{reference.height}", None
    most = largest_difference(reference, seen)
    box = most.getbbox()
    if box is None:
        return True, "identical", None
    histogram = most.histogram()
    differing = sum(histogram[1:])
    worst = max(level for level, count in enumerate(histogram) if count)
    beyond = sum(histogram[tolerance + 1:])
    text = (f"{differing} of {reference.width * reference.height} pixels differ, "
            f"by at most {worst} in a channel, within {box} (left, top, right, bottom)")
    r, g, b = seen.split()
    swapped_differing = sum(largest_difference(reference, Image.merge("RGB", (b, g, r))).histogram()[1:])
    if swapped_differing < differing / 2:
        return (False, text + f"; with red and blue swapped only {swapped_differing} differ: colour channels swapped",
                most)
    return beyond == 0, text + (f"; {beyond} by more than {tolerance}" if beyond else ""), most


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    shoot_parser = commands.add_parser("shoot")
    shoot_parser.add_argument("binary")
    shoot_parser.add_argument("out")
    shoot_parser.add_argument("--scales", type=float, nargs="+", default=[1, 2])
    shoot_parser.add_argument("--no-mit-shm", action="store_true")
    compare_parser = commands.add_parser("compare")
    compare_parser.add_argument("reference")
    compare_parser.add_argument("out")
    compare_parser.add_argument("--tolerance", type=int, default=0)
    compare_parser.add_argument("--diff")
    args = parser.parse_args()

    if args.command == "shoot":
        os.makedirs(args.out, exist_ok=True)
        for scale in args.scales:
            shoot(args.binary, args.out, scale, mit_shm=not args.no_mit_shm)
        return 0

    names = sorted(name for name in os.listdir(args.reference) if name.endswith(".png"))
    if not names:
        raise Failure(f"no screens in {args.reference}")
    if args.diff:
        os.makedirs(args.diff, exist_ok=True)
    failed = False
    for name in names:
        path = os.path.join(args.out, name)
        if not os.path.exists(path):
            print(f"FAIL {name}: missing")
            failed = True
            continue
        passed, text, most = compare(Image.open(os.path.join(args.reference, name)).convert("RGB"),
                                     Image.open(path).convert("RGB"), args.tolerance)
        print(f"{'ok  ' if passed else 'FAIL'} {name}: {text}")
        failed |= not passed
        if args.diff and most is not None:
            reference = Image.open(os.path.join(args.reference, name)).convert("RGB")
            shown = reference.point(lambda v: v // 3)
            shown.paste((255, 0, 255), mask=most.point(lambda v: 255 if v else 0))
            shown.save(os.path.join(args.diff, name))
    return 1 if failed else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        sys.exit(f"FAILED: {failure}")

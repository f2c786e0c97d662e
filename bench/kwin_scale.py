#!/usr/bin/env python3
"""The game's title screen under KDE's KWin 6 on Wayland at 100 % and at
fractional scales, as a Wayland client and on KWin's XWayland: where the
window lies and how large it is in device pixels, and how near its pixels
come to the SVG drawn directly at that size, to the 100 % drawing stretched
up and to the 200 % drawing scaled down (PSNR and the largest channel
difference; then the same, each placed at its best quarter-pixel offset).

    kwin_scale.py GAME_BINARY RENDER_ART [--scales 1 1.5] [--xft-dpi 144] [--pictures DIR]

--xft-dpi puts Xft.dpi in the XWayland server's resources at every scale
but 100 %, as a Plasma session does for X clients that scale themselves
(96 times the scale; at 100 % X's own 96 holds).

Made for Debian 13 (KWin 6), run as root in a chroot of it:

    scripts/in_debian.sh --keep trixie sh -c 'apt-get install -y --no-install-recommends \\
        kwin-wayland kwin-common qt6-wayland xwayland xvfb dbus-daemon python3-gi python3-pil \\
        python3-numpy x11-xserver-utils && cmake --preset play -B /build/play && \\
        cmake --build /build/play --target velmora velmora_render_art && \\
        PYTHONPATH=/src/tests python3 /src/bench/kwin_scale.py /build/play/frontend/velmora \\
        /build/play/art/velmora_render_art --xft-dpi 144'

(python3-gi for the GNOME test whose comparisons are reused here.)

Without a DRM device KWin composites in software (QPainter) and offers no
screenshot, so it runs on its X11 windowed backend, in a private Xvfb of the
output's device size, and its frames are read back from there. A KWin that
composites with OpenGL scales windows with its own filtering: the figures
for a window KWin resamples (an X client it stretches, a Wayland client at
a scale it rounds) may differ there; those of a window shown pixel for
pixel do not."""
import argparse
import json
import os
import shutil
import subprocess

from PIL import ImageGrab

from support import game, processes
from support import scaled_art as scale_test
from support.desktop import Desktop, Failure
from support.window_managers import make_x11_sockets_folder
from xvfb import percent  # beside this script

WAYLAND_SOCKET = "velmora-kwin"
CLIENTS = {"Wayland": "wayland", "XWayland": "xcb"}
WAYS = scale_test.WAYS
# The host X server's display, clear of the first few: with it on :0 (where
# Xvfb goes when left to choose), KWin started again on it hung before
# starting its XWayland.
HOST_DISPLAY = ":42"


def start_kwin(desktop, scale):
    """KWin on the X11 windowed backend in a private Xvfb of the output's
    device size, at `scale`, with its XWayland. Returns KWin's process, the
    host display, XWayland's and its Xauthority file (empty when none)."""
    device = scale_test.device_size(game.SCREEN, scale)
    host = desktop.start_xvfb(device, [HOST_DISPLAY])
    desktop.start_bus()
    # Debian's kwin_wayland carries the file capability cap_sys_nice (for
    # real-time priority), which a chroot or container may be unable to
    # grant, and exec then refuses the file: a plain copy has nothing to
    # grant. It keeps the name, for KWin's own Qt platform plugin loads
    # only into a program called kwin_wayland.
    kwin = desktop.path("kwin_wayland")
    shutil.copy(shutil.which("kwin_wayland"), kwin)
    # KWin starts this once XWayland is up, with the display in its
    # environment: it writes it down and stays until KWin ends.
    found = desktop.path("xwayland")
    report = (f"sh -c 'printf \"%s\\n%s\\n\" \"$DISPLAY\" \"$XAUTHORITY\" >{found}.new && "
              f"mv {found}.new {found} && exec sleep 100000'")
    args = [kwin, "--x11-display", host, "--width", str(game.SCREEN[0]), "--height", str(game.SCREEN[1]),
            "--scale", str(scale), "--xwayland", "--socket", WAYLAND_SOCKET, "--no-lockscreen",
            "--no-global-shortcuts", "--no-kactivities", report]
    process = desktop.spawn("kwin", args)
    processes.wait_for("KWin's XWayland", lambda: os.path.exists(found), 60, process)
    if scale != 1:
        # The X11 backend sizes its window by --scale but leaves the output
        # at 100 %, and kscreen-doctor finds no output to change there: the
        # scale goes into the output settings KWin has just stored, which
        # it reads when it starts again.
        stored = os.path.join(desktop.env["XDG_CONFIG_HOME"], "kwinoutputconfig.json")
        settings = processes.wait_for("KWin's output settings", lambda: outputs(stored), 20, process)
        processes.stop_group(process)
        os.remove(found)
        for part in settings:
            if part.get("name") == "outputs":
                for output in part["data"]:
                    output["scale"] = scale
        with open(stored, "w", encoding="utf-8") as out:
            json.dump(settings, out, indent=1)
        process = desktop.spawn("kwin-scaled", args)
        processes.wait_for("KWin's XWayland", lambda: os.path.exists(found), 60, process)
    # KWin's empty output is black, Xvfb's bare root is not.
    processes.wait_for("KWin's first frame", lambda: ImageGrab.grab(xdisplay=host).getbbox() is None, 20,
                       process, interval=0.2)
    with open(found, encoding="utf-8") as f:
        display, xauthority = (f.read().split("\n") + [""])[:2]
    return process, host, display, xauthority


def outputs(path):
    """KWin's stored output settings once they name an output, else None."""
    try:
        with open(path, encoding="utf-8") as f:
            settings = json.load(f)
    except (OSError, ValueError):
        return None
    return settings if any(part.get("name") == "outputs" and part.get("data") for part in settings) else None


def measure(run, kwin, host, client_env, scale, label):
    """Starts the game as `label` with `client_env` and finds its title
    screen: (size, corner, {way: (PSNR, largest difference)}, {way: the
    same, fitted}) at whichever size it matches best, drawn at the scale or
    at 100 %, the way KWin shows an X client that does not scale itself."""
    def screenshot():
        return ImageGrab.grab(xdisplay=host).convert("RGB")
    before = screenshot()
    smallest = scale_test.device_size(game.MAIN_SIZE, min(scale, 1))
    last = [before]

    def settled():
        # Two screenshots running alike and a window's worth of change:
        # KWin maps a window, then may place and scale it.
        now = screenshot()
        same, last[0] = now.tobytes() == last[0].tobytes(), now
        if not same or now.tobytes() == before.tobytes():
            return None
        try:
            left, top, right, bottom = scale_test.changed(before, now)
        except Failure:
            return None
        return now if right - left >= smallest[0] * 0.9 and bottom - top >= smallest[1] * 0.9 else None

    with processes.running(run.desktop.spawn(f"game-{label}", [run.binary], client_env)) as process:
        screen = processes.wait_for(f"the game's window ({label})", settled, 30,
                                    [process, kwin], interval=0.5)
    run.keep_image(screen, label)
    box = scale_test.changed(before, screen)
    # The title screen's dark edges change nothing on a black desktop.
    edge = scale_test.device_size(game.MAIN_SIZE, scale)[0] // 10
    region = (max(0, box[0] - edge), max(0, box[1] - edge), min(screen.width, box[2] + edge),
              min(screen.height, box[3] + edge))
    found = []
    for drawn_at in sorted({scale, 1}):
        size = scale_test.device_size(game.MAIN_SIZE, drawn_at)
        if size[0] > region[2] - region[0] or size[1] > region[3] - region[1]:
            continue
        size, corner, plain = run.find(screen, scale_test.TITLE, drawn_at, region)
        found.append((size, corner, plain))
    if not found:
        raise Failure(f"no title screen in the {box[2] - box[0]}x{box[3] - box[1]} pixels that changed")
    size, corner, plain = max(found, key=lambda seen: seen[2][scale_test.SVG][0])
    fitted = {way: scale_test.compare_fitted(screen, run.drawn(scale_test.TITLE, way, size), corner)
              for way in WAYS}
    return size, corner, plain, fitted


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("render_art")
    parser.add_argument("--scales", type=float, nargs="+", default=[1, 1.5], help="output scales (default 1 1.5)")
    parser.add_argument("--xft-dpi", type=int, help="Xft.dpi for XWayland at scales other than 100 %%")
    parser.add_argument("--pictures", help="keep the screenshots and the SVG drawn at their sizes here")
    args = parser.parse_args()
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)
    make_x11_sockets_folder()
    run = scale_test.Run(os.path.abspath(args.binary), os.path.abspath(args.render_art), args.pictures)
    print("| scale | client | window (device pixels) | " + " | ".join(WAYS) + " | fitted: " + " / ".join(WAYS) + " |")
    print("|---|---|---|" + "---:|" * (len(WAYS) + 1), flush=True)
    for scale in args.scales:
        with Desktop("velmora-kwin-", fail=Failure) as desktop:
            run.desktop = desktop
            kwin, host, display, xauthority = start_kwin(desktop, scale)
            for client, platform in CLIENTS.items():
                # As a Plasma session on Wayland starts programs: both displays named.
                env = dict(desktop.env, DISPLAY=display, WAYLAND_DISPLAY=WAYLAND_SOCKET, QT_QPA_PLATFORM=platform)
                if xauthority:
                    env["XAUTHORITY"] = xauthority
                if platform == "xcb" and args.xft_dpi and scale != 1:
                    client += f", Xft.dpi {args.xft_dpi}"
                    subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {args.xft_dpi}\n", text=True,
                                   env=env, check=True, timeout=20)
                label = f"{client.split(',')[0]}_{round(scale * 100)}"
                try:
                    size, corner, plain, fitted = measure(run, kwin, host, env, scale, label)
                except Failure as failure:
                    print(f"| {percent(scale)} | {client} | failed: {failure} |", flush=True)
                    continue
                print(f"| {percent(scale)} | {client} | {size[0]}x{size[1]} at {corner} | "
                      + " | ".join(f"{plain[way][0]:.1f} dB ({plain[way][1]})" for way in WAYS) + " | "
                      + " / ".join(f"{fitted[way][0]:.1f}" for way in WAYS) + " |", flush=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Where the game's resident memory goes, next to the bare Qt window's.

Under a private Xvfb, starts each program through the first_frame probe,
which copies /proc/PID/smaps one second after the first frame; the resident
sizes (Rss) of the mappings are summed per library, per kind of file (font
caches, fonts) and for anonymous memory (heap, images, caches). Medians over
--runs starts.

    python3 bench/memory.py [--runs 5] [--build build-bench] [--json out.json]"""
import argparse
import collections
import json
import os
import statistics
import subprocess
import tempfile

import xvfb

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def category(path, binary):
    if not path or path.startswith("[anon") or path == "[heap]":
        return "anonymous (heap, images, caches)"
    if path == "[stack]":
        return "stack"
    if path.startswith("["):
        return "kernel ([vdso], [vvar], ...)"
    if os.path.realpath(path) == os.path.realpath(binary):
        return "the program itself"
    if "/fontconfig/" in path:
        return "fontconfig caches"
    if path.startswith("/usr/share/fonts/"):
        return "font files"
    if path.startswith("/dev/shm") or path.startswith("/SYSV") or "(deleted)" in path:
        return "shared memory (X image transfer)"
    name = os.path.basename(path)
    if ".so" in name:
        stem = name.split(".so")[0]
        if stem.startswith("libQt6"):
            return stem
        if stem in ("libc", "libstdc++", "libm", "ld-linux-x86-64", "libgcc_s"):
            return "C/C++ runtime"
        if stem.startswith(("libicu",)):
            return "ICU"
        return "other libraries"
    return "other files"


def rss_by_category(smaps, binary):
    totals = collections.Counter()
    path = ""
    with open(smaps) as f:
        for line in f:
            first = line.split(None, 1)[0]
            if "-" in first and not first.endswith(":"):
                parts = line.split(None, 5)
                path = parts[5].strip() if len(parts) > 5 else ""
            elif first == "Rss:":
                totals[category(path, binary)] += int(line.split()[1])
    return totals


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--program", action="append", default=[], metavar="NAME=PATH")
    parser.add_argument("--json", help="write the medians to this file")
    args = parser.parse_args()
    probe, programs = xvfb.probe_and_programs(args.build, args.program, {"bare Qt": "bare_qt"})

    samples = {name: [] for name in programs}
    with xvfb.private_display() as env, tempfile.TemporaryDirectory() as scratch:
        for _ in range(args.runs):
            for name, path in programs.items():
                smaps = os.path.join(scratch, "smaps")
                subprocess.run([probe, "--hold", "1", "--smaps", smaps, "--", path], env=env, check=True,
                               capture_output=True)
                samples[name].append(rss_by_category(smaps, path))

    categories = sorted({c for runs in samples.values() for r in runs for c in r})
    medians = {name: {c: statistics.median(r.get(c, 0) for r in runs) / 1024 for c in categories}
               for name, runs in samples.items()}
    names = list(programs)
    print(f"\nResident memory one second after the first frame (Rss from /proc/PID/smaps, MB, "
          f"median of {args.runs})\n")
    print("| part | " + " | ".join(names) + " | velmora - bare Qt |")
    print("|---|" + "---:|" * (len(names) + 1))
    order = sorted(categories, key=lambda c: -(medians["velmora"][c] - medians["bare Qt"][c]))
    for c in order:
        row = " | ".join(f"{medians[n][c]:.1f}" for n in names)
        print(f"| {c} | {row} | {medians['velmora'][c] - medians['bare Qt'][c]:+.1f} |")
    totals = {n: statistics.median(sum(r.values()) for r in samples[n]) / 1024 for n in names}
    print("| **total** | " + " | ".join(f"**{totals[n]:.1f}**" for n in names)
          + f" | **{totals['velmora'] - totals['bare Qt']:+.1f}** |")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"machine": xvfb.machine(), "runs": args.runs, "mb": medians, "total_mb": totals}, f,
                      indent=1)


if __name__ == "__main__":
    main()

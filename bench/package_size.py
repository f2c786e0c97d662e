#!/usr/bin/env python3
"""What the game costs on disk and to download: the Debian package as a
maintainer builds it (tests/packaging/build_package.sh: dpkg-buildpackage
from the files git tracks, as they are in the work tree, without its
tests), the program in it as it is installed (stripped by debhelper), and
how much of the program the title's pixels compiled in at 100 % and 200 %
are (the raw pictures the build made, in BUILD/art/prerendered).

    python3 bench/package_size.py [--build build-bench] [--keep DIR] [--json out.json]

Takes as long as a build of the game; needs the package's Build-Depends."""
import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = "./usr/games/velmora"


def installed_sizes(deb):
    """{path: bytes} of every file the package installs."""
    listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
    sizes = {}
    for line in listing.splitlines():
        fields = line.split(None, 5)
        if len(fields) == 6 and fields[0].startswith("-"):
            sizes[fields[5]] = int(fields[2])
    return sizes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"),
                        help="the build whose prerendered title is counted")
    parser.add_argument("--keep", help="build the package in this folder and leave it there")
    parser.add_argument("--json", help="write the sizes to this file")
    args = parser.parse_args()
    pixels = glob.glob(os.path.join(args.build, "art", "prerendered", "*.rgb32"))
    if not pixels:
        raise SystemExit(f"no prerendered pictures in {args.build}/art/prerendered: build it first")

    with tempfile.TemporaryDirectory(prefix="velmora-package-") as scratch:
        out = os.path.abspath(args.keep) if args.keep else os.path.join(scratch, "package")
        # Its words on the build go with the progress, not with the figures.
        subprocess.run([os.path.join(ROOT, "tests", "packaging", "build_package.sh"), ROOT, out], check=True,
                       stdout=sys.stderr)
        (deb,) = glob.glob(os.path.join(out, "velmora_*.deb"))
        members = subprocess.run(["ar", "t", deb], capture_output=True, text=True, check=True).stdout.split()
        installed = installed_sizes(deb)
        field = subprocess.run(["dpkg-deb", "-f", deb, "Installed-Size", "Version"], capture_output=True, text=True,
                               check=True).stdout
        fields = dict(line.split(": ", 1) for line in field.splitlines())
        sizes = {
            "deb": os.path.basename(deb),
            "version": fields["Version"],
            "deb_bytes": os.path.getsize(deb),
            "data_member": next(m for m in members if m.startswith("data.tar")),
            "program_bytes": installed[PROGRAM],
            "installed_bytes": sum(installed.values()),
            "installed_size_kib": int(fields["Installed-Size"]),
            "title_pixels_bytes": sum(os.path.getsize(path) for path in pixels),
            "title_pixels": sorted(os.path.basename(path) for path in pixels),
        }

    print(f"\nThe package {sizes['deb']} ({sizes['data_member']})\n")
    print("| | bytes |\n|---|---:|")
    print(f"| the program as installed (stripped) | {sizes['program_bytes']} |")
    print(f"| of which the title's pixels at 100 % and 200 % | {sizes['title_pixels_bytes']} |")
    print(f"| every file the package installs | {sizes['installed_bytes']} |")
    print(f"| the .deb | {sizes['deb_bytes']} |")
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(sizes, f, indent=1)


if __name__ == "__main__":
    main()

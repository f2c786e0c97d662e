#!/usr/bin/env python3
"""The committed pictures are what the generator makes today: it draws every
SVG anew into a temporary folder, with the fonts the test list installs, and
each must equal its file in assets/ byte for byte. A change to the generator,
to its palette or to a Debian font that would drift silently from the game's
art fails here, naming the files. Where the release has a face the art uses
only in another build (Debian 13's variable Cantarell, unstable's Bebas
Neue), the pictures that differ are named and the test says it skipped.

    generator_test.py SOURCE-DIR
"""
import filecmp
import os
import subprocess
import sys
import tempfile


def first_difference(made, committed):
    """Where two SVGs part, with a little of each around it."""
    with open(made, encoding="utf-8") as fh:
        new = fh.read()
    with open(committed, encoding="utf-8") as fh:
        old = fh.read()
    at = next((i for i, (a, b) in enumerate(zip(new, old)) if a != b), min(len(new), len(old)))
    line = old.count("\n", 0, at) + 1
    return (f"line {line}\n  committed: ...{old[max(0, at - 30):at + 50]!r}\n"
            f"  generated: ...{new[max(0, at - 30):at + 50]!r}")


# What tells CTest the test was skipped.
SKIPPED = 77


def font_stand_ins(source):
    """The faces this machine has only in another build than the art was
    drawn from, as the generator finds them."""
    sys.path.insert(0, os.path.join(source, "art", "make"))
    import make_art
    return make_art.font_files()[1]


def main():
    source = sys.argv[1]
    assets = os.path.join(source, "assets")
    with tempfile.TemporaryDirectory(prefix="velmora-art-") as out:
        # Its own Python: the fonts' libraries are Debian's.
        run = subprocess.run([sys.executable, os.path.join(source, "art", "make", "make_art.py"), out],
                             capture_output=True, text=True)
        if run.returncode:
            sys.exit(f"the generator failed (status {run.returncode}):\n{run.stdout}{run.stderr}")
        made = {f for f in os.listdir(out) if f.endswith(".svg")}
        committed = {f for f in os.listdir(assets) if f.endswith(".svg")}
        _, differ, _ = filecmp.cmpfiles(out, assets, sorted(made & committed), shallow=False)
        problems = [f"{f} differs from what the generator makes, at {first_difference(os.path.join(out, f), os.path.join(assets, f))}"
                    for f in differ]
        problems += [f"{f} is made by the generator but not in assets/" for f in sorted(made - committed)]
        problems += [f"{f} is in assets/ but the generator no longer makes it" for f in sorted(committed - made)]
        stand_ins = font_stand_ins(source)
        if problems and stand_ins and not (made ^ committed):
            # The art cannot be drawn again byte for byte from other outlines;
            # whether it changes is told where the art's own fonts are.
            print("\n".join(problems))
            print(f"skipped: this machine has other builds of the art's fonts ({', '.join(stand_ins)}); "
                  f"{len(made) - len(differ)} of {len(made)} pictures are the same all the same")
            sys.exit(SKIPPED)
        if problems:
            print("\n".join(problems))
            sys.exit("assets/ is not what art/make/make_art.py draws today: run it (assets/README.md) "
                     "and commit the pictures, or undo the change that moved them")
        print(f"all {len(made)} pictures in assets/ are what the generator draws")


if __name__ == "__main__":
    main()

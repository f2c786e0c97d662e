"""What the Python tests of the real game share: the game's own facts
(`game`), waiting on and ending programs, with the one wait and the one
Failure every test raises (`processes`), a private desktop of X server, bus
and window manager (`desktop`), a command run on one under openbox
(`on_openbox`), the screen's pixels (`screenshot`), X properties and input
through python3-xlib (`x11`), the accessibility tree (`accessibility`), and
the game's pictures on a screen at a scale held against their SVGs
(`scaled_art`, for the fractional scale test and the measurements in
bench/).

CTest and bench/run_all.sh put the folder above this one on PYTHONPATH.
`game`, `processes` and `desktop` need only the standard library, so that
any Python runs them; `x11`, `screenshot` and `accessibility` need Debian's
python3-xlib, python3-pil and python3-pyatspi, so the tests that import them
run under Debian's own /usr/bin/python3."""

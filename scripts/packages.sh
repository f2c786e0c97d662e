# The Debian 12 packages each job needs, said once; sourced by
# scripts/setup.sh and bench/run_all.sh. Each job installs only its own lists,
# so a player gets a compiler and Qt, not the test desktops.

# To build the game and play it: the toolchain, Qt and the fonts its
# lettering asks for; Qt's own texts in Czech, as libqt6core6 recommends.
velmora_packages_play=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev
    qt6-translations-l10n fonts-dejavu-core fonts-liberation2
)

# To run every test: the unit test library, a private X server and Wayland
# compositor, the accessibility bus and Orca, the desktops' window managers
# (openbox, GNOME's mutter and its shell with the settings daemon that tells
# X clients the scale, KDE's KWin, Xfce's xfwm4) with what a desktop
# install brings beside them and that changes how Qt looks there (the GTK
# platform theme that libqt6gui6 recommends, the icon themes), the package
# checks, and the art generator with the fonts it draws its lettering from
# (Debian 12's HarfBuzz typelib does not pull in the library it names;
# python3-munkres answers python3-fonttools' "python3-scipy |
# python3-munkres", which apt would otherwise meet with SciPy, NumPy and the
# Boost headers, several times the size of all the rest it brings).
velmora_packages_test=(
    libgtest-dev
    xvfb xauth xdotool x11-utils weston xwayland qt6-wayland
    python3 python3-pyatspi python3-xlib python3-gi python3-pil gir1.2-pango-1.0 gir1.2-gtk-3.0
    at-spi2-core dbus orca procps iproute2
    openbox mutter gnome-shell gnome-settings-daemon kwin-x11 kwin-style-breeze xfwm4 python3-numpy
    qt6-gtk-platformtheme adwaita-icon-theme breeze-icon-theme
    desktop-file-utils appstream dpkg-dev file diffoscope-minimal lintian man-db groff-base
    python3-fonttools python3-munkres gir1.2-harfbuzz-0.0 libharfbuzz-gobject0
    fonts-adf-tribun fonts-cantarell fonts-bebas-neue
)

# The sanitizer build and the fuzzers: clang with its runtimes.
velmora_packages_clang=(clang libclang-rt-14-dev)

# The measurements: Google Benchmark, bare Xlib for the floor, callgrind,
# the X server and bus the start-up probes run on, and the GTK theme a GNOME
# session loads into Qt, for the start-up under GNOME.
velmora_packages_bench=(
    libbenchmark-dev libx11-dev libxdamage-dev libxfixes-dev libxtst-dev
    xvfb xdotool python3 python3-xlib dbus at-spi2-core valgrind
    qt6-gtk-platformtheme adwaita-icon-theme
)

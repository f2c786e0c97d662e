# The Debian packages some jobs need beside the two lists that debian/ holds
# (the Build-Depends of debian/control, test tools marked <!nocheck>; the
# installed package's tests' Depends in debian/tests/control): what neither
# the package's build nor its installed tests use. Sourced by
# scripts/setup.sh, bench/run_all.sh and fuzz/run.sh.

# The project's own checks of its source and its package (the "package"
# tier of tests): the art generator with the fonts it draws from, the menu
# entry's and metainfo's validators, the licences, the package's build,
# lintian, the installed tests in their own testbeds, reprotest and its
# variations, piuparts, blhc.
velmora_packages_checks=(
    appstream
    autopkgtest
    blhc
    desktop-file-utils
    diffoscope-minimal
    disorderfs
    faketime
    file
    fonts-adf-tribun
    fonts-bebas-neue
    fonts-cantarell
    gir1.2-harfbuzz-0.0
    git
    libharfbuzz-gobject0
    lintian
    locales-all
    mmdebstrap
    python3-fonttools
    python3-gi
    reprotest
    reuse
)

# The fuzzers' seeds, replayed with every test (tests/rules): the header
# their targets read input through comes with clang's runtimes.
velmora_packages_seeds=(libclang-rt-dev)

# The sanitizer build and the fuzzers: the release's clang with its runtimes.
velmora_packages_clang=(clang libclang-rt-dev)

# The measurements, besides the test tools: Google Benchmark, bare Xlib for
# the floor, callgrind.
velmora_packages_bench=(libbenchmark-dev libx11-dev libxdamage-dev libxfixes-dev libxtst-dev valgrind)

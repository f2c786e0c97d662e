# The Debian packages some jobs need beside the Build-Depends of
# debian/control (the one list of what building and testing the game needs,
# test tools marked <!nocheck>): what no build of the package uses. Sourced
# by scripts/setup.sh, bench/run_all.sh and fuzz/run.sh.

# The sanitizer build and the fuzzers: the release's clang with its runtimes.
velmora_packages_clang=(clang libclang-rt-dev)

# The measurements, besides the test tools: Google Benchmark, bare Xlib for
# the floor, callgrind.
velmora_packages_bench=(libbenchmark-dev libx11-dev libxdamage-dev libxfixes-dev libxtst-dev valgrind)

#!/usr/bin/env bash
# Builds the game and the measurements in Release (preset "bench", own build
# directory), runs every measurement, each keeping its figures as JSON in
# BUILD/bench-results/, and writes the performance report from that one run
# (bench/report.py, its prose bench/performance.md.in). Installs what is
# missing (Debian packages).
#
#   bench/run_all.sh [--runs N] [--quick] [--only NAME]... [--skip NAME]... [--report FILE] [build-dir]
#
#   --runs N       rounds of each wall-clock measurement: start-up, the clicks,
#                  under a GNOME session (default 21)
#   --quick        a pass to check the report: a few rounds and repetitions of
#                  everything (--runs 3 unless given)
#   --only NAME    run this measurement alone (repeatable), --skip NAME all but
#                  it: rules art package startup click click_early memory idle
#                  long_play gnome_session instructions click_instructions
#                  sharpness wayland_scale
#   --report FILE  where the report goes: docs/performance.md for a whole run,
#                  BUILD/bench-results/performance.md for a quick or partial one
#   build-dir      defaults to ./build-bench
#
# What each measurement printed is kept beside its JSON (NAME.txt), and what
# it said while running (NAME.log). A measurement that fails is named in the
# report and makes the run's status 1.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The measurements start their X server through the tests' support package,
# and read the screen and the accessibility bus through Debian's own Python
# modules (python3-xlib, python3-pil, gi).
export PYTHONPATH=$root/tests${PYTHONPATH:+:$PYTHONPATH}
python=/usr/bin/python3
all=(rules art package startup click click_early memory idle long_play gnome_session instructions click_instructions
     sharpness wayland_scale)
runs=
quick=0
only=()
skip=()
report=
build=$root/build-bench
arguments=("$@")
while (($#)); do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --quick) quick=1; shift ;;
        --only) only+=("$2"); shift 2 ;;
        --skip) skip+=("$2"); shift 2 ;;
        --report) report=$(realpath -m "$2"); shift 2 ;;
        -h|--help) sed -n '2,23p' "$0"; exit 0 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) build=$(realpath -m "$1"); shift ;;
    esac
done
for name in "${only[@]}" "${skip[@]}"; do
    [[ " ${all[*]} " == *" $name "* ]] || { echo "no measurement called $name: ${all[*]}" >&2; exit 2; }
done

# How much of each: the wall-clock rounds, callgrind's starts (whose counts
# agree to a fraction of a percent), Google Benchmark's repetitions, the
# memory maps read, the thousands of boxes and trips, the seconds idle.
if ((quick)); then
    runs=${runs:-3} starts=1 repetitions=2 min_time=(--benchmark_min_time=0.01) maps=1 thousands=2
    idle=(--seconds 3 --settle 1)
else
    runs=${runs:-21} starts=3 repetitions=5 min_time=() maps=5 thousands=5 idle=()
fi
results=$build/bench-results
partial=$((quick || ${#only[@]} || ${#skip[@]}))
if [ -z "$report" ]; then
    ((partial)) && report=$results/performance.md || report=$root/docs/performance.md
fi

wanted() {
    local name=$1
    if ((${#only[@]})) && [[ " ${only[*]} " != *" $name "* ]]; then return 1; fi
    [[ " ${skip[*]} " != *" $name "* ]]
}

# shellcheck source=../scripts/packages.sh
. "$root/scripts/packages.sh"
"$root/scripts/install_packages.sh" --build-depends "" --test-depends all "${velmora_packages_checks[@]}" \
    "${velmora_packages_bench[@]}"

cmake -S "$root" --preset bench -B "$build" >/dev/null
# The figures of one run only: nothing of an earlier run is left to be read.
# The commit and the work tree are noted as they are built.
rm -rf "$results"
mkdir -p "$results"
"$python" "$root/bench/report.py" record "$results" --build "$build" --start --arguments="${arguments[*]}"
cmake --build "$build"

failed=()
# measure NAME COMMAND...: runs one measurement, its output kept in
# NAME.txt and NAME.log, and notes when it ran, the load average before and
# after, and how it ended, for the report.
measure() {
    local name=$1 status=0 started
    shift
    wanted "$name" || return 0
    started=$(date +%s)
    echo "== $name: $(date '+%H:%M:%S'), load average $(cut -d' ' -f1 /proc/loadavg)"
    local load_before
    load_before=$(cut -d' ' -f1-3 /proc/loadavg)
    "$@" >"$results/$name.txt" 2>"$results/$name.log" || status=$?
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$started" "$(date +%s)" "$load_before" \
        "$(cut -d' ' -f1-3 /proc/loadavg)" "$status" >>"$results/sections.tsv"
    if ((status)); then
        failed+=("$name")
        echo "   failed ($status): $(tail -n 1 "$results/$name.log")"
    fi
}

# skipped NAME REASON: a measurement left out, for the report to say why.
skipped() {
    wanted "$1" || return 0
    echo "$2" >"$results/$1.log"
    printf '%s\t%s\t%s\t%s\t%s\t77\n' "$1" "$(date +%s)" "$(date +%s)" "$(cut -d' ' -f1-3 /proc/loadavg)" \
        "$(cut -d' ' -f1-3 /proc/loadavg)" >>"$results/sections.tsv"
    echo "== $1: left out, $2"
}

# google_benchmark NAME PROGRAM: a Google Benchmark suite, medians of the
# repetitions, its JSON as NAME.json.
google_benchmark() {
    "$build/bench/$2" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
        "${min_time[@]}" --benchmark_out="$results/$1.json" --benchmark_out_format=json
}

# The package first, from the same work tree as the programs just built
# (others may edit it while the run goes on).
measure package "$python" "$root/bench/package_size.py" --build "$build" --json "$results/package.json"
measure rules google_benchmark rules rules_bench
measure art google_benchmark art art_bench
measure startup "$python" "$root/bench/startup.py" --runs "$runs" --build "$build" --json "$results/startup.json"
measure click "$python" "$root/bench/startup.py" --click 1 --runs "$runs" --build "$build" \
    --json "$results/click.json"
measure click_early "$python" "$root/bench/startup.py" --click 0.05 --runs "$runs" --build "$build" \
    --json "$results/click_early.json"
measure memory "$python" "$root/bench/memory.py" --runs "$maps" --build "$build" --json "$results/memory.json"
measure idle "$python" "$root/bench/idle.py" "${idle[@]}" --build "$build" --json "$results/idle.json"
measure long_play xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/long_play" "$thousands"
measure gnome_session "$python" "$root/bench/gnome_session.py" --runs "$starts" --rounds "$runs" --build "$build" \
    --json "$results/gnome_session.json"
measure instructions "$python" "$root/bench/instructions.py" --runs "$starts" --build "$build" \
    --scale 1 --scale 1.1 --scale 1.25 --scale 1.33 --scale 1.5 --scale 1.75 --scale 2 \
    --json "$results/instructions.json"
measure click_instructions "$python" "$root/bench/instructions.py" --click --runs "$starts" --build "$build" \
    --json "$results/click_instructions.json"
measure sharpness "$python" "$root/bench/title_sharpness.py" --build "$build" --json "$results/sharpness.json"
if command -v gnome-shell >/dev/null; then
    measure wayland_scale "$python" "$root/bench/wayland_scale.py" "$build/frontend/velmora" \
        "$build/art/velmora_render_art" --json "$results/wayland_scale.json"
else
    skipped wayland_scale "gnome-shell is not installed (Debian: gnome-shell)"
fi

"$python" "$root/bench/report.py" record "$results" --build "$build"
"$python" "$root/bench/report.py" write "$results" --out "$report"
echo "Report: $report; the figures: $results"
if ((${#failed[@]})); then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi

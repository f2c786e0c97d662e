#!/usr/bin/env bash
# Builds the game and the measurements in Release (preset "bench", own build
# directory) and runs every measurement: the rules' micro-benchmarks, the
# cost of the art, start-up time and peak memory against the bare floors,
# the instructions to the first frame (callgrind), the click on the title,
# where the memory goes, and
# the idle cost. Installs what is missing (Debian packages).
#
#   bench/run_all.sh [--runs N] [build-dir]     N start-up rounds (default 21),
#                                               build dir defaults to ./build-bench
#
# Everything printed is also kept in BUILD/bench-results/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The measurements start their X server through the tests' support package.
export PYTHONPATH=$root/tests${PYTHONPATH:+:$PYTHONPATH}
runs=21
build=$root/build-bench
while (($#)); do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
        *) build=$(realpath -m "$1"); shift ;;
    esac
done

# shellcheck source=../scripts/packages.sh
. "$root/scripts/packages.sh"
"$root/scripts/install_packages.sh" --build-depends "" "${velmora_packages_bench[@]}"

cmake -S "$root" --preset bench -B "$build" >/dev/null
cmake --build "$build"

results=$build/bench-results
mkdir -p "$results"
summary=$results/summary.md
{
    echo "# Measurements, $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo
    echo "- commit: $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)$(git -C "$root" diff --quiet HEAD 2>/dev/null || echo ' (with local changes)')"
    echo "- nproc: $(nproc); CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
    echo "- memory: $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)"
    echo "- Debian $(cat /etc/debian_version); Qt $(dpkg-query -W -f='${Version}' libqt6widgets6); $(g++ --version | head -1)"
    echo "- load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
} | tee "$summary"

section() { printf '\n## %s\n\n' "$1" | tee -a "$summary"; }

section "Rules (Google Benchmark, 5 repetitions, medians)"
"$build/bench/rules_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/rules_bench.json" --benchmark_out_format=json 2>&1 \
    | grep -E '^(Benchmark|-+$|BM_.*_median)' | tee -a "$summary"

section "Art (Google Benchmark, 5 repetitions, medians)"
"$build/bench/art_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/art_bench.json" --benchmark_out_format=json 2>&1 \
    | grep -E '^(Benchmark|-+$|BM_.*_median)' | tee -a "$summary"

section "Start-up and peak memory, at 100, 125, 150, 175 and 200 %"
python3 "$root/bench/startup.py" --runs "$runs" --build "$build" --json "$results/startup.json" 2>/dev/null \
    | tee -a "$summary"

section "Instructions to the first frame, at 100, 125, 150, 175 and 200 %"
python3 "$root/bench/instructions.py" --build "$build" --json "$results/instructions.json" 2>/dev/null \
    | tee -a "$summary"

section "Start-up under a GNOME session (Qt with GTK's theme), at 100 %"
python3 "$root/bench/gnome_session.py" --build "$build" --json "$results/gnome_session.json" 2>/dev/null \
    | tee -a "$summary"

section "The click on the title, at 100, 125, 150, 175 and 200 %"
python3 "$root/bench/startup.py" --click 1 --runs 11 --build "$build" --json "$results/click.json" 2>/dev/null \
    | tee -a "$summary"

section "Where the memory goes"
python3 "$root/bench/memory.py" --runs 5 --build "$build" | tee -a "$summary"

section "Memory over a long play (5 000 boxes, 5 000 trips)"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/long_play" 5 2>/dev/null | tee -a "$summary"

section "Idle"
python3 "$root/bench/idle.py" --build "$build" --json "$results/idle.json" | tee -a "$summary"

echo | tee -a "$summary"
echo "- load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$summary"
echo
echo "Kept in $results"

#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the sanitizers (preset
# "fuzz" of CMakePresets.json), replays the committed seeds, then fuzzes every
# target for a bounded time.
#
#   fuzz/run.sh [seconds-per-target]   default 60 (or FUZZ_SECONDS)
#   FUZZ_BUILD=dir fuzz/run.sh         build dir, default ./build-fuzz
#
# New inputs go to a scratch copy of each corpus inside the build dir, so the
# checkout stays clean; findings are kept in <build>/fuzz-run/findings.
# Exits non-zero when a seed fails or fuzzing finds anything.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-60}}
build=${FUZZ_BUILD:-$root/build-fuzz}
targets=(parse_quantity_fuzz game_fuzz)

# shellcheck source=../scripts/packages.sh
. "$root/scripts/packages.sh"
"$root/scripts/install_packages.sh" --build-depends nocheck "${velmora_packages_clang[@]}"

cmake -S "$root" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]}"

run=$build/fuzz-run
rm -rf "$run"
mkdir -p "$run/findings"
status=0
summary=()
for target in "${targets[@]}"; do
    binary=$build/fuzz/$target
    seeds=$root/fuzz/corpus/$target
    log=$run/$target.log

    echo "== $target: replaying $(find "$seeds" -type f | wc -l) seeds"
    if ! "$binary" -runs=0 "$seeds" >"$log.replay" 2>&1; then
        tail -n 30 "$log.replay"
        echo "!! $target fails on a committed seed"
        status=1
        continue
    fi

    echo "== $target: fuzzing for ${seconds}s"
    cp -r "$seeds" "$run/corpus-$target"
    failed=0
    "$binary" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$run/findings/$target-" "$run/corpus-$target" >"$log" 2>&1 || failed=1
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    findings=$(find "$run/findings" -name "$target-*" -type f | wc -l)
    grown=$(find "$run/corpus-$target" -type f | wc -l)
    line="$target: ${executions:-?} executions in ${seconds}s, corpus ${grown} inputs, $findings findings"
    totals=$(grep -h '^game_fuzz totals:' "$log" | tail -n 1 || true)
    if [ -n "$totals" ]; then line="$line; ${totals#game_fuzz totals: }"; fi
    summary+=("$line")
    if ((failed || findings)); then
        status=1
        grep -E '^(==[0-9]+==ERROR|SUMMARY|game_fuzz: check failed|parseQuantity disagrees)' "$log" | head -n 20 \
            || tail -n 30 "$log"
        for finding in "$run/findings/$target"-*; do
            if [ -e "$finding" ]; then echo "   replay with: $binary $finding"; fi
        done
    fi
done

echo "== fuzzing summary"
printf '%s\n' "${summary[@]}"
exit "$status"

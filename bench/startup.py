#!/usr/bin/env python3
"""Start-up time and peak memory of the game against its two floors.

Under a private Xvfb, runs the game, the bare Qt window and the bare Xlib
window in turn (A B C, B C A, C A B, ...) through the first_frame probe, which times
exec to the first drawing inside the 645 x 585 window (an X Damage event) and
reads the peak resident memory (VmHWM) one second later.

    python3 bench/startup.py --runs 21 [--scale 1.5 ...] [--build build-bench] [--json out.json]

By default at 100, 125, 150, 175 and 200 %: at 150 % (QT_SCALE_FACTOR=1.5,
on a screen as much larger) the window is 968 x 878 pixels; bare Xlib, which
knows no scale, runs at 100 % only.
With --click S the same rounds measure the click on the title instead, S
seconds after the first frame (by when the game has built its game screen
and drawn its pictures): the time from the click to the first and to the
last drawing of the game screen, the CPU time it took and the peak resident
size after it (the game screen's pictures are drawn by then either way), for
the game (and any --program); the bare windows have nothing to click.

Reports, for each scale, per program the median time to the first frame, the
median CPU time used by then, and the median VmHWM; and, for the game against
bare Qt, the median of the per-round ratios of the first-frame times and the median of the
per-round differences in VmHWM. One discarded warm-up round comes first, so
that every measured start finds the libraries in the page cache."""
import json
import statistics
import subprocess
import sys

import xvfb



def measure(probe, program, env, hold, size, click=None):
    clicking = ["--click", str(click)] if click is not None else []
    done = subprocess.run([probe, "--hold", str(hold), "--size", size, *clicking, "--", program], env=env,
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        raise SystemExit(f"{program}: {done.stderr.strip()}")
    return json.loads(done.stdout.strip().splitlines()[-1])


def quartiles(values):
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def series(probe, programs, scale, runs, hold, click=None):
    """`runs` interleaved rounds at one screen scale, after a warm-up round;
    the order turns by one program each round."""
    size = f"{xvfb.scaled(645, scale)}x{xvfb.scaled(585, scale)}"
    samples = {name: [] for name in programs}
    with xvfb.private_display(scale=scale) as env:
        for name, path in programs.items():  # warm-up, not counted
            measure(probe, path, env, 0.2, size)
        for round_ in range(runs):
            for name in xvfb.in_turn(programs, round_):
                samples[name].append(measure(probe, programs[name], env, hold, size, click))
            print(f"{xvfb.percent(scale)}, round {round_ + 1}/{runs}: "
                  + ", ".join(f"{n} {samples[n][-1]['first_ms']:.0f} ms" for n in programs), file=sys.stderr)
    return samples


def summarise(samples):
    summary = {}
    for name, runs in samples.items():
        first = [r["first_ms"] for r in runs]
        q1, q3 = quartiles(first)
        summary[name] = {
            "first_ms": statistics.median(first),
            "first_q1_ms": q1,
            "first_q3_ms": q3,
            "cpu_at_first_ms": statistics.median(r["cpu_at_first_ms"] for r in runs),
            "vmhwm_mb": statistics.median(r["vmhwm_kb"] for r in runs) / 1024,
            "lit": statistics.median(r["lit"] for r in runs),
        }
    game, floor = samples["velmora"], samples["bare Qt"]
    ratios = [g["first_ms"] / f["first_ms"] for g, f in zip(game, floor)]
    cpu_ratios = [g["cpu_at_first_ms"] / f["cpu_at_first_ms"] for g, f in zip(game, floor)]
    hwm_extra = [(g["vmhwm_kb"] - f["vmhwm_kb"]) / 1024 for g, f in zip(game, floor)]
    paired = {
        "first_frame_ratio": statistics.median(ratios),
        "first_frame_ratio_q1_q3": quartiles(ratios),
        "cpu_ratio": statistics.median(cpu_ratios),
        "vmhwm_extra_mb": statistics.median(hwm_extra),
    }
    for name, runs in samples.items():  # the extra programs against bare Qt too
        if name not in ("velmora", "bare Qt", "bare Xlib"):
            paired[f"{name} first_frame_ratio"] = statistics.median(
                r["first_ms"] / f["first_ms"] for r, f in zip(runs, floor))
            paired[f"{name} vmhwm_extra_mb"] = statistics.median(
                (r["vmhwm_kb"] - f["vmhwm_kb"]) / 1024 for r, f in zip(runs, floor))
    return summary, paired


def report(scale, runs, load, summary, paired):
    print(f"\nStart-up under Xvfb at {xvfb.percent(scale)}, {runs} rounds (A B C, B C A, ...), medians; "
          f"load average {load[0][0]:.2f} before, {load[1][0]:.2f} after\n")
    print("| program | first frame (ms) | quartiles (ms) | CPU by first frame (ms) | peak RSS, VmHWM (MB) |")
    print("|---|---:|---:|---:|---:|")
    for name, s in summary.items():
        print(f"| {name} | {s['first_ms']:.1f} | {s['first_q1_ms']:.1f} - {s['first_q3_ms']:.1f} "
              f"| {s['cpu_at_first_ms']:.1f} | {s['vmhwm_mb']:.1f} |")
    q1, q3 = paired["first_frame_ratio_q1_q3"]
    print(f"\nvelmora / bare Qt, median of paired ratios: first frame {paired['first_frame_ratio']:.2f} "
          f"(quartiles {q1:.2f} - {q3:.2f}), CPU by first frame {paired['cpu_ratio']:.2f}")
    print(f"velmora - bare Qt, median of paired differences: VmHWM {paired['vmhwm_extra_mb']:+.1f} MB")
    for key, value in paired.items():
        if key.endswith(" first_frame_ratio"):
            print(f"{key.replace(' first_frame_ratio', '')} / bare Qt first frame: {value:.2f}")
        elif key.endswith(" vmhwm_extra_mb"):
            print(f"{key.replace(' vmhwm_extra_mb', '')} - bare Qt VmHWM: {value:+.1f} MB")
    if summary["velmora"]["lit"] < 0.02:
        print("WARNING: the game's window was still dark one second after its first frame", file=sys.stderr)


def report_click(scale, runs, samples):
    print(f"\nThe click on the title at {xvfb.percent(scale)}, {runs} rounds, medians (quartiles)\n")
    print("| program | click to first drawing (ms) | click to game screen painted (ms) | CPU (ms) "
          "| peak RSS after it, VmHWM (MB) |")
    print("|---|---:|---:|---:|---:|")
    summary = {}
    for name, runs_ in samples.items():
        row = {key: statistics.median(r[key] for r in runs_) for key in ("click_first_ms", "click_done_ms",
                                                                          "click_cpu_ms")}
        row["vmhwm_mb"] = statistics.median(r["vmhwm_kb"] for r in runs_) / 1024
        q1, q3 = quartiles([r["click_done_ms"] for r in runs_])
        print(f"| {name} | {row['click_first_ms']:.1f} | {row['click_done_ms']:.1f} ({q1:.1f} - {q3:.1f}) "
              f"| {row['click_cpu_ms']:.1f} | {row['vmhwm_mb']:.1f} |")
        summary[name] = row
    return summary


def main():
    parser = xvfb.measurement_arguments(__doc__.split("\n\n")[0], 21, "measured rounds per scale")
    parser.add_argument("--hold", type=float, default=1.0, help="seconds after the first frame to read VmHWM")
    parser.add_argument("--click", type=float, metavar="S",
                        help="measure the click on the title instead, S seconds after the first frame")
    args = parser.parse_args()

    probe, programs = xvfb.probe_and_programs(args.build, args.program, {"bare Qt": "bare_qt", "bare Xlib": "bare_x11"})

    results = {}
    for scale in args.scale or xvfb.SCALES:
        # Plain Xlib knows no scale: its window is the same at 200 %.
        measured = {name: path for name, path in programs.items() if scale == 1 or name != "bare Xlib"}
        if args.click is not None:
            measured = {name: path for name, path in measured.items() if name not in ("bare Qt", "bare Xlib")}
            samples = series(probe, measured, scale, args.runs, args.hold, args.click)
            results[xvfb.percent(scale)] = {"click": report_click(scale, args.runs, samples), "samples": samples}
            continue
        load_before = xvfb.load_average()
        samples = series(probe, measured, scale, args.runs, args.hold)
        load = (load_before, xvfb.load_average())
        summary, paired = summarise(samples)
        report(scale, args.runs, load, summary, paired)
        results[xvfb.percent(scale)] = {"load_average": load, "summary": summary, "paired": paired,
                                        "samples": samples}

    if args.json:
        with open(args.json, "w") as f:
            json.dump({"machine": xvfb.machine(), "runs": args.runs, "scales": results}, f, indent=1)


if __name__ == "__main__":
    main()
